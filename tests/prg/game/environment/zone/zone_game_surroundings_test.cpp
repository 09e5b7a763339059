// The zone manager through the game's surroundings: the loading screen shows
// at the start of a change and the resume waits until it has left; the
// loading pause and the stage areas' switch come back in each change; with
// no loading screen installed nothing shows and nothing waits; the subtitle
// starts over and the inventory map opens on the new zone; a table request
// has the guide map's layouts loaded and the next release lets them go. With banks:
// the zone's load set goes into the zone bank and is waited for, the stage
// to stand on into the stage bank, enabled once loaded, and the next change
// lets the zone bank's slot go; the zone's stage-area data joins the
// stage-area manager with the zone and leaves with it. Placing stands the
// player's character at the request's place; zone 15's walls join the
// game-stage manager's push group.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "system/pause_manager.h"
#include "system/singleton_ptr.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "character/character_manager.h"
#include "game/environment/zone/zone_game_surroundings.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/route_search_resource.h"
#include "game/story/story_manager.h"
#include "layout/layout_manager.h"
#include "layout/map/guide_map_ctrl.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/common/layout_common_loading.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/map/sub_screen_map_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/scoped_event_handler.h"
#include "sound/sound_layout_manager.h"
#include "sound/sound_layout_resource.h"
#include "zone_singletons.h"
#include "support/arena_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/recording_allocator.h"
#include "support/game/route_image_writer.h"
#include "system/bank/bank_kinds.h"
#include "system/loadset/load_set_slots.h"
#include "system/stage_area_data.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_manager.h"

namespace {

using Game::ZoneManager;
using Layout::LayoutCommonLoading;

class ZoneGameSurroundingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zones.SetSurroundings(&m_surroundings);
        m_zones.Reset();
        m_pause = Game::PauseManager::GetInstance();
    }
    void TearDown() override { testsupport::DropZoneSingletons(); }

    // The loading pause as the game reads it after this step's pause update.
    bool LoadingPaused()
    {
        m_pause->Update();
        return m_pause->IsPaused(Game::ZoneGameSurroundings::kLoadingPauseKind) != 0;
    }

    Game::ZoneGameSurroundings m_surroundings;
    ZoneManager m_zones;
    Game::PauseManager* m_pause = nullptr;
};

TEST_F(ZoneGameSurroundingsTest, TheResumeWaitsUntilTheLoadingScreenHasLeft)
{
    LayoutCommonLoading screen;
    Layout::SetCommonLoading(&screen);
    Game::StageAreaManager* areas = Game::StageAreaManager::GetInstance();

    m_zones.RequestZone(3);  // row 3 shows the loading screen and places the player
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kResume);
    EXPECT_EQ(screen.GetState(), LayoutCommonLoading::kLeaving) << "shown, then asked to leave";
    EXPECT_TRUE(screen.IsSetUp());
    EXPECT_TRUE(LoadingPaused());
    EXPECT_FALSE(areas->IsEnabled());

    m_zones.Update();  // the screen is still leaving
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kResume);
    EXPECT_TRUE(LoadingPaused());

    screen.Update();
    ASSERT_TRUE(screen.IsHidden());
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_FALSE(LoadingPaused()) << "the pause count is back where it started";
    EXPECT_TRUE(areas->IsEnabled());
    EXPECT_EQ(m_zones.GetCurrentZone(), 1);
}

TEST_F(ZoneGameSurroundingsTest, ARequestWithoutTheScreenNeitherShowsNorWaits)
{
    LayoutCommonLoading screen;
    Layout::SetCommonLoading(&screen);
    m_zones.RequestZoneChange(12, 0);  // explicit requests show no loading screen
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_TRUE(screen.IsHidden());
    EXPECT_FALSE(screen.IsSetUp());
    EXPECT_FALSE(LoadingPaused());
    EXPECT_EQ(m_zones.GetCurrentZone(), 12);
}

TEST_F(ZoneGameSurroundingsTest, WithNoLoadingScreenInstalledNothingIsWaitedFor)
{
    ASSERT_EQ(Layout::GetCommonLoading(), nullptr);
    m_zones.RequestZone(3);
    m_zones.Update();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle) << "states 9 and 10 end in the step of state 8";
    EXPECT_FALSE(LoadingPaused());
    EXPECT_TRUE(Game::StageAreaManager::GetInstance()->IsEnabled());
    EXPECT_EQ(m_zones.GetCurrentZone(), 1);
}

TEST_F(ZoneGameSurroundingsTest, TheSubtitleStartsOverAndTheMapOpensOnTheNewZone)
{
    m_zones.RequestZoneChange(12, 0);
    m_zones.Update();  // no window: nothing to reset
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetMapStageId(), 12);
    EXPECT_EQ(Map::SubScreenMapManager::GetInstance().GetMapStageId(), 12);
    // Only now does the player's cursor take rooms of the new stage.
    EXPECT_TRUE(Map::SubScreenMapManager::GetInstance().EnterRoom(1200001));

    Layout::LayoutIngameWindow window;
    Layout::SetIngameTextWindow(&window);
    window.ShowSubtitle(4000);
    ASSERT_TRUE(window.IsSubtitleOpen());
    m_zones.RequestZoneChange(7, 0);
    m_zones.Update();
    EXPECT_FALSE(window.IsSubtitleOpen()) << "reset by the change";
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetMapStageId(), 7);
    EXPECT_EQ(Map::SubScreenMapManager::GetInstance().GetMapStageId(), 7);
    EXPECT_FALSE(Map::SubScreenMapManager::GetInstance().EnterRoom(1200001)) << "stage 12 is left";
}

TEST_F(ZoneGameSurroundingsTest, ReleaseInTheMiddleOfAChangeGivesThePauseBack)
{
    LayoutCommonLoading screen;
    Layout::SetCommonLoading(&screen);
    m_zones.RequestZone(3);
    m_zones.Update();
    ASSERT_TRUE(m_zones.IsPaused());
    m_zones.Release();
    EXPECT_FALSE(m_zones.IsPaused());
    EXPECT_FALSE(LoadingPaused());
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kNone);
}

// The guide map's layout kinds as the layout manager was asked for them.
std::vector<int32_t> GuideMapKinds(int32_t size, int32_t (Layout::LayoutManager::*kind)(int32_t) const,
                                   const Layout::LayoutManager& manager)
{
    std::vector<int32_t> kinds;
    for (int32_t i = 0; i < size; ++i) {
        const int32_t k = (manager.*kind)(i);
        if (k == Layout::SubScreenGuideMapCtrl::kBackgroundKind || k == Layout::SubScreenGuideMapCtrl::kFrameKind)
            kinds.push_back(k);
    }
    return kinds;
}

TEST_F(ZoneGameSurroundingsTest, ATableRequestLoadsTheGuideMapAndTheNextReleaseLetsItGo)
{
    testsupport::ArenaScope arenas;
    Layout::LayoutManager* layouts = Layout::LayoutManager::Create();
    ASSERT_NE(layouts, nullptr);
    const std::vector<int32_t> both{Layout::SubScreenGuideMapCtrl::kBackgroundKind,
                                    Layout::SubScreenGuideMapCtrl::kFrameKind};
    auto loads = [&] {
        return GuideMapKinds(layouts->GetLoadListSize(), &Layout::LayoutManager::GetLoadListKind, *layouts);
    };
    auto unloads = [&] {
        return GuideMapKinds(layouts->GetUnloadListSize(), &Layout::LayoutManager::GetUnloadListKind, *layouts);
    };

    m_zones.RequestZoneChange(12, 0);
    m_zones.Update();
    EXPECT_TRUE(loads().empty()) << "only a table request shows the guide map";

    m_zones.RequestZone(3);
    m_zones.Update();
    EXPECT_EQ(loads(), both);
    EXPECT_EQ(unloads(), both) << "the first change's release hid it before the table request showed it";

    m_zones.Release();
    EXPECT_EQ(loads(), both) << "a release shows nothing";
    EXPECT_EQ(unloads(), both);

    System::SingletonPtr<Layout::SubScreenGuideMapCtrl>::Holder().Handle(System::SingletonInvalidateEvent{});
    Layout::LayoutManager::Destroy();
}

// The stage-area data and sound layout that zone 12's set publishes once it
// is ready.
Game::StageAreaDataResource* g_zoneAreas = nullptr;
Sound::SoundLayoutResource* g_zoneSound = nullptr;
Game::RouteSearch::RouteSearchResource* g_zoneRoute = nullptr;

class ZoneDataSet final : public LoadSet {
public:
    ZoneDataSet(int32_t index, int32_t instance) : LoadSet(index, instance) {}
    void Update() override
    {
        if (!IsReady() && testsupport::g_readyIndices.count(GetIndex()) != 0) {
            Publish(System::kSlotStageAreaData, g_zoneAreas);
            Publish(System::kSlotSoundLayout, g_zoneSound);
            Publish(System::kSlotRouteSearchData, g_zoneRoute);
            SetReady();
        }
    }
    void CancelLoading() override {}
    void ReleaseResources() override {}
};

LoadSet* MakeZoneDataSet(qmgl::IMemoryAllocator*, uint32_t instance)
{
    return NewLoadSet<ZoneDataSet>(30, static_cast<int32_t>(instance));
}

// Zone 12 has load set 30; the stage 0x1234 has load set 31.
class ZoneGameBanksTest : public testsupport::BankRig {
protected:
    static constexpr int32_t kZoneSet = 30;
    static constexpr int32_t kStageSet = 31;
    static constexpr uint32_t kStage = 0x1234;

    void SetUp() override
    {
        BankRig::SetUp();
        m_tables.zone[kZoneSet] = {kZoneSet, 12, 0, 0xFFFF};
        m_tables.stage[kStageSet] = {kStageSet, kStage, 0, 12};
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        m_factories[kZoneSet] = &MakeZoneDataSet;
        Game::InitializeRunBanks();
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        Game::StageAreaManager::GetInstance()->Initialize();
        m_zoneAreas.emplace("RES:/area/ZONE.sad", System::get_game_allocator());
        m_zoneAreas->ParseText(R"(<Areas><Area name="square" scaling="10 10 10 0"/></Areas>)");
        ASSERT_EQ(m_zoneAreas->boxes.size(), 1u);
        g_zoneAreas = &*m_zoneAreas;
        m_zoneSound.emplace("RES:/stage/z012_ssu.bin", System::get_game_allocator());
        g_zoneSound = &*m_zoneSound;
        m_zones.SetSurroundings(&m_surroundings);
        m_zones.Reset();
    }
    void TearDown() override
    {
        g_zoneAreas = nullptr;
        g_zoneSound = nullptr;
        g_zoneRoute = nullptr;
        // The story graph's nodes live in the game arena, which goes with the rig.
        Game::Story::ReleaseStory();
        Drop<Game::Story::StoryManager>();
        Sound::SoundLayoutManager::GetInstance()->Unload();
        Drop<Sound::SoundLayoutManager>();
        Game::ReleaseAllBanksNow();
        Game::StageAreaManager::GetInstance()->Reset();
        Drop<Game::StageAreaManager>();
        Game::GameStage::GameStageManager::GetInstance()->Finalize();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
        m_zoneAreas.reset();
        m_zoneSound.reset();
        if (m_system != nullptr)
            m_system->ReleaseReference();
        BankRig::TearDown();
    }
    // Whether the zone's area box is in the stage-area manager's world.
    bool ZoneAreasIn() const
    {
        return m_zoneAreas->boxes[0]->world == Game::StageAreaManager::GetInstance()->GetWorld();
    }
    // One update step: the zone manager first, then the banks and the sets.
    void StepAll()
    {
        m_zones.Update();
        Game::UpdateAllBanks();
        RenderPasses(8);
        m_manager->Update();
    }

    Game::ZoneGameSurroundings m_surroundings;
    ZoneManager m_zones;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    std::optional<Game::StageAreaDataResource> m_zoneAreas;
    std::optional<Sound::SoundLayoutResource> m_zoneSound;
};

TEST_F(ZoneGameBanksTest, TheZoneSetIsLoadedIntoTheZoneBankAndWaitedFor)
{
    Game::ZoneBankManager* bank = Game::ZoneBankManager::GetInstance();
    m_zones.RequestZoneChange(12, 0);
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kWaitZone);
    EXPECT_TRUE(bank->IsLoadsetRequested(kZoneSet, 0));
    for (int i = 0; i < 4; ++i)
        StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kWaitZone) << "the set is not ready yet";

    testsupport::g_readyIndices.insert(kZoneSet);
    ASSERT_TRUE(StepUntil(*bank, [&] { return bank->IsLoadsetLoaded(kZoneSet, 0); }));
    EXPECT_FALSE(ZoneAreasIn());
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_EQ(m_zones.GetCurrentZone(), 12);
    EXPECT_TRUE(ZoneAreasIn()) << "installed with the zone";
    Sound::SoundLayoutManager* sound = Sound::SoundLayoutManager::GetInstance();
    EXPECT_EQ(sound->GetResource(), &*m_zoneSound) << "the zone's sound layout, by the zone's number";
    EXPECT_EQ(sound->GetLayoutId(), 12);

    // The next change lets the zone bank's slot go; zone 4 has no set.
    m_zones.RequestZoneChange(4, 0);
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle) << "no set: nothing to wait for";
    EXPECT_FALSE(ZoneAreasIn()) << "released with the zone";
    EXPECT_EQ(sound->GetResource(), nullptr) << "the sound layout is cleared with the zone";
    EXPECT_EQ(sound->GetState(), Sound::SoundLayoutManager::kIdle);
    ASSERT_TRUE(StepUntil(*bank, [&] { return !bank->IsLoadsetRequested(kZoneSet, 0); }));
    EXPECT_TRUE(bank->IsSlotFree(0));
}

TEST_F(ZoneGameBanksTest, TheStageToStandOnIsLoadedAndEnabled)
{
    Game::StageBankManager* stages = Game::StageBankManager::GetInstance();
    m_zones.RequestZoneChangeAt(4, 0, kStage, Math::Vector4{1, 2, 3, 1}, 0.0f);
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kWaitStage);
    EXPECT_TRUE(stages->IsLoadsetRequested(kStageSet, 0));
    const Game::GameStage::GameStageManager::RegisteredStage* entry =
        Game::GameStage::GameStageManager::GetInstance()->FindRegistered(kStageSet);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->enabled, 0);

    testsupport::g_readyIndices.insert(kStageSet);
    ASSERT_TRUE(StepUntil(*stages, [&] { return stages->IsLoadsetLoaded(kStageSet, 0); }));
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_NE(entry->enabled, 0) << "enabled once its set is in the bank";
}

TEST_F(ZoneGameBanksTest, PlacingStandsThePlayerAtTheRequestsPlace)
{
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(player, nullptr);
    Character::SetPlayerCharacter(player);
    Game::Player::PlayerObject* object = Game::Player::CreatePlayerObject(0, player);
    ASSERT_NE(object, nullptr);
    player->flags |= 0x10;
    player->animation.PlayMotion(7, 0, 0.0f, 2.0f, 0.0f);
    const float yaw = 1.0f;
    m_zones.RequestZoneChangeAt(4, 0, 0x9999, Math::Vector4{5, 6, 7, 1}, yaw);
    StepAll();
    ASSERT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    const Math::Matrix44& world = player->GetWorldMatrix();
    EXPECT_EQ(world.r[3].x, 5.0f);
    EXPECT_EQ(world.r[3].y, 6.0f);
    EXPECT_EQ(world.r[3].z, 7.0f);
    EXPECT_FLOAT_EQ(world.r[0].x, std::cos(yaw));
    EXPECT_FLOAT_EQ(world.r[2].x, std::sin(yaw));
    EXPECT_EQ(player->modelMatrix.r[3].z, 7.0f) << "the model matrix too";
    EXPECT_FLOAT_EQ(player->moveState.direction.x, std::sin(yaw));
    EXPECT_FLOAT_EQ(player->moveState.direction.z, std::cos(yaw));
    EXPECT_EQ(player->flags & 0x10, 0u);
    EXPECT_EQ(player->animation.GetMotionId(), 0) << "motion 0 restarted";
    EXPECT_FLOAT_EQ(player->animation.GetSpeed(), 1.0f);
    EXPECT_EQ(object->GetStageId(), 0x9999) << "the player object keeps the stage it stands on";
    const Game::Camera::CameraRequest& camera = Game::Camera::CameraManager::GetPendingRequest();
    EXPECT_EQ(camera.mode, Game::Camera::kCameraModeDefault);
    EXPECT_FALSE(camera.blendFromPrevious);
    Game::Camera::CameraManager::Reset();
    Character::SetPlayerCharacter(nullptr);
    Character::CharacterManager::ReleaseCharacter(player);  // its body goes before the collision system
}

TEST_F(ZoneGameBanksTest, ZoneFifteensWallsJoinTheStagesPushGroup)
{
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = m_system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    stages->SetCollisionWorld(world);
    ASSERT_NE(stages->GetPushNormalHandler(), nullptr);
    ASSERT_TRUE(stages->GetPushNormalHandler()->IsRegistered());
    const uint32_t group = stages->GetPushNormalHandler()->groupIndex;
    EXPECT_EQ(m_surroundings.GetWallEventGroup(), static_cast<int32_t>(group));
    m_zones.SetCollisionWorld(world);

    m_zones.RequestZoneChange(15, 0);
    StepAll();
    ASSERT_EQ(m_zones.GetCurrentZone(), 15);
    for (int32_t i = 0; i < ZoneManager::kWallCount; ++i) {
        const qmgl::CCollisionObject* wall = m_zones.GetWall(i).object;
        ASSERT_NE(wall, nullptr) << i;
        EXPECT_EQ(wall->world, world) << i;
        EXPECT_NE(wall->partyBits & (uint32_t{1} << group), 0u) << i;
    }
    m_zones.RequestZoneChange(3, 0);
    StepAll();
    EXPECT_EQ(m_zones.GetWall(0).object, nullptr);

    m_zones.Shutdown();
    stages->SetCollisionWorld(nullptr);
    EXPECT_EQ(m_surroundings.GetWallEventGroup(), -1) << "no handler without a world";
    world->ReleaseReference();
}

TEST_F(ZoneGameBanksTest, AStageWithoutALoadSetIsNotWaitedFor)
{
    m_zones.RequestZoneChangeAt(4, 0, 0x9999, Math::Vector4{}, 0.0f);
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_EQ(m_zones.GetCurrentZone(), 4);
}

TEST_F(ZoneGameBanksTest, TheZoneRouteDataRebuildsTheStoryGraphAndCharactersLetGo)
{
    Game::RouteSearch::AreaLookup* graph = Game::Story::StoryManager::GetInstance()->GetRouteGraph();
    Game::RouteSearch::RouteNode* old = graph->AddNode({}, 0, 1100001, 0, 0, 5);
    Character::CharacterObject* walker = Character::CharacterManager::CreateCharacter(7, 1, 0);
    ASSERT_NE(walker, nullptr);
    // Its body goes before the collision system, whatever fails.
    struct Release {
        Character::CharacterObject* c;
        ~Release() { Character::CharacterManager::ReleaseCharacter(c); }
    } release{walker};
    int waypoint = 0;
    walker->currentRoom = old;
    walker->routeWaypoint = &waypoint;
    walker->routeState = &waypoint;

    // A zone whose route data is no valid image leaves the graph as it was.
    std::vector<uint8_t> image = testsupport::RouteImageWriter().AddNode({1, 2, 3, 0, 1200001, 0, 0, 8}).Build();
    std::vector<uint8_t> forged = image;
    forged[12] = 1;  // relocated
    Game::RouteSearch::RouteSearchResource route("RES:/zone/Z/Z_route.bin", System::get_game_allocator());
    ASSERT_FALSE(route.ParseImage(forged.data(), forged.size()));
    g_zoneRoute = &route;
    m_zones.RequestZoneChange(12, 0);
    StepAll();
    testsupport::g_readyIndices.insert(kZoneSet);
    Game::ZoneBankManager* bank = Game::ZoneBankManager::GetInstance();
    ASSERT_TRUE(StepUntil(*bank, [&] { return bank->IsLoadsetLoaded(kZoneSet, 0); }));
    StepAll();
    ASSERT_EQ(m_zones.GetCurrentZone(), 12);
    ASSERT_EQ(graph->GetNodes().size(), 1u);
    EXPECT_EQ(graph->GetNodes()[0], old);
    EXPECT_EQ(walker->currentRoom, old);

    // A valid image replaces it, and no character keeps a freed node.
    ASSERT_TRUE(route.ParseImage(image.data(), image.size()));
    m_surroundings.InstallZoneData(12, 0);
    ASSERT_EQ(graph->GetNodes().size(), 1u);
    EXPECT_EQ(graph->GetNodes()[0]->id, 8);
    EXPECT_EQ(walker->currentRoom, nullptr);
    EXPECT_EQ(walker->routeWaypoint, nullptr);
    EXPECT_EQ(walker->routeState, nullptr);
}

}  // namespace
