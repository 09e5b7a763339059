#include "qmgl/shader/classes/fur_layer.h"

#include <cmath>

namespace qmgl {
namespace {

constexpr float kFurCurveSteepness = 5.5f;
// The outermost shell never scales to nothing.
constexpr float kMinFurScale = 0.00001f;

float FurLerp(float a, float b, float t)
{
    return a + (b - a) * t;
}

}  // namespace

float FurCurve(float rate, float b)
{
    return std::pow(b, std::exp(kFurCurveSteepness * rate * std::fabs(rate)));
}

void ComputeFurLayer(S_FUR_LAYER* out, int32_t pass, const S_FUR_LAYER_INPUTS& in)
{
    const float b = static_cast<float>(pass + 1) / static_cast<float>(in.layers);
    const Math::Vector4& d0 = in.rootDiffuse;
    const Math::Vector4& d1 = in.endDiffuse;
    out->diffuse = {FurLerp(d0.x, d1.x, b), FurLerp(d0.y, d1.y, b), FurLerp(d0.z, d1.z, b),
                    FurLerp(d0.w, d1.w, FurCurve(in.rate[0], b))};
    const Math::Vector4& a0 = in.rootAmbient;
    const Math::Vector4& a1 = in.endAmbient;
    out->ambient = {FurLerp(a0.x, a1.x, b), FurLerp(a0.y, a1.y, b), FurLerp(a0.z, a1.z, b), FurCurve(in.rate[1], b)};
    const float l = -(in.offset.z * b * b + in.offset.w * b) * in.length;
    out->offset = {l * in.offset.x, l * in.offset.y, in.length * b, b > kMinFurScale ? b : kMinFurScale};
    out->specular = {out->ambient.w * in.specular.x, out->ambient.w * in.specular.y, out->ambient.w * in.specular.z,
                     in.specular.w};
}

}  // namespace qmgl
