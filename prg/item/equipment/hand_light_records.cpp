#include "item/equipment/hand_light_records.h"

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/animation/g1a_curve.h"

namespace Item {
namespace {

constexpr float kDegreesToRadians = 0.017453292f;
// Below this squared length the look-to axes cannot be built.
constexpr float kProjectorAxisEpsilon = 1.1920929e-7f;

Math::Vector4 RangeRecord(float start, float end, float falloff)
{
    return Math::Vector4{1.0f / (end - start), end, falloff, end * end};
}

}  // namespace

using Math::Cross3;
using Math::Dot3;

const HandLightConstants kFlashLightConstants = {
    {6.5f, 6.2f, 5.8f, 1.0f}, 75.0f, 0.0f, 1300.0f, 2.0f, {-11.0f, 2.0f, -7.0f, 0.0f}, {2.6f, 2.4f, 1.8f, 1.0f},
    20.0f, 75.0f, 2.0f, 0, 7.5f, true, {0.5f, 0.00076295109f, 10.0f, 10.0f},
};
const HandLightConstants kSpiritualLightConstants = {
    {15.0f, 3.0f, 10.0f, 1.0f}, 46.0f, 600.0f, 900.0f, 2.0f, {-11.0f, 2.0f, -7.0f, 0.0f}, {2.6f, 2.4f, 1.8f, 1.0f},
    20.0f, 75.0f, 2.0f, 4, 0.0f, true, {0.5f, 50.0f, 1.0f, 15.0f},
};

HandLightRecords BuildHandLightRecords(const HandLightConstants& c)
{
    HandLightRecords r{};
    r.spot[2] = c.spotColour;
    r.spot[4] = RangeRecord(c.spotRangeStart, c.spotRangeEnd, c.spotFalloff);
    qmgl::SetSpotCone(&r.spot[0].x, c.innerConeDegrees * kDegreesToRadians,
                      (c.innerConeDegrees + 1.0f) * kDegreesToRadians);
    r.point[1] = c.pointColour;
    r.point[3] = RangeRecord(c.pointRangeStart, c.pointRangeEnd, c.pointFalloff);
    r.pointOffset = c.pointOffset;
    return r;
}

bool ComputeProjectorMatrix(const Math::Vector4& position, const Math::Vector4& direction, float coneRadians,
                            float rangeEnd, uint32_t width, uint32_t height, Math::Matrix44* out)
{
    // A texture without area or a beam along the up axis has no projection.
    if (width == 0 || height == 0)
        return false;
    const Math::Vector4 up{0.0f, 1.0f, 0.0f, 0.0f};
    const Math::Vector4 eyeDirection{-direction.x, -direction.y, -direction.z, 0.0f};
    const float zLength = std::sqrt(Dot3(eyeDirection, eyeDirection));
    if (!(zLength * zLength > kProjectorAxisEpsilon))
        return false;
    const Math::Vector4 z{eyeDirection.x / zLength, eyeDirection.y / zLength, eyeDirection.z / zLength, 0.0f};
    Math::Vector4 x = Cross3(up, z);
    const float xLength = std::sqrt(Dot3(x, x));
    if (!(xLength * xLength > kProjectorAxisEpsilon))
        return false;
    x = Math::Vector4{x.x / xLength, x.y / xLength, x.z / xLength, 0.0f};
    const Math::Vector4 y = Cross3(z, x);
    // Left-handed look-to view.
    Math::Matrix44 view;
    view.r[0] = {x.x, y.x, z.x, 0.0f};
    view.r[1] = {x.y, y.y, z.y, 0.0f};
    view.r[2] = {x.z, y.z, z.z, 0.0f};
    view.r[3] = {-Dot3(x, position), -Dot3(y, position), -Dot3(z, position), 1.0f};
    const float ys = 1.0f / std::tan(coneRadians / 2.0f);
    const float xs = ys / (static_cast<float>(width) / static_cast<float>(height));
    const float depth = rangeEnd / (1.0f - rangeEnd);
    Math::Matrix44 projection;
    projection.r[0] = {xs, 0.0f, 0.0f, 0.0f};
    projection.r[1] = {0.0f, ys, 0.0f, 0.0f};
    projection.r[2] = {0.0f, 0.0f, depth, -1.0f};
    projection.r[3] = {0.0f, 0.0f, depth, 0.0f};
    Math::Matrix44 bias;
    bias.r[0] = {0.5f, 0.0f, 0.0f, 0.0f};
    bias.r[1] = {0.0f, -0.5f, 0.0f, 0.0f};
    bias.r[2] = {0.0f, 0.0f, 1.0f, 0.0f};
    bias.r[3] = {0.5f, 0.5f, 0.0f, 1.0f};
    *out = Math::MatrixMultiply(Math::MatrixMultiply(view, projection), bias);
    return true;
}

}  // namespace Item
