// Small vector helpers of the sound shape geometry (three components; w is
// carried only where a query says so).
#pragma once
#include <cmath>

#include "qmgl/core/math/math_types.h"
#include "qmgl/sound/sound_shape_geometry.h"

namespace qmgl::soundshape::detail {

inline Math::Vector4 Sub(const Math::Vector4& a, const Math::Vector4& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, 0.0f};
}
inline Math::Vector4 Add(const Math::Vector4& a, const Math::Vector4& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, 0.0f};
}
inline Math::Vector4 Scale(const Math::Vector4& a, float s)
{
    return {a.x * s, a.y * s, a.z * s, 0.0f};
}
inline float Dot(const Math::Vector4& a, const Math::Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Math::Vector4 Cross(const Math::Vector4& a, const Math::Vector4& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline bool Within(float v)
{
    return v >= -kEps && v <= kEps;
}
inline bool Within(const Math::Vector4& v)
{
    return Within(v.x) && Within(v.y) && Within(v.z);
}
inline bool SamePoint(const Math::Vector4& a, const Math::Vector4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
inline Math::Vector4 AsPoint(const Math::Vector4& v)
{
    return {v.x, v.y, v.z, 1.0f};
}
inline Math::Vector4 Load4(const float* f)
{
    return {f[0], f[1], f[2], f[3]};
}
// Point times an affine matrix (rows 0-2 rotation, row 3 position).
inline Math::Vector4 Transform(const Math::Vector4& p, const Math::Matrix44& m)
{
    return {p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
            p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
            p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z, 1.0f};
}
// The point of segment a-b nearest to p (its w interpolated with x, y, z).
inline Math::Vector4 SegmentNearest(const Math::Vector4& p, const Math::Vector4& a, const Math::Vector4& b)
{
    const Math::Vector4 d = Sub(b, a);
    const float dd = Dot(d, d);
    if (dd == 0.0f)
        return a;
    const float u = Dot(Sub(p, a), d) / dd;
    if (u <= 0.0f)
        return a;
    if (u >= 1.0f)
        return b;
    return {a.x + u * d.x, a.y + u * d.y, a.z + u * d.z, a.w + u * (b.w - a.w)};
}
inline float DistanceSquared(const Math::Vector4& a, const Math::Vector4& b)
{
    const Math::Vector4 d = Sub(a, b);
    return Dot(d, d);
}

// Slab and polygon forms, shared by the two geometry files.
float SlabDistance(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* nearest);
bool SlabInside(const Math::Vector4& p, const S_SOUND_SHAPE& shape);
float SlabAccumulate(const Math::Vector4& p, const S_SOUND_SHAPE& shape, Math::Vector4* accumulator);
// Vertex i of rows of four floats.
inline Math::Vector4 Vertex(const float* vertices, int32_t i)
{
    return Load4(vertices + 4 * i);
}

}  // namespace qmgl::soundshape::detail
