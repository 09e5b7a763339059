#include "qmgl/collision/shape/shape_quaternions.h"

#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {

void QuaternionFromAxis(Math::Quaternion* out, const Math::Vector4& axis)
{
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
