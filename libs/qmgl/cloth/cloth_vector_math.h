// Three-lane vector arithmetic on the four-lane vectors of the cloth kinds,
// and the field reader of their entries. Internal to the cloth module.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::clothmath {

using Math::Cross3;
using Math::Dot3;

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
