// Four-lane arithmetic on Math::Vector4 for code that reads like its
// formulas (the collision shapes). Every operator works on all four lanes;
// callers that need w = 0 or w = 1 set it with WithW.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

inline Vector4 operator+(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

inline Vector4 operator-(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

inline Vector4 operator-(const Vector4& a)
{
    return Vector4{-a.x, -a.y, -a.z, -a.w};
}

inline Vector4 operator*(const Vector4& a, float s)
{
    return Vector4{a.x * s, a.y * s, a.z * s, a.w * s};
}

inline Vector4 operator*(float s, const Vector4& a)
{
    return a * s;
}

// a + t (b - a) on all four lanes.
inline Vector4 Vector4Lerp(const Vector4& a, const Vector4& b, float t)
{
    return Vector4{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z), a.w + t * (b.w - a.w)};
}

// Componentwise product of all four lanes.
inline Vector4 MultiplyLanes(const Vector4& a, const Vector4& b)
{
    return Vector4{a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

// x, y, z of v with the given w.
inline Vector4 WithW(const Vector4& v, float w)
{
    return Vector4{v.x, v.y, v.z, w};
}

// The three-lane dot and cross products, inline for inner loops (the
// out-of-line Vector3Dot and Vector3Cross compute the same).
inline float Dot3(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Vector4 Cross3(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline float Vector3LengthSquared(const Vector4& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

// Lane i (0-3) of v.
inline float& Lane(Vector4& v, int i)
{
    return (&v.x)[i];
}

inline float Lane(const Vector4& v, int i)
{
    return (&v.x)[i];
}

}  // namespace Math
