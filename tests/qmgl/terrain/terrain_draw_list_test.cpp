#include "qmgl/terrain/terrain_draw_list.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <numbers>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_data_reader.h"
#include "qmgl/terrain/terrain_records.h"
#include "support/recording_allocator.h"
#include "support/collision/terrain_writer.h"
#include "../device/device_test_rig.h"

namespace qmgl {
namespace {

Math::Matrix44 TerrainDrawListIdentity()
{
    Math::Matrix44 m;
    m.r[0].x = m.r[1].y = m.r[2].z = m.r[3].w = 1.0f;
    return m;
}

// A list of `capacity` entries set up for a camera at `eye` looking along
// `forward`, with root distance T.
struct ListRig {
    testsupport::RecordingAllocator allocator;
    CTerrainDrawList* list = nullptr;
    S_TERRAIN_NODE node{};
    S_TERRAIN_PATCH patch{};

    explicit ListRig(uint32_t capacity) { list = CTerrainDrawList::Create(capacity, &allocator); }
    ~ListRig()
    {
        if (list != nullptr)
            list->ReleaseReference();
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    void Look(Math::Vector4 eye, Math::Vector4 forward, float rootDistance,
              const Math::Matrix44& world = TerrainDrawListIdentity())
    {
        S_TERRAIN_VIEW view;
        view.eye = eye;
        list->SetupView(view, world, forward, rootDistance);
    }
};

float PlaneAt(const Math::Vector4& p, float x, float z)
{
    return p.x * x + p.z * z + p.w;
}

TEST(TerrainLod, DistancesFollowTheFieldOfViewAndTheTreeHeight)
{
    const float fov = static_cast<float>(std::numbers::pi / 3.0);  // 60 degrees
    const float scale = TerrainLodScale(kTerrainDefaultMorphRatio, 1.0f, fov);
    EXPECT_NEAR(scale, 1.1547f, 1e-4f);
    const float root = TerrainRootLodDistance(5, 32.0f, scale, fov);
    EXPECT_NEAR(root, 384.0f, 1e-3f);
    EXPECT_NEAR(TerrainBaseLodDistance(32.0f, scale, fov), 24.0f, 1e-4f);
    EXPECT_EQ(TerrainRootLodDistance(5, 32.0f, 0.0f, fov), FLT_MAX);
    EXPECT_EQ(TerrainBaseLodDistance(32.0f, -1.0f, fov), FLT_MAX);

    // The same through a loaded terrain of five levels.
    devicetest::DeviceRig rig;
    testsupport::TerrainFileSpec spec = testsupport::SampleTerrainSpec();
    spec.levelCount = 5;
    spec.lodBaseSize = 32.0f;
    spec.lodDivisor = 1.0f;
    const std::vector<uint8_t> bytes = testsupport::WriteTerrainFile(spec);
    CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTerrainData* terrain = LoadTerrainData(&stream, rig.device, &rig.allocator, nullptr, nullptr);
    ASSERT_NE(terrain, nullptr);
    CTerrainDrawList* list = CTerrainDrawList::Create(terrain->GetLeafCount(), &rig.allocator);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Capacity(), 3u);
    EXPECT_NEAR(terrain->GetRootLodDistance(terrain->GetLodScale(*list, fov), fov), 384.0f, 1e-3f);
    EXPECT_NEAR(terrain->GetFinestLodDistance(*list, fov), 24.0f, 1e-4f);
    list->ReleaseReference();
    terrain->ReleaseReference();
}

TEST(TerrainDrawList, MorphZonesAtRootDistanceOneHundred)
{
    ListRig rig(4);
    ASSERT_NE(rig.list, nullptr);
    rig.Look({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 100.0f);
    struct Case {
        float nearDistance, farDistance;
        uint32_t zone;
    };
    const Case cases[] = {{120.0f, 130.0f, 3}, {70.0f, 80.0f, 1}, {90.0f, 95.0f, 2}};
    for (const Case& c : cases)
        ASSERT_TRUE(rig.list->Push(&rig.node, &rig.patch, c.nearDistance, c.farDistance));
    for (uint32_t i = 0; i < 3; ++i) {
        Math::Vector4 plane;
        EXPECT_EQ(rig.list->GetMorphPlane(&plane, i, 1), cases[i].zone) << i;
        // Level 1: band end d = 100, morph start e = 50 + 50 * 2/3.
        EXPECT_NEAR(PlaneAt(plane, 0.0f, 100.0f), 1.0f, 1e-5f);
        EXPECT_NEAR(PlaneAt(plane, 0.0f, 83.333336f), 0.0f, 1e-5f);
    }
    Math::Vector4 range;
    rig.list->GetRangePlane(&range, 10.0f, 30.0f);
    EXPECT_NEAR(PlaneAt(range, 0.0f, 10.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(PlaneAt(range, 0.0f, 30.0f), 1.0f, 1e-6f);
    rig.list->GetMorphPlaneForRange(&range, 0.0f, 30.0f);
    EXPECT_NEAR(PlaneAt(range, 0.0f, 20.0f), 0.0f, 1e-5f);
    EXPECT_NEAR(PlaneAt(range, 0.0f, 30.0f), 1.0f, 1e-5f);
    rig.list->SetMorphRatio(1.0f);  // no band left: a flat plane
    rig.list->GetMorphPlaneForRange(&range, 0.0f, 30.0f);
    EXPECT_EQ(range.x, 0.0f);
    EXPECT_EQ(range.w, 0.0f);
    rig.list->SetMorphRatio(-3.0f);
    EXPECT_EQ(rig.list->MorphRatio(), 0.0f);
    rig.list->SetMorphRatio(7.0f);
    EXPECT_EQ(rig.list->MorphRatio(), 1.0f);
}

TEST(TerrainDrawList, AFullListKeepsItsFirstEntries)
{
    ListRig rig(4);
    ASSERT_NE(rig.list, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(rig.list->Push(&rig.node, &rig.patch, float(i), float(i)));
    EXPECT_FALSE(rig.list->Push(&rig.node, &rig.patch, 9.0f, 9.0f));
    EXPECT_FALSE(rig.list->PushWithoutPatch(&rig.node, 9.0f, 9.0f));
    EXPECT_EQ(rig.list->Count(), 4u);
    EXPECT_EQ(rig.list->Entry(3).nearDistance, 3.0f);
    rig.list->Clear();
    EXPECT_FALSE(rig.list->Push(nullptr, &rig.patch, 0.0f, 0.0f));
    EXPECT_FALSE(rig.list->Push(&rig.node, nullptr, 0.0f, 0.0f));
    EXPECT_TRUE(rig.list->PushWithoutPatch(&rig.node, 0.0f, 0.0f));
    EXPECT_EQ(rig.list->Entry(0).patch, nullptr);
}

TEST(TerrainDrawList, ViewPlaneAndQuadrantOrderFollowTheHorizontalDirection)
{
    ListRig rig(1);
    ASSERT_NE(rig.list, nullptr);
    struct Case {
        Math::Vector4 forward;
        uint32_t row;
    };
    const Case cases[] = {{{1, 0, 1, 0}, 0}, {{-1, 0, 1, 0}, 1}, {{1, 0, -1, 0}, 2},
                          {{-1, 0, -1, 0}, 3}, {{0, -1, 0, 0}, 0}};
    for (const Case& c : cases) {
        rig.Look({0.0f, 5.0f, 0.0f, 1.0f}, c.forward, 1.0f);
        EXPECT_EQ(rig.list->QuadrantRow(), c.row);
    }
    // Straight down: every node is at depth 0, so T > 0 subdivides all.
    const Math::Vector4& flat = rig.list->DirectionPlane();
    EXPECT_EQ(flat.x, 0.0f);
    EXPECT_EQ(flat.z, 0.0f);
    EXPECT_EQ(flat.w, 0.0f);
    const float centre[4] = {30.0f, 0.0f, 40.0f, 1.0f};
    const float half[3] = {8.0f, 8.0f, 8.0f};
    float nearDistance = 1.0f, farDistance = 1.0f;
    rig.list->NodeDistances(centre, half, &nearDistance, &farDistance);
    EXPECT_EQ(nearDistance, 0.0f);
    EXPECT_EQ(farDistance, 0.0f);

    // Looking along z from z = 10: a box at z = 40 of half size 8 spans 22..38.
    rig.Look({0.0f, 5.0f, 10.0f, 1.0f}, {0.0f, -0.5f, 2.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(rig.list->WorldIsIdentity());
    rig.list->NodeDistances(centre, half, &nearDistance, &farDistance);
    EXPECT_FLOAT_EQ(nearDistance, 22.0f);
    EXPECT_FLOAT_EQ(farDistance, 38.0f);
    // A terrain moved by 5 along z sees the eye at z = 5 in its own space.
    Math::Matrix44 moved = TerrainDrawListIdentity();
    moved.r[3].z = 5.0f;
    rig.Look({0.0f, 5.0f, 10.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f, moved);
    EXPECT_FALSE(rig.list->WorldIsIdentity());
    EXPECT_FLOAT_EQ(rig.list->DirectionPlane().w, -5.0f);
}

}  // namespace
}  // namespace qmgl
