// Node integration of a solver part: the plain step under gravity, the
// rotating frame, the speed limit, the gust clock and the user forces by
// force mode.
#include <gtest/gtest.h>

#include <cmath>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/solver/cloth_step_forces.h"
#include "qmgl/core/math/math_constants.h"

namespace {

using Math::Vector4;
using clothtest::Grid;
using clothtest::OnePart;

constexpr float kClothSolverIntegrateDt = 1.0f / 60.0f;

// A 2 x 3 grid under a fixed top row, at rest, with the given parameters.
struct Hanging {
    OnePart one{Grid(2, 3)};
    qmgl::CClothNuno3Part* part = nullptr;
    qmgl::ClothStepForces forces{};
    explicit Hanging(void (*tune)(qmgl::ClothSolverParameters*) = nullptr)
    {
        part = one.part;
        if (part == nullptr)
            return;
        qmgl::ClothSolverParameters record = part->GetParameters();
        record.velocityDamping = 0.1f;
        record.airDrag = 0.0f;
        record.windNoiseStrength = 0.0f;
        record.gustDamping = 0.0f;
        record.gustFlutter = 0.0f;
        record.speedLimit = 0;
        record.gravityAlongNormal = 0;
        if (tune != nullptr)
            tune(&record);
        part->ApplyParameters(record);
        forces.gravity = Vector4{0, -980, 0, 0};
    }
};

TEST(ClothSolverIntegrate, AStillRootFeelsOnlyGravityAndDamping)
{
    Hanging h;
    ASSERT_NE(h.part, nullptr);
    const Vector4 start = h.part->GetPositions()[2];
    h.part->GetVelocities()[2] = Vector4{};
    h.part->IntegrateNodes(h.forces, kClothSolverIntegrateDt);
    const float v = -980.0f * kClothSolverIntegrateDt * 0.9f;
    EXPECT_NEAR(h.part->GetVelocities()[2].y, v, 1e-3f);
    EXPECT_NEAR(h.part->GetPositions()[2].y, start.y + v * kClothSolverIntegrateDt, 1e-4f);
    EXPECT_EQ(h.part->GetPositions()[2].x, start.x);
    EXPECT_EQ(h.part->GetPreviousPositions()[2].y, start.y);
    // The fixed top row does not move.
    EXPECT_EQ(h.part->GetVelocities()[0].y, 0.0f);

    // A step of zero, or one that is not a number, moves nothing.
    const Vector4 now = h.part->GetPositions()[4];
    h.part->IntegrateNodes(h.forces, std::nanf(""));
    EXPECT_EQ(h.part->GetPositions()[4].y, now.y);
    EXPECT_TRUE(std::isfinite(h.part->GetVelocities()[4].y));
}

TEST(ClothSolverIntegrate, TheFramesSpinIsScaledAndPullsNodesOutwards)
{
    Hanging h;
    ASSERT_NE(h.part, nullptr);
    h.forces.gravity = Vector4{};
    h.forces.angularVelocity = Vector4{0, 2, 0, 0};
    const Vector4 p = h.part->GetPositions()[3];  // (10, -10, 0)
    h.part->IntegrateNodes(h.forces, kClothSolverIntegrateDt);
    // 2 rad/s against 6 pi: scaled by sqrt(r) / max(r, 1).
    const float r = 2.0f / 18.849556f;
    const float w = 2.0f * std::sqrt(r);
    EXPECT_NEAR(h.forces.angularVelocity.y, w, 1e-5f);
    // A = -0.25 (Q w + spin p) with Q = p . w, spin = -w^2: outwards in x.
    const float ax = -0.25f * (-w * w * p.x);
    EXPECT_NEAR(h.part->GetVelocities()[3].x, ax * kClothSolverIntegrateDt * 0.9f, 1e-4f);
    EXPECT_NEAR(h.part->GetVelocities()[3].y, 0.0f, 1e-6f);
}

TEST(ClothSolverIntegrate, SpeedLimitAppliesOnlyAboveOne)
{
    struct Case {
        float maxNodeSpeed;
        float expected;
    };
    for (const Case c : {Case{1.0f, 900.0f}, Case{0.5f, 900.0f}, Case{200.0f, 200.0f}}) {
        SCOPED_TRACE(c.maxNodeSpeed);
        static float limit;
        limit = c.maxNodeSpeed;
        Hanging h([](qmgl::ClothSolverParameters* p) {
            p->speedLimit = 1;
            p->maxNodeSpeed = limit;
            p->velocityDamping = 0.0f;
        });
        ASSERT_NE(h.part, nullptr);
        h.forces.gravity = Vector4{};
        h.part->GetVelocities()[2] = Vector4{900, 0, 0, 0};
        h.part->IntegrateNodes(h.forces, kClothSolverIntegrateDt);
        EXPECT_NEAR(h.part->GetVelocities()[2].x, c.expected, 1e-2f);
    }
}

TEST(ClothSolverIntegrate, TheWindClockRestartsOnlyInGustMode)
{
    Hanging gust([](qmgl::ClothSolverParameters* p) {
        p->gustDamping = 0.5f;
        p->gustSpeed = 120.0f;
    });
    ASSERT_NE(gust.part, nullptr);
    gust.forces.velocity = Vector4{5, 0, 0, 0};  // gusts need a moving root
    gust.part->SetWindClock(999999.0f);
    gust.part->IntegrateNodes(gust.forces, kClothSolverIntegrateDt);
    EXPECT_EQ(gust.part->GetWindClock(), 0.0f);
    gust.part->IntegrateNodes(gust.forces, kClothSolverIntegrateDt);
    EXPECT_NEAR(gust.part->GetWindClock(), 2.0f, 1e-4f);

    Hanging noise([](qmgl::ClothSolverParameters* p) { p->windNoiseStrength = 1.0f; });
    ASSERT_NE(noise.part, nullptr);
    noise.forces.wind = Vector4{100, 0, 0, 0};
    noise.part->SetWindClock(1000001.0f);
    noise.part->IntegrateNodes(noise.forces, 0.5f);
    EXPECT_NEAR(noise.part->GetWindClock(), 1000001.5f, 0.1f);
    for (uint32_t i = 0; i < noise.part->GetNodeCount(); ++i)
        EXPECT_TRUE(std::isfinite(noise.part->GetPositions()[i].x)) << i;
}

TEST(ClothSolverIntegrate, GustNoiseIsSharedByGroupsOfThreeAcrossRanges)
{
    // Six free nodes in two ranges, 2-3 and 4-7: groups {2, 3, 4} and
    // {5, 6, 7}. From rest with no gravity a node's velocity is its gusty
    // wind times dt.
    clothtest::G1MGridClothSpec spec = Grid(2, 4);
    spec.ranges = {{2, 3}, {4, 7}};
    OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    qmgl::ClothSolverParameters record = one.part->GetParameters();
    record.velocityDamping = 0.0f;
    record.gustDamping = 0.8f;
    record.gustFlutter = 0.0f;
    record.gustSpeed = 1.0f;
    one.part->ApplyParameters(record);
    qmgl::ClothStepForces forces{};
    forces.velocity = Vector4{1, 0, 0, 0};
    forces.wind = Vector4{300, 0, 0, 0};
    one.part->SetWindClock(17.0f);
    one.part->IntegrateNodes(forces, kClothSolverIntegrateDt);
    const Vector4* v = one.part->GetVelocities();
    EXPECT_EQ(v[3].x, v[2].x);
    EXPECT_EQ(v[4].x, v[2].x);
    EXPECT_EQ(v[6].x, v[5].x);
    EXPECT_EQ(v[7].x, v[5].x);
    EXPECT_NE(v[5].x, v[2].x);
    for (uint32_t j = 2; j < 8; ++j)
        EXPECT_NE(v[j].x, 300.0f * kClothSolverIntegrateDt) << j;  // every group's wind was modulated
}

// Answers a world force per node, per cell and as the single force.
struct ForceTable {
    static void Answer(void* user, uint32_t node, Vector4* force)
    {
        auto* self = static_cast<ForceTable*>(user);
        ++self->calls;
        if (node == qmgl::kClothSingleForceNode)
            *force = Vector4{0, 0, 30, 0};
        else if (node >= qmgl::kClothCellForceNode)
            *force = Vector4{0, 20, 0, 0};
        else
            *force = Vector4{10, 0, 0, 0};
    }
    int calls = 0;
};

TEST(ClothSolverIntegrate, UserForcesByForceMode)
{
    // Outside gust mode a user force acts as air: no acceleration, but the
    // drag moves the node with it, along its normal and across it.
    for (const int32_t mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        Hanging h([](qmgl::ClothSolverParameters* p) { p->airDrag = 1.0f; });
        ASSERT_NE(h.part, nullptr);
        h.forces.gravity = Vector4{};
        ForceTable table;
        h.part->SetForceCallback(qmgl::ClothForceCallback{&ForceTable::Answer, &table});
        h.part->SetForceMode(mode);
        h.part->UpdateCellGrid();
        const Vector4 start = h.part->GetPositions()[2];
        const Vector4 n = h.part->GetNormals()[2];
        h.part->IntegrateNodes(h.forces, kClothSolverIntegrateDt);
        EXPECT_EQ(h.part->GetVelocities()[2].x, 0.0f);
        const Vector4 air = mode == 0 ? Vector4{10, 0, 0, 0} : mode == 1 ? Vector4{0, 20, 0, 0} : Vector4{0, 0, 30, 0};
        const float dragNormal = kClothSolverIntegrateDt * -0.05f;
        const float dragTangent = dragNormal * 0.1f;
        const float d = -(n.x * air.x + n.y * air.y + n.z * air.z);
        const Vector4 along{n.x * d, n.y * d, n.z * d, 0};
        const Vector4 across{-air.x - along.x, -air.y - along.y, -air.z - along.z, 0};
        const Vector4 end = h.part->GetPositions()[2];
        EXPECT_NEAR(end.x - start.x, along.x * dragNormal + across.x * dragTangent, 1e-5f);
        EXPECT_NEAR(end.y - start.y, along.y * dragNormal + across.y * dragTangent, 1e-5f);
        EXPECT_NEAR(end.z - start.z, along.z * dragNormal + across.z * dragTangent, 1e-5f);
        EXPECT_GT(table.calls, 0);
    }
}

}  // namespace
