#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/collision/cloth_collider_contacts.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/recording_allocator.h"

namespace {

using clothtest::ColliderAt;
using clothtest::Grid;
using clothtest::GridModel;
using clothtest::GridRig;
using clothtest::OnePart;
using Math::Vector4;
using qmgl::ClothCollider;
namespace SolverFlag = qmgl::ClothSolverFlag;
namespace Type = qmgl::ClothSolverShapeType;

void PlaceLine(qmgl::CClothNuno3Part* part, const std::vector<Vector4>& at)
{
    for (uint32_t i = 0; i < part->GetNodeCount(); ++i)
        part->GetPositions()[i] = i < at.size() ? at[i] : at.back();
    part->UpdateCellGrid();
}

TEST(ClothSolverCollidePasses, NodeInTwoCollidersEndsAtTheMeanInNodeRecordMode)
{
    OnePart one(Grid(3, 1, 0));
    ASSERT_NE(one.part, nullptr);
    one.part->SetPartFlagBits(SolverFlag::kNodeRecordMode, true);
    PlaceLine(one.part, {{0, 0, 0, 0.5f}, {-30, 0, 0, 1}, {30, 0, 0, 1}});
    // Two spheres on either side: one pushes the node to x = -1.5, the
    // other to x = +2; node-record mode averages instead of chaining.
    ClothCollider colliders[2] = {ColliderAt(Type::kSphere, {0.5f, 0, 0, 1}, 2.0f),
                                  ColliderAt(Type::kSphere, {-0.5f, 0, 0, 1}, 2.5f)};
    one.part->CollideNodes(1, 2, colliders, true);
    const Vector4 p = one.part->GetPositions()[0];
    EXPECT_FLOAT_EQ(p.x, (-1.5f + 2.0f) * 0.5f);
    EXPECT_EQ(p.w, 1.0f);
    EXPECT_EQ(one.part->GetContactFlags()[0] & 1u, 1u);
    EXPECT_EQ(one.part->GetContactFlags()[1] & 1u, 0u);
    // The collider-by-collider pass moves it through both in turn instead.
    OnePart chained(Grid(3, 1, 0));
    ASSERT_NE(chained.part, nullptr);
    PlaceLine(chained.part, {{0, 0, 0, 0.5f}, {-30, 0, 0, 1}, {30, 0, 0, 1}});
    chained.part->CollideNodes(1, 2, colliders, true);
    EXPECT_NE(chained.part->GetPositions()[0].x, p.x);
}

TEST(ClothSolverCollidePasses, ContactResetAndRefreshRebuildTheGrid)
{
    OnePart one(Grid(3, 1, 0));
    ASSERT_NE(one.part, nullptr);
    PlaceLine(one.part, {{0, 0, 0, 1}, {10, 0, 0, 1}, {20, 0, 0, 1}});
    uint32_t* contacts = one.part->GetContactFlags();
    contacts[0] = contacts[1] = 0x8;
    ClothCollider far = ColliderAt(Type::kSphere, {100, 100, 100, 1}, 1.0f);
    far.cellMask = 0x12345;

    // Neither reset nor refresh: masks and contact words stay.
    one.part->CollideNodes(0, 1, &far, false);
    EXPECT_EQ(far.cellMask, 0x12345);
    EXPECT_EQ(contacts[0], 0x8u);
    // Refresh: the masks are computed, the contact words kept.
    one.part->CollideNodes(0, 1, &far, true);
    EXPECT_EQ(far.cellMask, 0);
    EXPECT_EQ(contacts[0], 0x8u);
    // Contact reset: every contact word cleared, refresh or not.
    far.cellMask = 0x12345;
    one.part->SetContactReset(true);
    one.part->CollideNodes(0, 1, &far, false);
    EXPECT_EQ(far.cellMask, 0);
    EXPECT_EQ(contacts[0], 0u);
    EXPECT_EQ(contacts[1], 0u);
}

TEST(ClothSolverCollidePasses, BodyShapesLimitEdgeTestsToTheFirstIteration)
{
    // An edge whose ends lie outside a sphere and whose middle lies inside:
    // only edge tests move it, and one edge push leaves the middle inside.
    const auto run = [](uint32_t iterations, uint32_t bodyShapes) {
        OnePart one(Grid(2, 1, 0));
        EXPECT_NE(one.part, nullptr);
        if (one.part == nullptr)
            return Vector4{};
        one.part->SetBodyShapeCount(bodyShapes);
        PlaceLine(one.part, {{-3, 0, 0, 1}, {3, 0, 0, 1}});
        ClothCollider sphere = ColliderAt(Type::kSphere, {0, -2, 0, 1}, 2.5f);
        one.part->CollideNodes(iterations, 1, &sphere, true);
        return one.part->GetPositions()[0];
    };
    const Vector4 once = run(1, 0);
    const Vector4 twice = run(2, 0);
    const Vector4 twiceWithShapes = run(2, 1);
    EXPECT_GT(once.y, 0.0f);
    EXPECT_GT(twice.y, once.y);
    EXPECT_EQ(twiceWithShapes.x, once.x);
    EXPECT_EQ(twiceWithShapes.y, once.y);
}

TEST(ClothSolverCollidePasses, ExternalObjectsTestEveryNodeOrNone)
{
    OnePart one(Grid(10, 1, 0));
    ASSERT_NE(one.part, nullptr);
    std::vector<Vector4> line;
    for (int i = 0; i < 10; ++i)
        line.push_back({static_cast<float>(i) * 10.0f, 0, 0, 1});
    PlaceLine(one.part, line);
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::CCollisionObject* near = system->CreateSphere(Vector4{20, 0.5f, 0, 1}, 2.0f);
    qmgl::CCollisionObject* away = system->CreateSphere(Vector4{500, 500, 500, 1}, 2.0f);
    ASSERT_NE(near, nullptr);
    ASSERT_NE(away, nullptr);

    // An object touching the grid is tested against every node of the ranges.
    const qmgl::CCollisionObject* objects[] = {near};
    one.part->SetExternalObjects(objects, 1);
    one.part->CollideAllColliders(0, nullptr, false);
    EXPECT_EQ(one.part->GetNodeTestCount(), 10u);
    EXPECT_FLOAT_EQ(one.part->GetPositions()[2].y, -1.5f);
    EXPECT_EQ(one.part->GetContactFlags()[2] & 1u, 1u);
    // One whose box misses the grid on every axis touches no node at all.
    objects[0] = away;
    one.part->CollideAllColliders(0, nullptr, false);
    EXPECT_EQ(one.part->GetNodeTestCount(), 10u);
    // The collider form: the object's pose relative to the part.
    qmgl::ClothSolverShapeRecord c{};
    ASSERT_TRUE(one.part->ExternalCollider(*near, &c));
    EXPECT_EQ(c.type, Type::kSphere);
    EXPECT_FLOAT_EQ(c.sizes[0], 2.0f);
    EXPECT_FLOAT_EQ(c.partMatrix.r[3].x, 20.0f);
    EXPECT_FLOAT_EQ(c.inversePartMatrix.r[3].y, -0.5f);
    one.part->SetExternalObjects(nullptr, 0);
    near->ReleaseReference();
    away->ReleaseReference();
    system->ReleaseReference();
}

TEST(ClothSolverCollidePasses, InterpolatedPoseBlendsRotationAndTranslation)
{
    ClothCollider a = ColliderAt(Type::kSphere, {0, 0, 0, 1}, 1.0f);
    ClothCollider b = ColliderAt(Type::kSphere, {10, -4, 2, 1}, 1.0f);
    // b turned a quarter about y.
    const float h = std::sqrt(0.5f);
    const float qa[4] = {0, 0, 0, 1};
    const float qb[4] = {0, h, 0, h};
    std::copy(qa, qa + 4, a.rotationScratch);
    std::copy(qb, qb + 4, b.rotationScratch);
    const Math::Matrix44 m = qmgl::ClothInterpolateColliderPose(a, a.partMatrix, b, b.partMatrix, 0.5f);
    EXPECT_NEAR(m.r[3].x, 5.0f, 1e-6f);
    EXPECT_NEAR(m.r[3].y, -2.0f, 1e-6f);
    EXPECT_NEAR(m.r[3].w, 1.0f, 1e-6f);
    // An eighth of a turn about y: x maps to (cos, 0, -sin) or (cos, 0, sin).
    EXPECT_NEAR(m.r[0].x, std::cos(0.25f * 3.14159265f), 1e-3f);
    EXPECT_NEAR(std::fabs(m.r[0].z), std::sin(0.25f * 3.14159265f), 1e-3f);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(Math::Dot3(m.r[r], m.r[r]), 1.0f, 1e-5f);
        EXPECT_EQ(m.r[r].w, 0.0f);
    }
    // The ends are the poses themselves.
    const Math::Matrix44 end = qmgl::ClothInterpolateColliderPose(a, a.partMatrix, b, b.partMatrix, 1.0f);
    EXPECT_NEAR(end.r[3].x, 10.0f, 1e-6f);
    EXPECT_NEAR(end.r[0].z, -1.0f, 1e-5f);
}

// A part with one collision shape, so that it has shape records and
// active collision; nodes along x, 0.01 off the sweep line.
struct SweepPart {
    GridRig rig;
    qmgl::CClothNuno3Part* part = nullptr;
    static std::vector<uint8_t> File()
    {
        testsupport::G1MCollisionGroupSpec group;
        group.id = 1;
        group.shapes.resize(1);
        clothtest::G1MGridClothSpec spec = Grid(8, 1, 0);
        spec.groups = {0};
        return GridModel({spec}, {group});
    }
    SweepPart()
        : rig(File())
    {
        if (rig.model != nullptr)
            part = rig.Create(0, false, 1);
    }
    ~SweepPart()
    {
        if (part != nullptr)
            part->ReleaseReference();
    }
};

TEST(ClothSolverCollidePasses, SubstepsSweepThreePosesWithoutEdges)
{
    // Previous sphere at x = -20, current at x = +20. The ordinary mode
    // tests it at t = 0, 1/3 and 1; the inverse mode at 0.33, 0.66, 0.99.
    const std::vector<float> xs = {-20.0f, -6.666667f, 20.0f, -6.8f, 6.4f, 19.6f, 0.0f, 10.0f};
    struct Case {
        const char* name;
        uint32_t flags;
        std::vector<int> touched;
    };
    const Case cases[] = {
        {"ordinary", SolverFlag::kAlwaysLimitDisplacement, {0, 1, 2}},
        {"inverse", SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kGlobalOption, {3, 4, 5}},
        {"root motion only, inverse", SolverFlag::kLargeRootMotion | SolverFlag::kGlobalOption, {3, 4, 5}},
        {"no displacement flags", 0, {}},
        {"not the last sub-step", SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kNotLastSubstep, {}},
    };
    for (const Case& c : cases) {
        SweepPart sweep;
        qmgl::CClothNuno3Part* part = sweep.part;
        ASSERT_NE(part, nullptr) << c.name;
        ASSERT_EQ(part->GetShapeRecordCapacity(), 1u) << c.name;
        part->SetPartFlagBits(SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kLargeRootMotion | SolverFlag::kGlobalOption |
                                  SolverFlag::kNotLastSubstep | SolverFlag::kRootInterpolated,
                              false);
        part->SetPartFlagBits(c.flags, true);
        std::vector<Vector4> line;
        for (const float x : xs)
            line.push_back({x, 0.01f, 0, 1});
        PlaceLine(part, line);
        *part->GetShapeRecords(1) = ColliderAt(Type::kSphere, {-20, 0, 0, 1}, 0.05f);
        *part->GetShapeRecords(0) = ColliderAt(Type::kSphere, {20, 0, 0, 1}, 0.05f);
        part->CollideSubsteps();
        for (uint32_t i = 0; i < xs.size(); ++i) {
            const bool expected = std::find(c.touched.begin(), c.touched.end(), static_cast<int>(i)) != c.touched.end();
            EXPECT_EQ((part->GetContactFlags()[i] & 1u) != 0, expected) << c.name << " node " << i;
        }
        // The current colliders stay where they were in every mode but the
        // interpolated-root one.
        EXPECT_FLOAT_EQ(part->GetShapeRecords(0)->partMatrix.r[3].x, 20.0f) << c.name;
    }
}

}  // namespace
