// Helpers shared by the math tests: comparisons and random rotations.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/core/math/math_types.h"

namespace mathtest {

inline ::testing::AssertionResult Near(const Math::Vector4& a, const Math::Vector4& b, float tolerance)
{
    const float d[4] = {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    for (float v : d) {
        if (!(std::fabs(v) <= tolerance)) {
            return ::testing::AssertionFailure()
                   << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x << ", "
                   << b.y << ", " << b.z << ", " << b.w << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Near(const Math::Matrix44& a, const Math::Matrix44& b, float tolerance)
{
    for (int i = 0; i < 4; ++i) {
        ::testing::AssertionResult row = Near(a.r[i], b.r[i], tolerance);
        if (!row)
            return row << " in row " << i;
    }
    return ::testing::AssertionSuccess();
}

// The Hamilton product a * b.
inline Math::Quaternion Multiply(const Math::Quaternion& a, const Math::Quaternion& b)
{
    return Math::Quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
                            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// A uniformly distributed unit quaternion.
inline Math::Quaternion RandomRotation(std::mt19937& random)
{
    std::normal_distribution<float> normal;
    Math::Quaternion q{normal(random), normal(random), normal(random), normal(random)};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Math::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
}

inline Math::Vector4 RandomUnitVector(std::mt19937& random)
{
    const Math::Quaternion q = RandomRotation(random);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    return Math::Vector4{q.x / length, q.y / length, q.z / length, 0.0f};
}

// Rows 0-2 unit length, pairwise perpendicular, X x Y = Z; row 3 as given.
inline ::testing::AssertionResult IsRotationBasis(const Math::Matrix44& m, float tolerance)
{
    const Math::Vector4& x = m.r[0];
    const Math::Vector4& y = m.r[1];
    const Math::Vector4& z = m.r[2];
    auto dot = [](const Math::Vector4& a, const Math::Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
    const Math::Vector4 cross{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x, 0.0f};
    if (std::fabs(dot(x, x) - 1) > tolerance || std::fabs(dot(y, y) - 1) > tolerance ||
        std::fabs(dot(z, z) - 1) > tolerance)
        return ::testing::AssertionFailure() << "a row is not of unit length";
    if (std::fabs(dot(x, y)) > tolerance || std::fabs(dot(y, z)) > tolerance || std::fabs(dot(x, z)) > tolerance)
        return ::testing::AssertionFailure() << "rows are not perpendicular";
    if (x.w != 0 || y.w != 0 || z.w != 0)
        return ::testing::AssertionFailure() << "a rotation row has w != 0";
    return Near(cross, Math::Vector4{z.x, z.y, z.z, 0.0f}, tolerance) << " (X x Y against Z)";
}

}  // namespace mathtest
