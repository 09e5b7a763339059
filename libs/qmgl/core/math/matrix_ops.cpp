#include "qmgl/core/math/matrix_ops.h"

#include <cmath>

#include "qmgl/core/math/matrix_rotate_xyz.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace Math {
namespace {

// Element access by row and column.
float& At(Matrix44& m, int row, int column)
{
    return (&m.r[row].x)[column];
}

float At(const Matrix44& m, int row, int column)
{
    return (&m.r[row].x)[column];
}

}  // namespace

Matrix44 MatrixInverse(Vector4* determinant, const Matrix44& m)
{
    float a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = At(m, i / 4, i % 4);

    // Cofactors of the transposed layout, written straight into the adjugate.
    float inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] +
             a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] +
             a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] -
              a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] +
              a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (determinant != nullptr)
        *determinant = Vector4{det, det, det, det};

    Matrix44 result;
    for (int i = 0; i < 16; ++i)
        At(result, i / 4, i % 4) = inv[i] / det;
    return result;
}

void MatrixTranspose(Matrix44* out, const Matrix44& m)
{
    Matrix44 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            At(t, i, j) = At(m, j, i);
    *out = t;
}

void MatrixPostTranslate(Matrix44* out, const Matrix44& m, const Vector4& p)
{
    Matrix44 result;
    for (int i = 0; i < 4; ++i) {
        const Vector4& row = m.r[i];
        result.r[i] = Vector4{row.x + row.w * p.x, row.y + row.w * p.y, row.z + row.w * p.z, row.w};
    }
    *out = result;
}

Matrix44 MatrixMultiply(Matrix44 a, const Matrix44& b)
{
    Matrix44 result;
    for (int i = 0; i < 4; ++i)
        result.r[i] = Vector4Transform(a.r[i], b);
    return result;
}

Matrix44 MatrixRotationY(float angle)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCos(angle, &s, &c);
    return Matrix44{{{c, 0.0f, -s, 0.0f},
                     {0.0f, 1.0f, 0.0f, 0.0f},
                     {s, 0.0f, c, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}}};
}

Matrix44 RotationMatrixFromAxisAngle(const Vector4& axis, float angle)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCos(WrapAnglePi(angle), &s, &c);
    const float t = 1.0f - c;
    const float x = axis.x;
    const float y = axis.y;
    const float z = axis.z;
    return Matrix44{{{c + t * x * x, t * x * y + s * z, t * x * z - s * y, 0.0f},
                     {t * x * y - s * z, c + t * y * y, t * y * z + s * x, 0.0f},
                     {t * x * z + s * y, t * y * z - s * x, c + t * z * z, 0.0f},
                     {0.0f, 0.0f, 0.0f, 1.0f}}};
}

void RotateMatrixXYZ(Matrix44* out, const Matrix44& in, const Vector4& angles)
{
    const float sx = std::sin(angles.x);
    const float cx = std::cos(angles.x);
    const float sy = std::sin(angles.y);
    const float cy = std::cos(angles.y);
    const float sz = std::sin(angles.z);
    const float cz = std::cos(angles.z);
    const float r[3][3] = {{cy * cz, cy * sz, -sy},
                           {sx * sy * cz - cx * sz, sx * sy * sz + cx * cz, sx * cy},
                           {cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy}};
    Matrix44 result;
    for (int row = 0; row < 4; ++row) {
        const Vector4& v = in.r[row];
        result.r[row] = Vector4{v.x * r[0][0] + v.y * r[1][0] + v.z * r[2][0],
                                v.x * r[0][1] + v.y * r[1][1] + v.z * r[2][1],
                                v.x * r[0][2] + v.y * r[1][2] + v.z * r[2][2], v.w};
    }
    *out = result;
}

}  // namespace Math

namespace qmgl {

void ComposeMatrix34(Math::Matrix44* out, const Math::Vector4& scale, const Math::Quaternion& q,
                     const Math::Vector4& translation)
{
    const float x = q.x;
    const float y = q.y;
    const float z = q.z;
    const float w = q.w;
    out->r[0] = Math::Vector4{scale.x * (1 - 2 * y * y - 2 * z * z), scale.x * (2 * x * y + 2 * z * w),
                              scale.x * (2 * x * z - 2 * y * w), 0.0f};
    out->r[1] = Math::Vector4{scale.y * (2 * x * y - 2 * z * w), scale.y * (1 - 2 * x * x - 2 * z * z),
                              scale.y * (2 * y * z + 2 * x * w), 0.0f};
    out->r[2] = Math::Vector4{scale.z * (2 * x * z + 2 * y * w), scale.z * (2 * y * z - 2 * x * w),
                              scale.z * (1 - 2 * x * x - 2 * y * y), 0.0f};
    out->r[3] = Math::Vector4{translation.x, translation.y, translation.z, 1.0f};
}

bool Matrix34InverseAffine(Math::Matrix44* out, const Math::Matrix44& m)
{
    const Math::Vector4& r0 = m.r[0];
    const Math::Vector4& r1 = m.r[1];
    const Math::Vector4& r2 = m.r[2];
    // Cofactors of the 3x3 part; column j of the inverse is row j's cofactors.
    const float c00 = r1.y * r2.z - r1.z * r2.y;
    const float c01 = r1.z * r2.x - r1.x * r2.z;
    const float c02 = r1.x * r2.y - r1.y * r2.x;
    const float det = r0.x * c00 + r0.y * c01 + r0.z * c02;
    if (det == 0.0f || !std::isfinite(det))
        return false;
    const float c10 = r0.z * r2.y - r0.y * r2.z;
    const float c11 = r0.x * r2.z - r0.z * r2.x;
    const float c12 = r0.y * r2.x - r0.x * r2.y;
    const float c20 = r0.y * r1.z - r0.z * r1.y;
    const float c21 = r0.z * r1.x - r0.x * r1.z;
    const float c22 = r0.x * r1.y - r0.y * r1.x;

    Math::Matrix44 result;
    result.r[0] = Math::Vector4{c00 / det, c10 / det, c20 / det, 0.0f};
    result.r[1] = Math::Vector4{c01 / det, c11 / det, c21 / det, 0.0f};
    result.r[2] = Math::Vector4{c02 / det, c12 / det, c22 / det, 0.0f};
    const Math::Vector4& t = m.r[3];
    result.r[3] = Math::Vector4{
        -(t.x * result.r[0].x + t.y * result.r[1].x + t.z * result.r[2].x),
        -(t.x * result.r[0].y + t.y * result.r[1].y + t.z * result.r[2].y),
        -(t.x * result.r[0].z + t.y * result.r[1].z + t.z * result.r[2].z), 1.0f};
    *out = result;
    return true;
}

}  // namespace qmgl
