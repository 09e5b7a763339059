#include "rtm/script/rtm_script_fade.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "layout/common/layout_common_fade.h"
#include "qmgl/core/math/trig.h"

namespace Rtm {

namespace {

// Past this fraction the fade has arrived.
constexpr float kFadeDone = 0.9999f;
// A fade of no more frames than this has none.
constexpr float kFadeNoFrames = 1.1920929e-05f;

float EaseCosine(float p)
{
    return 0.5f - 0.5f * std::cos(p * Math::kPi);
}

float TurnToward(float current, float target)
{
    if (current - target > 180.0f)
        return current - 360.0f;
    if (target - current > 180.0f)
        return current + 360.0f;
    return current;
}

}  // namespace

RtmCosineFade ComputeRtmCosineFadeWeights(float target, float fadeFrames, float time, float step, bool exactZero)
{
    RtmCosineFade fade;
    fade.fading = true;
    const float end = time + step;
    const float start = target - fadeFrames;
    const bool noFrames = exactZero ? fadeFrames == 0.0f : std::fabs(fadeFrames) <= kFadeNoFrames;
    if (noFrames)
        return fade;
    float p0 = (time - start) / fadeFrames;
    if (p0 < 0.0f)
        p0 = 0.0f;
    const float p1 = (end - start) / fadeFrames;
    fade.w0 = EaseCosine(p0);
    fade.w1 = EaseCosine(p1);
    return fade;
}

float StepFade(float current, float target, float x, float a)
{
    if (x > kFadeDone)
        return target;
    const float start = target + (current - target) / (1.0f - x);
    return start + (target - start) * a;
}

Math::Vector4 StepFade4(const Math::Vector4& current, const Math::Vector4& target, float x, float a)
{
    return Math::Vector4{StepFade(current.x, target.x, x, a), StepFade(current.y, target.y, x, a),
                         StepFade(current.z, target.z, x, a), StepFade(current.w, target.w, x, a)};
}

Math::Vector4 StepFadeAngles(const Math::Vector4& current, const Math::Vector4& target, float x, float a)
{
    const Math::Vector4 turned{TurnToward(current.x, target.x), TurnToward(current.y, target.y),
                               TurnToward(current.z, target.z), current.w};
    return StepFade4(turned, target, x, a);
}

RtmLocalLightBlock StepLocalLightFade(const RtmLocalLightBlock& current, const RtmLocalLightBlock& target, float x,
                                      float a)
{
    if (x > kFadeDone)
        return target;
    RtmLocalLightBlock out = current;
    for (int row : {0, 2, 4})
        out.rows[row] = StepFadeAngles(current.rows[row], target.rows[row], x, a);
    for (int row : {1, 3, 5, 6})
        out.rows[row] = StepFade4(current.rows[row], target.rows[row], x, a);
    // The flag is the first byte of row 7.
    uint8_t* flag = reinterpret_cast<uint8_t*>(&out.rows[7]);
    *flag = 0;
    return out;
}

const RtmNoiseParam& GetDefaultNoiseParam()
{
    static const RtmNoiseParam defaults{{0.25f, 0.0001f, 1.0f, 2.0f, 0.0f, 1.0f}};
    return defaults;
}

void ResetRtmCommonFade()
{
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade(); fade != nullptr)
        fade->Reset();
}

}  // namespace Rtm
