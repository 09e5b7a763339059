#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../cloth_grid_rig.h"
#include "qmgl/cloth/solver/cloth_solver_pass_records.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace {

using clothtest::Grid;
using clothtest::OnePart;
using Math::Vector4;
using qmgl::ClothJointTransform;
using qmgl::ClothLinkRecord;

TEST(ClothSolverJointOutput, TransformsMatchTheJointMatrices)
{
    testsupport::G1MGridClothSpec spec = Grid(3, 3, 0);
    spec.pairs = {{4, 1}, {8, 0}, {2, 7}, {0, static_cast<int32_t>(0x80000000u)}};
    OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    Vector4* p = one.part->GetPositions();
    // Crumple the sheet so that the frames turn.
    p[4] = p[4] + Vector4{1.0f, 2.0f, -3.0f, 0.0f};
    p[8] = p[8] + Vector4{0.0f, 0.0f, 4.0f, 0.0f};
    ClothJointTransform out[3] = {};
    out[2].translation[0] = 99.0f;
    one.part->WriteJointTransforms(out, 2);
    const uint32_t nodes[2] = {8, 4};
    for (int j = 0; j < 2; ++j) {
        const Math::Matrix44 m = one.part->JointMatrixOfNode(nodes[j]);
        EXPECT_NEAR(out[j].scale[0], 1.0f, 1e-5f) << j;
        EXPECT_NEAR(out[j].scale[2], 1.0f, 1e-5f) << j;
        const float* q = out[j].rotation;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-5f) << j;
        Math::Matrix44 r{};
        Math::MatrixFromQuaternion(&r, Math::Quaternion{q[0], q[1], q[2], q[3]});
        for (int row = 0; row < 3; ++row) {
            EXPECT_NEAR(r.r[row].x, m.r[row].x, 1e-4f) << j << " row " << row;
            EXPECT_NEAR(r.r[row].y, m.r[row].y, 1e-4f) << j << " row " << row;
            EXPECT_NEAR(r.r[row].z, m.r[row].z, 1e-4f) << j << " row " << row;
        }
        EXPECT_EQ(out[j].translation[0], m.r[3].x) << j;
        EXPECT_EQ(out[j].translation[1], m.r[3].y) << j;
        EXPECT_EQ(out[j].translation[3], 1.0f) << j;
    }
    // Joints 7 and the second array's 0 lie past the count.
    EXPECT_EQ(out[2].translation[0], 99.0f);
    one.part->WriteJointTransforms(nullptr, 2);
}

TEST(ClothSolverJointOutput, LinkedNodesCopyOnlyWhatFitsBothParts)
{
    OnePart source(Grid(4, 2, 0));  // 8 nodes
    OnePart target(Grid(3, 2, 0));  // 6 nodes
    ASSERT_NE(source.part, nullptr);
    ASSERT_NE(target.part, nullptr);
    source.part->SetPartId(0x80000000u | 7u);
    target.part->SetPartId(3);
    for (uint32_t i = 0; i < 8; ++i) {
        source.part->GetPositions()[i] = Vector4{100.0f + static_cast<float>(i), 0, 0, 1};
        source.part->GetPreviousPositions()[i] = Vector4{200.0f + static_cast<float>(i), 0, 0, 1};
    }
    for (uint32_t i = 0; i < 6; ++i)
        target.part->GetPositions()[i] = Vector4{-1.0f, 0, 0, 1};
    qmgl::CClothNuno3Part* parts[2] = {target.part, source.part};
    struct Case {
        const char* name;
        ClothLinkRecord link;
        std::vector<float> expected;  // target x after the copy
    };
    const Case cases[] = {
        {"destination shorter than the length", {7, 0, 5, 2, 3}, {-1, -1, -1, 102, 103, 104}},
        {"source shorter than the length", {7, 0, 9, 6, 0}, {106, 107, -1, -1, -1, -1}},
        {"source first past the source", {7, 0, 2, 9, 0}, {-1, -1, -1, -1, -1, -1}},
        {"destination first past this part", {7, 0, 2, 0, 0xFFFFFFF0u}, {-1, -1, -1, -1, -1, -1}},
        {"no such part", {8, 0, 2, 0, 0}, {-1, -1, -1, -1, -1, -1}},
        {"itself", {3, 0, 2, 0, 0}, {-1, -1, -1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        for (uint32_t i = 0; i < 6; ++i)
            target.part->GetPositions()[i].x = -1.0f;
        target.part->SetLinkRecords(&c.link, 1);
        target.part->CopyLinkedNodes(parts, 2);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(target.part->GetPositions()[i].x, c.expected[i]) << c.name << " node " << i;
    }
    EXPECT_EQ(target.part->GetPreviousPositions()[3].x, 202.0f);
    EXPECT_NE(source.part->GetPartFlags() & qmgl::ClothSolverFlag::kStateCopied, 0u);
    // Without link records nothing is copied.
    target.part->SetLinkRecords(nullptr, 0);
    target.part->GetPositions()[0].x = -1.0f;
    target.part->CopyLinkedNodes(parts, 2);
    EXPECT_EQ(target.part->GetPositions()[0].x, -1.0f);
}

TEST(ClothSolverJointOutput, TheSetsListOfBasePartsCopiesOnlyFromSolverParts)
{
    OnePart source(Grid(4, 2, 0));
    OnePart target(Grid(3, 2, 0));
    ASSERT_NE(source.part, nullptr);
    ASSERT_NE(target.part, nullptr);
    // Another kind in the list first: it must never be read as a solver part.
    clothtest::FakePart* other = clothtest::FakePart::Make("sheet", target.rig.set, nullptr, target.rig.model,
                                                           &target.rig.attachment, nullptr, 0, false);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->AsSolverPart(), nullptr);
    EXPECT_EQ(source.part->AsSolverPart(), source.part);
    source.part->SetPartId(7);
    for (uint32_t i = 0; i < 8; ++i)
        source.part->GetPositions()[i].x = 100.0f + static_cast<float>(i);
    const ClothLinkRecord link{7, 0, 2, 0, 0};
    target.part->SetLinkRecords(&link, 1);
    qmgl::CClothPart* list[3] = {other, nullptr, source.part};
    target.part->CopyLinkedNodeRanges(list, 3);
    EXPECT_EQ(target.part->GetPositions()[0].x, 100.0f);
    EXPECT_EQ(target.part->GetPositions()[1].x, 101.0f);
    other->ReleaseReference();
}

struct FieldLog {
    std::vector<Vector4> points;
    static void Sample(void* user, uint32_t, Vector4* v)
    {
        auto* log = static_cast<FieldLog*>(user);
        log->points.push_back(*v);
        *v = Vector4{v->x, 1.0f, 0.0f, 0.5f};  // a force that shows where it came from
    }
};

TEST(ClothSolverJointOutput, ForceFieldSamplesAreFiniteOnAFlatCloth)
{
    OnePart one(Grid(3, 3, 0));  // flat: no extent along z
    ASSERT_NE(one.part, nullptr);
    one.part->UpdateCellGrid();
    FieldLog log;
    one.part->SetForceCallback({&FieldLog::Sample, &log});
    one.part->SetForceMode(0);
    EXPECT_FALSE(one.part->SampleForceField(nullptr));
    EXPECT_TRUE(log.points.empty());

    one.part->SetForceMode(1);
    ASSERT_TRUE(one.part->SampleForceField(nullptr));
    ASSERT_EQ(log.points.size(), 27u);
    for (const Vector4& point : log.points) {
        EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z));
        EXPECT_EQ(point.z, one.part->GetBoundsMin().z);
    }
    // The first cell's centre lies a sixth into the box.
    const float width = one.part->GetBoundsMax().x - one.part->GetBoundsMin().x;
    EXPECT_NEAR(log.points[0].x, one.part->GetBoundsMin().x + width / 6.0f, 1e-4f);
    EXPECT_NEAR(log.points[26].x, one.part->GetBoundsMin().x + width * 5.0f / 6.0f, 1e-4f);
    const qmgl::ClothCellMaskEntry* cells = one.part->GetCellMasks();
    EXPECT_NEAR(cells[26].force[0], log.points[26].x, 1e-4f);
    EXPECT_EQ(cells[26].force[1], 1.0f);

    one.part->SetForceMode(2);
    Vector4 force{};
    ASSERT_TRUE(one.part->SampleForceField(&force));
    EXPECT_NEAR(force.x, 10.0f, 1e-4f);  // the centre of x 0..20
    EXPECT_EQ(force.w, 0.5f);
}

TEST(ClothSolverJointOutput, PinnedNodesFollowTheirJoint)
{
    OnePart one(Grid(2, 3, 1));
    ASSERT_NE(one.part, nullptr);
    // The part's joint-link list has one record: bind matrix 0 (identity)
    // on joint 1; the root is joint 0.
    Math::Matrix44 moved = Math::IdentityMatrix();
    moved.r[3] = Vector4{5, -2, 1, 1};
    one.rig.attachment.joints[1] = moved;
    std::vector<Vector4> positions(6, Vector4{9, 9, 9, 9});
    std::vector<Vector4> normals(6, Vector4{9, 9, 9, 9});
    one.part->SkinPinnedNodes(positions.data(), normals.data(), nullptr, false);
    // The fixed nodes 0 and 1 (rest x 0 and 10, y 0) moved with the joint.
    EXPECT_EQ(positions[0].x, 5.0f);
    EXPECT_EQ(positions[0].y, -2.0f);
    EXPECT_EQ(positions[1].x, 15.0f);
    EXPECT_EQ(positions[1].z, 1.0f);
    EXPECT_EQ(positions[1].w, 1.0f);
    // The free nodes are not written.
    for (uint32_t i = 2; i < 6; ++i) {
        EXPECT_EQ(positions[i].x, 9.0f) << i;
        EXPECT_EQ(normals[i].x, 9.0f) << i;
    }
    // The fixture's skin records hold no bind normal: a zero normal, not NaN.
    EXPECT_EQ(normals[0].x, 0.0f);
    EXPECT_EQ(normals[0].y, 0.0f);
    one.part->SkinPinnedNodes(nullptr, nullptr, nullptr, true);
}

TEST(ClothSolverJointOutput, ChainQueriesFollowTheLinks)
{
    OnePart one(Grid(3, 4, 1));
    ASSERT_NE(one.part, nullptr);
    EXPECT_EQ(one.part->LongestChain(true), 3u);
    EXPECT_EQ(one.part->LongestChain(false), 4u);
    EXPECT_EQ(one.part->ChainDepth(10), 3u);
    EXPECT_EQ(one.part->ChainDepth(1), 0u);
    EXPECT_EQ(one.part->ChainDepth(99), 0u);
    EXPECT_FLOAT_EQ(one.part->CentroidDistance(0, 2, 1), 0.0f);
    EXPECT_FLOAT_EQ(one.part->CentroidDistance(0, 1, 3), std::sqrt(500.0f / 9.0f));
    EXPECT_EQ(one.part->GetRestNormals(), nullptr);  // grid parts have none

    // Nodes 0 and 1 are pinned (depth 0), node 4 is not.
    uint32_t* contacts = one.part->GetContactFlags();
    contacts[0] = 1;
    contacts[1] = 2;
    contacts[4] = 4;
    EXPECT_EQ(one.part->PinnedContactChoice(4, 0, 1), 2u);  // k wins a tie
    EXPECT_EQ(one.part->PinnedContactChoice(0, 1, 4), 1u);  // i wins a tie with j
    EXPECT_EQ(one.part->PinnedContactChoice(4, 4, 0), 1u);

    // A ring of right links counts each node once.
    testsupport::G1MGridClothSpec spec = Grid(3, 1, 0);
    spec.links[2].right = 0;
    OnePart ring(spec);
    ASSERT_NE(ring.part, nullptr);
    EXPECT_EQ(ring.part->LongestChain(true), 3u);
}

}  // namespace

