// The zone manager's scene life: set up, it runs a change through the
// game's surroundings; torn down in the middle of a change, it gives the
// loading pause back, stops, and lets go of the world and its walls.
#include <gtest/gtest.h>

#include "system/pause_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/environment/zone/zone_scene.h"
#include "layout/common/layout_common_loading.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "zone_singletons.h"
#include "support/recording_allocator.h"

namespace {

using Game::ZoneManager;

TEST(ZoneSceneTest, AChangeRunsThroughTheGameAndTeardownStopsIt)
{
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    const int32_t references = world->GetReferenceCount();
    Layout::LayoutCommonLoading screen;
    Layout::SetCommonLoading(&screen);

    Game::SetUpSceneZones(world);
    ZoneManager* zones = ZoneManager::GetInstance();
    EXPECT_EQ(zones->GetState(), ZoneManager::kIdle);
    EXPECT_EQ(world->GetReferenceCount(), references + 1);
    zones->RequestZone(32);  // row 32: zone 15 behind the loading screen
    zones->RequestZone(33);  // refused: a change is queued
    zones->Update();
    EXPECT_EQ(zones->GetState(), ZoneManager::kResume) << "waiting for the screen to leave";
    EXPECT_TRUE(zones->IsPaused());
    ASSERT_NE(zones->GetWall(0).object, nullptr) << "zone 15's walls are up";
    EXPECT_EQ(zones->GetWall(0).object->world, world);

    Game::TearDownSceneZones();
    EXPECT_EQ(zones->GetState(), ZoneManager::kNone);
    EXPECT_FALSE(zones->IsPaused());
    Game::PauseManager::GetInstance()->Update();
    EXPECT_EQ(Game::PauseManager::GetInstance()->IsPaused(1), 0) << "the pause went back";
    EXPECT_EQ(zones->GetWall(0).object, nullptr);
    EXPECT_EQ(world->GetReferenceCount(), references);

    testsupport::DropZoneSingletons();
    world->Clear();
    world->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(arena.LiveCount(), 0);
}

}  // namespace
