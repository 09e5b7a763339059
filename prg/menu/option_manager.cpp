#include "menu/option_manager.h"

#include <cstring>

#include "app/platform/platform.h"
#include "app/singleton_ptr.h"

namespace Menu {
namespace {

// Defaults of the record's fields.
constexpr uint32_t kHeaderWord = 1;
constexpr uint8_t kDefaultSpeed = 20;       // the middle of 0-40
constexpr uint8_t kDefaultBrightnessStep = 6;
constexpr float kDefaultBrightness = 1.0f;
constexpr uint8_t kDefaultVolume = 40;      // full
constexpr uint16_t kLanguageNotChosen = 0xFFFF;
constexpr uint8_t kDefaultResolution = 2;   // 1280x720
constexpr uint8_t kDefaultGraphicsPreset = 2;
constexpr uint8_t kDefaultTextureQuality = 2;

}  // namespace

const uint8_t OptionManager::KeyDefaults[kKeyAssignmentCount] = {
    31, 32, 30, 29, 60, 23, 25, 35, 59, 94, 43, 39, 21, 24, 37, 41, 34, 28, 73, 61, 20, 19, 18, 17};

OptionManager* OptionManager::GetInstance()
{
    return System::SingletonPtr<OptionManager>::GetInstance();
}

uint16_t OptionManager::GetTextLanguage() const
{
    return m_record.textLanguage == kLanguageNotChosen ? 0 : m_record.textLanguage;
}

uint16_t OptionManager::GetVoiceLanguage()
{
    if (m_record.voiceLanguage == kLanguageNotChosen) {
        const char* name = System::GetGameLanguage();
        if (name == nullptr)
            return 0;
        m_record.voiceLanguage = std::strcmp(name, "japanese") == 0 ? 0 : 1;
    }
    return m_record.voiceLanguage == 0 ? 0 : 1;
}

float OptionManager::GetTextureValue() const
{
    switch (m_record.textureQuality) {
    case 0:
        return 2.0f;
    case 1:
        return 1.0f;
    case 2:
        return m_startupTextureValue;
    default:
        return 0.0f;
    }
}

void OptionManager::ApplyTextureValue(const qmgl::CTextureSet* list, float value, bool sizeScaling)
{
    if (list != nullptr)
        m_textureValueCalls.push_back(TextureValueCall{list, value, sizeScaling});
}

void OptionManager::SetDefaults()
{
    m_record = OptionRecord{};
    m_record.header = kHeaderWord;
    m_record.controlType = 1;
    m_record.vibration = 0;
    m_record.cameraSpeedY = m_record.cameraSpeedX = kDefaultSpeed;
    m_record.finderSpeedY = m_record.finderSpeedX = kDefaultSpeed;
    m_record.subtitles = 1;
    m_record.brightnessStep = kDefaultBrightnessStep;
    m_record.brightness = kDefaultBrightness;
    m_record.volume = kDefaultVolume;
    m_record.textLanguage = kLanguageNotChosen;
    m_record.voiceLanguage = kLanguageNotChosen;
    m_record.buttonLayout = 0;
    m_record.finderSpeedFactor = kDefaultSpeed;
    m_record.resolution = kDefaultResolution;
    m_record.graphicsPreset = kDefaultGraphicsPreset;
    m_record.textureQuality = kDefaultTextureQuality;
    m_record.hdrEffect = 1;
    m_record.postEffectSwitch = 1;
    std::memcpy(m_record.keyAssignment, KeyDefaults, sizeof(KeyDefaults));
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

void OptionManager::SetButtonLayout(uint8_t layout)
{
    if (layout <= 1)
        m_record.buttonLayout = layout;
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

void OptionManager::ResetKeyAssignments()
{
    std::memcpy(m_record.keyAssignment, KeyDefaults, sizeof(KeyDefaults));
}

}  // namespace Menu
