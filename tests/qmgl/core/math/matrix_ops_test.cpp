#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/matrix_rotate_xyz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "math_test_util.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/trig.h"
#include "qmgl/core/math/vector_ops.h"

namespace {

using Math::Matrix44;
using Math::Vector4;
using mathtest::Near;

Matrix44 Translation(float x, float y, float z)
{
    Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Vector4{x, y, z, 1.0f};
    return m;
}

// A rotation, a non-uniform scale and a translation: an affine placement.
Matrix44 RandomAffine(std::mt19937& random)
{
    Matrix44 m;
    Math::MatrixFromQuaternion(&m, mathtest::RandomRotation(random));
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    std::uniform_real_distribution<float> offset(-50.0f, 50.0f);
    for (int i = 0; i < 3; ++i) {
        const float s = scale(random);
        m.r[i] = Vector4{m.r[i].x * s, m.r[i].y * s, m.r[i].z * s, 0.0f};
    }
    m.r[3] = Vector4{offset(random), offset(random), offset(random), 1.0f};
    return m;
}

TEST(MatrixOps, RowVectorsTakeTheTranslationFromRowThree)
{
    const Matrix44 t = Translation(10.0f, 20.0f, 30.0f);
    EXPECT_TRUE(Near(Math::Vector4Transform(Vector4{1, 2, 3, 1}, t), Vector4{11, 22, 33, 1}, 0.0f));
    Vector4 direction{1, 2, 3, 0};
    Math::Vector4TransformTo(&direction, t, direction);
    EXPECT_TRUE(Near(direction, Vector4{1, 2, 3, 0}, 0.0f));
}

TEST(MatrixOps, ProductAppliesTheLeftMatrixFirst)
{
    const Matrix44 turn = Math::MatrixRotationY(Math::kHalfPi);  // X -> -Z
    const Matrix44 move = Translation(5.0f, 0.0f, 0.0f);
    const Vector4 p{1, 0, 0, 1};
    EXPECT_TRUE(Near(Math::Vector4Transform(p, Math::MatrixMultiply(turn, move)), Vector4{5, 0, -1, 1}, 1e-6f));
    EXPECT_TRUE(Near(Math::Vector4Transform(p, Math::MatrixMultiply(move, turn)), Vector4{0, 0, -6, 1}, 1e-5f));
}

TEST(MatrixOps, RotationYMatchesItsQuaternion)
{
    for (float angle : {0.0f, 0.3f, -1.2f, 2.9f}) {
        Matrix44 fromQuaternion;
        Math::MatrixFromQuaternion(&fromQuaternion,
                                   Math::Quaternion{0.0f, std::sin(angle / 2), 0.0f, std::cos(angle / 2)});
        EXPECT_TRUE(Near(Math::MatrixRotationY(angle), fromQuaternion, 3e-5f)) << angle;
    }
}

TEST(MatrixOps, AxisAngleRotationMatchesItsQuaternionAndWrapsTheAngle)
{
    // A quarter turn about +z takes +x to +y.
    const Matrix44 quarter = Math::RotationMatrixFromAxisAngle(Vector4{0, 0, 1, 0}, Math::kHalfPi);
    EXPECT_TRUE(Near(Math::Vector4Transform(Vector4{1, 0, 0, 0}, quarter), Vector4{0, 1, 0, 0}, 3e-5f));
    const float k = 1.0f / std::sqrt(3.0f);
    const Vector4 axis{k, -k, k, 0};
    for (float angle : {0.0f, 0.4f, -2.5f, 3.1f}) {
        Matrix44 fromQuaternion;
        const float s = std::sin(angle / 2);
        Math::MatrixFromQuaternion(&fromQuaternion, Math::Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2)});
        EXPECT_TRUE(Near(Math::RotationMatrixFromAxisAngle(axis, angle), fromQuaternion, 3e-5f)) << angle;
        // Whole turns added change nothing.
        EXPECT_TRUE(Near(Math::RotationMatrixFromAxisAngle(axis, angle + 4.0f * Math::kPi), fromQuaternion, 1e-4f))
            << angle;
    }
}

TEST(MatrixOps, InverseTimesMatrixIsIdentityAndDeterminantFillsAllLanes)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> element(-3.0f, 3.0f);
    for (int i = 0; i < 200; ++i) {
        Matrix44 m;
        for (Vector4& row : m.r)
            row = Vector4{element(random), element(random), element(random), element(random)};
        // Keep it well conditioned: a dominant diagonal.
        m.r[0].x += 10.0f;
        m.r[1].y += 10.0f;
        m.r[2].z += 10.0f;
        m.r[3].w += 10.0f;
        const Matrix44 inverse = Math::MatrixInverse(nullptr, m);
        EXPECT_TRUE(Near(Math::MatrixMultiply(m, inverse), Math::IdentityMatrix(), 1e-5f)) << i;
    }
    Matrix44 diagonal = Math::IdentityMatrix();
    diagonal.r[0].x = 2;
    diagonal.r[1].y = 3;
    diagonal.r[2].z = 4;
    diagonal.r[3].w = 5;
    Vector4 determinant;
    const Matrix44 inverse = Math::MatrixInverse(&determinant, diagonal);
    EXPECT_TRUE(Near(determinant, Vector4{120, 120, 120, 120}, 0.0f));
    EXPECT_FLOAT_EQ(inverse.r[2].z, 0.25f);
}

TEST(MatrixOps, AffineInverseUndoesThePlacement)
{
    std::mt19937 random(11);
    for (int i = 0; i < 200; ++i) {
        const Matrix44 m = RandomAffine(random);
        Matrix44 inverse;
        ASSERT_TRUE(qmgl::Matrix34InverseAffine(&inverse, m));
        EXPECT_TRUE(Near(Math::MatrixMultiply(m, inverse), Math::IdentityMatrix(), 5e-5f)) << i;
        EXPECT_EQ(inverse.r[0].w, 0.0f);
        EXPECT_EQ(inverse.r[3].w, 1.0f);
    }
}

TEST(MatrixOps, AffineInverseRefusesASingularOrNonFiniteMatrixAndLeavesTheOutputAlone)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Vector4 row2;
    } cases[] = {
        {"zero row", Vector4{0, 0, 0, 0}},
        {"NaN entry", Vector4{0, 0, nan, 0}},
        {"infinite entry", Vector4{0, 0, inf, 0}},
    };
    for (const Case& c : cases) {
        Matrix44 bad = Translation(1, 2, 3);
        bad.r[2] = c.row2;
        Matrix44 out;
        for (Vector4& row : out.r)
            row = Vector4{7, 7, 7, 7};
        EXPECT_FALSE(qmgl::Matrix34InverseAffine(&out, bad)) << c.name;
        EXPECT_FALSE(Math::AffineInverse(bad, &out)) << c.name;
        for (const Vector4& row : out.r)
            EXPECT_TRUE(Near(row, Vector4{7, 7, 7, 7}, 0.0f)) << c.name;
    }
}

TEST(MatrixOps, AffineInverseUnderItsSecondNameInvertsATranslation)
{
    Matrix44 out;
    ASSERT_TRUE(Math::AffineInverse(Translation(1, 2, 3), &out));
    EXPECT_TRUE(Near(out, Translation(-1, -2, -3), 0.0f));
    ASSERT_TRUE(Math::AffineInverse(Math::IdentityMatrix(), &out));
    EXPECT_TRUE(Near(out, Math::IdentityMatrix(), 0.0f));
}

TEST(MatrixOps, TransposeAndPostTranslateMayWorkInPlace)
{
    std::mt19937 random(3);
    Matrix44 m = RandomAffine(random);
    const Matrix44 original = m;
    Math::MatrixTranspose(&m, m);
    EXPECT_EQ(m.r[3].x, original.r[0].w);
    EXPECT_EQ(m.r[0].w, original.r[3].x);
    EXPECT_EQ(m.r[1].z, original.r[2].y);

    Matrix44 placed = original;
    const Vector4 p{1.0f, -2.0f, 3.0f, 0.0f};
    Math::MatrixPostTranslate(&placed, placed, p);
    EXPECT_TRUE(Near(placed, Math::MatrixMultiply(original, Translation(p.x, p.y, p.z)), 1e-5f));
}

TEST(VectorOps, NormalizeSafeLeavesShortVectorsAlone)
{
    Vector4 out;
    Math::Vector3NormalizeSafe(&out, Vector4{0, 0, 0, 5});
    EXPECT_TRUE(Near(out, Vector4{0, 0, 0, 5}, 0.0f));
    Math::Vector3NormalizeSafe(&out, Vector4{0.001f, 0.002f, 0.0f, 1.0f});  // squared length 5e-6
    EXPECT_TRUE(Near(out, Vector4{0.001f, 0.002f, 0.0f, 1.0f}, 0.0f));
    Math::Vector3NormalizeSafe(&out, Vector4{3, 4, 0, 7});
    EXPECT_TRUE(Near(out, Vector4{0.6f, 0.8f, 0.0f, 7.0f}, 1e-7f));

    // The unguarded form divides anyway.
    Math::Vector3Normalize(&out, Vector4{0, 0, 0, 5});
    EXPECT_TRUE(std::isnan(out.x));
    EXPECT_FALSE(qmgl::IsFiniteVector(out));
}

TEST(VectorOps, IsFiniteVectorChecksEveryLane)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(qmgl::IsFiniteVector(Vector4{1, -2, 3e38f, 0}));
    EXPECT_FALSE(qmgl::IsFiniteVector(Vector4{inf, 0, 0, 0}));
    EXPECT_FALSE(qmgl::IsFiniteVector(Vector4{0, -inf, 0, 0}));
    EXPECT_FALSE(qmgl::IsFiniteVector(Vector4{0, 0, nan, 0}));
    EXPECT_FALSE(qmgl::IsFiniteVector(Vector4{0, 0, 0, nan}));
}

}  // namespace

namespace {

Matrix44 XyzAxisRotation(int axis, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    Matrix44 m = Math::IdentityMatrix();
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    (&m.r[a].x)[a] = c;
    (&m.r[a].x)[b] = s;
    (&m.r[b].x)[a] = -s;
    (&m.r[b].x)[b] = c;
    return m;
}

// The X rotation acts first, then Y, then Z, and every row of the input is
// rotated, the translation row too, with its w kept.
TEST(RotateMatrixXYZ, IsTheProductOfTheAxisRotationsAppliedToEveryRow)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
    for (int i = 0; i < 20; ++i) {
        const Vector4 angles{angle(random), angle(random), angle(random), 0.0f};
        const Matrix44 r = Math::MatrixMultiply(
            Math::MatrixMultiply(XyzAxisRotation(0, angles.x), XyzAxisRotation(1, angles.y)), XyzAxisRotation(2, angles.z));
        Matrix44 out;
        Math::RotateMatrixXYZ(&out, Math::IdentityMatrix(), angles);
        EXPECT_TRUE(Near(out, r, 1e-5f));

        Matrix44 in = Translation(3.0f, -4.0f, 5.0f);
        in.r[0].w = 0.25f;
        Matrix44 expected = Math::MatrixMultiply(in, r);
        expected.r[0].w = 0.25f;
        expected.r[3].w = 1.0f;
        Math::RotateMatrixXYZ(&in, in, angles);
        EXPECT_TRUE(Near(in, expected, 1e-4f));
    }
}

}  // namespace
