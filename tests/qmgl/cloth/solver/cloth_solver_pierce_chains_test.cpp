#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../cloth_grid_rig.h"
#include "../cloth_mesh_rig.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using clothtest::ColliderAt;
using clothtest::Grid;
using clothtest::GridModel;
using clothtest::GridRig;
using clothtest::OnePart;
using Math::Vector4;
namespace SolverFlag = qmgl::ClothSolverFlag;

constexpr uint32_t kPierced = 2;
constexpr uint32_t kRayPush = 8;

TEST(ClothSolverPierceChains, PiercedChainsArePulledTowardsTheirTarget)
{
    struct Case {
        const char* name;
        int fixedRows;
        uint32_t pierced;
        std::vector<int> pulled;  // towards `target`
        uint32_t target;
    };
    // A column of five, 10 apart. A pinned head pulls everything below the
    // first pierced node up to it; a free head whose tail is not shorter
    // than its lead pulls the lead down to the last one.
    const Case cases[] = {
        {"pinned head", 1, 2, {3, 4}, 2},
        {"free head", 0, 1, {0}, 1},
    };
    for (const Case& c : cases) {
        OnePart one(Grid(1, 5, c.fixedRows));
        ASSERT_NE(one.part, nullptr) << c.name;
        std::vector<Vector4> directions(5);
        one.part->SetPushDirections(directions.data());
        const std::vector<Vector4> before(one.part->GetPositions(), one.part->GetPositions() + 5);
        one.part->GetContactFlags()[c.pierced] |= kPierced;
        one.part->SetContactReset(true);
        one.part->PierceRepair(0, nullptr);
        const Vector4 goal = before[c.target];
        for (uint32_t i = 0; i < 5; ++i) {
            const Vector4 p = one.part->GetPositions()[i];
            const bool pulled = std::find(c.pulled.begin(), c.pulled.end(), static_cast<int>(i)) != c.pulled.end();
            if (pulled) {
                EXPECT_NEAR(p.y, before[i].y + 0.98f * (goal.y - before[i].y), 1e-4f) << c.name << " node " << i;
                EXPECT_FLOAT_EQ(directions[i].y, goal.y - before[i].y) << c.name << " node " << i;
                EXPECT_NE(one.part->GetContactFlags()[i] & kRayPush, 0u) << c.name << " node " << i;
            } else {
                EXPECT_EQ(p.y, before[i].y) << c.name << " node " << i;
                EXPECT_EQ(one.part->GetContactFlags()[i] & kRayPush, 0u) << c.name << " node " << i;
            }
        }
    }
}

TEST(ClothSolverPierceChains, MeshChainsArePulledLikeDownChains)
{
    // The pinned-head case as a mesh part: chain 0-4 under the pinned node 0.
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(5, 1);
    spec.AddChain({0, 1, 2, 3, 4});
    clothtest::MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    qmgl::CClothNuno3Part* part = r.part;
    const std::vector<Vector4> before(part->GetPositions(), part->GetPositions() + 5);
    part->GetContactFlags()[2] |= kPierced;
    part->SetContactReset(true);
    part->PierceRepair(0, nullptr);
    for (uint32_t i = 0; i < 5; ++i) {
        const float expected = i > 2 ? before[i].y + 0.98f * (before[2].y - before[i].y) : before[i].y;
        EXPECT_NEAR(part->GetPositions()[i].y, expected, 1e-4f) << "node " << i;
        EXPECT_EQ((part->GetContactFlags()[i] & kRayPush) != 0, i > 2) << "node " << i;
    }
}

TEST(ClothSolverPierceChains, AChainThatReturnsToItsHeadIsNeverPulled)
{
    // A row of three whose right links close into a ring.
    testsupport::G1MGridClothSpec spec = Grid(3, 1, 0);
    spec.links[2].right = 0;
    spec.links[0].left = 2;
    OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    one.part->SetPartFlagBits(SolverFlag::kFirstRowOpen, true);
    const uint32_t heads[] = {0};
    one.part->SetChainHeads(heads, 1);
    one.part->GetContactFlags()[1] |= kPierced;
    one.part->SetContactReset(true);
    one.part->PullPiercedChains();
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(one.part->GetPositions()[i].x, 10.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(one.part->GetContactFlags()[i] & kRayPush, 0u) << i;
    }
    // Without contact-reset mode the repair does not walk chains at all.
    OnePart plain(Grid(1, 5, 1));
    ASSERT_NE(plain.part, nullptr);
    plain.part->GetContactFlags()[2] |= kPierced;
    plain.part->PierceRepair(0, nullptr);
    EXPECT_EQ(plain.part->GetPositions()[4].y, -40.0f);
}

TEST(ClothSolverPierceChains, PulledNodesLeaveCapsulesAlongTheirPull)
{
    OnePart one(Grid(2, 1, 0));
    ASSERT_NE(one.part, nullptr);
    one.part->GetPositions()[0] = Vector4{1, 0, 0, 1};
    one.part->GetPositions()[1] = Vector4{30, 0, 0, 1};
    one.part->UpdateCellGrid();
    std::vector<Vector4> directions(2);
    directions[0] = Vector4{0, 0, 3, 0};
    qmgl::ClothSolverShapeRecord capsule = ColliderAt(qmgl::ClothSolverShapeType::kCapsule, {0, 0, 0, 1}, 2.0f, 5.0f);
    capsule.cellMask = static_cast<int32_t>(one.part->ComputeShapeCellMask(capsule));
    // Without directions the nearest surface: out along +x.
    one.part->GetContactFlags()[0] = kRayPush;
    qmgl::ClothSolverShapeRecord first = capsule;
    one.part->CollideCollider(first, false);
    EXPECT_FLOAT_EQ(one.part->GetPositions()[0].x, 2.0f);
    // With them: along the pull, x kept.
    one.part->GetPositions()[0] = Vector4{1, 0, 0, 1};
    one.part->UpdateCellGrid();
    one.part->SetPushDirections(directions.data());
    one.part->CollideCollider(capsule, false);
    EXPECT_FLOAT_EQ(one.part->GetPositions()[0].x, 1.0f);
    EXPECT_GT(one.part->GetPositions()[0].z, 1.0f);
}

struct SquashPart {
    GridRig rig;
    qmgl::CClothNuno3Part* part = nullptr;
    static std::vector<uint8_t> File(const std::vector<int32_t>& joints)
    {
        testsupport::G1MCollisionGroupSpec group;
        group.id = 1;
        for (const int32_t joint : joints) {
            testsupport::G1MCollisionShapeSpec shape;
            shape.joint = joint;
            group.shapes.push_back(shape);
        }
        clothtest::G1MGridClothSpec spec = Grid(2, 2, 1);
        spec.groups = {0};
        return GridModel({spec}, {group});
    }
    explicit SquashPart(const std::vector<int32_t>& joints)
        : rig(File(joints))
    {
        if (rig.model != nullptr)
            part = rig.Create(0, false, static_cast<int32_t>(joints.size()));
    }
    ~SquashPart()
    {
        if (part != nullptr)
            part->ReleaseReference();
    }
};

TEST(ClothSolverPierceChains, PinnedRootsYieldToCapsulesOnOtherJoints)
{
    struct Case {
        const char* name;
        int32_t joint;
        uint32_t flags;
        bool squashed;
    };
    const Case cases[] = {
        {"joint 5", 5, SolverFlag::kAlwaysLimitDisplacement, true},
        {"joint 2", 2, SolverFlag::kAlwaysLimitDisplacement, false},
        {"joint 9", 9, SolverFlag::kAlwaysLimitDisplacement, false},
        {"no displacement limit", 5, 0, false},
        {"a sub-step that is not the last", 5, SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kNotLastSubstep, false},
        {"the same in inverse interpolation",
         5, SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kNotLastSubstep | SolverFlag::kGlobalOption, true},
    };
    for (const Case& c : cases) {
        SquashPart squash({c.joint});
        qmgl::CClothNuno3Part* part = squash.part;
        ASSERT_NE(part, nullptr) << c.name;
        ASSERT_EQ(part->GetShapeCount(), 1u) << c.name;
        part->SetPartFlagBits(SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kNotLastSubstep | SolverFlag::kGlobalOption, false);
        part->SetPartFlagBits(c.flags, true);
        Vector4* p = part->GetPositions();
        p[0] = Vector4{0, 5, 0, 1};  // pinned, 0.5 from the axis: depth 1.5
        p[2] = Vector4{0.2f, 5, 0, 1};  // free: never squashed
        qmgl::ClothSolverShapeRecord capsule = ColliderAt(qmgl::ClothSolverShapeType::kCapsule, {0.5f, 5, 0, 1}, 2.0f, 1.0f);
        part->RootSquash(1, &capsule);
        if (c.squashed) {
            EXPECT_FLOAT_EQ(p[0].x, 1.5f) << c.name;
            EXPECT_FLOAT_EQ(p[0].y, 5.0f * (1.0f - 0.2f * 0.15f)) << c.name;
            EXPECT_EQ(part->GetContactFlags()[0] & 1u, 1u) << c.name;
        } else {
            EXPECT_EQ(p[0].x, 0.0f) << c.name;
            EXPECT_EQ(p[0].y, 5.0f) << c.name;
        }
        EXPECT_EQ(p[1].x, 10.0f) << c.name;  // pinned, outside the capsule
        EXPECT_EQ(p[2].x, 0.2f) << c.name;
    }
}

TEST(ClothSolverPierceChains, StretchIsLimitedFromTheFirstTouchedNodeDown)
{
    struct Case {
        const char* name;
        uint32_t touched;
        uint32_t flags;
        std::vector<float> expected;  // y of nodes 0-5
    };
    // Rest 10 a link, stiffness 1: links may stretch to 13. The chain is
    // straight, so the continued direction equals the straight one.
    const std::vector<float> stretched = {0, -10, -20, -40, -60, -80};
    const Case cases[] = {
        {"touched third node", 3, SolverFlag::kAlwaysLimitDisplacement, {0, -10, -20, -33, -46, -59}},
        {"touched second node", 2, SolverFlag::kAlwaysLimitDisplacement, {0, -10, -20, -33, -46, -59}},
        {"only the first node touched", 1, SolverFlag::kAlwaysLimitDisplacement, stretched},
        {"no displacement limit", 3, 0, stretched},
        {"a still part behind the gate", 3, SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kOptionBit1,
         {0, -10, -20, -33, -46, -59}},
    };
    for (const Case& c : cases) {
        OnePart one(Grid(1, 6, 1));
        ASSERT_NE(one.part, nullptr) << c.name;
        one.part->SetPartFlagBits(SolverFlag::kAlwaysLimitDisplacement | SolverFlag::kOptionBit1, false);
        one.part->SetPartFlagBits(c.flags, true);
        for (uint32_t i = 0; i < 6; ++i)
            one.part->GetPositions()[i] = Vector4{0, stretched[i], 0, 1};
        one.part->GetContactFlags()[c.touched] |= 1u;
        one.part->LimitStretchAfterContact(1.0f / 60.0f, 1.0f);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_NEAR(one.part->GetPositions()[i].y, c.expected[i], 1e-4f) << c.name << " node " << i;
    }
    // A softer group 2 allows more: 1.3 + 0.2 x 0.5 = 1.4.
    OnePart soft(Grid(1, 3, 1));
    ASSERT_NE(soft.part, nullptr);
    soft.part->SetPartFlagBits(SolverFlag::kAlwaysLimitDisplacement, true);
    soft.part->GetPositions()[2] = Vector4{0, -40, 0, 1};
    soft.part->GetContactFlags()[2] |= 1u;
    soft.part->LimitStretchAfterContact(1.0f / 60.0f, 0.5f);
    EXPECT_NEAR(soft.part->GetPositions()[2].y, -24.0f, 1e-4f);
}

TEST(ClothSolverPierceChains, MeshPartsLimitStretchAlongTheirChains)
{
    // The same hanging column as a mesh part: one chain from the pinned
    // node 0 to the tip, rest lengths 10 from the rest pose.
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(6, 1);
    spec.AddChain({0, 1, 2, 3, 4, 5});
    clothtest::MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    qmgl::CClothNuno3Part* part = r.part;
    part->SetPartFlagBits(SolverFlag::kAlwaysLimitDisplacement, true);
    part->SetPartFlagBits(SolverFlag::kOptionBit1, false);
    const float stretched[6] = {0, -10, -20, -40, -60, -80};
    for (uint32_t i = 0; i < 6; ++i)
        part->GetPositions()[i] = Vector4{0, stretched[i], 0, 1};
    part->GetContactFlags()[3] |= 1u;
    part->LimitStretchAfterContact(1.0f / 60.0f, 1.0f);
    const float expected[6] = {0, -10, -20, -33, -46, -59};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_NEAR(part->GetPositions()[i].y, expected[i], 1e-4f) << "node " << i;
}

}  // namespace
