// The option record to and from the save head's option area. The area
// holds the record in its own layout (option_record.h) on this
// little-endian platform, so fields are copied byte for byte at their
// offsets. A load keeps a field whose saved value is out of its range.
#include <cstring>

#include "graphics/postfx/post_effect_switches.h"
#include "character/option/option_manager.h"
#include "system/milestone_report.h"

namespace Menu {
namespace {

// The switches' values, and the ranges copied as they stand.
constexpr uint8_t kSwitchLimit = 2;
constexpr size_t kHeadBytesEnd = 17;       // header word and bytes 4-16
constexpr size_t kSecondPartBegin = offsetof(OptionRecord, brightness);
constexpr size_t kSecondPartEnd = offsetof(OptionRecord, reserved62);

// The saved value when it is below `count`; otherwise the field keeps what
// it had. The save head is the user's file: the fields below index tables
// (texts, resolutions, key names), so none is taken unchecked.
void KeepIfBelow(uint8_t* field, uint8_t saved, uint32_t count)
{
    if (saved < count)
        *field = saved;
}

// A language word also takes "not chosen", which is derived on first read.
void KeepLanguage(uint16_t* field, uint16_t saved, uint16_t count)
{
    if (saved < count || saved == kLanguageNotChosen)
        *field = saved;
}

}  // namespace

void OptionManager::CopyToSaveData(uint8_t* area) const
{
    if (area == nullptr)
        return;
    const auto* record = reinterpret_cast<const uint8_t*>(&m_record);
    std::memcpy(area, record, kHeadBytesEnd);
    std::memcpy(area + kSecondPartBegin, record + kSecondPartBegin, kSecondPartEnd - kSecondPartBegin);
}

void OptionManager::CopyFromSaveData(const uint8_t* area)
{
    if (area == nullptr)
        return;
    OptionRecord saved;
    std::memcpy(&saved, area, sizeof(saved));
    m_record.header = saved.header;
    if (saved.controlType < kSwitchLimit) {
        m_record.controlType = saved.controlType;
        ApplyControlType();
    }
    if (saved.vibration < kSwitchLimit) {
        m_record.vibration = saved.vibration;
        ApplyVibration();
    }
    if (saved.reticleSize < kSwitchLimit)
        m_record.reticleSize = saved.reticleSize;
    const uint8_t invert[] = {saved.invertCameraY, saved.invertCameraX, saved.invertFinderY, saved.invertFinderX};
    uint8_t* invertFields[] = {&m_record.invertCameraY, &m_record.invertCameraX, &m_record.invertFinderY,
                               &m_record.invertFinderX};
    for (size_t i = 0; i < sizeof(invert); ++i) {
        if (invert[i] < kSwitchLimit) {
            *invertFields[i] = invert[i];
            ApplyInvertSwitches();
        }
    }
    const uint8_t speeds[] = {saved.cameraSpeedY, saved.cameraSpeedX, saved.finderSpeedY, saved.finderSpeedX};
    uint8_t* speedFields[] = {&m_record.cameraSpeedY, &m_record.cameraSpeedX, &m_record.finderSpeedY,
                              &m_record.finderSpeedX};
    for (size_t i = 0; i < sizeof(speeds); ++i) {
        if (speeds[i] <= kOptionMaxSpeed) {
            *speedFields[i] = speeds[i];
            ApplyCameraSpeeds();
        }
    }
    KeepIfBelow(&m_record.subtitles, saved.subtitles, kSwitchLimit);
    KeepIfBelow(&m_record.brightnessStep, saved.brightnessStep, kOptionMaxBrightnessStep + 1);
    const bool brightnessInRange =
        saved.brightness >= kOptionMinBrightness && saved.brightness <= kOptionMaxBrightness;
    m_record.brightness = brightnessInRange ? saved.brightness : kOptionDefaultBrightness;
    SetVolume(saved.volume);
    m_record.brightnessConfirmed = saved.brightnessConfirmed;
    KeepLanguage(&m_record.voiceLanguage, saved.voiceLanguage, kOptionVoiceLanguageCount);
    KeepLanguage(&m_record.textLanguage, saved.textLanguage, kOptionTextLanguageCount);
    KeepIfBelow(&m_record.buttonLayout, saved.buttonLayout, kSwitchLimit);
    if (saved.finderSpeedFactor <= kOptionMaxSpeed) {
        m_record.finderSpeedFactor = saved.finderSpeedFactor;
        ApplyCameraSpeeds();
    }
    KeepIfBelow(&m_record.resolution, saved.resolution, kOptionResolutionCount);
    KeepIfBelow(&m_record.displayMode, saved.displayMode, kOptionDisplayModeCount);
    KeepIfBelow(&m_record.graphicsPreset, saved.graphicsPreset, kOptionGraphicsPresetCount);
    KeepIfBelow(&m_record.textureQuality, saved.textureQuality, kOptionTextureQualityCount);
    KeepIfBelow(&m_record.hdrEffect, saved.hdrEffect, kSwitchLimit);
    KeepIfBelow(&m_record.postEffectSwitch, saved.postEffectSwitch, kSwitchLimit);
    for (int32_t row = 0; row < kKeyAssignmentCount; ++row)
        KeepIfBelow(&m_record.keyAssignment[row], saved.keyAssignment[row], kOptionKeyCodeCount);
    Graphics::PostEffect::SetFxaaOption(m_record.hdrEffect == 1);
    // What a run takes from the save, so that a change made by an earlier
    // run can be seen read back.
    System::ReportMilestone("options: read from the save, camera speed %d/%d, finder speed %d/%d, vibration %d, "
                            "subtitles %d, volume %d, brightness step %d",
                            m_record.cameraSpeedY, m_record.cameraSpeedX, m_record.finderSpeedY,
                            m_record.finderSpeedX, m_record.vibration, m_record.subtitles, m_record.volume,
                            m_record.brightnessStep);
}

}  // namespace Menu
