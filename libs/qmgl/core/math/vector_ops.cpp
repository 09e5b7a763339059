#include "qmgl/core/math/vector_ops.h"

#include <cmath>
#include <limits>

#include "qmgl/core/math/math_constants.h"

namespace Math {

void Vector3NormalizeSafe(Vector4* out, const Vector4& v)
{
    const float squared = v.x * v.x + v.y * v.y + v.z * v.z;
    if (squared < kNormalizeEpsilon) {
        *out = v;
        return;
    }
    const float length = std::sqrt(squared);
    *out = Vector4{v.x / length, v.y / length, v.z / length, v.w};
}

void Vector3Normalize(Vector4* out, const Vector4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    *out = Vector4{v.x / length, v.y / length, v.z / length, v.w};
}

void Vector3NormalizeOrZero(Vector4* out, const Vector4& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f) {
        *out = Vector4{0.0f, 0.0f, 0.0f, v.w};
        return;
    }
    if (std::isinf(length)) {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        *out = Vector4{nan, nan, nan, v.w};
        return;
    }
    *out = Vector4{v.x / length, v.y / length, v.z / length, v.w};
}

void PlaneFromPoints(Vector4* out, const Vector4& a, const Vector4& b, const Vector4& c)
{
    const Vector4 ab{a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
    const Vector4 ac{a.x - c.x, a.y - c.y, a.z - c.z, 0.0f};
    Vector4 normal;
    Vector3NormalizeOrZero(&normal, Vector3Cross(ab, ac));
    normal.w = -Vector3Dot(normal, a);
    *out = normal;
}

Vector4 Vector4Transform(const Vector4& v, const Matrix44& m)
{
    const Vector4* r = m.r;
    return Vector4{v.x * r[0].x + v.y * r[1].x + v.z * r[2].x + v.w * r[3].x,
                   v.x * r[0].y + v.y * r[1].y + v.z * r[2].y + v.w * r[3].y,
                   v.x * r[0].z + v.y * r[1].z + v.z * r[2].z + v.w * r[3].z,
                   v.x * r[0].w + v.y * r[1].w + v.z * r[2].w + v.w * r[3].w};
}

void Vector4TransformTo(Vector4* out, const Matrix44& m, const Vector4& v)
{
    *out = Vector4Transform(v, m);
}

float Vector3Dot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float Vector4Dot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

Vector4 Vector3Cross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

void ClampVector4(Vector4* out, const Vector4& v, const Vector4& lo, const Vector4& hi)
{
    // Written as two tests so that a NaN lane fails both and passes through.
    auto clamp = [](float c, float low, float high) {
        if (c >= high)
            return high;
        if (c < low)
            return low;
        return c;
    };
    *out = Vector4{clamp(v.x, lo.x, hi.x), clamp(v.y, lo.y, hi.y), clamp(v.z, lo.z, hi.z),
                   clamp(v.w, lo.w, hi.w)};
}

void Vector3RotateByMatrix(Vector4* out, const Matrix44& m, const Vector4& v)
{
    const Vector4* r = m.r;
    *out = Vector4{v.x * r[0].x + v.y * r[1].x + v.z * r[2].x, v.x * r[0].y + v.y * r[1].y + v.z * r[2].y,
                   v.x * r[0].z + v.y * r[1].z + v.z * r[2].z, v.w};
}

void Vector3TransformPoint(Vector4* out, const Matrix44& m, Vector4* v)
{
    v->w = 1.0f;
    *out = Vector4Transform(*v, m);
}

void PerpendicularPair(Vector4* u1, Vector4* u2, const Vector4& v)
{
    const float ax = std::fabs(v.x);
    const float ay = std::fabs(v.y);
    const float az = std::fabs(v.z);
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0.0f) || !std::isfinite(length)) {
        *u1 = Vector4{};
        *u2 = Vector4{};
        return;
    }
    Vector4 r;
    if (ax < ay && ax <= az)
        r = Vector4{0.0f, v.z, -v.y, 0.0f};
    else if ((az < ax && ax < ay) || (az <= ay && ay <= ax))
        r = Vector4{v.y, -v.x, 0.0f, 0.0f};
    else
        r = Vector4{-v.z, 0.0f, v.x, 0.0f};
    const float scale = 1.0f / std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    const Vector4 first{r.x * scale, r.y * scale, r.z * scale, 0.0f};
    const Vector4 cross = Vector3Cross(v, first);
    *u1 = first;
    *u2 = Vector4{cross.x / length, cross.y / length, cross.z / length, 0.0f};
}

}  // namespace Math

namespace qmgl {

bool IsFiniteVector(const Math::Vector4& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace qmgl
