#include "qmgl/cloth/cloth_set.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "cloth_fake_parts.h"
#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/cloth_scratch_buffer.h"
#include "qmgl/cloth/cloth_set_aliases.h"
#include "qmgl/cloth/collision/cloth_shape_step.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m_fixture.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_writer.h"
#include "support/recording_allocator.h"

namespace {

using clothtest::FakePart;
using clothtest::Log;
using qmgl::CClothSet;
using testsupport::G1MClothEntry;
using testsupport::G1MClothPartSpec;
using testsupport::G1MEntryList;
using testsupport::G1MWriter;

// The cloth entries of a test model, by root joint.
struct ClothModelSpec {
    std::vector<G1MClothPartSpec> nuno1, nuno2, nuno3, nuno4, nuno5, nunv, nuns;
    // Mesh entries {kind, cloth reference} per skeleton variant.
    std::vector<std::vector<testsupport::G1MMeshReference>> references{{}, {}};
};

// Two skeleton variants: variant 0 maps joints 0-3 to 0-3 (and joint 4 to a
// local joint 9 it does not have); variant 1 lacks joints 1 and 3 and maps
// joint 2 to local joint 1. Collision group 0 (id 1)
// follows joint 3, group 1 (id 2) joint 0.
std::vector<uint8_t> ClothModel(const ClothModelSpec& spec)
{
    G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec variant0;
    variant0.ids = {0, 1, 2, 3, 9};
    variant0.joints.resize(4);
    testsupport::G1MSkeletonSpec variant1;
    variant1.ids = {0, -1, 1, -1};
    variant1.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(variant0));
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(variant1));
    writer.Chunk("G1MG", "4400", testsupport::G1MClothReferenceGeometry(spec.references));
    testsupport::G1MCollisionGroupSpec group0;
    group0.id = 1;
    group0.shapes.push_back({0, 3, {}});
    testsupport::G1MCollisionGroupSpec group1;
    group1.id = 2;
    group1.shapes.push_back({0, 0, {}});
    group1.shapes.push_back({1, 0, {}});
    writer.Chunk("COLL", "1300", G1MEntryList({testsupport::G1MCollisionGroupsEntry({group0, group1})}));
    std::vector<testsupport::ByteWriter> nuno;
    // Kind 5 comes first in the file: the set still builds NUNO 3 first.
    if (!spec.nuno5.empty())
        nuno.push_back(G1MClothEntry(5, spec.nuno5));
    if (!spec.nuno1.empty())
        nuno.push_back(G1MClothEntry(1, spec.nuno1));
    if (!spec.nuno2.empty())
        nuno.push_back(G1MClothEntry(2, spec.nuno2));
    if (!spec.nuno3.empty())
        nuno.push_back(G1MClothEntry(3, spec.nuno3));
    if (!spec.nuno4.empty())
        nuno.push_back(G1MClothEntry(4, spec.nuno4));
    if (!nuno.empty())
        writer.Chunk("NUNO", "6200", G1MEntryList(nuno));
    if (!spec.nunv.empty())
        writer.Chunk("NUNV", "1100", G1MEntryList({testsupport::G1MClothVertexSetEntry(spec.nunv)}));
    if (!spec.nuns.empty())
        writer.Chunk("NUNS", "0100", G1MEntryList({testsupport::G1MClothSetEntry(spec.nuns)}));
    return writer.Build();
}

// An engine context, a model and the link and attachment of its instance.
struct SetRig {
    testsupport::EngineContextScope engine;
    testsupport::RecordingAllocator modelAllocator;
    testsupport::RecordingAllocator allocator;
    clothtest::FakeAttachment attachment;
    qmgl::CG1MModel* model = nullptr;
    Math::Matrix44 joints[4];
    qmgl::ClothModelLink link;

    explicit SetRig(const std::vector<uint8_t>& file)
    {
        Log().Clear();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        model = qmgl::LoadG1MModel(&stream, nullptr, &modelAllocator, nullptr);
        EXPECT_NE(model, nullptr);
        for (Math::Matrix44& m : joints)
            m = Math::IdentityMatrix();
        link.modelData = model;
        link.jointMatrices = joints;
    }
    ~SetRig()
    {
        if (model != nullptr)
            model->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    CClothSet* Create(bool registerMasks = true)
    {
        return CClothSet::Create(&link, &attachment, &allocator, 1, false, registerMasks, false,
                                 clothtest::FakeCreators());
    }
    FakePart* Part(CClothSet* set, uint32_t list, uint32_t index)
    {
        return static_cast<FakePart*>(set->GetPart(list, index));
    }
};

TEST(ClothSet, AModelWithoutClothSectionsGetsNoSetAndNoAllocation)
{
    G1MWriter writer;
    writer.FileVersion("3300");
    writer.Chunk("COLL", "1300", G1MEntryList({g1mtest::CollisionShapes(true)}));
    writer.Chunk("SOFT", "2100", G1MEntryList({g1mtest::SoftBodyOld(), g1mtest::SoftBodyLinks()}));
    writer.Chunk("HAIR", "1100", G1MEntryList({g1mtest::HairOld()}));
    SetRig rig(writer.Build());
    ASSERT_NE(rig.model, nullptr);
    EXPECT_EQ(rig.Create(), nullptr);
    EXPECT_EQ(rig.allocator.GetPeakUsedSize(), 0);
    EXPECT_TRUE(Log().calls.empty());
}

TEST(ClothSet, AFailingCreatorReleasesEverythingBuilt)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}, {1, {}}};
    spec.nunv = {{2, {}}};
    SetRig rig(ClothModel(spec));
    qmgl::ClothScratchBuffer* scratch = qmgl::ClothScratchBuffer::GetInstance();
    const uint32_t references = scratch->GetReferenceCount();
    Log().createsLeft = 2;
    EXPECT_EQ(rig.Create(), nullptr);
    const std::vector<std::string> expected = {"create nuno1 0", "create nuno1 1", "fail nunv", "destroy nuno1 1",
                                               "destroy nuno1 0"};
    EXPECT_EQ(Log().calls, expected);
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    EXPECT_EQ(scratch->GetReferenceCount(), references);
    scratch->Release();

    // The block itself failing allocates nothing either.
    Log().Clear();
    rig.allocator.FailNext(1);
    EXPECT_EQ(rig.Create(), nullptr);
    EXPECT_TRUE(Log().calls.empty());
}

TEST(ClothSet, SolverEntriesShareOneListWithNuno3First)
{
    ClothModelSpec spec;
    spec.nuno5 = {{2, {}}};
    spec.nuno3 = {{0, {}}, {1, {}}};
    spec.nuno4 = {{0, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create();
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(4), 3u);
    EXPECT_EQ(rig.Part(set, 4, 0)->kind, "nuno3");
    EXPECT_EQ(rig.Part(set, 4, 0)->GetRootJoint(), 0);
    EXPECT_EQ(rig.Part(set, 4, 1)->GetRootJoint(), 1);
    EXPECT_EQ(rig.Part(set, 4, 2)->kind, "nuno5");
    EXPECT_EQ(set->GetCount(CClothSet::kStrandList), 1u);
    // Every solver part and strand shares the set's collider list.
    qmgl::CClothColliderList* colliders = set->GetColliderList();
    ASSERT_NE(colliders, nullptr);
    EXPECT_EQ(colliders->GetCapacity(), 5u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(rig.Part(set, 4, i)->colliders, colliders);
    EXPECT_EQ(static_cast<clothtest::FakeStrand*>(set->GetStrand(0))->colliders, colliders);
    CClothSet::Destroy(set);
}

TEST(ClothSet, UpdateRunsTheListsInOrderAndSkipsPartsMissingFromTheVariant)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    spec.nuno2 = {{1, {}}};  // joint 1 is missing from variant 1
    spec.nunv = {{0, {}}};
    spec.nuns = {{2, {}}};
    spec.nuno3 = {{0, {}}};
    spec.nuno4 = {{0, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(rig.Part(set, 1, 0)->GetVariantMask(), 2u);
    Log().calls.clear();
    set->Update(0.5f);
    const std::vector<std::string> variant0 = {"update nuno1 0", "update nuno2 1", "update nunv 0", "update nuns 2",
                                               "write nuns variant 0", "solve nuno3 0", "step strand", "link nuno3 of 1"};
    EXPECT_EQ(Log().calls, variant0);

    rig.link.variant = 1;
    Log().calls.clear();
    set->Update(0.5f);
    const std::vector<std::string> variant1 = {"update nuno1 0", "update nunv 0", "update nuns 2", "write nuns variant 1",
                                               "solve nuno3 0", "step strand", "link nuno3 of 1"};
    EXPECT_EQ(Log().calls, variant1);

    // Back in variant 0 the chain runs again.
    rig.link.variant = 0;
    set->Update(0.5f);
    EXPECT_EQ(rig.Part(set, 1, 0)->steps.size(), 2u);

    Log().calls.clear();
    set->Reset();
    EXPECT_EQ(Log().calls, std::vector<std::string>{"reset strand"});
    EXPECT_NE(rig.Part(set, 0, 0)->GetFlags() & qmgl::ClothPartFlag::kResetRequest, 0u);
    qmgl::ClothSetAliases::SetSuspended(set, false);
    EXPECT_EQ(rig.Part(set, 3, 0)->GetFlags() & qmgl::ClothPartFlag::kTeleportCheck, 0u);
    set->EnableBoundsUpdate(true);
    EXPECT_NE(rig.Part(set, 2, 0)->GetFlags() & qmgl::ClothPartFlag::kBoundsUpdate, 0u);
    EXPECT_EQ(rig.Part(set, 1, 0)->GetFlags() & qmgl::ClothPartFlag::kBoundsUpdate, 0u);
    CClothSet::Destroy(set);
}

TEST(ClothSet, ChainWriteBackGoesThroughTheVariantJointMap)
{
    ClothModelSpec spec;
    spec.nuno2 = {{2, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create();
    ASSERT_NE(set, nullptr);
    FakePart* chain = rig.Part(set, 1, 0);
    chain->CaptureRootMatrix();  // root joint 2: translation (20, 0, 0)
    auto node = [](int32_t joint, float y) {
        clothtest::FakeNode n{joint, Math::IdentityMatrix()};
        n.matrix.r[3].y = y;
        return n;
    };
    chain->nodes = {node(0, 1.0f), node(1, 2.0f), node(2, 3.0f), node(7, 4.0f),
                    node(static_cast<int32_t>(0x80000002u), 5.0f), node(4, 8.0f)};
    set->Update(1.0f / 30.0f);
    // Joints 0, 1 and 2 map to themselves; 7 is past the map, bit 31 an
    // attach point, and joint 4 maps past the variant's four joints.
    EXPECT_FLOAT_EQ(rig.joints[0].r[3].y, 1.0f);
    EXPECT_FLOAT_EQ(rig.joints[0].r[3].x, 20.0f);  // the node times the root matrix
    EXPECT_FLOAT_EQ(rig.joints[1].r[3].y, 2.0f);
    EXPECT_FLOAT_EQ(rig.joints[2].r[3].y, 3.0f);
    EXPECT_FLOAT_EQ(rig.joints[3].r[3].y, 0.0f);

    // Variant 1: joint 1 maps to -1 and is left alone; joint 2 goes to local 1.
    for (Math::Matrix44& m : rig.joints)
        m = Math::IdentityMatrix();
    rig.link.variant = 1;
    chain->nodes = {node(1, 6.0f), node(2, 7.0f)};
    chain->SetVariantBits(0);
    set->Update(1.0f / 30.0f);
    EXPECT_FLOAT_EQ(rig.joints[1].r[3].y, 7.0f);
    EXPECT_FLOAT_EQ(rig.joints[0].r[3].y, 0.0f);
    CClothSet::Destroy(set);
}

TEST(ClothSet, SnapshotUpdatesWriteToTheJointsOfTheirSnapshot)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    spec.nuno2 = {{2, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = CClothSet::Create(&rig.link, &rig.attachment, &rig.allocator, 1, true, false, false,
                                       clothtest::FakeCreators());
    ASSERT_NE(set, nullptr);
    FakePart* chain = rig.Part(set, 1, 0);
    ASSERT_NE(chain->GetLock(), nullptr);
    chain->nodes = {clothtest::FakeNode{2, Math::IdentityMatrix()}};
    chain->nodes[0].matrix.r[3].y = 1.0f;

    Math::Matrix44 later[4];
    for (Math::Matrix44& m : later)
        m = Math::IdentityMatrix();
    set->TakeSnapshots();            // of the first joint array
    rig.link.jointMatrices = later;  // the owner moves on
    set->UpdateFromSnapshot(0, 0.25f);
    EXPECT_FLOAT_EQ(rig.joints[2].r[3].y, 1.0f);
    EXPECT_FLOAT_EQ(later[2].r[3].y, 0.0f);
    EXPECT_EQ(chain->steps, std::vector<float>{0.25f});

    set->TakeSnapshots();
    chain->nodes[0].matrix.r[3].y = 2.0f;
    set->UpdateFromSnapshot(0, 0.25f);
    EXPECT_FLOAT_EQ(later[2].r[3].y, 2.0f);
    EXPECT_FLOAT_EQ(rig.joints[2].r[3].y, 1.0f);
    CClothSet::Destroy(set);

    // Without double buffering there is nothing to snapshot.
    set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(rig.Part(set, 1, 0)->TakeSnapshot(rig.link));
    CClothSet::Destroy(set);
}

TEST(ClothSet, IdleStepsAThirtiethAtATimeThenTheRemainder)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    FakePart* part = rig.Part(set, 0, 0);
    const float step = 1.0f / 30.0f;
    struct Case {
        float seconds;
        std::vector<float> steps;
    };
    const Case cases[] = {
        {0.1f, {step, step, 0.1f - step - step}},
        {0.02f, {0.02f}},
        {step, {step, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        part->steps.clear();
        set->Idle(c.seconds);
        EXPECT_EQ(part->steps, c.steps);
    }
    EXPECT_LT(0.1f - step - step, step);  // the remainder is just under a step
    // Times no step can work through are idled as nothing, not for ever.
    for (float endless : {std::numeric_limits<float>::infinity(), 1.0e9f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(endless);
        part->steps.clear();
        set->Idle(endless);
        EXPECT_TRUE(part->steps.empty());
    }
    CClothSet::Destroy(set);
}

TEST(ClothSet, CollisionGroupsAreAddedEnabledAndRemovedByTheirIds)
{
    ClothModelSpec spec;
    spec.nuno3 = {{0, {0, 1}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create();
    ASSERT_NE(set, nullptr);
    FakePart* part = rig.Part(set, 4, 0);
    // Built with the group of id 1; the shape's joint 3 is missing from variant 1.
    ASSERT_EQ(part->GetShapeCount(), 1u);
    EXPECT_EQ(part->GetVariantMask(), 2u);
    EXPECT_EQ(part->GetShapeCapacity(), 4u);  // three listed shapes and one extra slot
    set->AddCollisionGroup(&rig.attachment, 2);
    ASSERT_EQ(part->GetShapeCount(), 3u);
    EXPECT_TRUE(part->HasActiveCollision());

    // Disabling group 2 reaches the step records: the solver skips them.
    set->SetCollisionGroupEnabled(2, 0);
    std::vector<uint32_t> enabled;
    for (uint32_t i = 0; i < part->GetShapeCount(); ++i) {
        qmgl::ClothShapeInstance* shape = part->GetShape(i);
        qmgl::ClothShapeStep record;
        for (int update = 0; update < 2; ++update) {
            qmgl::ClothShapeStep::WriteInstance(&shape->history, shape->enabled != 0, 1, 1.0f, 60.0f,
                                                shape->partSpace, &record, 0, Math::IdentityMatrix());
        }
        enabled.push_back(record.IsActive() ? 1u : 0u);
    }
    EXPECT_EQ(enabled, (std::vector<uint32_t>{1, 0, 0}));
    set->SetCollisionGroupEnabled(1, 0);
    EXPECT_FALSE(part->HasActiveCollision());
    qmgl::ClothSetAliases::SetGroupEntryFlag(set, 1, 0x101);  // the low byte counts
    EXPECT_EQ(part->GetShape(0)->enabled, 1u);

    set->RemoveCollisionGroup(1);
    EXPECT_EQ(part->GetShapeCount(), 2u);
    qmgl::ClothSetAliases::SetCollision(set, &rig.attachment);
    EXPECT_EQ(part->GetShapeCount(), 0u);
    set->ReleaseCollisionShapes();
    EXPECT_EQ(part->GetShapeCapacity(), 0u);
    CClothSet::Destroy(set);
}

TEST(ClothSet, RegistrationMarksVariantsWithoutTheCloth)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    spec.nunv = {{0, {}}};
    // Variant 0 draws both parts, variant 1 only the spring sheet.
    spec.references = {{{1, 0}, {1, 10000}, {0, 7}}, {{1, 0}, {2, 10000}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create(true);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(rig.Part(set, 0, 0)->GetVariantMask(), 0u);
    EXPECT_EQ(rig.Part(set, 2, 0)->GetVariantMask(), 2u);
    CClothSet::Destroy(set);
    set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(rig.Part(set, 2, 0)->GetVariantMask(), 0u);
    CClothSet::Destroy(set);
}

// The scratch buffer outlives the set whose build grew it: it must not hold
// that set's allocator, which may be an arena that is reset afterwards.
TEST(ClothSet, ScratchBufferNeverTakesASetsAllocator)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    SetRig rig(ClothModel(spec));
    auto arena = std::make_unique<testsupport::RecordingAllocator>();
    Log().scratchRequest = 100;
    CClothSet* first = CClothSet::Create(&rig.link, &rig.attachment, arena.get(), 1, false, false, false,
                                         clothtest::FakeCreators());
    ASSERT_NE(first, nullptr);
    CClothSet* second = rig.Create(false);
    ASSERT_NE(second, nullptr);
    qmgl::ClothScratchBuffer* scratch = first->GetScratch();
    EXPECT_EQ(scratch->GetAllocator(), rig.engine.Get()->GetAllocator());
    EXPECT_EQ(first->GetScratchUsers(), 1u);
    EXPECT_LT(arena->GetUsedSize(), 65536);
    CClothSet::Destroy(first);
    arena.reset();  // the arena goes away while the second set lives on
    ASSERT_TRUE(second->RequestScratch(70000));
    EXPECT_EQ(scratch->GetCapacity(), 70000u);
    CClothSet::Destroy(second);
    EXPECT_EQ(scratch->GetBuffer(), nullptr);
}

TEST(ClothSet, OwnerStateAndParameterReachThePartsOfEveryList)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    spec.nuno2 = {{1, {}}};
    spec.nunv = {{0, {}}};
    spec.nuns = {{2, {}}};
    spec.nuno3 = {{0, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    set->SetOwnerState(3);
    set->SetOwnerParameter(-1.0f);
    for (uint32_t list = 0; list < 5; ++list) {
        SCOPED_TRACE(list);
        ASSERT_EQ(set->GetCount(list), 1u);
        EXPECT_EQ(set->GetPart(list, 0)->GetOwnerState(), 3);
        EXPECT_EQ(set->GetPart(list, 0)->GetOwnerParameter(), -1.0f);
    }
    CClothSet::Destroy(set);
}


}  // namespace

namespace {

// The shared strand grid: made around (-100, -100, -100) with n cells of
// 100 / (n / 2), and stepped after the strands only when there are some.
TEST(ClothSet, StrandGridIsMadeFromItsCellCountAndRefusesASingleCell)
{
    ClothModelSpec spec;
    spec.nuno1 = {{0, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    struct Case {
        uint32_t cells;
        bool made;
        float cellSize;
    };
    const Case cases[] = {{4, true, 50.0f}, {5, true, 50.0f}, {8, true, 25.0f}, {1, false, 0.0f}, {0, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cells);
        EXPECT_EQ(set->CreateStrandGrid(c.cells), c.made);
        qmgl::CStrandVolumeGrid* grid = set->GetStrandGrid();
        ASSERT_EQ(grid != nullptr, c.made);
        if (grid == nullptr)
            continue;
        EXPECT_EQ(grid->GetCellSize(), c.cellSize);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(grid->GetCells(axis), c.cells);
        EXPECT_EQ(grid->GetOrigin().x, -100.0f);
        EXPECT_EQ(grid->GetOrigin().z, -100.0f);
    }
    // Without strands the grid is never stepped: it keeps its first place.
    ASSERT_TRUE(set->CreateStrandGrid(4));
    set->Update(0.5f);
    EXPECT_EQ(set->GetStrandGrid()->GetMatrix().r[3].x, 0.0f);
    EXPECT_EQ(set->GetStrandGrid()->GetGridVelocity().x, 0.0f);
    CClothSet::Destroy(set);
    // Destroy released the grid with the set: the rig checks for leaks.
}

TEST(ClothSet, StrandGridTakesTheFirstStrandsPlaceAndAveragesEveryStrand)
{
    ClothModelSpec spec;
    spec.nuno4 = {{0, {}}, {0, {}}};
    SetRig rig(ClothModel(spec));
    CClothSet* set = rig.Create(false);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->CreateStrandGrid(4));
    auto* first = static_cast<clothtest::FakeStrand*>(set->GetStrand(0));
    auto* second = static_cast<clothtest::FakeStrand*>(set->GetStrand(1));
    first->root.r[3] = Math::Vector4{30.0f, 0.0f, 0.0f, 1.0f};
    second->root.r[3] = Math::Vector4{-500.0f, 0.0f, 0.0f, 1.0f};  // not the grid's place
    // Both splat at one node of the grid (model x 30 + grid x -100 + 2 cells).
    first->at = second->at = Math::Vector4{30.0f, 0.0f, 0.0f, 1.0f};
    first->velocity = Math::Vector4{2.0f, 0.0f, 0.0f, 0.0f};
    second->velocity = Math::Vector4{4.0f, 0.0f, 0.0f, 0.0f};
    Log().calls.clear();
    set->Update(0.25f);
    const std::vector<std::string> order = {"step strand",  "step strand",    "splat strand",
                                            "splat strand", "collide strand", "collide strand"};
    EXPECT_EQ(Log().calls, order);
    const qmgl::CStrandVolumeGrid* grid = set->GetStrandGrid();
    EXPECT_EQ(grid->GetMatrix().r[3].x, 30.0f);
    // The grid moved 30 in the step of 0.25 s.
    EXPECT_FLOAT_EQ(grid->GetGridVelocity().x, 120.0f);
    for (clothtest::FakeStrand* s : {first, second}) {
        EXPECT_TRUE(s->sampled);
        EXPECT_FLOAT_EQ(s->sampledVelocity.x, 3.0f);
        EXPECT_EQ(s->sampledDt, 0.25f);
    }
    CClothSet::Destroy(set);
}

}  // namespace
