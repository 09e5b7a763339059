#include "qmgl/collision/shape/shape_quaternions.h"

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {

namespace {
// Below this squared length the shortest-arc quaternion has no direction.
constexpr float kAxisQuaternionFloor = 1e-12f;
}  // namespace

void QuaternionFromAxis(Math::Quaternion* out, const Math::Vector4& axis)
{
    // (Y x axis, 1 + Y . axis) normalised is the shortest arc; the shared
    // helper turns half round for axes within about 3 degrees of -Y, which
    // would not give such an axis back, so it serves only where this has
    // no length (the axis exactly -Y).
    // Near -Y, 1 + y cancels; (x^2 + z^2) / (1 - y) is the same for a unit axis.
    const float w = axis.y >= 0.0f ? 1.0f + axis.y : (axis.x * axis.x + axis.z * axis.z) / (1.0f - axis.y);
    const Math::Quaternion q{axis.z, 0.0f, -axis.x, w};
    const float length2 = q.x * q.x + q.z * q.z + q.w * q.w;
    if (length2 > kAxisQuaternionFloor) {
        *out = Math::QuaternionNormalize(q);
        return;
    }
    *out = collision::RotationFromYAxis(axis);
}

void AxisFromQuaternion(Math::Vector4* out, const Math::Quaternion& q)
{
    Math::Vector4 y{0.0f, 1.0f, 0.0f, 0.0f};
    Math::QuaternionRotateVector(out, q, y);
    out->w = 0.0f;
}

void BoxAxesFromQuaternion(CCollisionBox* box, const Math::Quaternion& q)
{
    box->Rotate(q);
    for (Math::Vector4& axis : box->axes)
        axis.w = 0.0f;
}

void QuaternionFromBoxAxes(Math::Quaternion* out, const CCollisionBox& box)
{
    *out = Math::QuaternionNormalize(box.GetOrientation());
}

}  // namespace qmgl
