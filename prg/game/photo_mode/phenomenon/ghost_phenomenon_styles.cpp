#include "game/photo_mode/phenomenon/ghost_phenomenon_styles.h"

#include "game/photo_mode/photo_mode_filter_effects.h"
#include "game/photo_mode/pose_table.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_category_requests.h"

namespace Game::PhotoMode {
namespace {

using namespace Graphics::PostEffect;

enum PhenomenonStyle : int32_t {
    kNoiseStyle = 0,
    kCameraStyle = 1,
    kDamageStyle = 2,
    kBlurStyle = 3,
};

// The value handed with every request.
constexpr float kStyleRequestValue = 0.0f;

// The fields past the given leading values stay 0.
constexpr float kNoiseStyleNoise[6] = {0.08f, 0.05f, 0.7f, 2.0f, 0.0f, 0.0f};
constexpr PhotoColourBlock kNoiseStyleColour = {0.15f, 1.5f, 2.5f, 0.1f, {0.5f, 0.5f, 0.5f, 1.0f}, 0};
constexpr float kCameraStyleCctv[15] = {0.0f, 0.5f, 0.5f, 0.0f, 32.0f, 160.0f};
constexpr int32_t kCameraStyleCctvPeriod = 0;
constexpr float kCameraStyleNoise[6] = {0.07f, 0.15f, 0.8f, 1.0f, 0.0f, 0.0f};
constexpr PhotoColourBlock kCameraStyleColour = {0.0f, 7.0f, 0.6f, 0.1f, {0.72f, 0.94f, 1.0f, 1.0f}, 0};
// Saturation, brightness, contrast and median, then fade in, hold and fade out.
constexpr float kDamageStyleLook[4] = {0.3f, 1.2f, -2.0f, 0.11f};
constexpr float kDamageStyleTimes[3] = {1.0f, 3.0f, 20.0f};
constexpr bool kDamageStyleHold = false;
// The blur's colour, then its angle and scale (the photo mode's event vectors).
constexpr float kBlurStyleTimes[3] = {0.0f, 0.0f, 0.0f};
constexpr bool kBlurStyleHold = false;

// Noise cancelled, and the ghost-vision mode's noise back at once.
void EndStyleNoise()
{
    CancelNoise(kFilterPriority);
    RepostNoiseStateImmediate();
}

}  // namespace

void StartPhenomenonStyle(int32_t style)
{
    switch (style) {
    case kNoiseStyle:
        RequestNoiseValues(kNoiseStyleNoise, kFilterPriority, kStyleRequestValue);
        break;
    case kCameraStyle:
        RequestCCTVNoiseValues(kCameraStyleCctv, kCameraStyleCctvPeriod, kFilterPriority, kStyleRequestValue);
        RequestNoiseValues(kCameraStyleNoise, kFilterPriority, kStyleRequestValue);
        PostPhotoColour(kCameraStyleColour);
        break;
    case kDamageStyle:
        RequestDamageEffectValues(kDamageStyleLook[0], kDamageStyleLook[1], kDamageStyleLook[2], kDamageStyleLook[3],
                                  kDamageStyleTimes, kDamageStyleHold, kFilterPriority, kStyleRequestValue);
        break;
    case kBlurStyle:
        RequestFeedbackBlurValues(kEventEffectColour, kEventEffectBlend[0], kEventEffectBlend[1], kBlurStyleTimes,
                                  kBlurStyleHold, kFilterPriority, kStyleRequestValue);
        RequestNoiseValues(kNoiseStyleNoise, kFilterPriority, kStyleRequestValue);
        break;
    default:
        break;
    }
}

void RenewPhenomenonStyle(int32_t style)
{
    switch (style) {
    case kNoiseStyle:
        PostPhotoColour(kNoiseStyleColour);
        break;
    case kCameraStyle:
        PostPhotoColour(kCameraStyleColour);
        break;
    default:
        break;
    }
}

void EndPhenomenonStyle(int32_t style)
{
    switch (style) {
    case kNoiseStyle:
        EndStyleNoise();
        CancelColorCorrect(kFilterPriority);
        break;
    case kCameraStyle:
        CancelCCTVNoise(kFilterPriority);
        EndStyleNoise();
        CancelColorCorrect(kFilterPriority);
        break;
    case kDamageStyle:
        CancelDamageEffect(kFilterPriority);
        break;
    case kBlurStyle:
        CancelFeedbackBlur(kFilterPriority);
        EndStyleNoise();
        break;
    default:
        break;
    }
}

}  // namespace Game::PhotoMode
