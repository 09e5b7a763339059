// The solver part's small services: the part kind's names of the shape
// record operations, the cell masks, single level-of-detail children and
// the parameters handed to them, the parameters from their stored forms,
// the upload copy and the planar helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../cloth_grid_rig.h"
#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/solver/cloth_solver_parameters.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/cloth/solver/cloth_solver_shapes.h"

namespace {

using clothtest::Grid;
using clothtest::GridModel;
using clothtest::GridRig;
using qmgl::CClothNuno3Part;
using Math::Vector4;

TEST(ClothSolverServices, EveryAliasReachesItsOwner)
{
    testsupport::G1MCollisionGroupSpec group;
    group.shapes.resize(2);
    group.shapes[1].type = qmgl::ClothSolverShapeType::kSphere;
    testsupport::G1MGridClothSpec spec = Grid(3, 3);
    spec.groups = {0};
    GridRig rig(GridModel({spec}, {group}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* part = rig.Create(0, false, 1);
    ASSERT_NE(part, nullptr);
    // ResizeColliders = ResizeShapeRecords: the same count allocates nothing.
    qmgl::ClothSolverShapeRecord* records = part->GetShapeRecords(0);
    EXPECT_TRUE(part->ResizeColliders());
    EXPECT_EQ(part->GetShapeRecords(0), records);
    // RefreshColliders = UpdateShapeRecords + TransformShapeRecords.
    part->RefreshColliders(part->GetShapeRecordCapacity(), records, nullptr);
    std::vector<qmgl::ClothSolverShapeRecord> refreshed(records, records + 2);
    part->UpdateShapeRecords(part->GetShapeRecordCapacity(), records, nullptr);
    part->TransformShapeRecords(part->GetShapeRecordCapacity(), records, part->GetRootInverse());
    EXPECT_EQ(std::memcmp(refreshed.data(), records, 2 * sizeof(*records)), 0);
    // ComputeColliderMask = ComputeShapeCellMask, and the masks of a list.
    const qmgl::ClothSolverShapeRecord sphere =
        clothtest::ColliderAt(qmgl::ClothSolverShapeType::kSphere, Vector4{10, -10, 0, 1}, 3.0f);
    EXPECT_EQ(part->ComputeColliderMask(sphere), part->ComputeShapeCellMask(sphere));
    EXPECT_NE(part->ComputeColliderMask(sphere), 0u);
    qmgl::ClothSolverShapeRecord list[2] = {sphere, sphere};
    list[1].flags = 0;
    part->ComputeShapeCellMasks(2, list);
    EXPECT_EQ(static_cast<uint32_t>(list[0].cellMask), part->ComputeShapeCellMask(sphere));
    EXPECT_EQ(list[1].cellMask, 0);
    // BuildCellMasks rewrites the 27 region masks and keeps the forces.
    qmgl::ClothCellMaskEntry* masks = const_cast<qmgl::ClothCellMaskEntry*>(part->GetCellMasks());
    masks[0].mask = 0;
    masks[26].force[1] = 2.0f;
    part->BuildCellMasks();
    EXPECT_EQ(masks[0].mask, 0x7 | 0x7 << 10 | 0x7 << 20);
    EXPECT_EQ(masks[26].mask, 0x3C0 | 0x3C0 << 10 | 0x3C0 << 20);
    EXPECT_EQ(masks[26].force[1], 2.0f);
    EXPECT_TRUE(part->ReserveSetScratch());
    part->ReleaseReference();
}

TEST(ClothSolverServices, TheFirstUpdateAfterAResizeTakesTheRecordsAsTheirOwnPrevious)
{
    testsupport::G1MCollisionGroupSpec group;
    group.shapes.resize(1);
    group.shapes[0].type = qmgl::ClothSolverShapeType::kCapsule;
    testsupport::G1MGridClothSpec spec = Grid(2, 2);
    spec.groups = {0};
    GridRig rig(GridModel({spec}, {group}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->GetShapeRecordCapacity(), 1u);
    // The shape's joint stands far from the origin: no sweep from there.
    Math::Matrix44 far = Math::IdentityMatrix();
    far.r[3] = Vector4{500, 0, 0, 1};
    rig.attachment.joints[0] = far;
    qmgl::ClothSolverShapeRecord* current = part->GetShapeRecords(0);
    qmgl::ClothSolverShapeRecord* previous = part->GetShapeRecords(1);
    part->UpdateShapeRecords(1, current, nullptr);
    EXPECT_EQ(current->worldMatrix.r[3].x, 500.0f);
    EXPECT_EQ(previous->worldMatrix.r[3].x, 500.0f);
    EXPECT_EQ(previous->partMatrix.r[3].x, 500.0f);
    EXPECT_EQ(part->GetPartFlags() & qmgl::ClothSolverFlag::kInitShapeRecords, 0u);
    // Later updates keep the last pose as the previous one.
    far.r[3].x = 510.0f;
    rig.attachment.joints[0] = far;
    part->UpdateShapeRecords(1, current, nullptr);
    EXPECT_EQ(current->worldMatrix.r[3].x, 510.0f);
    EXPECT_EQ(previous->worldMatrix.r[3].x, 500.0f);
    part->ReleaseReference();
}

TEST(ClothSolverServices, SingleLodChildrenAndTheParametersTheyAreGiven)
{
    GridRig rig(GridModel({Grid(2, 3), Grid(2, 3), Grid(2, 3)}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* parent = rig.Create(0);
    CClothNuno3Part* a = rig.Create(1);
    CClothNuno3Part* b = rig.Create(2);
    ASSERT_NE(b, nullptr);
    // Without a list there is no entry to set.
    EXPECT_FALSE(parent->SetLodChild(1, a));
    CClothNuno3Part* const list[2] = {nullptr, a};
    ASSERT_TRUE(parent->SetLodChildren(list, 2, 0));
    EXPECT_FALSE(parent->SetLodChild(2, b));
    EXPECT_FALSE(parent->SetLodChild(1, parent));
    EXPECT_EQ(a->GetReferenceCount(), 2);
    ASSERT_TRUE(parent->SetLodChild(1, b));
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(b->GetReferenceCount(), 2);
    // A child whose list names the parent again: the hand-down ends.
    CClothNuno3Part* const back[2] = {nullptr, parent};
    ASSERT_TRUE(b->SetLodChildren(back, 2, 0));
    qmgl::ClothSolverParameters p = parent->GetParameters();
    p.settleTime = 0.75f;
    p.angleLimits[0] = 45.0f;
    parent->ApplyParameters(p);
    EXPECT_EQ(b->GetParameters().settleTime, 0.75f);
    EXPECT_EQ(b->GetParameters().angleLimits[0], 45.0f);
    EXPECT_NE(a->GetParameters().settleTime, 0.75f);
    b->ReleaseLodChildren();
    parent->ReleaseLodChildren();
    EXPECT_EQ(b->GetReferenceCount(), 1);
    a->ReleaseReference();
    b->ReleaseReference();
    parent->ReleaseReference();
}

TEST(ClothSolverServices, ParametersFromTheirStoredForms)
{
    testsupport::G1MGridClothSpec spec = Grid(2, 3);
    float settle = 0.5f;
    std::memcpy(spec.parameters.data() + 36, &settle, 4);
    clothtest::OnePart one(spec);
    ASSERT_NE(one.part, nullptr);
    // A block of size word 100: 92 payload bytes, the rest file defaults.
    std::vector<uint8_t> block(100, 0);
    const uint32_t size = 100;
    std::memcpy(block.data(), &size, 4);
    const float settleBlock = 2.0f;
    std::memcpy(block.data() + 8 + 36, &settleBlock, 4);
    one.part->ApplyParameterBlock(nullptr, 0);
    EXPECT_EQ(one.part->GetParameters().settleTime, 0.5f);
    one.part->ApplyParameterBlock(block.data(), block.size());
    EXPECT_EQ(one.part->GetParameters().settleTime, 2.0f);
    EXPECT_EQ(one.part->GetParameters().angleLimits[0], 180.0f);
    EXPECT_EQ(one.part->GetParameters().chainRanges[3], 0.55f);
    // The part's own data: its stored block (the writer's holds the 176
    // header bytes).
    one.part->ApplyDataParameters();
    EXPECT_EQ(one.part->GetParameters().settleTime, 0.5f);
}

TEST(ClothSolverServices, TheUploadCopyOfDoubleBufferedMeshParts)
{
    clothtest::MeshSpec spec = clothtest::MeshSpec::Column(3, 1);
    clothtest::MeshRig rig;
    auto* part = static_cast<CClothNuno3Part*>(CClothNuno3Part::CreateFromMesh(
        rig.rig.set, spec.Source(), rig.rig.model, &rig.rig.attachment, nullptr, 0, true));
    ASSERT_NE(part, nullptr);
    part->GetPositions()[2].y = -33.0f;
    part->CopyToUpload();
    EXPECT_EQ(part->GetPositionsB()[2].y, -33.0f);
    EXPECT_EQ(part->GetPositionsB()[0].w, -1.0f);
    EXPECT_EQ(part->GetPositions()[0].w, 1.0f);
    part->ReleaseReference();
}

TEST(ClothSolverServices, PlanarCrossingsInXZ)
{
    struct Case {
        const char* name;
        Vector4 a, b, c, d;
        bool crosses;
        float t;
    };
    const Case cases[] = {
        {"cross at the middle", {0, 0, 0, 1}, {2, 0, 0, 1}, {1, 5, -1, 1}, {1, 5, 1, 1}, true, 0.5f},
        {"cross at a quarter", {0, 0, 0, 1}, {4, 0, 4, 1}, {1, 0, 0, 1}, {0, 0, 2, 1}, true, 0.16666667f},
        {"apart", {0, 0, 0, 1}, {1, 0, 0, 1}, {2, 0, -1, 1}, {2, 0, 1, 1}, false, 0.0f},
        {"parallel", {0, 0, 0, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}, false, 0.0f},
    };
    for (const Case& c : cases) {
        float point[2] = {-9.0f, -9.0f};
        float t = -9.0f;
        EXPECT_EQ(qmgl::SegmentIntersectXZ(c.a, c.b, c.c, c.d, point, &t), c.crosses) << c.name;
        if (c.crosses) {
            EXPECT_NEAR(t, c.t, 1e-6f) << c.name;
            EXPECT_NEAR(point[0], c.a.x + (c.b.x - c.a.x) * c.t, 1e-5f) << c.name;
            EXPECT_NEAR(point[1], c.a.z + (c.b.z - c.a.z) * c.t, 1e-5f) << c.name;
        } else {
            EXPECT_EQ(t, -9.0f) << c.name;
        }
    }
    // (a.z - c.z)(b.x - c.x) - (b.z - c.z)(a.x - c.x)
    EXPECT_EQ(qmgl::CrossXZ({0, 0, 1, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}), 1.0f);
    EXPECT_EQ(qmgl::CrossXZ({1, 0, 0, 1}, {0, 0, 1, 1}, {0, 0, 0, 1}), -1.0f);
}

}  // namespace
