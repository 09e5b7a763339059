#include "qmgl/core/math/vector_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math_test_util.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using Math::Vector4;
using mathtest::Near;

TEST(VectorOps, NormalizeOrZeroKeepsDegenerateInputsRecognisable)
{
    const float inf = std::numeric_limits<float>::infinity();
    Vector4 out;
    Math::Vector3NormalizeOrZero(&out, Vector4{0, 0, 0, 5});
    EXPECT_TRUE(Near(out, Vector4{0, 0, 0, 5}, 0.0f));
    // Far below the guard of Vector3NormalizeSafe: still normalised.
    Math::Vector3NormalizeOrZero(&out, Vector4{3e-4f, 0, 4e-4f, 2});
    EXPECT_TRUE(Near(out, Vector4{0.6f, 0, 0.8f, 2}, 1e-6f));
    Math::Vector3NormalizeOrZero(&out, Vector4{inf, 1, 0, 0});
    EXPECT_TRUE(std::isnan(out.x) && std::isnan(out.y) && std::isnan(out.z));
    // A length that overflows the float range counts as infinite too.
    Math::Vector3NormalizeOrZero(&out, Vector4{3e38f, 3e38f, 0, 0});
    EXPECT_TRUE(std::isnan(out.x));
}

TEST(VectorOps, PlaneFromPointsFollowsTheWindingAndFlagsDegenerateTriangles)
{
    Vector4 plane;
    // Counter-clockwise seen from +Y: the normal points up, the plane is y = 5.
    Math::PlaneFromPoints(&plane, Vector4{0, 5, 0, 0}, Vector4{0, 5, 1, 0}, Vector4{1, 5, 0, 0});
    EXPECT_TRUE(Near(plane, Vector4{0, 1, 0, -5}, 1e-6f));
    Math::PlaneFromPoints(&plane, Vector4{0, 5, 0, 0}, Vector4{1, 5, 0, 0}, Vector4{0, 5, 1, 0});
    EXPECT_TRUE(Near(plane, Vector4{0, -1, 0, 5}, 1e-6f));

    Math::PlaneFromPoints(&plane, Vector4{0, 0, 0, 0}, Vector4{1, 1, 1, 0}, Vector4{2, 2, 2, 0});
    EXPECT_TRUE(Near(plane, Vector4{0, 0, 0, 0}, 0.0f)) << "collinear points give the null plane";

    const float inf = std::numeric_limits<float>::infinity();
    Math::PlaneFromPoints(&plane, Vector4{0, 0, 0, 0}, Vector4{inf, 0, 0, 0}, Vector4{0, 0, 1, 0});
    EXPECT_TRUE(std::isnan(plane.x) && std::isnan(plane.w));
}

}  // namespace

namespace {

TEST(VectorClamp, LanesClampWithHiWinningAndNaNPassingThrough)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        Math::Vector4 v, lo, hi, expected;
    };
    const Case cases[] = {
        {{-0.5f, 0.5f, 1.5f, 1.0f}, {0, 0, 0, 0}, {1, 1, 1, 1}, {0.0f, 0.5f, 1.0f, 1.0f}},
        // lo > hi: a lane at or above hi takes hi even when it is below lo;
        // only lanes below both take lo.
        {{0.0f, 5.0f, 2.5f, -3.0f}, {3, 3, 3, 3}, {2, 2, 2, 2}, {3.0f, 2.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases) {
        Math::Vector4 out;
        Math::ClampVector4(&out, c.v, c.lo, c.hi);
        EXPECT_TRUE(mathtest::Near(out, c.expected, 0.0f));
    }
    Math::Vector4 v{nan, -nan, 0.25f, nan};
    Math::ClampVector4(&v, v, Math::Vector4{0, 0, 0, 0}, Math::Vector4{1, 1, 1, 1});
    EXPECT_TRUE(std::isnan(v.x));
    EXPECT_TRUE(std::isnan(v.y));
    EXPECT_EQ(v.z, 0.25f);
    EXPECT_TRUE(std::isnan(v.w));
}

TEST(VectorRotateByMatrix, UsesTheUpperThreeByThreeAndKeepsW)
{
    Math::Matrix44 m;
    m.r[0] = {0, 1, 0, 9};
    m.r[1] = {-1, 0, 0, 9};
    m.r[2] = {0, 0, 2, 9};
    m.r[3] = {100, 200, 300, 1};
    Math::Vector4 v{1, 2, 3, 7};
    Math::Vector3RotateByMatrix(&v, m, v);
    EXPECT_TRUE(mathtest::Near(v, Math::Vector4{-2, 1, 6, 7}, 0.0f));
}

TEST(VectorTransformPoint, SetsTheInputsWToOneAndAddsTheTranslation)
{
    Math::Matrix44 identity;
    identity.r[0] = {1, 0, 0, 0};
    identity.r[1] = {0, 1, 0, 0};
    identity.r[2] = {0, 0, 1, 0};
    identity.r[3] = {0, 0, 0, 1};
    Math::Vector4 v{1, 2, 3, 0};
    Math::Vector4 out;
    Math::Vector3TransformPoint(&out, identity, &v);
    EXPECT_TRUE(mathtest::Near(out, Math::Vector4{1, 2, 3, 1}, 0.0f));
    EXPECT_EQ(v.w, 1.0f);
}

// A quarter turn about y with a translation: the point takes row 3, the
// direction (the rotation helper) ignores it and keeps its own w.
TEST(VectorTransformPoint, PointAndDirectionOfOneFrame)
{
    Math::Matrix44 m;
    m.r[0] = {0, 0, -1, 0};
    m.r[1] = {0, 1, 0, 0};
    m.r[2] = {1, 0, 0, 0};
    m.r[3] = {10, 20, 30, 1};
    Math::Vector4 point{1, 0, 0, 5};
    Math::Vector4 out;
    Math::Vector3TransformPoint(&out, m, &point);
    EXPECT_TRUE(mathtest::Near(out, Math::Vector4{10, 20, 29, 1}, 0.0f));
    EXPECT_EQ(point.w, 1.0f);

    Math::Vector4 direction{1, 0, 0, 5};
    Math::Vector3RotateByMatrix(&direction, m, direction);
    EXPECT_TRUE(mathtest::Near(direction, Math::Vector4{0, 0, -1, 5}, 0.0f));

    // The same vector as input and output.
    Math::Vector4 same{1, 0, 0, 5};
    Math::Vector3TransformPoint(&same, m, &same);
    EXPECT_TRUE(mathtest::Near(same, Math::Vector4{10, 20, 29, 1}, 0.0f));
}

TEST(VectorOps, PerpendicularPairZeroesTheSmallestComponentAndCompletesAFrame)
{
    struct Case {
        Vector4 v;
        int zero;  // the component u1 leaves 0
    };
    const Case cases[] = {
        {{1, 2, 3, 0}, 0},    // |x| below |y| and at most |z|
        {{0, 4, 0, 0}, 0},
        {{2, 2, 3, 0}, 1},    // |x| = |y|: neither x nor z qualifies
        {{3, 1, 2, 0}, 1},
        {{0, 0, -5, 0}, 1},
        {{2, 3, 1, 0}, 2},    // |z| < |x| < |y|
        {{3, 2, 1, 0}, 2},    // |z| <= |y| <= |x|
        {{1, 1, 1, 0}, 2},
        {{-6, 0, 0, 0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z);
        Vector4 u1, u2;
        Math::PerpendicularPair(&u1, &u2, c.v);
        const float length = std::sqrt(Math::Vector3Dot(c.v, c.v));
        EXPECT_NEAR(Math::Vector3Dot(u1, u1), 1.0f, 1e-6f);
        EXPECT_NEAR(Math::Vector3Dot(u2, u2), 1.0f, 1e-6f);
        EXPECT_NEAR(Math::Vector3Dot(u1, c.v), 0.0f, 1e-5f * length);
        EXPECT_NEAR(Math::Vector3Dot(u2, c.v), 0.0f, 1e-5f * length);
        EXPECT_NEAR(Math::Vector3Dot(u1, u2), 0.0f, 1e-6f);
        EXPECT_EQ(u1.w, 0.0f);
        EXPECT_EQ(u2.w, 0.0f);
        // u2 = v x u1 / |v|: right-handed (v, u1, u2).
        EXPECT_GT(Math::Vector3Dot(Math::Vector3Cross(c.v, u1), u2), 0.0f);
        EXPECT_EQ(Math::Lane(u1, c.zero), 0.0f);
    }
    Vector4 u1{9, 9, 9, 9}, u2{9, 9, 9, 9};
    Math::PerpendicularPair(&u1, &u2, Vector4{0, 0, 0, 1});
    EXPECT_TRUE(Near(u1, Vector4{}, 0.0f));
    EXPECT_TRUE(Near(u2, Vector4{}, 0.0f));
}

}  // namespace
