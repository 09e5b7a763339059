#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using clothtest::Grid;
using clothtest::OnePart;
using Math::Vector4;

float ClothSolverConstraintsDistance(const Vector4& a, const Vector4& b)
{
    const Vector4 d = a - b;
    return std::sqrt(Math::Dot3(d, d));
}

TEST(ClothSolverConstraints, CoincidentNodesSeparateAlongX)
{
    OnePart one(Grid(2, 1, 0));
    ASSERT_NE(one.part, nullptr);
    ASSERT_EQ(one.part->GetDistanceCount(), 1u);
    Vector4* p = one.part->GetPositions();
    p[1] = p[0];
    one.part->SolveDistanceConstraint(p, one.part->GetDistanceConstraints()[0], 0.5f);
    // rest 10 x stiffness 0.5 x weight 0.5 each way.
    EXPECT_FLOAT_EQ(p[0].x, 2.5f);
    EXPECT_FLOAT_EQ(p[1].x, -2.5f);
    EXPECT_EQ(p[0].w, 1.0f);
}

TEST(ClothSolverConstraints, GroupsOfStiffnessZeroAreSkipped)
{
    struct Case {
        const char* name;
        float stiffness[3];
        float horizontal;  // length of 0-1 after one iteration
        float vertical;    // length of 0-2
    };
    const Case cases[] = {{"vertical only", {0, 0, 1}, 20.0f, 10.0f}, {"horizontal only", {1, 0, 0}, 10.0f, 15.0f}};
    for (const Case& c : cases) {
        OnePart one(Grid(2, 2, 0));
        ASSERT_NE(one.part, nullptr);
        Vector4* p = one.part->GetPositions();
        for (uint32_t i = 0; i < 4; ++i)
            p[i] = Vector4{p[i].x * 2.0f, p[i].y * 1.5f, 0.0f, 1.0f};
        one.part->SolveDistanceConstraints(1, c.stiffness);
        EXPECT_NEAR(ClothSolverConstraintsDistance(p[0], p[1]), c.horizontal, 1e-4f) << c.name;
        EXPECT_NEAR(ClothSolverConstraintsDistance(p[0], p[2]), c.vertical, 1e-4f) << c.name;
    }
}

TEST(ClothSolverConstraints, TriangleConstraintsActOnlyPastTheirThreshold)
{
    // A column 0-1-2 from fixed node 0: the bend record holds node 1
    // (the middle) at its rest distance 0 from the centre of the three.
    OnePart one(Grid(1, 3));
    ASSERT_NE(one.part, nullptr);
    ASSERT_EQ(one.part->GetBendCount(), 1u);
    const qmgl::ClothBendConstraint& bend = one.part->GetBendConstraints()[0];
    Vector4* p = one.part->GetPositions();
    p[1].x = 3.0f;
    // 1 - rest / q = 1: a threshold of 1 keeps everything.
    one.part->SolveTriangleConstraint(p, bend, 1.0f, 1.0f);
    EXPECT_EQ(p[1].x, 3.0f);
    one.part->SolveTriangleConstraint(p, bend, 0.5f, 0.1f);
    // The offset from the centre is (2, 0, 0): the middle moves back by
    // 0.5 x 2, the free lower end towards it by 0.5 x 0.5 x 2.
    EXPECT_FLOAT_EQ(p[1].x, 2.0f);
    EXPECT_FLOAT_EQ(p[2].x, 0.5f);
    EXPECT_EQ(p[0].x, 0.0f);
}

TEST(ClothSolverConstraints, TethersOnlyPullNodesBeyondTheirLength)
{
    OnePart one(Grid(1, 3));
    ASSERT_NE(one.part, nullptr);
    ASSERT_EQ(one.part->GetLongRangeCount(), 2u);
    Vector4* p = one.part->GetPositions();
    p[1] = Vector4{0.0f, -5.0f, 0.0f, 1.0f};   // inside its 10
    p[2] = Vector4{0.0f, -25.0f, 0.0f, 1.0f};  // beyond its 20
    one.part->ApplyTethers();
    EXPECT_EQ(p[1].y, -5.0f);
    EXPECT_FLOAT_EQ(p[2].y, -20.0f);
}

TEST(ClothSolverConstraints, ANodeInTwoCollidersTakesTheMeanOfItsCorrections)
{
    OnePart one(Grid(2, 1, 0));
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    p[0] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    one.part->UpdateCellGrid();
    qmgl::ClothCollider spheres[3] = {};
    const float centres[3] = {-1.0f, 1.5f, 30.0f};
    for (int k = 0; k < 3; ++k) {
        spheres[k].partMatrix = Math::IdentityMatrix();
        spheres[k].partMatrix.r[3] = Vector4{centres[k], 0.0f, 0.0f, 1.0f};
        spheres[k].inversePartMatrix = Math::IdentityMatrix();
        spheres[k].inversePartMatrix.r[3] = Vector4{-centres[k], 0.0f, 0.0f, 1.0f};
        spheres[k].sizes[0] = 2.0f;
        spheres[k].type = qmgl::ClothSolverShapeType::kSphere;
        spheres[k].flags = qmgl::kClothSolverShapeEnabled;
        spheres[k].cellMask = static_cast<int32_t>(one.part->ComputeShapeCellMask(spheres[k]));
    }
    const uint32_t candidates[3] = {0, 1, 2};
    ASSERT_TRUE(one.part->CollideNodeAveraged(3, candidates, spheres, 0));
    // Out of the first to x = 1, out of the second to x = -0.5.
    EXPECT_FLOAT_EQ(p[0].x, 0.25f);
    EXPECT_EQ(p[0].w, 1.0f);
    EXPECT_FALSE(one.part->CollideNodeAveraged(3, candidates, spheres, 1));
}

}  // namespace

namespace {

// A frame whose cone axis points down, azimuth 0 along +x and +1/2 along +z.
qmgl::ClothAngleFrame DownCone(float limitPm1, float limit0, float limitM, float limitP)
{
    qmgl::ClothAngleFrame f{};
    f.node = 0;
    f.lower = 1;
    const float row0[3] = {1, 0, 0}, row1[3] = {0, -1, 0}, row2[3] = {0, 0, 1};
    std::copy(row0, row0 + 3, f.axis1);
    std::copy(row1, row1 + 3, f.direction);
    std::copy(row2, row2 + 3, f.axis2);
    f.limits[0] = limitPm1;
    f.limits[1] = limit0;
    f.limits[2] = limitM;
    f.limits[3] = limitP;
    return f;
}

// The child 10 below the origin, theta from the axis at azimuth `half` half turns.
Vector4 ConePoint(float theta, float half)
{
    const float a = half * 3.14159265f;
    return Vector4{10.0f * std::sin(theta) * std::cos(a), -10.0f * std::cos(theta), 10.0f * std::sin(theta) * std::sin(a),
                   1.0f};
}

TEST(ClothSolverConstraints, ConeLimitsTakeBackNinetyPercentOfTheExcess)
{
    OnePart one(Grid(2, 1, 0));
    ASSERT_NE(one.part, nullptr);
    struct Case {
        const char* name;
        qmgl::ClothAngleFrame frame;
        float theta, azimuth;
        float limit;  // at the azimuth; 0 for a link inside its cone
    };
    const Case cases[] = {
        {"on the limit", DownCone(0.5f, 0.5f, 0.5f, 0.5f), 0.5f, 0.0f, 0.0f},
        {"inside", DownCone(0.5f, 0.5f, 0.5f, 0.5f), 0.3f, 0.7f, 0.0f},
        {"beyond at azimuth 0", DownCone(0.5f, 0.5f, 0.5f, 0.5f), 1.0f, 0.0f, 0.5f},
        {"between 0 and +1/2", DownCone(0.9f, 0.2f, 0.9f, 0.6f), 0.5f, 0.25f, 0.4f},
        {"between -1/2 and -1", DownCone(0.8f, 0.1f, 0.4f, 0.1f), 1.0f, -0.75f, 0.6f},
    };
    for (const Case& c : cases) {
        Vector4 p[2] = {{0, 0, 0, 0.25f}, ConePoint(c.theta, c.azimuth)};
        one.part->ApplyConeLimit(p, c.frame);
        EXPECT_NEAR(ClothSolverConstraintsDistance(p[0], p[1]), 10.0f, 1e-3f) << c.name;
        // The axial part becomes the cosine of the angle 90 % of the way
        // back to the limit; the side parts stay, and the sum is normalised.
        float expected = c.theta;
        if (c.limit != 0.0f)
            expected = std::atan2(std::sin(c.theta), std::cos(c.theta + 0.9f * (c.limit - c.theta)));
        EXPECT_NEAR(std::acos(-p[1].y / 10.0f), expected, 2e-3f) << c.name;
        EXPECT_LT(std::acos(-p[1].y / 10.0f), c.theta + 1e-4f) << c.name;
        // The azimuth is kept.
        EXPECT_NEAR(std::atan2(p[1].z, p[1].x) / 3.14159265f, c.azimuth, 1e-3f) << c.name;
        if (c.limit != 0.0f) {
            EXPECT_EQ(p[1].w, 0.25f) << c.name;
        }
    }
}

TEST(ClothSolverConstraints, CurvePlacementsOffsetByTheBendOfTheirChain)
{
    OnePart one(Grid(8, 1, 0));
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    qmgl::ClothCurvePlacement placement{};
    placement.target = 7;
    placement.flags = qmgl::kClothCurvePlacementEnabled;
    placement.p[0] = 0;
    placement.p[1] = 1;
    placement.p[2] = 2;
    placement.p[3] = 3;
    placement.side1 = 4;
    placement.side0 = 5;
    placement.base = 0.25f;
    placement.offsetScale = 3.0f;
    placement.reference = 1.0f;
    placement.lengthU = 1.0f;
    placement.lengthV = 1.0f;
    placement.bendBefore = 2.0f;
    placement.bendAfter = 2.0f;
    p[4] = Vector4{0, 0, 0, 1};
    p[5] = Vector4{0, 0, 1, 1};

    // Straight, in order: the full offset 1 / 2 x 3 along -y (tangent +x
    // crossed with the side line +z); the curve point is 1 + s on x.
    for (int k = 0; k < 4; ++k)
        p[k] = Vector4{static_cast<float>(k), 0, 0, 1};
    p[7] = Vector4{9, 9, 9, 0};
    one.part->ApplyCurvePlacements(&placement, 1);
    EXPECT_NEAR(p[7].x, 1.25f, 1e-5f);
    EXPECT_NEAR(p[7].y, -1.5f, 1e-5f);
    EXPECT_NEAR(p[7].z, 0.0f, 1e-6f);
    EXPECT_EQ(p[7].w, 1.0f);

    // Folded back onto itself: no offset, the target stays on the line.
    p[0] = Vector4{2, 0, 0, 1};
    one.part->ApplyCurvePlacements(&placement, 1);
    EXPECT_NEAR(p[7].y, 0.0f, 1e-6f);
    EXPECT_NEAR(p[7].z, 0.0f, 1e-6f);

    // Disabled, or naming a node outside the part: nothing.
    p[7] = Vector4{9, 9, 9, 0};
    placement.flags = 0;
    one.part->ApplyCurvePlacements(&placement, 1);
    placement.flags = qmgl::kClothCurvePlacementEnabled;
    placement.side0 = 8;
    one.part->ApplyCurvePlacements(&placement, 1);
    EXPECT_EQ(p[7].x, 9.0f);
    // A zero bend divisor gives no offset rather than NaN.
    placement.side0 = 5;
    placement.bendBefore = 0.0f;
    for (int k = 0; k < 4; ++k)
        p[k] = Vector4{static_cast<float>(k), 0, 0, 1};
    one.part->ApplyCurvePlacements(&placement, 1);
    EXPECT_NEAR(p[7].y, 0.0f, 1e-6f);
}

}  // namespace
