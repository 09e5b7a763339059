// A stage's terrain in the frame record: the stage's draw target queues
// its terrain resource on the frame, the frame's start culls it for the
// main camera into the resource's main list (its leaves sizing the frame's
// scratch stack), and a light's caster test decides which leaves go into
// the caster list.
#include "game/stage/model/stage_terrain_item.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/stage/content_stage.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/terrain/terrain_data.h"
#include "qmgl/terrain/terrain_draw_list.h"
#include "support/app/game_system_services_scope.h"
#include "support/arena_scope.h"
#include "support/collision/terrain_writer.h"
#include "support/device/counting_model_device.h"
#include "support/file/file_image.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/terrain_data_resource.h"

namespace {

struct TerrainItemRig {
    TerrainItemRig() : resource("RES:/stage/a.trd", &allocator)
    {
        testsupport::ItemPackageSpec spec;
        spec.items.push_back(testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec()));
        testsupport::GiveImage(&resource, &images, testsupport::BuildItemPackage(spec).bytes);
        resource.Build(device.device);
    }
    // The frame's main camera above the sample terrain, looking at it.
    static void LookAtTerrain(Graphics::RenderFrame& frame)
    {
        frame.mainCamera.SetEye(Math::Vector4{1.0f, 30.0f, -60.0f, 1.0f});
        frame.mainCamera.SetTarget(Math::Vector4{1.0f, 0.0f, 0.0f, 1.0f});
        frame.mainCamera.Update(true, true);
    }

    testsupport::GameSystemServicesScope services;
    testsupport::ArenaScope arenas;
    testsupport::CountingModelDevice device;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    System::TerrainDataResource resource;
};

uint32_t SeeEveryBox(qmgl::CShadowMapper*, const Math::Matrix44&)
{
    return 1;
}
uint32_t SeeNoBox(qmgl::CShadowMapper*, const Math::Matrix44&)
{
    return 0;
}

TEST(StageTerrainItem, TheFramesStartCullsTheQueuedTerrainAndALightsTestPicksItsCasters)
{
    TerrainItemRig rig;
    const qmgl::CTerrainData* terrain = rig.resource.GetTerrain();
    ASSERT_NE(terrain, nullptr);
    const qmgl::CTerrainDrawList* main = rig.resource.GetDrawState(0);
    const qmgl::CTerrainDrawList* casters = rig.resource.GetDrawState(1);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(casters, nullptr);
    ASSERT_GT(terrain->GetLeafCount(), 0u);

    Graphics::RenderFrame bare;
    TerrainItemRig::LookAtTerrain(bare);
    bare.BeginFrame(nullptr);

    Graphics::RenderFrame frame;
    ASSERT_TRUE(frame.HasMemoryBlock());
    TerrainItemRig::LookAtTerrain(frame);
    Stage::FrameStageDrawTarget target(frame);
    target.AppendTerrain(&rig.resource);
    ASSERT_EQ(frame.terrainQueue.size(), 1u);
    Graphics::FrameTerrainItem* item = frame.terrainQueue[0];
    EXPECT_EQ(item->GetPieceCount(), terrain->GetLeafCount());
    EXPECT_EQ(item->GetShadowCasterCount(), terrain->GetLeafCount());
    EXPECT_EQ(main->Count(), 0u);

    frame.BeginFrame(nullptr);
    EXPECT_GT(main->Count(), 0u) << "culled for the main camera";
    EXPECT_GT(frame.GetScratchCapacity(), bare.GetScratchCapacity()) << "the leaves size the scratch stack";
    EXPECT_EQ(item->IsVisible(), terrain->WantsScreenBuffer() && rig.resource.GetScreenTarget() != nullptr);
    EXPECT_EQ(item->GetColourTarget(), rig.resource.GetScreenTarget());

    struct Case {
        const char* what;
        qmgl::ShadowObjectTest test;
        bool any;
    };
    const Case cases[] = {
        {"a light that sees every box", &SeeEveryBox, true},
        {"a light that sees none", &SeeNoBox, false},
        {"no test", nullptr, false},
    };
    for (const Case& c : cases) {
        item->PrepareShadow(rig.resource.GetShadowMapper(), c.test);
        EXPECT_EQ(casters->Count() > 0, c.any) << c.what;
        EXPECT_LE(casters->Count(), terrain->GetLeafCount()) << c.what;
    }
    // A record reset lets the item go with the record's memory.
    frame.Reset();
    EXPECT_TRUE(frame.terrainQueue.empty());
}

// A terrain resource that has not been set up queues an item that draws
// nothing and culls nothing.
TEST(StageTerrainItem, AResourceNotSetUpDrawsNothing)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    System::TerrainDataResource resource("RES:/stage/a.trd", &allocator);
    Graphics::RenderFrame frame;
    Stage::FrameStageDrawTarget target(frame);
    target.AppendTerrain(&resource);
    target.AppendTerrain(nullptr);
    ASSERT_EQ(frame.terrainQueue.size(), 1u) << "no resource, no item";
    Graphics::FrameTerrainItem* item = frame.terrainQueue[0];
    EXPECT_EQ(item->GetPieceCount(), 0u);
    EXPECT_FALSE(item->IsVisible());
    frame.BeginFrame(nullptr);
    item->PrepareShadow(nullptr, &SeeEveryBox);
    item->DrawShadow(nullptr);
    item->DrawGBuffer(nullptr);
    item->Draw(nullptr, &frame);
}

}  // namespace
