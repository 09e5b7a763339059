// The capsule sweep of a solver part: a capsule that crossed the cloth in
// one step drags the nodes it passed through onto its surface.
#include <gtest/gtest.h>

#include "../cloth_grid_rig.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace {

using Math::Vector4;
using clothtest::Grid;
using clothtest::OnePart;

// A capsule of radius 1 and half length 20 lying along part x at height
// -10 and depth z.
qmgl::ClothSolverShapeRecord ClothSolverSweepCapsule(float z)
{
    qmgl::ClothSolverShapeRecord r{};
    r.partMatrix.r[0] = Vector4{0, -1, 0, 0};
    r.partMatrix.r[1] = Vector4{1, 0, 0, 0};
    r.partMatrix.r[2] = Vector4{0, 0, 1, 0};
    r.partMatrix.r[3] = Vector4{5, -10, z, 1};
    Vector4 determinant;
    r.inversePartMatrix = Math::MatrixInverse(&determinant, r.partMatrix);
    r.sizes[0] = 1.0f;
    r.sizes[1] = 20.0f;
    r.type = qmgl::ClothSolverShapeType::kCapsule;
    r.flags = qmgl::kClothSolverShapeEnabled;
    return r;
}

TEST(ClothSolverSweep, ACapsuleCrossingTheClothDragsTheNodesItPassed)
{
    OnePart one(Grid(2, 3));  // rows at y = 0 (fixed), -10 and -20
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    const Vector4 lower = p[4];

    // Standing still: nothing moves.
    qmgl::ClothSolverShapeRecord still[2] = {ClothSolverSweepCapsule(-5.0f), ClothSolverSweepCapsule(-5.0f)};
    one.part->SweepCapsules(1, still);
    EXPECT_EQ(p[2].z, 0.0f);

    // From z = -5 to z = 5 through the row at y = -10: its nodes end on the
    // far side of the capsule, 1 from its axis.
    qmgl::ClothSolverShapeRecord moved[2] = {ClothSolverSweepCapsule(5.0f), ClothSolverSweepCapsule(-5.0f)};
    one.part->SweepCapsules(1, moved);
    EXPECT_NEAR(p[2].x, 0.0f, 1e-4f);
    EXPECT_NEAR(p[2].y, -10.0f, 1e-4f);
    EXPECT_NEAR(p[2].z, 6.0f, 1e-4f);
    EXPECT_NEAR(p[3].x, 10.0f, 1e-4f);
    EXPECT_NEAR(p[3].z, 6.0f, 1e-4f);
    // The row below was out of reach, the fixed row is never moved.
    EXPECT_EQ(p[4].z, lower.z);
    EXPECT_EQ(p[0].z, 0.0f);

    // A disabled capsule sweeps nothing.
    qmgl::ClothSolverShapeRecord off[2] = {ClothSolverSweepCapsule(-5.0f), ClothSolverSweepCapsule(5.0f)};
    off[0].flags = 0;
    one.part->SweepCapsules(1, off);
    EXPECT_NEAR(p[2].z, 6.0f, 1e-4f);
}

}  // namespace
