// The fades the light and cloth operations share. They keep no start: each
// step takes the current value, the target, the fade fraction `x` reached
// at the previous update and the fraction `a` for this one, rebuilds the
// start from the current value (target + (current - target) / (1 - x)) and
// answers start + (target - start) * a; past x > 0.9999 it answers the
// target. The angle form turns the first three components the shorter way
// round (an angle more than 180 from its target moves by 360 first).
//
// Also the noise-filter defaults an event starts with, and the reset of the
// common screen fade that cut starts, movies and seeks do.
#pragma once
#include "qmgl/core/math/math_types.h"
#include "rtm/rtm_timeline_base.h"

namespace Rtm {

// One update (time, step) of an operation at frame `target` whose fade
// takes the `fadeFrames` frames ending there. `fires`: the target lies in
// the update's window. `fading`: it does not, and the update ends inside
// the fade window [target - fadeFrames - 0.1, target + 0.1]; w0 and w1 are
// then the eased progress at the update's start and end (0.5 - 0.5 cos(p
// pi), p0 clamped at 0, p1 not), both 0 when the fade counts as having no
// frames: |fadeFrames| <= 1.1920929e-05, or with `exactZero` only
// fadeFrames == 0. Single precision throughout.
struct RtmCosineFade {
    bool fires = false;
    bool fading = false;
    float w0 = 0.0f;
    float w1 = 0.0f;
};
// How far the fade window reaches past its ends: the firing window's slack.
constexpr float kRtmFadeWindowSlack = kRtmWindowSlack;
// The weights of an update known to lie in the fade window.
RtmCosineFade ComputeRtmCosineFadeWeights(float target, float fadeFrames, float time, float step, bool exactZero);
// Inline: every operation asks in every update, and most are far from both windows.
inline RtmCosineFade ComputeRtmCosineFade(float target, float fadeFrames, float time, float step,
                                          bool exactZero = false)
{
    RtmCosineFade fade;
    if (IsInRtmWindow(target, time, step)) {
        fade.fires = true;
        return fade;
    }
    const float end = time + step;
    if (!(end <= target + kRtmFadeWindowSlack && end >= target - fadeFrames - kRtmFadeWindowSlack))
        return fade;
    return ComputeRtmCosineFadeWeights(target, fadeFrames, time, step, exactZero);
}

float StepFade(float current, float target, float x, float a);
// The value an update of a cosine fade leaves: the target when it fires,
// one fade step from `current` inside the window.
inline float FadedRtmValue(const RtmCosineFade& fade, float current, float target)
{
    return fade.fires ? target : StepFade(current, target, fade.w0, fade.w1);
}
Math::Vector4 StepFade4(const Math::Vector4& current, const Math::Vector4& target, float x, float a);
Math::Vector4 StepFadeAngles(const Math::Vector4& current, const Math::Vector4& target, float x, float a);

// A local-light block: rows 0, 2, 4 rotations in degrees, rows 1, 3, 5, 6
// colours, row 7 a flag in its first byte (cleared by the step).
struct RtmLocalLightBlock {
    Math::Vector4 rows[8];
};
RtmLocalLightBlock StepLocalLightFade(const RtmLocalLightBlock& current, const RtmLocalLightBlock& target, float x,
                                      float a);

// Noise scale, snow noise scale, detail, update interval, random range
// minimum and maximum.
// The number of noise values.
constexpr int kRtmNoiseValueCount = 6;
struct RtmNoiseParam {
    float values[kRtmNoiseValueCount];
};
const RtmNoiseParam& GetDefaultNoiseParam();

// Resets the common screen fade when there is one.
void ResetRtmCommonFade();

}  // namespace Rtm
