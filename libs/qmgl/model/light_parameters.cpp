#include "qmgl/model/light_parameters.h"

#include <cmath>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/model/light_animation.h"

namespace qmgl {
namespace {

// The cosine difference used when inner and outer cone agree: a hard but
// finite edge.
constexpr float kMinimumConeCosineGap = 1e-6f;

// Floors of the attenuation inputs: a zero range or a zero value at the range
// would divide by zero; the floors give a finite, very fast fall-off instead.
constexpr float kMinimumAttenuationRangeSquared = 1e-6f;
constexpr float kMinimumAttenuationValue = 1e-6f;

float ClampTime(const CLightAnimation* evaluator, float t)
{
    if (!(t >= 0.0f))
        return 0.0f;
    return std::fmin(t, evaluator->GetLength());
}

}  // namespace

void SetSpotLightCone(S_SPOT_LIGHT_CONE* record, float innerAngle, float outerAngle)
{
    record->innerAngle = innerAngle;
    record->outerAngle = outerAngle;
    const float cosOuter = FastCos(outerAngle * 0.5f);
    float gap = cosOuter - FastCos(innerAngle * 0.5f);
    // Equal angles would divide by zero and put infinities in the light constants.
    if (gap == 0.0f)
        gap = -kMinimumConeCosineGap;
    record->scale = 1.0f / gap;
    record->offset = record->scale * cosOuter;
}

void SetLightAttenuation(S_LIGHT_ATTENUATION* record, float range, float valueAtRange)
{
    record->one = 1.0f;
    record->zero = 0;
    const float rangeSquared = range * range;
    const float divisorRange = std::fmax(rangeSquared, kMinimumAttenuationRangeSquared);
    const float divisorValue = std::fmax(valueAtRange, kMinimumAttenuationValue);
    record->k = (1.0f - valueAtRange) / (divisorRange * divisorValue);
    record->rangeSquared = rangeSquared;
}

void EvaluateDirectionTrackClamped(float* out, int32_t objectIndex, CLightAnimation* evaluator,
                                   int32_t trackIndex, float t)
{
    evaluator->EvaluateDirectionTrack(objectIndex, out, trackIndex, ClampTime(evaluator, t));
}

void EvaluateMatrixTrackClamped(float* out, int32_t objectIndex, CLightAnimation* evaluator,
                                int32_t trackIndex, float t)
{
    evaluator->EvaluateMatrixTrack(objectIndex, out, trackIndex, ClampTime(evaluator, t));
}

void EvaluateSpotTrackClamped(float* out, int32_t objectIndex, CLightAnimation* evaluator,
                              int32_t trackIndex, float t)
{
    evaluator->EvaluateSpotTrack(objectIndex, out, trackIndex, ClampTime(evaluator, t));
}

}  // namespace qmgl
