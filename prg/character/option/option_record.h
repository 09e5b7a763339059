// Menu::OptionRecord: the persisted part of the option record in its
// save-image layout (64 bytes, little-endian multi-byte fields), and the
// defaults and limits of its fields.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Menu {

// Key-configuration rows.
constexpr int32_t kKeyAssignmentCount = 24;
// The save head's option area: the record and 48 bytes nobody uses.
constexpr size_t kOptionSaveAreaSize = 112;

// Field defaults and limits.
constexpr uint32_t kOptionHeaderWord = 1;
constexpr uint8_t kOptionDefaultControlType = 1;
constexpr uint8_t kOptionMaxSpeed = 40;
constexpr uint8_t kOptionDefaultSpeed = 20;  // the middle of 0-40
constexpr uint8_t kOptionMaxBrightnessStep = 12;
constexpr uint8_t kOptionDefaultBrightnessStep = 6;
constexpr float kOptionDefaultBrightness = 1.0f;
constexpr float kOptionMinBrightness = 0.7f;
constexpr float kOptionMaxBrightness = 1.3f;
constexpr uint8_t kOptionMaxVolume = 40;  // also the default: full
constexpr uint16_t kLanguageNotChosen = 0xFFFF;
constexpr uint8_t kOptionDefaultResolution = 2;  // 1280x720
constexpr uint8_t kOptionDefaultGraphicsPreset = 2;
constexpr uint8_t kOptionDefaultTextureQuality = 2;
// How many values the indexed fields have (a load keeps the field for a
// stored value past them): the languages, the graphics rows and the key
// codes (0-98 keys, 99-102 mouse buttons).
constexpr uint16_t kOptionTextLanguageCount = 6;
constexpr uint16_t kOptionVoiceLanguageCount = 2;
constexpr uint8_t kOptionResolutionCount = 8;
constexpr uint8_t kOptionDisplayModeCount = 3;
constexpr uint8_t kOptionGraphicsPresetCount = 4;
constexpr uint8_t kOptionTextureQualityCount = 3;
constexpr uint8_t kOptionKeyCodeCount = 103;

struct OptionRecord {
    uint32_t header;
    uint8_t controlType;
    uint8_t vibration;
    uint8_t reticleSize;
    uint8_t invertCameraY;
    uint8_t invertCameraX;
    uint8_t invertFinderY;
    uint8_t invertFinderX;
    uint8_t cameraSpeedY;
    uint8_t cameraSpeedX;
    uint8_t finderSpeedY;
    uint8_t finderSpeedX;
    uint8_t subtitles;
    uint8_t brightnessStep;
    uint8_t reserved17[3];
    float brightness;
    uint8_t volume;
    uint8_t brightnessConfirmed;
    uint16_t textLanguage;   // 0xFFFF: not chosen yet
    uint16_t voiceLanguage;  // 0xFFFF: not chosen yet
    uint8_t buttonLayout;
    uint8_t finderSpeedFactor;
    uint8_t resolution;
    uint8_t displayMode;
    uint8_t graphicsPreset;
    uint8_t textureQuality;
    uint8_t hdrEffect;
    uint8_t postEffectSwitch;
    uint8_t keyAssignment[kKeyAssignmentCount];  // key rows of rows 0-23
    uint8_t reserved62[2];
};
static_assert(sizeof(OptionRecord) == 64, "the persisted record is 64 bytes");
static_assert(offsetof(OptionRecord, brightness) == 20, "save-image layout");
static_assert(offsetof(OptionRecord, volume) == 24, "save-image layout");
static_assert(offsetof(OptionRecord, textLanguage) == 26, "save-image layout");
static_assert(offsetof(OptionRecord, buttonLayout) == 30, "save-image layout");
static_assert(offsetof(OptionRecord, postEffectSwitch) == 37, "save-image layout");
static_assert(offsetof(OptionRecord, keyAssignment) == 38, "save-image layout");
static_assert(offsetof(OptionRecord, reserved62) == 62, "save-image layout");

}  // namespace Menu
