#include "qmgl/terrain/terrain_cull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "qmgl/core/file/byte_array_input_stream.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "support/terrain_writer.h"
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
S_TERRAIN_VIEW Camera(Math::Vector4 eye, float yaw)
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
        const S_TERRAIN_VIEW view = Camera(eye, yaw);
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
    const S_TERRAIN_VIEW view = Camera({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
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
    S_TERRAIN_VIEW view = Camera({0.0f, 200.0f, 0.0f, 1.0f}, 0.0f);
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

}  // namespace
}  // namespace qmgl
