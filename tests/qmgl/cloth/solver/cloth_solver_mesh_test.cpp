// Mesh cloth set-up of the solver part: node records, depth from weights,
// the explicit constraint lists, chains and their ranges, and the refusal
// of data whose indices leave their arrays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../cloth_mesh_rig.h"
#include "qmgl/cloth/solver/cloth_solver_mesh.h"
#include "qmgl/cloth/solver/cloth_solver_part.h"
#include "support/byte_writer.h"

namespace {

using clothtest::MeshRig;
using clothtest::MeshSpec;
using qmgl::ClothMeshSource;
using qmgl::CClothNuno3Part;
namespace NodeFlag = qmgl::ClothMeshNodeFlag;

TEST(ClothSolverMesh, NodeRecordsTakeTheMeshNodesAndClampInfluences)
{
    MeshSpec spec = MeshSpec::Column(3, 1);
    spec.nodes[1].x = 3.0f;  // node 1 lies 5 from node 0 (3, -4)
    spec.nodes[1].y = -4.0f;
    spec.influences.resize(3);
    spec.influences[0].count = 7;
    spec.influences[1].count = -3;
    spec.influences[2].count = 2;
    spec.influences[2].weight[0] = 0.25f;
    spec.influences[2].joint[1] = 9;
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    ASSERT_NE(mesh, nullptr);
    EXPECT_NE(r.part->GetPartFlags() & qmgl::ClothSolverFlag::kNodeRecordMode, 0u);
    EXPECT_EQ(mesh->nodeRecords[0].influenceCount, 4);
    // A negative count is not carried into the skinning loops.
    EXPECT_EQ(mesh->nodeRecords[1].influenceCount, 0);
    EXPECT_EQ(mesh->nodeRecords[2].influenceCount, 2);
    EXPECT_FLOAT_EQ(mesh->nodeRecords[2].jointWeight[0], 0.25f);
    EXPECT_EQ(mesh->nodeRecords[2].joint[1], 9);
    EXPECT_FLOAT_EQ(mesh->nodeRecords[0].restToParent, 0.0f);  // no parent
    EXPECT_FLOAT_EQ(mesh->nodeRecords[1].restToParent, 5.0f);
    EXPECT_FLOAT_EQ(mesh->restNormals[2].z, 1.0f);
    EXPECT_FLOAT_EQ(r.part->GetPositions()[1].x, 3.0f);
    EXPECT_FLOAT_EQ(r.part->GetPositions()[1].w, 1.0f);
    EXPECT_FLOAT_EQ(r.part->GetPreviousPositions()[2].y, -20.0f);
    EXPECT_LE(r.part->GetLayoutEnd(), reinterpret_cast<const uint8_t*>(r.part) +
                                          CClothNuno3Part::MeshBlockBytes(spec.Source(), r.rig.model, false));
}

TEST(ClothSolverMesh, RunsOfFreeNodesAreTheSimulatedRanges)
{
    struct Case {
        const char* name;
        std::vector<bool> fixed;
        std::vector<uint32_t> runs;
    };
    const Case cases[] = {
        {"all fixed", {true, true, true}, {}},
        {"open at the end closes at n - 1", {true, false, false}, {1, 2}},
        {"two runs", {false, true, false, false, true}, {0, 0, 2, 3}},
        {"all free", {false, false}, {0, 1}},
    };
    for (const Case& c : cases) {
        MeshSpec spec;
        for (const bool f : c.fixed)
            spec.AddNode(0, 0, 0, f);
        std::vector<uint32_t> runs(spec.nodes.size() + 2);
        const uint32_t count = qmgl::ClothMeshRuns(spec.Source(), runs.data());
        runs.resize(2 * count);
        EXPECT_EQ(runs, c.runs) << c.name;
    }
}

TEST(ClothSolverMesh, DepthComesFromTheWeightSources)
{
    MeshSpec spec = MeshSpec::Column(4, 1);
    spec.weights = {{1, 0, 2.0f}, {2, 0, 4.0f}};
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    const int32_t* depth = r.part->GetDepths();
    EXPECT_EQ(depth[0], 0);
    EXPECT_EQ(depth[1], 50);
    EXPECT_EQ(depth[2], 100);
    EXPECT_EQ(depth[3], -1);  // free without a weight source
    EXPECT_EQ(r.part->GetDepthLimit(), 50);
    EXPECT_FLOAT_EQ(r.part->GetMeshState()->nodeRecords[1].weight, 0.5f);
    EXPECT_EQ(r.part->GetFixedNodeCount(), 1u);
    ASSERT_EQ(r.part->GetLongRangeCount(), 2u);
    EXPECT_EQ(r.part->GetLongRange()[1].node, 2);
    EXPECT_FLOAT_EQ(r.part->GetLongRange()[1].maxDistanceSq, 16.0f);
}

TEST(ClothSolverMesh, DistanceSourcesAreKeptInOrderWithSwappedKinds)
{
    MeshSpec spec = MeshSpec::Column(4, 2);
    spec.distance = {{0, 1, 0, {}}, {1, 2, 1, {}}, {2, 3, 2, {}}, {3, 0, 3, {}}};
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    ASSERT_EQ(r.part->GetDistanceCount(), 4u);
    const qmgl::ClothDistanceConstraint* d = r.part->GetDistanceConstraints();
    // Between two fixed nodes: still written, with both weights 0.
    EXPECT_EQ(d[0].kind, qmgl::ClothDistanceKind::kHorizontal);
    EXPECT_EQ(d[0].wa, 0.0f);
    EXPECT_EQ(d[0].wb, 0.0f);
    EXPECT_EQ(d[0].flags, 0);
    EXPECT_EQ(d[1].kind, qmgl::ClothDistanceKind::kVertical);  // code 1
    EXPECT_EQ(d[1].flags, 2);
    EXPECT_EQ(d[2].kind, qmgl::ClothDistanceKind::kDiagonal);  // code 2
    EXPECT_EQ(d[2].wa, -0.5f);
    EXPECT_EQ(d[2].wb, 0.5f);
    EXPECT_EQ(d[3].kind, qmgl::ClothDistanceKind::kOther);
    EXPECT_FLOAT_EQ(d[3].rest, 30.0f);
}

TEST(ClothSolverMesh, BendTriplesSkipOnlyAllFixed)
{
    MeshSpec spec = MeshSpec::Column(4, 2);
    spec.nodes[1].x = 3.0f;
    spec.bend = {{0, 0, 1, 0, 1, {}}, {0, 0, 2, 0, 1, {}}, {1, 0, 3, 0, 2, {}}};
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    ASSERT_EQ(r.part->GetBendCount(), 2u);
    const qmgl::ClothBendConstraint* b = r.part->GetBendConstraints();
    EXPECT_EQ(b[0].b, 2);
    EXPECT_EQ(b[0].flags, qmgl::ClothBendFlag::kEndB | qmgl::ClothBendFlag::kAnchored);
    // The middle (3, -10) against the centroid (1, -10) of 0, 2 and itself.
    EXPECT_FLOAT_EQ(b[0].rest, 4.0f);
    EXPECT_EQ(b[1].flags, qmgl::ClothBendFlag::kEndB | qmgl::ClothBendFlag::kMiddle);
}

TEST(ClothSolverMesh, TrianglesFollowTheUpAndRightLinks)
{
    // 0 1
    // 2 3   (2 and 3 free, up links to the row above)
    MeshSpec spec;
    spec.AddNode(0, 0, 0, true, -1, -1, 1);
    spec.AddNode(10, 0, 0, true);
    spec.AddNode(0, -10, 0, false, 0, 0, 3);
    spec.AddNode(10, -10, 0, false, 1, 1);
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    ASSERT_EQ(r.part->GetTriangleCount(), 2u);
    const qmgl::ClothTriangle* t = r.part->GetTriangles();
    EXPECT_EQ(t[0].a, 2);
    EXPECT_EQ(t[0].b, 0);
    EXPECT_EQ(t[0].c, 1);
    EXPECT_EQ(t[0].kind, 0);
    EXPECT_EQ(t[0].flags, 1);
    EXPECT_EQ(t[1].b, 1);
    EXPECT_EQ(t[1].c, 3);
    EXPECT_EQ(t[1].kind, 1);
}

TEST(ClothSolverMesh, CapsulesMakeThePartPoseOnly)
{
    MeshSpec spec;
    spec.AddNode(0, 0, 0, true, -1, -1, 1);
    spec.AddNode(10, 0, 0, true);
    spec.AddNode(0, -10, 0, false, 0, 0, 3);
    spec.AddNode(10, -10, 0, false, 1, 1);
    spec.AddChain({0, 2});
    spec.capsules.resize(2 * qmgl::kClothMeshCapsuleBytes);
    const float second[5] = {1, 2, 3, 4, 5};
    std::memcpy(spec.capsules.data() + qmgl::kClothMeshCapsuleBytes, second, sizeof(second));
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    EXPECT_TRUE(r.part->IsPoseOnly());
    EXPECT_EQ(r.part->GetTriangleCount(), 0u);
    EXPECT_EQ(r.part->GetMeshState()->chainCount, 0u);
    ASSERT_EQ(r.part->GetMeshState()->capsuleCount, 2u);
    EXPECT_FLOAT_EQ(r.part->GetMeshState()->capsules[5 + 4], 5.0f);
}

TEST(ClothSolverMesh, ChainRangesMarkRootMiddleAndTip)
{
    struct Case {
        const char* name;
        float ranges[4];
        uint16_t rootEnd, tipStart, middleStart, middleEnd;
        std::vector<uint32_t> expectedFlags;  // root 1, tip 2, middle 4
    };
    const Case cases[] = {
        {"quarter ranges", {0.22f, 0.22f, 0.45f, 0.55f}, 2, 8, 4, 5, {1, 1, 1, 0, 4, 4, 0, 0, 2, 2}},
        {"no tip range keeps the last node tip", {0.0f, 0.0f, 0.0f, 0.0f}, 0, 9, 0, 0, {5, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        // The build marked nodes 1-2 root with the default ranges first.
        {"out of range fractions are clamped, earlier marks replaced", {-1.0f, 2.0f, 0.0f, 0.0f}, 0, 0, 0, 0, {5, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
        {"NaN fractions count as 0", {NAN, NAN, NAN, NAN}, 0, 9, 0, 0, {5, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
    };
    for (const Case& c : cases) {
        MeshSpec spec = MeshSpec::Column(11, 1);
        std::vector<uint32_t> list;
        for (uint32_t i = 1; i <= 10; ++i)
            list.push_back(i);
        spec.AddChain(list);
        MeshRig r;
        ASSERT_NE(r.Create(spec), nullptr) << c.name;
        r.part->SetChainRanges(c.ranges[0], c.ranges[1], c.ranges[2], c.ranges[3]);
        const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
        ASSERT_EQ(mesh->chainCount, 1u);
        const qmgl::ClothMeshChain& chain = mesh->chains[0];
        EXPECT_EQ(chain.rootStart, 0) << c.name;
        EXPECT_EQ(chain.last, 9) << c.name;
        EXPECT_EQ(chain.rootEnd, c.rootEnd) << c.name;
        EXPECT_EQ(chain.tipStart, c.tipStart) << c.name;
        EXPECT_EQ(chain.middleStart, c.middleStart) << c.name;
        EXPECT_EQ(chain.middleEnd, c.middleEnd) << c.name;
        for (uint32_t j = 0; j < 10; ++j) {
            const uint32_t flags = mesh->nodeRecords[chain.nodes[j]].flags;
            const uint32_t got = ((flags & NodeFlag::kRootRange) != 0 ? 1 : 0) |
                                 ((flags & NodeFlag::kTipRange) != 0 ? 2 : 0) |
                                 ((flags & NodeFlag::kMiddleRange) != 0 ? 4 : 0);
            EXPECT_EQ(got, c.expectedFlags[j]) << c.name << " chain node " << j;
        }
    }
}

TEST(ClothSolverMesh, ChainsCopyTheirNodesAndMeasureTheRootHeight)
{
    MeshSpec spec = MeshSpec::Column(5, 1);
    for (uint32_t i = 0; i < 5; ++i)
        spec.nodes[i].z = static_cast<float>(i);  // rises along z
    spec.AddChain({1, 2, 3, 4}, 0);
    spec.AddChain({0, 1});
    MeshRig r;
    ASSERT_NE(r.Create(spec), nullptr);
    r.part->SetChainRanges(0.5f, 0.25f, 0.0f, 0.0f);
    const qmgl::ClothMeshState* mesh = r.part->GetMeshState();
    ASSERT_EQ(mesh->chainCount, 2u);
    const qmgl::ClothMeshChain& reversed = mesh->chains[0];
    EXPECT_EQ(std::vector<uint32_t>(reversed.nodes, reversed.nodes + 4), (std::vector<uint32_t>{4, 3, 2, 1}));
    EXPECT_EQ(mesh->chains[1].nodes, reversed.nodes + 4);  // stored behind each other
    EXPECT_EQ(reversed.scratch.capacity, 4);
    EXPECT_EQ(reversed.scratch.count, 0);
    // rootEnd 2: nodes 1 and 0 of the chain (mesh nodes 3 and 4) count.
    EXPECT_EQ(reversed.rootEnd, 2);
    EXPECT_FLOAT_EQ(reversed.maxRootHeight, 4.0f);
    EXPECT_EQ(mesh->chains[1].rootEnd, 0);
    EXPECT_FLOAT_EQ(mesh->chains[1].maxRootHeight, 0.0f);  // no node below rootEnd
}

TEST(ClothSolverMesh, VariantsLackingAJointOfTheLinkListAreMasked)
{
    // Variant 1 lacks joints 1 and 3; link list 0 names joints 2 and 3.
    testsupport::G1MWriter writer;
    writer.FileVersion("3300");
    testsupport::G1MSkeletonSpec variant0;
    variant0.ids = {0, 1, 2, 3};
    variant0.joints.resize(4);
    testsupport::G1MSkeletonSpec variant1;
    variant1.ids = {0, -1, 1, -1};
    variant1.joints.resize(2);
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(variant0));
    writer.Chunk("G1MS", "0100", testsupport::G1MSkeletonBody(variant1));
    writer.Chunk("G1MG", "4400", testsupport::G1MJointLinkGeometry({{{0, 2, 3}}, {{0, 0, 2}}}));
    struct Case {
        const char* name;
        int32_t list;
        uint32_t mask;
    };
    const Case cases[] = {{"joint 3 missing from variant 1", 0, 2u}, {"both joints present", 1, 0u}, {"no list", -1, 0u}};
    for (const Case& c : cases) {
        clothtest::GridRig rig(writer.Build());
        ASSERT_NE(rig.model, nullptr);
        MeshSpec spec = MeshSpec::Column(2, 1);
        ClothMeshSource source = spec.Source();
        source.jointLinkList = c.list;
        qmgl::CClothPart* part =
            CClothNuno3Part::CreateFromMesh(rig.set, source, rig.model, &rig.attachment, nullptr, 0, false);
        ASSERT_NE(part, nullptr) << c.name;
        EXPECT_EQ(part->GetVariantMask(), c.mask) << c.name;
        part->ReleaseReference();
    }
}

TEST(ClothSolverMesh, DataWithIndicesOutsideItsArraysIsRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(MeshSpec&);
    };
    const Case cases[] = {
        {"parent past the nodes", [](MeshSpec& m) { m.nodes[1].parent = 3; }},
        {"right link below -1", [](MeshSpec& m) { m.nodes[0].right = -2; }},
        {"distance end past the nodes", [](MeshSpec& m) { m.distance = {{0, 3, 0, {}}}; }},
        {"distance kind code 4", [](MeshSpec& m) { m.distance = {{0, 1, 4, {}}}; }},
        {"bend middle past the nodes", [](MeshSpec& m) { m.bend = {{0, 0, 1, 0, 3, {}}}; }},
        {"weight anchor negative", [](MeshSpec& m) { m.weights = {{1, -1, 1.0f}}; }},
        {"attach node past the nodes", [](MeshSpec& m) { m.pairs = {{3, 0}}; }},
        {"chain node past the nodes", [](MeshSpec& m) { m.AddChain({0, 7}); }},
    };
    for (const Case& c : cases) {
        MeshSpec spec = MeshSpec::Column(3, 1);
        c.spoil(spec);
        MeshRig r;
        EXPECT_EQ(r.Create(spec), nullptr) << c.name;
    }
    MeshSpec spec = MeshSpec::Column(2, 1);
    ClothMeshSource s = spec.Source();
    s.distanceCount = 1;
    s.distance = nullptr;
    EXPECT_FALSE(qmgl::ClothMeshSourceUsable(s)) << "a count without its array";
    s = spec.Source();
    s.nodeCount = qmgl::kClothSolverMaximumNodes + 1;
    EXPECT_FALSE(qmgl::ClothMeshSourceUsable(s)) << "more nodes than 16-bit indices reach";
}

// A stored parameter block whose four chain ranges are the given ones.
std::vector<uint8_t> ChainRangeBlock(float a, float b, float c, float d)
{
    constexpr uint32_t kBlockBytes = 288;      // header and the whole payload
    constexpr size_t kChainRangesAt = 8 + 264;  // after the header
    testsupport::ByteWriter w;
    w.U32(kBlockBytes).U32(0).Fill(kChainRangesAt - 8).F32(a).F32(b).F32(c).F32(d);
    return w.Take();
}

// Values that become integers (depths from the weight distances, node
// indices from the chain ranges) must fit one; a set-up that would convert
// NaN, an infinity or a depth past int32 is refused instead.
TEST(ClothSolverMesh, DataWhoseValuesNoIntegerHoldsIsRefused)
{
    struct Case {
        const char* name;
        void (*spoil)(MeshSpec&);
        bool accepted;
    };
    const Case cases[] = {
        {"finite ranges in a block", [](MeshSpec& m) { m.parameterBlock = ChainRangeBlock(0.3f, 0.3f, 2.0f, -1.0f); },
         true},
        {"NaN chain range", [](MeshSpec& m) { m.parameterBlock = ChainRangeBlock(0.2f, NAN, 0.4f, 0.5f); }, false},
        {"infinite chain range", [](MeshSpec& m) { m.parameterBlock = ChainRangeBlock(0.2f, 0.2f, 0.4f, INFINITY); },
         false},
        {"NaN weight distance", [](MeshSpec& m) { m.weights = {{1, 0, 2.0f}, {2, 0, NAN}}; }, false},
        {"infinite weight distance", [](MeshSpec& m) { m.weights = {{1, 0, INFINITY}}; }, false},
        // The largest distance is too small to divide by: the other is taken as it is.
        {"depth below int32", [](MeshSpec& m) { m.weights = {{1, 0, 1e-6f}, {2, 0, -1e30f}}; }, false},
        {"large finite distances", [](MeshSpec& m) { m.weights = {{1, 0, 3e38f}, {2, 0, -3e38f}}; }, true},
    };
    for (const Case& c : cases) {
        MeshSpec spec = MeshSpec::Column(3, 1);
        spec.AddChain({0, 1, 2});
        c.spoil(spec);
        MeshRig r;
        EXPECT_EQ(r.Create(spec) != nullptr, c.accepted) << c.name;
    }
}

}  // namespace
