// Root tracking of a hanging column: the inertia that deep nodes keep, the
// large-motion flag for long moves and sharp turns, the snap, and the time
// scale of steps longer than a sixtieth.
#include <gtest/gtest.h>

#include <cmath>

#include "../cloth_grid_rig.h"
#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/matrix_ops.h"

namespace {

using clothtest::Grid;
using clothtest::OnePart;
using qmgl::ClothSolverFlag::kLargeRootMotion;
using qmgl::ClothSolverFlag::kScaledTime;

Math::Matrix44 Moved(float x, float y = 0.0f, float z = 0.0f)
{
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

// A column of 7 nodes 10 apart under one fixed node: depths 0-6, depth
// limit 4, a node box 60 high grown to 66 (half-size 33). Inertia 1, no
// limits.
struct RootTrackingColumn {
    OnePart one{Grid(1, 7)};
    qmgl::CClothNuno3Part* part = nullptr;
    qmgl::ClothStepForces forces{};
    bool jump = false;
    RootTrackingColumn()
    {
        part = one.part;
        if (part == nullptr)
            return;
        qmgl::ClothSolverParameters record = part->GetParameters();
        record.rootLinearInertia = 1.0f;
        record.rootAngularInertia = 1.0f;
        record.jumpDetection = record.accelerationLimit = record.accelerationClamp = 0;
        part->ApplyParameters(record);
        part->CaptureRootMatrix();
        Track(Math::IdentityMatrix());  // the captured root's step: no acceleration
    }
    void Track(const Math::Matrix44& root, float dt = 1.0f / 60.0f)
    {
        part->TrackRootMotion(&forces, dt, 1.0f / dt, nullptr, &jump, root, nullptr);
    }
};

TEST(ClothSolverRootTracking, DeepNodesKeepTheirWorldPlaceByDepthCubed)
{
    RootTrackingColumn c;
    ASSERT_NE(c.part, nullptr);
    ASSERT_EQ(c.part->GetDepthLimit(), 4);
    c.Track(Moved(2.0f));
    EXPECT_EQ(c.part->GetPartFlags() & kLargeRootMotion, 0u);
    EXPECT_FALSE(c.jump);
    const Math::Vector4* p = c.part->GetPositions();
    const float expected[7] = {0.0f, -2.0f / 64.0f, -2.0f / 8.0f, -2.0f * 27.0f / 64.0f, -2.0f, -2.0f, -2.0f};
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_NEAR(p[i].x, expected[i], 1e-5f) << "depth " << i;
    EXPECT_FLOAT_EQ(c.part->GetRootMatrix().r[3].x, 2.0f);
    // The root moved 2 in a sixtieth from rest: velocity 120, seen in the new part space.
    EXPECT_NEAR(c.forces.velocity.x, 120.0f, 1e-2f);
    EXPECT_NEAR(c.forces.gravity.y, c.part->GetGravity().y, 1e-3f);
}

TEST(ClothSolverRootTracking, NodesWithoutADepthAreFullyFree)
{
    // Mesh nodes 1 and 2 are free; only node 2 has a weight source (depth 100).
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(3, 1);
    spec.weights = {{2, 0, 1.0f}};
    clothtest::MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    ASSERT_EQ(r.part->GetDepths()[1], -1);
    r.part->CaptureRootMatrix();
    qmgl::ClothStepForces forces{};
    bool jump = false;
    r.part->TrackRootMotion(&forces, 1.0f / 60.0f, 60.0f, nullptr, &jump, Moved(1.0f), nullptr);
    EXPECT_FLOAT_EQ(r.part->GetPositions()[0].x, 0.0f);
    EXPECT_FLOAT_EQ(r.part->GetPositions()[1].x, -1.0f);
    EXPECT_FLOAT_EQ(r.part->GetPositions()[2].x, -1.0f);
}

TEST(ClothSolverRootTracking, LongMovesAndSharpTurnsCarryNoInertia)
{
    struct Case {
        const char* name;
        Math::Matrix44 root;
        bool large;
        float velocity;  // root velocity x after the step
    };
    const Case cases[] = {
        {"0.27 half-sizes", Moved(9.0f), false, 540.0f},
        {"0.45 half-sizes", Moved(15.0f), true, 900.0f},
        {"5 half-sizes are measured as 4", Moved(165.0f), true, 4.0f * 33.0f * 60.0f},
        {"a turn of 0.3 rad", Math::RotationMatrixFromAxisAngle(Math::Vector4{0, 1, 0, 0}, 0.3f), false, 0.0f},
        {"a turn beyond pi / 8", Math::RotationMatrixFromAxisAngle(Math::Vector4{0, 1, 0, 0}, 0.5f), true, 0.0f},
    };
    for (const Case& k : cases) {
        RootTrackingColumn c;
        ASSERT_NE(c.part, nullptr);
        c.Track(k.root);
        EXPECT_EQ((c.part->GetPartFlags() & kLargeRootMotion) != 0, k.large) << k.name;
        EXPECT_NEAR(c.part->GetRootVelocity().x, k.velocity, 1e-1f) << k.name;
        if (k.large) {  // the nodes moved with the root: unchanged in part space
            EXPECT_FLOAT_EQ(c.part->GetPositions()[6].x, 0.0f) << k.name;
        }
    }
}

TEST(ClothSolverRootTracking, SnapMakesTheRootAtOnce)
{
    RootTrackingColumn c;
    ASSERT_NE(c.part, nullptr);
    c.part->SetFlags(qmgl::ClothPartFlag::kRestartRootHistory, true);
    c.Track(Moved(5.0f));
    EXPECT_TRUE(c.jump);
    EXPECT_NE(c.part->GetPartFlags() & kLargeRootMotion, 0u);
    EXPECT_EQ(c.part->GetFlags() & qmgl::ClothPartFlag::kRestartRootHistory, 0u);
    EXPECT_FLOAT_EQ(c.part->GetRootMatrix().r[3].x, 5.0f);
    EXPECT_FLOAT_EQ(c.part->GetRootVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(c.part->GetPositions()[6].x, 0.0f);
}

TEST(ClothSolverRootTracking, LongerStepsScaleTimeAndTheLimits)
{
    RootTrackingColumn c;
    ASSERT_NE(c.part, nullptr);
    EXPECT_EQ(c.part->GetPartFlags() & kScaledTime, 0u);
    // A move of 1 in 1/30 s from rest: a = 900, |a|^2 = 810,000; with
    // s = 4 the jump test sees 3,240,000, over a limit of 1,000^2.
    qmgl::ClothSolverParameters record = c.part->GetParameters();
    record.jumpDetection = 1;
    record.jumpLinearLimit = 1000.0f;
    record.jumpAngularLimit = 1e9f;
    c.part->ApplyParameters(record);
    c.Track(Moved(1.0f), 1.0f / 30.0f);
    EXPECT_NE(c.part->GetPartFlags() & kScaledTime, 0u);
    EXPECT_TRUE(c.jump);
    EXPECT_FLOAT_EQ(c.forces.acceleration.x, 0.0f);
    // The same move in a sixtieth-long frame series stays under the limit.
    RootTrackingColumn d;
    ASSERT_NE(d.part, nullptr);
    d.part->ApplyParameters(record);
    d.Track(Moved(0.25f));
    EXPECT_EQ(d.part->GetPartFlags() & kScaledTime, 0u);
    EXPECT_FALSE(d.jump);
    EXPECT_NEAR(d.forces.acceleration.x, 900.0f, 1e-1f);
}

}  // namespace
