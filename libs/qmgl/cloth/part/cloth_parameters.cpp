#include "qmgl/cloth/part/cloth_parameters.h"

#include <algorithm>

#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/world_up_vector.h"

namespace qmgl {
namespace {

constexpr float kDragRate = 30.0f;  // drag coefficients are per 1/30 s
constexpr float kWetBytesFrom = 0.5f;

}  // namespace

void DeriveClothParameters(const ClothParameters& p, ClothDerivedParameters* out)
{
    out->stepsPerSecond = p.stepsPerSecond;
    out->normalDrag = (p.totalDrag - p.tangentialDrag) * kDragRate;
    out->tangentialDrag = p.tangentialDrag * kDragRate;
    out->collisionMargin = p.collisionMargin;
    out->warmUpTime = p.warmUpTime;
    out->warmUpStep = p.warmUpStep;
    out->windNoiseAmplitude = std::clamp(p.windNoiseAmplitude, 0.0f, 1.0f);
    out->windNoiseScale = p.windNoiseScale;
    out->gravity = Math::WithW(*GetWorldUpVector() * (p.gravityScale * kClothGravity), 0.0f);
}

void BlendClothParameters(const ClothParameters& dry, const ClothParameters& wet, float w, ClothParameters* out)
{
    const float* d = &dry.gravityScale;
    const float* e = &wet.gravityScale;
    ClothParameters result;
    float* r = &result.gravityScale;
    // Fields 1 to 19 are the leading floats of the record.
    for (int i = 0; i < 19; ++i)
        r[i] = (1.0f - w) * d[i] + w * e[i];
    const ClothParameters& bytes = w < kWetBytesFrom ? dry : wet;
    result.neighbourPull = bytes.neighbourPull;
    result.unused21 = bytes.unused21;
    result.constraintIterations = bytes.constraintIterations;
    *out = result;
}

}  // namespace qmgl
