// The one layout of a spot record's cone row that the light cull and the
// light shaders read, in double precision, so that every kind of spot record
// (animated, hand lights, the cutscene flashlight) is checked against the same
// reference: (k cos(outer / 2), inner, outer, k) with
// k = 1 / (cos(outer / 2) - cos(inner / 2)), negative for inner < outer.
// Header-only.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/core/math/math_types.h"

namespace testsupport {

// `relative` bounds the error of k and of the offset as a fraction of |k|:
// a one-degree cone makes the cosine gap small, so the engine's fast cosine
// leaves a few parts in ten thousand.
inline void ExpectSpotConeRow(const Math::Vector4& row, double inner, double outer, double relative,
                              const char* what)
{
    const double k = 1.0 / (std::cos(outer * 0.5) - std::cos(inner * 0.5));
    EXPECT_NEAR(row.x, k * std::cos(outer * 0.5), std::fabs(k) * relative) << what << ": offset";
    EXPECT_FLOAT_EQ(row.y, static_cast<float>(inner)) << what << ": inner angle in y";
    EXPECT_FLOAT_EQ(row.z, static_cast<float>(outer)) << what << ": outer angle in z";
    EXPECT_NEAR(row.w, k, std::fabs(k) * relative) << what << ": scale";
    EXPECT_LT(row.w, 0.0f) << what << ": the scale of a cone with a soft edge is negative";
    // The shaders' factor offset - cos(angle) x scale: 1 on the inner cone, 0 on the outer.
    EXPECT_NEAR(row.x - std::cos(inner * 0.5) * row.w, 1.0, 0.02) << what << ": inner edge";
    EXPECT_NEAR(row.x - std::cos(outer * 0.5) * row.w, 0.0, 0.02) << what << ": outer edge";
}

}  // namespace testsupport
