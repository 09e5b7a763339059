#include "qmgl/terrain/terrain_cull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "support/collision/terrain_writer.h"
#include "../device/device_test_rig.h"

namespace qmgl {
namespace {

Math::Matrix44 Identity()
{
    Math::Matrix44 m;
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

// A full quadtree of three levels over [-64, 64] x [-64, 64] in breadth-first
// order; every node has a patch, so the LOD may stop at any level.
testsupport::TerrainFileSpec QuadTerrain()
{
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.nodes.clear();
    spec.patches.clear();
    struct Square {
        float x, z, half;
        uint32_t level;
    };
    std::vector<Square> squares = {{0.0f, 0.0f, 64.0f, 0}};
    for (size_t i = 0; i < squares.size(); ++i) {
        const Square s = squares[i];
        testsupport::TerrainNodeSpec node;
        node.centre[0] = s.x;
        node.centre[2] = s.z;
        node.halfExtents[0] = node.halfExtents[2] = s.half;
        node.halfExtents[1] = 4.0f;
        node.patch = static_cast<int32_t>(i);
        if (s.level < 2) {
            node.flags = 1;
            const float q = s.half * 0.5f;
            const float dx[4] = {-q, q, -q, q};
            const float dz[4] = {-q, -q, q, q};
            for (int k = 0; k < 4; ++k) {
                node.children[k] = static_cast<int32_t>(squares.size());
                squares.push_back({s.x + dx[k], s.z + dz[k], q, s.level + 1});
            }
        }
        spec.nodes.push_back(node);
        testsupport::TerrainPatchSpec patch;
        patch.level = static_cast<uint8_t>(s.level);
        spec.patches.push_back(patch);
    }
    spec.levelCount = 3;
    spec.lodBaseSize = 16.0f;
    return spec;
}

// The view of a camera at `eye` turned by `yaw` about Y from looking along +z.
S_TERRAIN_VIEW TerrainCullCamera(Math::Vector4 eye, float yaw)
{
    S_TERRAIN_VIEW view;
    view.eye = eye;
    // World to view: move the eye to the origin, then turn so that the
    // viewing direction becomes -z.
    Math::Matrix44 translate = Identity();
    translate.r[3] = {-eye.x, -eye.y, -eye.z, 1.0f};
    Math::Matrix44 flip = Identity();
    flip.r[0].x = -1.0f;
    flip.r[2].z = -1.0f;
    view.view = Math::MatrixMultiply(Math::MatrixMultiply(translate, Math::MatrixRotationY(-yaw)), flip);
    view.nearDistance = 0.5f;
    view.farDistance = 300.0f;
    view.fov = static_cast<float>(std::numbers::pi / 3.0);
    view.aspect = 16.0f / 9.0f;
    return view;
}

// Every node of the table checked on its own: selected when no ancestor
// was drawn or outside, it is inside, and the threshold of its depth does
// not send it further down.
std::vector<const S_TERRAIN_NODE*> BruteForce(const CTerrainData& terrain,
                                              const CTerrainDrawList& list,
                                              const CTerrainFrustum& frustum, float rootDistance)
{
    std::vector<const S_TERRAIN_NODE*> chosen;
    std::vector<std::pair<const S_TERRAIN_NODE*, float>> open = {{terrain.Root(), rootDistance}};
    while (!open.empty()) {
        auto [node, threshold] = open.back();
        open.pop_back();
        if ((!node->IsInner() && !node->HasPatch()) ||
            frustum.IsOutside(node->centre, node->halfExtents))
            continue;
        float nearDistance = 0.0f, farDistance = 0.0f;
        list.NodeDistances(node->centre, node->halfExtents, &nearDistance, &farDistance);
        if (!node->HasPatch() || (node->IsInner() && threshold > nearDistance)) {
            for (uint32_t k = 0; k < 4; ++k)
                if (node->Child(k) != nullptr)
                    open.push_back({node->Child(k), threshold * 0.5f});
            continue;
        }
        chosen.push_back(node);
    }
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

struct CullRig {
    devicetest::DeviceRig device;
    CTerrainData* terrain = nullptr;
    CTerrainDrawList* list = nullptr;

    CullRig()
    {
        const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(QuadTerrain());
        CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        terrain = LoadTerrainData(&stream, device.device, &device.allocator, nullptr, nullptr);
        if (terrain != nullptr)
            list = CTerrainDrawList::Create(terrain->GetLeafCount(), &device.allocator);
    }
    ~CullRig()
    {
        if (list != nullptr)
            list->ReleaseReference();
        if (terrain != nullptr)
            terrain->ReleaseReference();
    }
};

TEST(TerrainCull, SelectionEqualsABruteForceWalkOfEveryNode)
{
    CullRig rig;
    ASSERT_NE(rig.terrain, nullptr);
    ASSERT_NE(rig.list, nullptr);
    EXPECT_EQ(rig.list->Capacity(), 16u);
    uint32_t nonEmpty = 0, mixedLevels = 0;
    for (int c = 0; c < 24; ++c) {
        const float yaw = static_cast<float>(c) * 0.55f;
        const Math::Vector4 eye{std::sin(c * 1.7f) * 80.0f, 6.0f + c, std::cos(c * 0.9f) * 80.0f, 1.0f};
        const S_TERRAIN_VIEW view = TerrainCullCamera(eye, yaw);
        const float scale = rig.terrain->GetLodScale(*rig.list, view.fov) * (0.5f + 0.1f * (c % 8));
        ASSERT_TRUE(rig.terrain->Cull(rig.list, view, Identity(), scale));
        CTerrainFrustum frustum;
        frustum.Build(view, Identity());
        std::vector<const S_TERRAIN_NODE*> selected;
        uint32_t levels = 0;
        for (uint32_t i = 0; i < rig.list->Count(); ++i) {
            selected.push_back(rig.list->Entry(i).node);
            levels |= 1u << rig.list->Entry(i).patch->level;
        }
        std::sort(selected.begin(), selected.end());
        EXPECT_EQ(selected, BruteForce(*rig.terrain, *rig.list, frustum, rig.list->RootDistance()))
            << "camera " << c;
        nonEmpty += selected.empty() ? 0 : 1;
        mixedLevels += std::popcount(levels) > 1 ? 1 : 0;
    }
    // The cameras must exercise the selection, not only empty views.
    EXPECT_GT(nonEmpty, 12u);
    EXPECT_GT(mixedLevels, 0u);
}

TEST(TerrainCull, FrustumKeepsWhatIsInFrontAndRefusesWhatIsBehind)
{
    const S_TERRAIN_VIEW view = TerrainCullCamera({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    CTerrainFrustum frustum;
    frustum.Build(view, Identity());
    const float half[3] = {1.0f, 1.0f, 1.0f};
    const float ahead[4] = {0.0f, 0.0f, 50.0f, 1.0f};
    const float behind[4] = {0.0f, 0.0f, -50.0f, 1.0f};
    const float beyond[4] = {0.0f, 0.0f, 400.0f, 1.0f};
    const float aside[4] = {200.0f, 0.0f, 50.0f, 1.0f};
    EXPECT_FALSE(frustum.IsOutside(ahead, half));
    EXPECT_TRUE(frustum.IsOutside(behind, half));
    EXPECT_TRUE(frustum.IsOutside(beyond, half));
    EXPECT_TRUE(frustum.IsOutside(aside, half));
    // The same box seen through a terrain moved 100 along z lies behind the
    // far plane.
    Math::Matrix44 moved = Identity();
    moved.r[3].z = 290.0f;
    frustum.Build(view, moved);
    EXPECT_TRUE(frustum.IsOutside(ahead, half));
}

TEST(TerrainCull, StraightDownSubdividesToTheLeavesAndTheLargestScaleDrawsTheRoot)
{
    CullRig rig;
    ASSERT_NE(rig.terrain, nullptr);
    S_TERRAIN_VIEW view = TerrainCullCamera({0.0f, 200.0f, 0.0f, 1.0f}, 0.0f);
    // Looking down -y: view z is world y.
    view.view = Identity();
    view.view.r[1] = {0.0f, 0.0f, 1.0f, 0.0f};
    view.view.r[2] = {0.0f, -1.0f, 0.0f, 0.0f};
    view.view.r[3] = {0.0f, 0.0f, -200.0f, 1.0f};
    view.fov = 2.0f;
    ASSERT_TRUE(rig.terrain->Cull(rig.list, view, Identity(), 1.0f));
    EXPECT_EQ(rig.list->Count(), 16u);
    for (uint32_t i = 0; i < rig.list->Count(); ++i)
        EXPECT_EQ(rig.list->Entry(i).patch->level, 2u);
    ASSERT_TRUE(rig.terrain->Cull(rig.list, view, Identity(), FLT_MAX));
    ASSERT_EQ(rig.list->Count(), 1u);
    EXPECT_EQ(rig.list->Entry(0).node, rig.terrain->Root());
    EXPECT_FALSE(rig.terrain->Cull(nullptr, view, Identity(), 1.0f));
}

// Cascade i sees the boxes that reach into the band of x from -64 + 24i to
// -24 + 24i (identity world: row 3 is the centre, |row 0 x| the half width).
struct BandContext final : ITerrainVisibilityContext {
    uint32_t TestBox(const Math::Matrix44& box) override
    {
        ++tests;
        uint32_t mask = 0;
        for (uint32_t i = 0; i < 8; ++i)
            if (Overlaps(box, i))
                mask |= 1u << i;
        return mask & allowed;
    }
    void Accept(const Math::Matrix44& box) override { accepted.push_back(box); }
    static bool Overlaps(const Math::Matrix44& box, uint32_t band)
    {
        const float low = -64.0f + 24.0f * static_cast<float>(band);
        const float half = std::fabs(box.r[0].x);
        return box.r[3].x + half > low && box.r[3].x - half < low + 40.0f;
    }
    uint32_t allowed = 0xFFFFFFFFu;
    uint32_t tests = 0;
    std::vector<Math::Matrix44> accepted;
};

// Every leaf with a patch whose box reaches into the band, from a walk of
// the whole tree (leaves are shorter than inner nodes in the table).
std::vector<const S_TERRAIN_NODE*> LeavesInBand(const CTerrainData& terrain, uint32_t band)
{
    std::vector<const S_TERRAIN_NODE*> leaves;
    std::vector<const S_TERRAIN_NODE*> open = {terrain.Root()};
    while (!open.empty()) {
        const S_TERRAIN_NODE* node = open.back();
        open.pop_back();
        for (uint32_t k = 0; k < 4; ++k)
            if (node->Child(k) != nullptr)
                open.push_back(node->Child(k));
        if (node->IsInner() || !node->HasPatch())
            continue;
        Math::Matrix44 box;
        CTerrainData::BuildNodeBox(&box, *node, node->halfExtents, Identity());
        if (BandContext::Overlaps(box, band))
            leaves.push_back(node);
    }
    std::sort(leaves.begin(), leaves.end());
    return leaves;
}

std::vector<const S_TERRAIN_NODE*> Nodes(const CTerrainDrawList& list)
{
    std::vector<const S_TERRAIN_NODE*> nodes;
    for (uint32_t i = 0; i < list.Count(); ++i)
        nodes.push_back(list.Entry(i).node);
    std::sort(nodes.begin(), nodes.end());
    return nodes;
}

TEST(TerrainCasterCull, CastersAreTheLeavesTheContextSeesWithTheMainViewsDepths)
{
    CullRig rig;
    ASSERT_NE(rig.terrain, nullptr);
    CTerrainDrawList* casters = CTerrainDrawList::Create(rig.terrain->GetLeafCount(), &rig.device.allocator);
    ASSERT_NE(casters, nullptr);
    const S_TERRAIN_VIEW view = TerrainCullCamera({-30.0f, 20.0f, -90.0f, 1.0f}, 0.4f);
    const float scale = rig.terrain->GetLodScale(*rig.list, view.fov);
    ASSERT_TRUE(rig.terrain->Cull(rig.list, view, Identity(), scale));
    BandContext context;
    context.allowed = 1u << 1;  // the band from -40 to 0
    ASSERT_TRUE(rig.terrain->CullShadowCasters(*rig.list, casters, &context, scale));
    // The LOD threshold is not consulted: only leaves, whatever the distance.
    EXPECT_EQ(Nodes(*casters), LeavesInBand(*rig.terrain, 1));
    EXPECT_EQ(casters->Count(), 8u);
    EXPECT_EQ(casters->QuadrantRow(), rig.list->QuadrantRow());
    EXPECT_EQ(casters->RootDistance(), rig.list->RootDistance());
    // Depths come from the main view's plane; each taken leaf is accepted
    // with the box BuildEntryBoxes gives for its entry.
    std::vector<Math::Matrix44> boxes(casters->Count());
    ASSERT_EQ(casters->BuildEntryBoxes(boxes.data(), casters->Count()), casters->Count());
    ASSERT_EQ(context.accepted.size(), casters->Count());
    for (uint32_t i = 0; i < casters->Count(); ++i) {
        const S_TERRAIN_DRAW_ENTRY& entry = casters->Entry(i);
        float nearDistance = 0.0f, farDistance = 0.0f;
        rig.list->NodeDistances(entry.node->centre, entry.node->halfExtents, &nearDistance, &farDistance);
        EXPECT_EQ(entry.nearDistance, nearDistance) << "entry " << i;
        EXPECT_EQ(entry.farDistance, farDistance) << "entry " << i;
        EXPECT_EQ(std::memcmp(&boxes[i], &context.accepted[i], sizeof(Math::Matrix44)), 0) << "entry " << i;
    }
    // Nothing seen: nothing taken, and the root is the only box asked about.
    context.allowed = 0;
    context.tests = 0;
    ASSERT_TRUE(rig.terrain->CullShadowCasters(*rig.list, casters, &context, scale));
    EXPECT_EQ(casters->Count(), 0u);
    EXPECT_EQ(context.tests, 1u);
    EXPECT_FALSE(rig.terrain->CullShadowCasters(*rig.list, nullptr, &context, scale));
    casters->ReleaseReference();
}

TEST(TerrainCasterCull, MultiListCullFillsOneListPerCascadeAndStopsAtSixOrANullList)
{
    CullRig rig;
    ASSERT_NE(rig.terrain, nullptr);
    const S_TERRAIN_VIEW view = TerrainCullCamera({0.0f, 40.0f, -120.0f, 1.0f}, 0.0f);
    const float scale = rig.terrain->GetLodScale(*rig.list, view.fov);
    ASSERT_TRUE(rig.terrain->Cull(rig.list, view, Identity(), scale));
    std::vector<CTerrainDrawList*> lists;
    for (int i = 0; i < 8; ++i) {
        lists.push_back(CTerrainDrawList::Create(16, &rig.device.allocator));
        ASSERT_NE(lists.back(), nullptr);
        // A marker entry shows which lists the cull left alone.
        lists.back()->PushWithoutPatch(rig.terrain->Root(), 0.0f, 0.0f);
    }
    BandContext context;
    EXPECT_EQ(rig.terrain->CullShadowCastersMulti(*rig.list, lists.data(), 8, &context, scale), 6u);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Nodes(*lists[i]), LeavesInBand(*rig.terrain, i)) << "cascade " << i;
    for (uint32_t i = 6; i < 8; ++i)
        EXPECT_EQ(lists[i]->Count(), 1u) << "list " << i;

    CTerrainDrawList* withGap[4] = {lists[6], lists[7], nullptr, lists[0]};
    lists[0]->PushWithoutPatch(rig.terrain->Root(), 0.0f, 0.0f);
    const uint32_t before = lists[0]->Count();
    EXPECT_EQ(rig.terrain->CullShadowCastersMulti(*rig.list, withGap, 4, &context, scale), 2u);
    EXPECT_EQ(Nodes(*lists[6]), LeavesInBand(*rig.terrain, 0));
    EXPECT_EQ(Nodes(*lists[7]), LeavesInBand(*rig.terrain, 1));
    EXPECT_EQ(lists[0]->Count(), before);

    // Outside a multi-list cull the cascade bits no longer filter.
    context.allowed = 1u << 5;
    ASSERT_TRUE(rig.terrain->CullShadowCasters(*rig.list, lists[1], &context, scale));
    EXPECT_EQ(Nodes(*lists[1]), LeavesInBand(*rig.terrain, 5));
    for (CTerrainDrawList* list : lists)
        list->ReleaseReference();
}

TEST(TerrainCasterCull, NodeBoxScalesTheWorldRowsAndMovesTheCentre)
{
    S_TERRAIN_NODE node{};
    node.centre[0] = 1.0f;
    node.centre[1] = 2.0f;
    node.centre[2] = 3.0f;
    node.centre[3] = 1.0f;
    const float half[3] = {2.0f, 3.0f, 4.0f};
    Math::Matrix44 world = Math::MatrixRotationY(0.5f);
    world.r[3] = {10.0f, 20.0f, 30.0f, 1.0f};
    Math::Matrix44 box;
    CTerrainData::BuildNodeBox(&box, node, half, world);
    for (int row = 0; row < 3; ++row) {
        EXPECT_FLOAT_EQ(box.r[row].x, world.r[row].x * half[row]) << "row " << row;
        EXPECT_FLOAT_EQ(box.r[row].y, world.r[row].y * half[row]) << "row " << row;
        EXPECT_FLOAT_EQ(box.r[row].z, world.r[row].z * half[row]) << "row " << row;
    }
    // Row vectors: the centre is centre.x * row 0 + centre.y * row 1 + ...
    EXPECT_NEAR(box.r[3].x, 1.0f * world.r[0].x + 3.0f * world.r[2].x + 10.0f, 1e-5f);
    EXPECT_NEAR(box.r[3].y, 22.0f, 1e-5f);
    EXPECT_NEAR(box.r[3].z, 1.0f * world.r[0].z + 3.0f * world.r[2].z + 30.0f, 1e-5f);
    EXPECT_NEAR(box.r[3].w, 1.0f, 1e-6f);
}

}  // namespace
}  // namespace qmgl
