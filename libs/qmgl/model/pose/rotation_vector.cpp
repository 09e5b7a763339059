#include "qmgl/model/pose/rotation_vector.h"

#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {

Math::Quaternion RotationVectorToQuaternion(const Math::Vector4& r)
{
    const float a = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const float s = std::sin(a * 0.5f);
    const float c = std::cos(a * 0.5f);
    const float k = a > kRotationVectorEpsilon ? s / a : 0.5f;
    return Math::Quaternion{r.x * k, r.y * k, r.z * k, c};
}

Math::Vector4 QuaternionToRotationVector(const Math::Quaternion& q)
{
    const float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    const float k = l > kRotationVectorEpsilon ? 2.0f * std::atan2(l, q.w) / l : 2.0f;
    return Math::Vector4{q.x * k, q.y * k, q.z * k, 0.0f};
}

Math::Vector4 SlerpRotationVectors(const Math::Vector4& a, const Math::Vector4& b, float t)
{
    Math::Quaternion q;
    Math::QuaternionSlerp(&q, RotationVectorToQuaternion(a), RotationVectorToQuaternion(b), t);
    return QuaternionToRotationVector(q);
}

void MatrixFromRotationVector(Math::Matrix44* out, const Math::Vector4& r)
{
    const float a = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    if (!(a > kRotationVectorEpsilon)) {
        *out = Math::Matrix44{};
        out->r[0].x = out->r[1].y = out->r[2].z = out->r[3].w = 1.0f;
        return;
    }
    const float s = std::sin(a * 0.5f) / a;
    Math::MatrixFromQuaternion(out, Math::Quaternion{r.x * s, r.y * s, r.z * s, std::cos(a * 0.5f)});
}

}  // namespace qmgl
