#include "game/photo_mode/photo_mode_filter_effects.h"

#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_category_requests.h"

namespace Game::PhotoMode {
namespace {

using namespace Graphics::PostEffect;

enum FilterKind : int32_t {
    kDamagedKind = 13,
    kWarmKind = 14,
    kFadedKind = 15,
    kNightCameraKind = 16,
};

// The value handed with every filter request.
constexpr float kRequestValue = 0.0f;

// The kinds' colour and noise values are our own choice: washed out and
// hard first, held until it is cancelled.
constexpr float kDamagedSaturation = 0.4f;
constexpr float kDamagedBrightness = 0.9f;
constexpr float kDamagedContrast = 1.3f;
constexpr float kDamagedMedian = 0.5f;
constexpr float kDamagedTimes[3] = {0.0f, 0.0f, 0.0f};
// One warm tint, light and strong.
constexpr PhotoColourBlock kWarmColour = {0.7f, 1.05f, 1.05f, 0.5f, {1.0f, 0.92f, 0.78f, 0.25f}, 0};
constexpr PhotoColourBlock kFadedColour = {0.35f, 1.0f, 1.2f, 0.5f, {1.0f, 0.85f, 0.62f, 0.5f}, 0};
// The surveillance camera's noise words, a coarse grain, and the green of a
// night camera.
constexpr float kNightCctvWords[15] = {0.6f, 0.02f, 0.15f, 0.5f, 1.0f};
constexpr int32_t kNightCctvPeriod = 2;
constexpr float kNightNoiseWords[6] = {0.0f, 0.0f, 0.35f, 2.0f, 0.0f, 0.0f};
constexpr PhotoColourBlock kNightColour = {0.0f, 1.1f, 1.35f, 0.5f, {0.35f, 1.0f, 0.45f, 0.55f}, 0};

}  // namespace

void PostPhotoColour(const PhotoColourBlock& block)
{
    RequestColorCorrectValues(block.saturation, block.brightness, block.contrast, block.contrastMedian,
                              block.blendColour, block.blendType, kFilterPriority, kRequestValue);
}

void StartFilterRequests(int32_t kind)
{
    switch (kind) {
    case kDamagedKind:
        RequestDamageEffectValues(kDamagedSaturation, kDamagedBrightness, kDamagedContrast, kDamagedMedian,
                                  kDamagedTimes, true, kFilterPriority, kRequestValue);
        break;
    case kNightCameraKind:
        RequestCCTVNoiseValues(kNightCctvWords, kNightCctvPeriod, kFilterPriority, kRequestValue);
        RequestNoiseValues(kNightNoiseWords, kFilterPriority, kRequestValue);
        PostPhotoColour(kNightColour);
        break;
    default:
        RenewFilterColour(kind);
        break;
    }
}

void StopFilterRequests(int32_t kind)
{
    switch (kind) {
    case kDamagedKind:
        CancelDamageEffect(kFilterPriority);
        break;
    case kWarmKind:
    case kFadedKind:
        CancelColorCorrect(kFilterPriority);
        break;
    case kNightCameraKind:
        CancelCCTVNoise(kFilterPriority);
        CancelNoise(kFilterPriority);
        // The ghost-vision mode's noise at once (value 0), not faded in.
        RepostNoiseStateImmediate();
        CancelColorCorrect(kFilterPriority);
        break;
    default:
        break;
    }
}

void RenewFilterColour(int32_t kind)
{
    switch (kind) {
    case kWarmKind:
        PostPhotoColour(kWarmColour);
        break;
    case kFadedKind:
        PostPhotoColour(kFadedColour);
        break;
    case kNightCameraKind:
        PostPhotoColour(kNightColour);
        break;
    default:
        break;
    }
}

}  // namespace Game::PhotoMode
