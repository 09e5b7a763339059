// Three-lane vector arithmetic on the four-lane vectors of the cloth kinds,
// and the field reader of their entries. Internal to the cloth module.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::clothmath {

using Math::Cross3;
using Math::Dot3;

inline float Length3(const Math::Vector4& v)
{
    return std::sqrt(Dot3(v, v));
}

// The three lanes divided by their length, lane 3 0; a zero vector stays zero.
inline Math::Vector4 Normalize3OrZero(const Math::Vector4& v)
{
    const float length = Length3(v);
    if (!(length > 0.0f))
        return Math::Vector4{};
    const float inverse = 1.0f / length;
    return Math::Vector4{v.x * inverse, v.y * inverse, v.z * inverse, 0.0f};
}

// v's three lanes turned by m's 3x3 part (row vector), lane 3 0.
inline Math::Vector4 Turn(const Math::Vector4& v, const Math::Matrix44& m)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, 0.0f};
}

// p through m on all four lanes (p's w weighs the translation row).
inline Math::Vector4 Transform4(const Math::Vector4& p, const Math::Matrix44& m)
{
    const Math::Vector4* r = m.r;
    return Math::Vector4{r[0].x * p.x + r[1].x * p.y + r[2].x * p.z + r[3].x * p.w,
                         r[0].y * p.x + r[1].y * p.y + r[2].y * p.z + r[3].y * p.w,
                         r[0].z * p.x + r[1].z * p.y + r[2].z * p.z + r[3].z * p.w,
                         r[0].w * p.x + r[1].w * p.y + r[2].w * p.z + r[3].w * p.w};
}

// The point p (w taken as 1) through m, w 1.
inline Math::Vector4 TransformPoint(const Math::Vector4& p, const Math::Matrix44& m)
{
    Math::Vector4 out = Turn(p, m);
    out.x += m.r[3].x;
    out.y += m.r[3].y;
    out.z += m.r[3].z;
    out.w = 1.0f;
    return out;
}

// A field of an entry at a byte offset.
template <typename T>
T ReadField(const uint8_t* entry, uint32_t offset)
{
    T v;
    std::memcpy(&v, entry + offset, sizeof(T));
    return v;
}

}  // namespace qmgl::clothmath
