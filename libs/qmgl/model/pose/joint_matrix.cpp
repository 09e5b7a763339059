#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/model/pose/joint_record.h"

namespace qmgl {

void MatrixFromJoint(Math::Matrix44* out, const Math::Quaternion& q, const Math::Vector4& scale,
                     const Math::Vector4& translation)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    const float s = lengthSquared > 0.0f ? 2.0f / lengthSquared : 0.0f;
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    out->r[0] = Math::Vector4{scale.x * (1 - s * (y * y + z * z)), scale.x * s * (x * y + z * w),
                              scale.x * s * (x * z - y * w), 0.0f};
    out->r[1] = Math::Vector4{scale.y * s * (x * y - z * w), scale.y * (1 - s * (x * x + z * z)),
                              scale.y * s * (y * z + x * w), 0.0f};
    out->r[2] = Math::Vector4{scale.z * s * (x * z + y * w), scale.z * s * (y * z - x * w),
                              scale.z * (1 - s * (x * x + y * y)), 0.0f};
    out->r[3] = Math::Vector4{translation.x, translation.y, translation.z, 1.0f};
}

void ComposeJointMatrix(Math::Matrix44* out, const Math::Quaternion& q0, const Math::Quaternion& q1,
                        const Math::Vector4& s0, const Math::Vector4& s1, const Math::Vector4& t0,
                        const Math::Vector4& t1, float weight)
{
    Math::Quaternion q;
    Math::QuaternionSlerp(&q, q0, q1, weight);
    MatrixFromJoint(out, q, s0 * (1.0f - weight) + s1 * weight, t0 * (1.0f - weight) + t1 * weight);
}

}  // namespace qmgl
