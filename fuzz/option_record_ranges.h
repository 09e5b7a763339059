// What the option fuzz targets require of a record that a load has filled:
// every field inside the range that its readers index or divide with.
#pragma once
#include <cstdint>

#include "character/option/option_record.h"

namespace fuzzsupport {

inline bool OptionRecordInRange(const Menu::OptionRecord& r)
{
    const auto isSwitch = [](uint8_t v) { return v < 2; };
    const auto isSpeed = [](uint8_t v) { return v <= Menu::kOptionMaxSpeed; };
    const auto isLanguage = [](uint16_t v, uint16_t count) { return v < count || v == Menu::kLanguageNotChosen; };
    bool ok = isSwitch(r.controlType) && isSwitch(r.vibration) && isSwitch(r.reticleSize) &&
              isSwitch(r.invertCameraY) && isSwitch(r.invertCameraX) && isSwitch(r.invertFinderY) &&
              isSwitch(r.invertFinderX) && isSpeed(r.cameraSpeedY) && isSpeed(r.cameraSpeedX) &&
              isSpeed(r.finderSpeedY) && isSpeed(r.finderSpeedX) && isSpeed(r.finderSpeedFactor) &&
              isSwitch(r.subtitles) && r.brightnessStep <= Menu::kOptionMaxBrightnessStep &&
              r.brightness >= Menu::kOptionMinBrightness && r.brightness <= Menu::kOptionMaxBrightness &&
              r.volume <= Menu::kOptionMaxVolume &&
              isLanguage(r.textLanguage, Menu::kOptionTextLanguageCount) &&
              isLanguage(r.voiceLanguage, Menu::kOptionVoiceLanguageCount) && isSwitch(r.buttonLayout) &&
              r.resolution < Menu::kOptionResolutionCount && r.displayMode < Menu::kOptionDisplayModeCount &&
              r.graphicsPreset < Menu::kOptionGraphicsPresetCount &&
              r.textureQuality < Menu::kOptionTextureQualityCount && isSwitch(r.hdrEffect) &&
              isSwitch(r.postEffectSwitch);
    for (uint8_t key : r.keyAssignment)
        ok = ok && key < Menu::kOptionKeyCodeCount;
    return ok;
}

}  // namespace fuzzsupport
