#include "character/option/option_manager.h"

#include <cstring>

#include "system/platform/platform_services.h"
#include "system/singleton_ptr.h"

namespace Menu {
namespace {

// Text languages the platform's names stand for; any other name is English.
struct PlatformLanguage {
    const char* name;
    uint16_t language;
};
constexpr PlatformLanguage kPlatformLanguages[] = {
    {"japanese", 0}, {"french", 2}, {"german", 3}, {"tchinese", 4}, {"schinese", 5},
};
constexpr uint16_t kTextLanguageEnglish = 1;
constexpr uint16_t kVoiceJapanese = 0;
constexpr uint16_t kVoiceEnglish = 1;
constexpr const char* kJapaneseName = "japanese";

// Texture level bias of texture qualities 0 and 1.
constexpr float kTextureBiasLow = 2.0f;
constexpr float kTextureBiasMiddle = 1.0f;

}  // namespace

const uint8_t OptionManager::KeyDefaults[kKeyAssignmentCount] = {
    31, 32, 30, 29, 60, 23, 25, 35, 59, 94, 43, 39, 21, 24, 37, 41, 34, 28, 73, 61, 20, 19, 18, 17};

OptionManager* OptionManager::GetInstance()
{
    return System::SingletonPtr<OptionManager>::GetInstance();
}

uint16_t OptionManager::LanguageFromPlatform()
{
    const char* name = System::GetPlatformGameLanguage();
    if (name == nullptr)
        return 0;
    for (const PlatformLanguage& entry : kPlatformLanguages)
        if (std::strcmp(name, entry.name) == 0)
            return entry.language;
    return kTextLanguageEnglish;
}

uint16_t OptionManager::VoiceLanguageFromPlatform()
{
    const char* name = System::GetPlatformGameLanguage();
    return name == nullptr || std::strcmp(name, kJapaneseName) == 0 ? kVoiceJapanese : kVoiceEnglish;
}

uint16_t OptionManager::GetTextLanguage()
{
    if (m_record.textLanguage == kLanguageNotChosen) {
        // Before the platform is up there is nothing to derive from: read
        // Japanese and ask again next time.
        if (System::GetPlatformGameLanguage() == nullptr)
            return 0;
        m_record.textLanguage = LanguageFromPlatform();
    }
    return m_record.textLanguage;
}

uint16_t OptionManager::GetVoiceLanguage()
{
    if (m_record.voiceLanguage == kLanguageNotChosen) {
        if (System::GetPlatformGameLanguage() == nullptr)
            return kVoiceJapanese;
        m_record.voiceLanguage = VoiceLanguageFromPlatform();
    }
    return m_record.voiceLanguage == kVoiceJapanese ? kVoiceJapanese : kVoiceEnglish;
}

float OptionManager::GetTextureLevelBias() const
{
    switch (m_record.textureQuality) {
    case 0:
        return kTextureBiasLow;
    case 1:
        return kTextureBiasMiddle;
    case 2:
        return m_startupTextureValue;
    default:
        return 0.0f;
    }
}

void OptionManager::SetDefaults()
{
    m_record = OptionRecord{};
    m_record.header = kOptionHeaderWord;
    m_record.controlType = kOptionDefaultControlType;
    m_record.cameraSpeedY = m_record.cameraSpeedX = kOptionDefaultSpeed;
    m_record.finderSpeedY = m_record.finderSpeedX = kOptionDefaultSpeed;
    m_record.subtitles = GetDefaultSubtitles();
    m_record.brightnessStep = kOptionDefaultBrightnessStep;
    m_record.brightness = kOptionDefaultBrightness;
    m_record.volume = kOptionMaxVolume;
    m_record.textLanguage = kLanguageNotChosen;
    m_record.voiceLanguage = kLanguageNotChosen;
    m_record.finderSpeedFactor = kOptionDefaultSpeed;
    ResetGraphics();
    ResetKeyAssignments();
    for (auto& vector : m_displayParameters) {
        vector[0] = 1.0f;
        vector[1] = 0.0f;
        vector[2] = 1.0f;
        vector[3] = 0.0f;
    }
    m_openedFromTitle = false;
    m_leaveOptions = false;
    m_keyConfigScreenOpen = false;
}

void OptionManager::ResetGraphics()
{
    m_record.resolution = kOptionDefaultResolution;
    m_record.displayMode = 0;
    m_record.graphicsPreset = kOptionDefaultGraphicsPreset;
    m_record.textureQuality = kOptionDefaultTextureQuality;
    m_record.hdrEffect = 1;
    m_record.postEffectSwitch = 1;
}

void OptionManager::ResetKeyAssignments()
{
    std::memcpy(m_record.keyAssignment, KeyDefaults, sizeof(KeyDefaults));
}

void OptionManager::ResetToDefaults()
{
    m_record.controlType = kOptionDefaultControlType;
    ApplyControlType();
    m_record.vibration = 0;
    ApplyVibration();
    m_record.reticleSize = 0;
    m_record.invertCameraY = m_record.invertCameraX = 0;
    m_record.invertFinderY = m_record.invertFinderX = 0;
    ApplyInvertSwitches();
    m_record.cameraSpeedY = m_record.cameraSpeedX = kOptionDefaultSpeed;
    m_record.finderSpeedY = m_record.finderSpeedX = kOptionDefaultSpeed;
    m_record.finderSpeedFactor = kOptionDefaultSpeed;
    ApplyCameraSpeeds();
    m_record.subtitles = GetDefaultSubtitles();
    m_record.brightnessStep = kOptionDefaultBrightnessStep;
    m_record.brightness = kOptionDefaultBrightness;
    SetVolume(kOptionMaxVolume);
    if (m_openedFromTitle) {
        m_record.textLanguage = LanguageFromPlatform();
        m_record.voiceLanguage = VoiceLanguageFromPlatform();
    }
    m_record.buttonLayout = 0;
}

int32_t OptionManager::GetBasicOptionWord() const
{
    const uint32_t word = static_cast<uint32_t>(m_record.controlType) | static_cast<uint32_t>(m_record.vibration) << 8 |
                          static_cast<uint32_t>(m_record.reticleSize) << 16 |
                          static_cast<uint32_t>(m_record.invertCameraY) << 24;
    return static_cast<int32_t>(word);
}

int32_t OptionManager::GetKeyAssignment(int32_t row) const
{
    return row >= 0 && row < kKeyAssignmentCount ? m_record.keyAssignment[row] : -1;
}

void OptionManager::SetKeyAssignment(int32_t row, int32_t key)
{
    if (row >= 0 && row < kKeyAssignmentCount)
        m_record.keyAssignment[row] = static_cast<uint8_t>(key);
}

uint8_t OptionManager::GetBasicRowValue(int32_t row) const
{
    const uint8_t values[] = {m_record.buttonLayout,  m_record.reticleSize,   m_record.invertCameraY,
                              m_record.invertCameraX, m_record.invertFinderY, m_record.invertFinderX};
    return row >= 0 && row < static_cast<int32_t>(sizeof(values)) ? values[row] : 0;
}

}  // namespace Menu
