#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "../cloth_grid_rig.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using clothtest::Grid;
using clothtest::OnePart;
using Math::Vector4;

void ClothSolverJointsExpectOrthonormal(const Math::Matrix44& m, const std::string& name)
{
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            const float dot = Math::Dot3(m.r[a], m.r[b]);
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-4f) << name << " rows " << a << ", " << b;
        }
        EXPECT_EQ(m.r[a].w, 0.0f) << name;
    }
    EXPECT_EQ(m.r[3].w, 1.0f) << name;
}

TEST(ClothSolverJoints, EveryNodeGivesAnOrthonormalMatrix)
{
    struct Case {
        const char* name;
        int w, h;
        bool crumple;
    };
    // A sheet crumpled at random; a single row (no up or down: the x axis
    // falls back and the z axis runs parallel to it); a column (no left or
    // right); one lone node.
    const Case cases[] = {{"crumpled sheet", 6, 5, true}, {"row", 4, 1, false}, {"column", 1, 4, false},
                          {"lone node", 1, 1, false}};
    std::mt19937 random(4);
    std::uniform_real_distribution<float> jitter(-6.0f, 6.0f);
    for (const Case& c : cases) {
        OnePart one(Grid(c.w, c.h, 0));
        ASSERT_NE(one.part, nullptr) << c.name;
        if (c.crumple) {
            for (uint32_t i = 0; i < one.part->GetNodeCount(); ++i)
                one.part->GetPositions()[i] = one.part->GetPositions()[i] +
                                              Vector4{jitter(random), jitter(random), jitter(random), 0.0f};
            // Two coincident neighbours: a zero axis.
            one.part->GetPositions()[7] = one.part->GetPositions()[13];
        }
        for (uint32_t i = 0; i < one.part->GetNodeCount(); ++i) {
            const Math::Matrix44 m = one.part->JointMatrixOfNode(i);
            ClothSolverJointsExpectOrthonormal(m, std::string(c.name) + " node " + std::to_string(i));
            EXPECT_EQ(m.r[3].x, one.part->GetPositions()[i].x) << c.name;
        }
    }
}

TEST(ClothSolverJoints, AChainEndTakesItsAxisFromAbove)
{
    OnePart one(Grid(2, 3, 0));
    ASSERT_NE(one.part, nullptr);
    // Node 4 (bottom left) has no lower neighbour: x runs from node 2 to it.
    const Math::Matrix44 m = one.part->JointMatrixOfNode(4);
    EXPECT_NEAR(m.r[0].y, -1.0f, 1e-6f);
    // z points from the node to its left neighbour, or away from its right one.
    EXPECT_NEAR(m.r[2].x, -1.0f, 1e-6f);
}

TEST(ClothSolverJoints, OutputsPastTheJointArraysAreSkipped)
{
    testsupport::G1MGridClothSpec spec = Grid(2, 2, 0);
    spec.pairs = {{0, 1}, {1, 5}, {2, static_cast<int32_t>(0x80000000u)}, {3, static_cast<int32_t>(0x80000003u)}};
    OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    Math::Matrix44 joints[2] = {};
    Math::Matrix44 second[2] = {};
    one.part->WriteJointMatrices(joints, 2, second, 2);
    EXPECT_EQ(joints[1].r[3].w, 1.0f);   // node 0
    EXPECT_EQ(joints[0].r[3].w, 0.0f);   // nothing aimed here
    EXPECT_EQ(second[0].r[3].x, 0.0f);   // node 2 sits at x 0
    EXPECT_EQ(second[0].r[3].w, 1.0f);
    EXPECT_EQ(second[1].r[3].w, 0.0f);   // index 3 is past the second array
    // Without a second array the top-bit outputs go to the first one.
    Math::Matrix44 only[1] = {};
    one.part->WriteJointMatrices(only, 1, nullptr, 0);
    EXPECT_EQ(only[0].r[3].y, -10.0f);   // node 2
}

}  // namespace

namespace {

TEST(ClothSolverJoints, NormalsOfFreeNodesFromTheirNeighbours)
{
    OnePart one(Grid(3, 3));
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    one.part->UpdateNodeNormals();
    // The sheet lies in z = 0 with rows going down: (down - up) x (right - left) is +z.
    for (uint32_t i = 3; i < 9; ++i) {
        EXPECT_FLOAT_EQ(one.part->GetNormals()[i].z, 1.0f) << i;
        EXPECT_EQ(one.part->GetNormals()[i].w, 0.0f) << i;
    }
    EXPECT_EQ(one.part->GetNormals()[0].z, 0.0f);  // fixed nodes keep theirs
    // A collapsed neighbourhood gives the up normal.
    for (uint32_t i = 0; i < 9; ++i)
        p[i] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    one.part->UpdateNodeNormals();
    EXPECT_EQ(one.part->GetNormals()[4].y, 1.0f);
}

TEST(ClothSolverJoints, PoseBlendSnapshotsThenRestores)
{
    OnePart one(Grid(2, 2));
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    // Neither flag: nothing.
    one.part->GetBlendSaved()[3] = Vector4{7.0f, 7.0f, 7.0f, 1.0f};
    one.part->SnapshotOrRestore();
    EXPECT_EQ(p[3].x, 10.0f);
    one.part->RequestPoseBlend();
    one.part->SnapshotOrRestore();
    EXPECT_EQ(one.part->GetBlendSource()[3].y, -10.0f);
    EXPECT_NE(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kBlendRunning, 0u);
    EXPECT_EQ(one.part->GetPartFlags() & qmgl::ClothSolverFlag::kBlendRequested, 0u);
    one.part->SnapshotOrRestore();
    EXPECT_EQ(p[3].x, 7.0f);
}

}  // namespace
