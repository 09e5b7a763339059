// Small helpers the shape routines share: the 3x3 part of a matrix, the
// scale a transform applies, and the rotation rows of a quaternion. Internal
// to the collision module.
#pragma once
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl::collision {

// v.x*row0 + v.y*row1 + v.z*row2 (x, y, z), w 0.
inline Math::Vector4 Rotate3(const Math::Vector4& v, const Math::Matrix44& m)
{
    const Math::Vector4* r = m.r;
    return Math::Vector4{v.x * r[0].x + v.y * r[1].x + v.z * r[2].x, v.x * r[0].y + v.y * r[1].y + v.z * r[2].y,
                         v.x * r[0].z + v.y * r[1].z + v.z * r[2].z, 0.0f};
}

// v.xyz through the 3x3 part plus the translation row, w 0.
inline Math::Vector4 TransformPoint3(const Math::Vector4& v, const Math::Matrix44& m)
{
    const Math::Vector4 r = Rotate3(v, m);
    return Math::Vector4{r.x + m.r[3].x, r.y + m.r[3].y, r.z + m.r[3].z, 0.0f};
}

// The length of the matrix's first column: the uniform scale the shapes
// assume a transform carries.
float MatrixScale(const Math::Matrix44& m);

// Rows 0-2 of q's rotation matrix (row i the image of axis i), w 0.
void RotationRows(Math::Vector4 rows[3], const Math::Quaternion& q);

// The normalised quaternion of the rotation whose rows are x, y, z.
Math::Quaternion OrientationFromRows(const Math::Vector4& x, const Math::Vector4& y, const Math::Vector4& z);

// The support-face axis of a box from the dot products of the direction
// with its three axes: the largest (a positive dot with sign +1, a
// non-positive one by magnitude with sign -1), the first axis on a tie.
void ChooseSupportAxis(const float dots[3], int* axis, float* sign);

// Bounds {max, min} from a shape's support points along +-X, +-Y, +-Z.
template <typename Shape, typename Bounds>
void BoundsFromSupport(const Shape& shape, Bounds* out)
{
    static const Math::Vector4 kDirections[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (int i = 0; i < 3; ++i) {
        Math::Lane(out->max, i) = Math::Lane(shape.SupportPoint(kDirections[i]), i);
        Math::Lane(out->min, i) = Math::Lane(shape.SupportPoint(-kDirections[i]), i);
    }
    out->max.w = 0.0f;
    out->min.w = 0.0f;
}

using Math::Cross3;
using Math::Dot3;

// x, y, z normalised without a tolerance, w kept.
inline Math::Vector4 Normalized3(const Math::Vector4& v)
{
    Math::Vector4 out;
    Math::Vector3NormalizeOrZero(&out, v);
    return out;
}

// Every component of x, y, z strictly inside (-t, t).
inline bool AllStrictlyWithin(const Math::Vector4& v, float t)
{
    return v.x > -t && v.x < t && v.y > -t && v.y < t && v.z > -t && v.z < t;
}

// Every component of x, y, z within [-t, t].
inline bool AllWithin(const Math::Vector4& v, float t)
{
    return v.x >= -t && v.x <= t && v.y >= -t && v.y <= t && v.z >= -t && v.z <= t;
}

}  // namespace qmgl::collision
