#include "qmgl/core/math/basis.h"

#include <cmath>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmx::math {
namespace {

using Math::Vector3Cross;
using Math::Vector3Dot;
using Math::Vector4;

Vector4 NormalizedSafe(const Vector4& v)
{
    Vector4 out;
    Math::Vector3NormalizeSafe(&out, v);
    return out;
}

Vector4 Direction(const Vector4& v)
{
    return Vector4{v.x, v.y, v.z, 0.0f};
}

void SetRows(Math::Matrix44* out, const Vector4& x, const Vector4& y, const Vector4& z,
             const Vector4& row3)
{
    out->r[0] = Direction(x);
    out->r[1] = Direction(y);
    out->r[2] = Direction(z);
    out->r[3] = row3;
}

}  // namespace

void MakeBasisFromDirection(Math::Matrix44* out, const Vector4& d)
{
    Vector4 x;
    Vector4 y;
    if (std::fabs(Vector3Dot(d, Math::UnitY())) <= std::fabs(Vector3Dot(d, Math::UnitX()))) {
        x = NormalizedSafe(Vector3Cross(Math::UnitY(), d));
        y = Vector3Cross(d, x);
    } else {
        y = NormalizedSafe(Vector3Cross(d, Math::UnitX()));
        if (y.y < 0.0f)
            y = Vector4{-y.x, -y.y, -y.z, 0.0f};
        x = Vector3Cross(y, d);
    }
    SetRows(out, x, y, d, Math::OriginPoint());
}

void MakeBasisFromUpDirection(Math::Matrix44* out, const Vector4& d)
{
    Vector4 x;
    Vector4 z;
    if (std::fabs(Vector3Dot(d, Math::UnitZ())) <= std::fabs(Vector3Dot(d, Math::UnitX()))) {
        x = NormalizedSafe(Vector3Cross(d, Math::UnitZ()));
        z = Vector3Cross(x, d);
    } else {
        z = NormalizedSafe(Vector3Cross(Math::UnitX(), d));
        x = Vector3Cross(d, z);
    }
    SetRows(out, x, d, z, Math::OriginPoint());
}

void MakeBasisFromDirectionAndReference(Math::Matrix44* out, const Vector4& d, const Vector4& r)
{
    Vector4 x;
    if (std::fabs(Vector3Dot(d, r)) <= std::fabs(Vector3Dot(d, Math::UnitY())))
        x = NormalizedSafe(Vector3Cross(d, r));
    else
        x = NormalizedSafe(Vector3Cross(Math::UnitY(), d));
    const Vector4 z = Vector3Cross(x, d);
    SetRows(out, x, d, z, Math::OriginPoint());
}

void MakeBasisFromTwoDirections(Math::Matrix44* out, const Vector4& a, const Vector4& b)
{
    const bool aLessVertical =
        std::fabs(Vector3Dot(a, Math::UnitY())) <= std::fabs(Vector3Dot(b, Math::UnitY()));
    const Vector4& r = aLessVertical ? a : b;
    const Vector4 x = NormalizedSafe(Vector3Cross(Math::UnitY(), r));
    const Vector4 y = Vector3Cross(r, x);
    SetRows(out, x, y, a, Math::OriginPoint());
}

void MakeLookAtMatrix(Math::Matrix44* out, const Vector4& a, const Vector4& p, const Vector4& up)
{
    const Vector4 z = NormalizedSafe(Vector4{a.x - p.x, a.y - p.y, a.z - p.z, 0.0f});
    const Vector4 x = NormalizedSafe(Vector3Cross(up, z));
    const Vector4 y = Vector3Cross(z, x);
    SetRows(out, x, y, z, Vector4{p.x, p.y, p.z, 1.0f});
}

void MakeLookAtMatrixYUp(Math::Matrix44* out, const Vector4& a, const Vector4& p)
{
    MakeLookAtMatrix(out, a, p, Math::UnitY());
}

void MakeLookToMatrixLH(Math::Matrix44* out, const Vector4& eye, const Vector4& direction,
                        const Vector4& up)
{
    const Vector4 z = NormalizedSafe(Direction(direction));
    const Vector4 x = NormalizedSafe(Vector3Cross(up, z));
    const Vector4 y = Vector3Cross(z, x);
    const Vector4 negativeEye{-eye.x, -eye.y, -eye.z, 0.0f};
    out->r[0] = Vector4{x.x, y.x, z.x, 0.0f};
    out->r[1] = Vector4{x.y, y.y, z.y, 0.0f};
    out->r[2] = Vector4{x.z, y.z, z.z, 0.0f};
    out->r[3] = Vector4{Vector3Dot(x, negativeEye), Vector3Dot(y, negativeEye),
                        Vector3Dot(z, negativeEye), 1.0f};
}

void MakeAxisLockedLookAtMatrix(Math::Matrix44* out, const Vector4& a, const Vector4& p,
                                const Vector4& axis)
{
    const Vector4 toTarget{a.x - p.x, a.y - p.y, a.z - p.z, 0.0f};
    const Vector4 x = NormalizedSafe(Vector3Cross(axis, toTarget));
    const Vector4 z = Vector3Cross(x, axis);
    SetRows(out, x, axis, z, Vector4{p.x, p.y, p.z, 1.0f});
}

Vector4 ConeWeight(const Vector4& a, const Vector4& b, float inner, float outer)
{
    const float c = std::fabs(Vector3Dot(a, b));
    float weight = 0.0f;
    if (c >= outer)
        weight = 0.0f;
    else if (c <= inner)
        weight = 1.0f;
    else
        weight = 1.0f - (c - inner) / (outer - inner);
    return Vector4{weight, weight, weight, weight};
}

}  // namespace qmx::math
