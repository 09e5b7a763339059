// Three-lane vector arithmetic on the four-lane vectors of the cloth kinds,
// and the field reader of their entries. Internal to the cloth module.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"

namespace qmgl::clothmath {

inline float Dot3(const Math::Vector4& a, const Math::Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline Math::Vector4 Cross3(const Math::Vector4& a, const Math::Vector4& b)
{
    return Math::Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

// v's three lanes turned by m's 3x3 part (row vector), lane 3 0.
inline Math::Vector4 Turn(const Math::Vector4& v, const Math::Matrix44& m)
{
    return Math::Vector4{v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x,
                         v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y,
                         v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z, 0.0f};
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
