// Matrix helpers of the shared math (row-major, row vectors on the left,
// translation in row 3). Out pointers may name an input matrix.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Math {

// The general inverse by cofactors divided by the determinant. The
// determinant goes to all four lanes of *determinant when it is given. A
// singular matrix is not reported: its inverse holds infinities or NaNs.
Matrix44 MatrixInverse(Vector4* determinant, const Matrix44& m);

// The inverse of a rigid transform (orthonormal rows 0-2): rows 0-2 the
// transposed 3x3 part with w 0, row 3 the negated translation carried
// through it, (-t.r0, -t.r1, -t.r2, 1). Inline: particle spins run it per
// particle.
inline Matrix44 RigidInverse(const Matrix44& m)
{
    const Vector4& t = m.r[3];
    auto dot = [&t](const Vector4& row) { return t.x * row.x + t.y * row.y + t.z * row.z; };
    Matrix44 out;
    out.r[0] = {m.r[0].x, m.r[1].x, m.r[2].x, 0.0f};
    out.r[1] = {m.r[0].y, m.r[1].y, m.r[2].y, 0.0f};
    out.r[2] = {m.r[0].z, m.r[1].z, m.r[2].z, 0.0f};
    out.r[3] = {-dot(m.r[0]), -dot(m.r[1]), -dot(m.r[2]), 1.0f};
    return out;
}

// out[i][j] = m[j][i].
void MatrixTranspose(Matrix44* out, const Matrix44& m);

// out[i][j] = m[i][j] x scale[j] for the columns j = 0-2 of all four rows;
// column 3 is copied. Inline: per-particle code scales a matrix per call.
inline void MatrixScaleColumns(Matrix44* out, const Matrix44& m, const Vector4& scale)
{
    Matrix44 result = m;
    for (int i = 0; i < 4; ++i) {
        result.r[i].x *= scale.x;
        result.r[i].y *= scale.y;
        result.r[i].z *= scale.z;
    }
    *out = result;
}

// out = m * T(p), T(p) the translation by p: every row gains its own w
// times (p.x, p.y, p.z); the w column is unchanged.
void MatrixPostTranslate(Matrix44* out, const Matrix44& m, const Vector4& p);

// a * b: each row of a transformed by b, so a acts first.
Matrix44 MatrixMultiply(Matrix44 a, const Matrix44& b);
// The same product under the name the collision code uses.
inline Matrix44 MultiplyMatrix44(Matrix44 a, const Matrix44& b)
{
    return MatrixMultiply(a, b);
}

// The rotation by `angle` radians about Y: rows (cos, 0, -sin, 0),
// (0, 1, 0, 0), (sin, 0, cos, 0), (0, 0, 0, 1).
Matrix44 MatrixRotationY(float angle);

// The rotation by `angle` radians about the unit `axis`, right-handed for
// row vectors: cI + (1 - c) a^T a plus s times the cross-product rows, so
// that (1, 0, 0) turns to (0, 1, 0) by pi/2 about +z; row 3 (0, 0, 0, 1).
// The angle is wrapped into [-pi, pi] first.
Matrix44 RotationMatrixFromAxisAngle(const Vector4& axis, float angle);

}  // namespace Math

namespace qmgl {

// The inverse of an affine matrix: rows 0-2 the inverse of m's upper 3x3,
// column 3 (0, 0, 0, 1), row 3 = -(m's row 3) * that inverse. False when the
// 3x3 determinant is 0 or not finite; *out is then left as it was, so a
// caller must test the result before it uses *out.
[[nodiscard]] bool Matrix34InverseAffine(Math::Matrix44* out, const Math::Matrix44& m);

// The affine matrix that scales by `scale`, then rotates by the unit
// quaternion `rotation`, then moves by `translation` (row 3 = translation
// with w 1; rows 0-2 the rotation rows times the scale, w 0).
void ComposeMatrix34(Math::Matrix44* out, const Math::Vector4& scale, const Math::Quaternion& rotation,
                     const Math::Vector4& translation);

}  // namespace qmgl

namespace Math {

// Matrix34InverseAffine with the argument order of the collision code.
[[nodiscard]] inline bool AffineInverse(const Matrix44& m, Matrix44* out)
{
    return qmgl::Matrix34InverseAffine(out, m);
}

}  // namespace Math
