// Solver parts from NUNO 5 groups: the variant records read into mesh
// data, the main part holding the other variants, the size rule and the
// refusal of a group one of whose variants does not hold together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "../cloth_grid_rig.h"
#include "cloth_mesh_group.h"
#include "qmgl/cloth/cloth_part_kinds.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/model/g1m/g1m_attachment_records.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/model_object.h"

namespace {

using qmgl::CClothNuno3Part;
using testsupport::G1MMeshGroupSpec;
using testsupport::G1MMeshNodeSpec;
using testsupport::G1MMeshVariantSpec;
using clothtest::Column;
using clothtest::MeshModel;

struct GroupRig : clothtest::KindRig {
    using KindRig::KindRig;
    const uint8_t* Group(uint32_t i = 0) const
    {
        return model->GetCloth(5) + 8 + uint64_t{i} * qmgl::kClothKind5GroupBytes;
    }
    const uint8_t* Variant(uint32_t v, uint32_t group = 0) const
    {
        const uint8_t* records = nullptr;
        std::memcpy(&records, Group(group) + 40, sizeof(records));
        return records + uint64_t{v} * qmgl::kClothKind5RecordBytes;
    }
    CClothNuno3Part* Create(uint32_t group = 0, bool doubleBuffering = false)
    {
        return static_cast<CClothNuno3Part*>(CClothNuno3Part::CreateFromNuno5(
            set, Group(group), model, &attachment, nullptr, 0, doubleBuffering));
    }
};

TEST(ClothSolverNuno5, TheMainVariantHoldsTheOtherVariants)
{
    G1MMeshGroupSpec group;
    group.mainVariant = 1;
    group.groupValue = 7;
    group.variants = {Column(3), Column(5), Column(4)};
    GroupRig rig(MeshModel({group}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetNodeCount(), 5u);
    EXPECT_NE(part->GetPartFlags() & qmgl::ClothSolverFlag::kNodeRecordMode, 0u);
    EXPECT_EQ(part->GetVariantCount(), 3u);
    EXPECT_EQ(part->GetMainVariant(), 1u);
    EXPECT_EQ(part->GetGroupValue(), 7u);
    EXPECT_EQ(part->GetVariant(1), nullptr);
    ASSERT_NE(part->GetVariant(0), nullptr);
    ASSERT_NE(part->GetVariant(2), nullptr);
    EXPECT_EQ(part->GetVariant(0)->GetNodeCount(), 3u);
    EXPECT_EQ(part->GetVariant(2)->GetNodeCount(), 4u);
    EXPECT_EQ(part->GetVariant(2)->GetVariantCount(), 0u);
    EXPECT_EQ(part->GetVariant(3), nullptr);
    part->ReleaseReference();  // the rig checks that the variants went with it
}

TEST(ClothSolverNuno5, AGroupOfOneVariantHoldsNoReferences)
{
    G1MMeshGroupSpec group;
    group.variants = {Column(4)};
    GroupRig rig(MeshModel({group}));
    CClothNuno3Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetVariantCount(), 1u);
    EXPECT_EQ(part->GetVariant(0), nullptr);
    part->ReleaseReference();
}

TEST(ClothSolverNuno5, VariantRecordsReadAsMeshData)
{
    G1MMeshGroupSpec group;
    group.rootJoint = 1;
    group.variants = {Column(10)};
    G1MMeshVariantSpec& v = group.variants[0];
    v.influences.resize(10);
    v.influences[3].count = 7;
    v.influences[3].joints = {1, 0, 0, 0};
    v.distance[1].kindCode = 2;
    v.pairs = {{9, 1}};
    v.hints.assign(10, -1);
    v.chains[0].forward = 0;
    GroupRig rig(MeshModel({group}));
    const qmgl::ClothMeshSource s = CClothNuno3Part::MeshSourceOfVariant(rig.Group(), rig.Variant(0));
    EXPECT_EQ(s.rootJoint, 1);
    EXPECT_EQ(s.nodeCount, 10u);
    EXPECT_EQ(s.distanceCount, 9u);
    EXPECT_EQ(s.weightCount, 9u);
    EXPECT_EQ(s.attachPairCount, 1u);
    ASSERT_EQ(s.chainCount, 1u);
    EXPECT_EQ(s.chains[0].nodeCount, 10u);
    EXPECT_EQ(s.chains[0].nodes[9], 9u);
    EXPECT_NE(s.segmentHints, nullptr);
    EXPECT_NE(s.parameterBlock, nullptr);
    EXPECT_EQ(s.parameterBytes, 8u);

    CClothNuno3Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    const qmgl::ClothMeshState* mesh = part->GetMeshState();
    EXPECT_EQ(mesh->nodeRecords[3].influenceCount, 4);
    EXPECT_EQ(mesh->nodeRecords[3].joint[0], 1);
    EXPECT_EQ(part->GetDistanceConstraints()[0].kind, qmgl::ClothDistanceKind::kVertical);  // code 1
    EXPECT_EQ(part->GetDistanceConstraints()[1].kind, qmgl::ClothDistanceKind::kDiagonal);  // code 2
    EXPECT_EQ(part->GetDepths()[9], 100);
    EXPECT_EQ(part->GetAttachPairCount(), 1u);
    // Stored tip first: the chain runs from node 9 up; the chain ranges of
    // the defaults (0.22, 0.22, 0.45, 0.55) over 10 nodes.
    ASSERT_EQ(mesh->chainCount, 1u);
    EXPECT_EQ(mesh->chains[0].nodes[0], 9u);
    EXPECT_EQ(mesh->chains[0].rootEnd, 2u);
    EXPECT_EQ(mesh->chains[0].tipStart, 8u);
    // One run of free nodes, closed at n - 1.
    ASSERT_EQ(mesh->runCount, 1u);
    EXPECT_EQ(mesh->runs[0], 1u);
    EXPECT_EQ(mesh->runs[1], 9u);
    part->ReleaseReference();
}

TEST(ClothSolverNuno5, BlockSizeFollowsTheSizeRule)
{
    struct Case {
        const char* name;
        bool doubleBuffering;
        int32_t selector;
        bool rest;
        uint32_t variants;
    };
    const Case cases[] = {
        {"plain", false, 0, false, 1},
        {"double buffered", true, 0, false, 1},
        {"cone limits", false, -1, false, 1},
        {"rest positions", false, 0, true, 1},
        {"three variants", true, -1, true, 3},
    };
    for (const Case& c : cases) {
        G1MMeshGroupSpec group;
        group.linkList = 0;
        group.selector = c.selector;
        for (uint32_t k = 0; k < c.variants; ++k) {
            G1MMeshVariantSpec v = Column(40);
            v.bend = {{0, 2, 1}, {1, 3, 2}};
            v.pairs = {{5, 0}};
            v.segments = {{0, 1, {2, 2, 2, 0.5f}}};
            if (c.rest)
                v.rest.resize(40);
            group.variants.push_back(v);
        }
        GroupRig rig(MeshModel({group}));
        ASSERT_NE(rig.model, nullptr) << c.name;
        // 40 nodes, 39 distance and weight sources, 2 bend sources, one
        // attach pair, one segment, one chain of 40 nodes, one link record.
        const uint64_t n = 40;
        const uint64_t m = c.variants;
        const uint64_t h = 16 * n + ((8 * (n / 2) + 295) & ~uint64_t{15});
        uint64_t s = h + (c.doubleBuffering ? 64 : 48) * n + 20 * 39 + 24 * 2 + 120 * n + 8 * 39 + 8 * m + 1312 +
                     std::max<uint64_t>(16 * n, 64);
        if (c.selector < 0)
            s += 60 * n;
        const uint64_t strands = (128 + 64 * n + 15) & ~uint64_t{15};
        const uint64_t own = (s + (c.rest ? 200 : 176) * n + strands + 376 + 8 + 447) & ~uint64_t{15};
        EXPECT_EQ(CClothNuno3Part::ComputeStrandBlockSize(rig.Variant(0)), strands) << c.name;
        EXPECT_EQ(CClothNuno3Part::Nuno5BlockBytes(rig.Group(), rig.Variant(0), rig.model, c.doubleBuffering, m), own)
            << c.name;
        CClothNuno3Part* part = rig.Create(0, c.doubleBuffering);
        ASSERT_NE(part, nullptr) << c.name;
        EXPECT_EQ(part->GetTotalSize(),
                  own + qmgl::CClothPart::ComputeShapeBlockSize(rig.model, 0, nullptr, 0, c.doubleBuffering))
            << c.name;
        EXPECT_LE(part->GetLayoutEnd(), reinterpret_cast<const uint8_t*>(part) + own) << c.name;
        part->ReleaseReference();
    }
}

TEST(ClothSolverNuno5, AGroupWithAVariantThatDoesNotHoldTogetherIsRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(G1MMeshGroupSpec&);
    };
    const Case cases[] = {
        {"distance node outside", [](G1MMeshGroupSpec& g) { g.variants[1].distance[0].b = 40; }},
        {"weight anchor outside", [](G1MMeshGroupSpec& g) { g.variants[1].weights[0].anchor = -2; }},
        {"chain node outside", [](G1MMeshGroupSpec& g) { g.variants[1].chains[0].nodes[2] = 99; }},
        {"parent outside", [](G1MMeshGroupSpec& g) { g.variants[1].nodes[2].parent = 5; }},
        {"main index past the count", [](G1MMeshGroupSpec& g) { g.mainVariant = 2; }},
    };
    for (const Case& c : cases) {
        G1MMeshGroupSpec group;
        group.variants = {Column(4), Column(4)};
        c.spoil(group);
        GroupRig rig(MeshModel({group}));
        ASSERT_NE(rig.model, nullptr) << c.name;
        EXPECT_EQ(rig.Create(), nullptr) << c.name;
        EXPECT_EQ(rig.allocator.LiveCount(), 0) << c.name;
    }
}

TEST(ClothSolverNuno5, TheDefaultCreatorsBuildGridAndMeshPartsInListFour)
{
    G1MMeshGroupSpec group;
    group.variants = {Column(4), Column(6)};
    GroupRig rig(MeshModel({group}, {clothtest::Grid(2, 3)}));
    ASSERT_NE(rig.model, nullptr);
    qmgl::ClothModelLink link;
    link.modelData = rig.model;
    qmgl::CClothSet* set = qmgl::CClothSet::Create(&link, &rig.attachment, &rig.allocator, 0, false, false, false,
                                                   qmgl::GetDefaultClothPartCreators());
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(4), 2u);
    auto* grid = set->GetPart(4, 0)->AsSolverPart();
    auto* mesh = set->GetPart(4, 1)->AsSolverPart();
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(grid->GetNodeCount(), 6u);
    EXPECT_EQ(mesh->GetNodeCount(), 4u);
    EXPECT_EQ(mesh->GetVariant(1)->GetNodeCount(), 6u);
    qmgl::CClothSet::Destroy(set);
}

// The segments of a group take their joints from the model the set is made
// for: a segment names local joint indices, found in the first skeleton's
// id table (the parent model's for bit 31), and placed at that joint's rest
// pose as the model object gives it, relative to the root joint's.
struct JointedModels {
    static testsupport::G1MJointSpec JointAt(float x, float y, float z)
    {
        testsupport::G1MJointSpec j;
        j.position[0] = x;
        j.position[1] = y;
        j.position[2] = z;
        return j;
    }
    static std::vector<uint8_t> File(const testsupport::G1MSkeletonSpec& skeleton,
                                     const std::vector<G1MMeshGroupSpec>& groups)
    {
        testsupport::G1MWriter writer;
        writer.FileVersion("3300");
        writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(skeleton));
        if (!groups.empty())
            writer.Chunk("NUNO", "3300", testsupport::G1MEntryList({testsupport::G1MMeshClothEntry(groups)}));
        return writer.Build();
    }

    GroupRig rig;
    qmgl::CG1MModel* parentModel = nullptr;
    qmgl::CModelObject parent;
    qmgl::CModelObject object;
    qmgl::ClothModelLink parentLink;
    qmgl::ClothModelLink link;
    qmgl::CClothSet* set = nullptr;

    // The model: ids {2, -1, 0, 1} over local joints at (0, 50, 0),
    // (10, -30, 0), (10, 0, 0); the parent, when asked for: ids {-1, 0, 1}
    // over local joints at (0, 0, 20), (0, 0, 40).
    JointedModels(const G1MMeshGroupSpec& group, bool withParent)
        : rig(File({0, {2, -1, 0, 1}, {}, 0, {JointAt(0, 50, 0), JointAt(10, -30, 0), JointAt(10, 0, 0)}}, {group}))
    {
        object.SetModelData(rig.model);
        link.modelData = rig.model;
        if (withParent) {
            const std::vector<uint8_t> file = File({0, {-1, 0, 1}, {}, 0, {JointAt(0, 0, 20), JointAt(0, 0, 40)}}, {});
            qmgl::CByteArrayInputStream stream;
            stream.Open(file.data(), 0, file.size());
            parentModel = qmgl::LoadG1MModel(&stream, nullptr, &rig.modelAllocator, nullptr);
            parent.SetModelData(parentModel);
            object.attachParent = &parent;
            parentLink.modelData = parentModel;
            link.parent = &parentLink;
        }
        set = qmgl::CClothSet::Create(&link, &object, &rig.allocator, 0, false, false, false,
                                      qmgl::GetDefaultClothPartCreators());
    }
    ~JointedModels()
    {
        qmgl::CClothSet::Destroy(set);
        object.ReleaseResources();
        parent.ReleaseResources();
        if (parentModel != nullptr)
            parentModel->ReleaseReference();
    }
    const qmgl::ClothMeshState* Mesh() const
    {
        return set != nullptr && set->GetCount(4) == 1 ? set->GetPart(4, 0)->AsSolverPart()->GetMeshState() : nullptr;
    }
};

TEST(ClothSolverNuno5, SegmentsTakeTheirJointsFromTheModelsIdTables)
{
    G1MMeshGroupSpec group;
    group.rootJoint = 2;  // local joint 0, 50 up
    group.variants = {Column(4)};
    group.variants[0].segments = {{2, 1, {2, 2, 2, 0.5f}}};  // local joints 2 -> 1
    JointedModels models(group, false);
    const qmgl::ClothMeshState* mesh = models.Mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->segmentCount, 1u);
    const qmgl::ClothSegment& s = mesh->segments[0];
    EXPECT_EQ(s.jointAIndex, 0u) << "local joint 2 is id 0";
    EXPECT_EQ(s.jointBIndex, 3u) << "local joint 1 is id 3";
    EXPECT_FLOAT_EQ(s.start[0], 10.0f);
    EXPECT_FLOAT_EQ(s.start[1], 0.0f);
    EXPECT_FLOAT_EQ(s.end[1], -30.0f);
    EXPECT_FLOAT_EQ(s.length, 30.0f);
    // Joint A relative to the root joint.
    EXPECT_FLOAT_EQ(s.current.r[3].x, 10.0f);
    EXPECT_FLOAT_EQ(s.current.r[3].y, -50.0f);
    // The nodes bind to the segment where it was placed: node 0, at the
    // root, lies 50 across it.
    EXPECT_FLOAT_EQ(mesh->bindings[0].entry[0].radialDistance, 50.0f);
}

TEST(ClothSolverNuno5, SegmentsOfTheSecondTableTakeTheParentModelsJoints)
{
    constexpr uint32_t kSecondary = 0x80000000u;
    G1MMeshGroupSpec group;
    group.rootJoint = 1;  // no joint: the root frame is the identity
    group.variants = {Column(4)};
    group.variants[0].segments = {{kSecondary | 0, kSecondary | 1, {2, 2, 2, 0.5f}}};
    JointedModels models(group, true);
    ASSERT_NE(models.parentModel, nullptr);
    const qmgl::ClothMeshState* mesh = models.Mesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->segmentCount, 1u);
    const qmgl::ClothSegment& s = mesh->segments[0];
    EXPECT_EQ(s.jointA, 0) << "the ids keep their low 31 bits";
    EXPECT_EQ(s.jointB, 1);
    EXPECT_EQ(s.jointAIndex, kSecondary | 1u);
    EXPECT_EQ(s.jointBIndex, kSecondary | 2u);
    EXPECT_FLOAT_EQ(s.start[2], 20.0f);
    EXPECT_FLOAT_EQ(s.end[2], 40.0f);
    EXPECT_FLOAT_EQ(s.length, 20.0f);
}

}  // namespace

namespace {

// The other variants of a group are the main part's levels of detail:
// selecting one sets the child simulating in the part's place, and asking
// past the last child returns to the part itself.
TEST(ClothSolverNuno5, TheOtherVariantsBecomeLevelOfDetailChildren)
{
    G1MMeshGroupSpec group;
    group.mainVariant = 1;
    group.variants = {Column(3), Column(5), Column(4)};
    GroupRig rig(MeshModel({group}));
    ASSERT_NE(rig.model, nullptr);
    CClothNuno3Part* part = rig.Create();
    ASSERT_NE(part, nullptr);
    CClothNuno3Part* coarser = part->GetVariant(2);
    ASSERT_NE(coarser, nullptr);
    // The variant array and the level list each hold a reference.
    EXPECT_EQ(coarser->GetReferenceCount(), 2);
    EXPECT_EQ(part->GetLodSelected(), 1u);
    part->SelectLod(0, 0.0f);
    EXPECT_EQ(part->GetLodSelected(), 2u);
    EXPECT_NE(part->GetPartFlags() & qmgl::ClothSolverFlag::kLodOverride, 0u);
    // The child runs in the part's place; the part has no map to take its
    // nodes from the child, so the frame reports false.
    const std::vector<Math::Vector4> own(part->GetPositions(), part->GetPositions() + part->GetNodeCount());
    EXPECT_FALSE(part->FrameUpdate(1.0f / 60.0f, nullptr, nullptr, 0, nullptr, 0));
    EXPECT_EQ(part->GetPositions()[4].y, own[4].y);
    part->SelectLod(1, 0.0f);  // past the last child
    EXPECT_EQ(part->GetLodSelected(), 1u);
    EXPECT_EQ(part->GetPartFlags() & qmgl::ClothSolverFlag::kLodOverride, 0u);
    // A part that keeps no variants makes no children.
    EXPECT_FALSE(coarser->CreateLodChildren(rig.set, rig.Group(), rig.model, &rig.attachment, nullptr, 0, false));
    part->ReleaseReference();  // the rig checks that every child went with it
}

// A group of more variants than a part has levels is refused whole.
TEST(ClothSolverNuno5, AGroupPastTheLevelLimitIsRefused)
{
    G1MMeshGroupSpec group;
    for (uint32_t i = 0; i <= CClothNuno3Part::kClothMaxLodLevels; ++i)
        group.variants.push_back(Column(3));
    GroupRig rig(MeshModel({group}));
    ASSERT_NE(rig.model, nullptr);
    EXPECT_EQ(rig.Create(), nullptr);
}

}  // namespace
