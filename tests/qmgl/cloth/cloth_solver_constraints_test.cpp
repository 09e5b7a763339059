#include <gtest/gtest.h>

#include <cmath>

#include "cloth_grid_rig.h"
#include "qmgl/cloth/cloth_collider_contacts.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using clothtest::Grid;
using clothtest::OnePart;
using Math::Vector4;

float Distance(const Vector4& a, const Vector4& b)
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
        EXPECT_NEAR(Distance(p[0], p[1]), c.horizontal, 1e-4f) << c.name;
        EXPECT_NEAR(Distance(p[0], p[2]), c.vertical, 1e-4f) << c.name;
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
