#include "qmgl/core/math/matrix_euler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "math_test_util.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace {

constexpr float kPi = 3.14159265f;

Math::Matrix44 FromAngles(float x, float y, float z)
{
    Math::Matrix44 m;
    Math::MatrixFromEulerAngles(&m, Math::Vector4{x, y, z, 0.0f});
    return m;
}

TEST(MatrixToEulerXYZ, RandomRotationsRebuildTheSameMatrix)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(-kPi, kPi);
    std::uniform_real_distribution<float> pitch(-1.5f, 1.5f);
    for (int i = 0; i < 2000; ++i) {
        const Math::Matrix44 m = FromAngles(angle(rng), pitch(rng), angle(rng));
        Math::Vector4 angles;
        qmgl::MatrixToEulerXYZ(&angles, m);
        EXPECT_EQ(angles.w, 0.0f);
        // Angles may come back in another but equivalent form: compare matrices.
        EXPECT_TRUE(mathtest::Near(FromAngles(angles.x, angles.y, angles.z), m, 1e-4f)) << i;
    }
}

TEST(MatrixToEulerXYZ, SpecialAngles)
{
    struct Case {
        const char* name;
        float x, y, z;        // input angles
        float ex, ey, ez;     // expected angles
    } const cases[] = {
        {"identity", 0, 0, 0, 0, 0, 0},
        {"x only", 0.5f, 0, 0, 0.5f, 0, 0},
        // At +-90 degrees about Y, X and Z turn about one axis: z folds into x.
        {"y +90 with x", 0.3f, kPi / 2, 0, 0.3f, kPi / 2, 0},
        {"y -90 with z", 0, -kPi / 2, 0.4f, 0.4f, -kPi / 2, 0},
        // cos z = 0: the +-90 degree answer instead of atan2 of two tiny values.
        {"z +90", 0, 0, kPi / 2, 0, 0, kPi / 2},
        {"x -90", -kPi / 2, 0, 0, -kPi / 2, 0, 0},
    };
    for (const Case& c : cases) {
        Math::Vector4 angles;
        qmgl::MatrixToEulerXYZ(&angles, FromAngles(c.x, c.y, c.z));
        EXPECT_TRUE(mathtest::Near(angles, Math::Vector4{c.ex, c.ey, c.ez, 0.0f}, 2e-3f)) << c.name;
    }
}

TEST(MatrixToEulerXYZ, OutOfRangeSineIsClamped)
{
    Math::Matrix44 m = FromAngles(0, 0, 0);
    m.r[0].z = -1.5f;  // not a rotation: asin would give NaN without the clamp
    Math::Vector4 angles;
    qmgl::MatrixToEulerXYZ(&angles, m);
    EXPECT_FLOAT_EQ(angles.y, kPi / 2);
    EXPECT_FALSE(std::isnan(angles.x));
}

}  // namespace
