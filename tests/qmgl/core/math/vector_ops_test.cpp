#include "qmgl/core/math/vector_ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "math_test_util.h"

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
