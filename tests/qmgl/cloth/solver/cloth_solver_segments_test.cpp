#include "qmgl/cloth/solver/cloth_solver_segments.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(ClothSolverSegments, JointLookupMarksMissingJointsWithTheTableLength)
{
    const int16_t table[] = {5, 7, 3};
    EXPECT_EQ(qmgl::ClothFindSegmentJoint(table, 3, 7, 0), 1u);
    EXPECT_EQ(qmgl::ClothFindSegmentJoint(table, 3, 9, 0), 3u);
    EXPECT_FALSE(qmgl::ClothSegmentJointFound(3u, 3));
    EXPECT_EQ(qmgl::ClothFindSegmentJoint(table, 3, 0x80000003u, 0), 0x80000002u);
    EXPECT_TRUE(qmgl::ClothSegmentJointFound(0x80000002u, 3));
    // Joint B's search starts at joint A's position.
    EXPECT_EQ(qmgl::ClothFindSegmentJoint(table, 3, 7, 2), 3u);
    EXPECT_EQ(qmgl::ClothFindSegmentJoint(table, 3, 5, 9), 3u);
    EXPECT_EQ(qmgl::ClothFindSegmentJoint(nullptr, 0, 5, 0), 0u);
}

TEST(ClothSolverSegments, DistancesWeightsAndRadii)
{
    EXPECT_EQ(qmgl::ClothSegmentOverhang(0.0f, 10.0f), 0.0f);
    EXPECT_EQ(qmgl::ClothSegmentOverhang(11.0f, 10.0f), 1.0f);
    EXPECT_EQ(qmgl::ClothSegmentOverhang(-2.0f, 10.0f), -2.0f);
    EXPECT_EQ(qmgl::ClothSegmentDistanceSq(12.0f, 3.0f, 4.0f, 10.0f), 29.0f);

    struct Case {
        float d0, d1;
        uint32_t entries;
        float w0;
    };
    for (const Case c : {Case{1.0f, 1.44f, 2, 0.7222222f}, Case{4.0f, 4.0f, 2, 0.5f}, Case{1.0f, 2.25f, 1, 1.0f},
                         Case{0.0f, 1.0f, 1, 1.0f}, Case{0.0f, 0.0f, 1, 1.0f}}) {
        float w0 = -1.0f, w1 = -1.0f;
        EXPECT_EQ(qmgl::ClothSegmentWeights(c.d0, c.d1, &w0, &w1), c.entries) << c.d1;
        EXPECT_NEAR(w0, c.w0, 1e-6f) << c.d1;
        EXPECT_NEAR(w0 + w1, 1.0f, 1e-6f);
    }

    const float profile[] = {1.0f, 3.0f, 2.0f, 0.5f};
    struct Radius {
        float f, r;
    };
    for (const Radius c : {Radius{-1.0f, 1.0f}, Radius{0.0f, 1.0f}, Radius{0.25f, 1.5f}, Radius{0.5f, 2.0f},
                           Radius{0.75f, 2.5f}, Radius{1.0f, 3.0f}, Radius{4.0f, 3.0f}})
        EXPECT_NEAR(qmgl::ClothSegmentLocalRadius(profile, c.f), c.r, 1e-6f) << c.f;
    // A middle at either end leaves no half to divide by zero over.
    const float atStart[] = {1.0f, 3.0f, 2.0f, 0.0f};
    const float atEnd[] = {1.0f, 3.0f, 2.0f, 1.0f};
    EXPECT_NEAR(qmgl::ClothSegmentLocalRadius(atStart, 0.0f), 2.0f, 1e-6f);
    EXPECT_NEAR(qmgl::ClothSegmentLocalRadius(atStart, 0.5f), 2.5f, 1e-6f);
    EXPECT_NEAR(qmgl::ClothSegmentLocalRadius(atEnd, 1.0f), 2.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(qmgl::ClothSegmentLocalRadius(atEnd, 0.5f)));
}

}  // namespace
