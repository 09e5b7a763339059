#include "qmgl/model/pose/matrix_compose.h"

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/trig.h"

namespace qmgl {
namespace {

Math::Vector4 Lerp(const Math::Vector4& a, const Math::Vector4& b, float t)
{
    return Math::Vector4{(1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z,
                         (1 - t) * a.w + t * b.w};
}

}  // namespace

void ComposeMatrix(Math::Matrix44* out, const Math::Quaternion& rotation, const Math::Vector4& translation)
{
    ComposeMatrix34(out, Math::Vector4{1, 1, 1, 0}, rotation, translation);
}

void ComposeMatrixInterpolated(Math::Matrix44* out, const Math::Vector4& scaleA, const Math::Vector4& scaleB,
                               const Math::Quaternion& rotationA, const Math::Quaternion& rotationB,
                               const Math::Vector4& translationA, const Math::Vector4& translationB, float t)
{
    const Math::Vector4 scale = Lerp(scaleA, scaleB, t);
    const Math::Vector4 translation = Lerp(translationA, translationB, t);
    Math::Quaternion q;
    Math::QuaternionSlerp(&q, rotationA, rotationB, t);
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float lengthSquared = x * x + y * y + z * z + w * w;
    const float k = lengthSquared > 0.0f ? 2.0f / lengthSquared : 0.0f;
    out->r[0] = Math::Vector4{scale.x * (1 - k * (y * y + z * z)), scale.x * k * (x * y + z * w),
                              scale.x * k * (x * z - y * w), 0.0f};
    out->r[1] = Math::Vector4{scale.y * k * (x * y - z * w), scale.y * (1 - k * (z * z + x * x)),
                              scale.y * k * (y * z + x * w), 0.0f};
    out->r[2] = Math::Vector4{scale.z * k * (x * z + y * w), scale.z * k * (y * z - x * w),
                              scale.z * (1 - k * (x * x + y * y)), 0.0f};
    out->r[3] = Math::Vector4{translation.x, translation.y, translation.z, 1.0f};
}

void ComposeEulerMatrix34(Math::Matrix44* out, const Math::Vector4& scale, const Math::Vector4& angles,
                          const Math::Vector4& translation)
{
    float sx, cx, sy, cy, sz, cz;
    Math::SinCos(angles.x, &sx, &cx);
    Math::SinCos(angles.y, &sy, &cy);
    Math::SinCos(angles.z, &sz, &cz);
    out->r[0] = Math::Vector4{scale.x * cy * cz, scale.x * cy * sz, scale.x * -sy, 0.0f};
    out->r[1] = Math::Vector4{scale.y * (sx * sy * cz - cx * sz), scale.y * (sx * sy * sz + cx * cz),
                              scale.y * sx * cy, 0.0f};
    out->r[2] = Math::Vector4{scale.z * (cx * sy * cz + sx * sz), scale.z * (cx * sy * sz - sx * cz),
                              scale.z * cx * cy, 0.0f};
    out->r[3] = Math::Vector4{translation.x, translation.y, translation.z, 1.0f};
}

void ComposeEulerMatrix(Math::Matrix44* out, const Math::Vector4& angles, const Math::Vector4& translation)
{
    ComposeEulerMatrix34(out, Math::Vector4{1, 1, 1, 0}, angles, translation);
}

void ComposeEulerMatrixInterpolated(Math::Matrix44* out, const Math::Vector4& scaleA, const Math::Vector4& scaleB,
                                    const Math::Vector4& anglesA, const Math::Vector4& anglesB,
                                    const Math::Vector4& translationA, const Math::Vector4& translationB, float t)
{
    ComposeEulerMatrix34(out, Lerp(scaleA, scaleB, t), Lerp(anglesA, anglesB, t), Lerp(translationA, translationB, t));
}

void MultiplyMatrix34(Math::Matrix44* out, const Math::Matrix44& a, const Math::Matrix44& b)
{
    Math::Matrix44 result{};
    for (int i = 0; i < 3; ++i) {
        const float* rb = &b.r[i].x;
        float* row = &result.r[i].x;
        for (int j = 0; j < 3; ++j)
            row[j] = rb[0] * (&a.r[0].x)[j] + rb[1] * (&a.r[1].x)[j] + rb[2] * (&a.r[2].x)[j];
        row[3] = 0.0f;
    }
    result.r[3] = Math::Vector4{0, 0, 0, 1};
    *out = result;
}

void RigidInverse(Math::Matrix44* out, const Math::Matrix44& m)
{
    Math::Matrix44 r;
    r.r[0] = Math::Vector4{m.r[0].x, m.r[1].x, m.r[2].x, 0.0f};
    r.r[1] = Math::Vector4{m.r[0].y, m.r[1].y, m.r[2].y, 0.0f};
    r.r[2] = Math::Vector4{m.r[0].z, m.r[1].z, m.r[2].z, 0.0f};
    const Math::Vector4& t = m.r[3];
    const auto dot = [&t](const Math::Vector4& v) { return t.x * v.x + t.y * v.y + t.z * v.z; };
    r.r[3] = Math::Vector4{-dot(m.r[0]), -dot(m.r[1]), -dot(m.r[2]), 1.0f};
    *out = r;
}

}  // namespace qmgl
