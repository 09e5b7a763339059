// The inventory, the map and the story's two map views: the states each
// view registers and starts, the map state settings per view, the closing
// back to play, and a movie chosen in the inventory handing over to the
// movie step.
#include <gtest/gtest.h>

#include <vector>

#include "prg/app/ingame/ingame_menu_rig.h"
#include "app/ingame/ingame_menu_flow.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/route_search/route_node.h"
#include "layout/map/inventory_map_manager.h"
#include "layout/layout_kinds.h"
#include "support/movie/scripted_movie_services.h"

namespace {

using ingametest::Impl;
using ingametest::OwnedTransition;

class IngameInventoryStepsTest : public ingametest::IngameMenuRig {
protected:
    std::vector<int32_t> RegisteredStates() const
    {
        std::vector<int32_t> ids;
        for (int32_t id = 0; id < Menu::kStateIdCount; ++id)
            if (scene->m_inventoryManager.IsRegistered(id))
                ids.push_back(id);
        return ids;
    }
    // Manager B's machine ends: its last state backs out of the stack.
    void EndMachine()
    {
        scene->m_inventoryManager.RequestBack();
        scene->m_inventoryManager.ApplyRequest();
    }
};

TEST_F(IngameInventoryStepsTest, EachViewStartsItsStatesWithItsMapSettings)
{
    struct Case {
        const char* name;
        Impl::Step open;
        Impl::Step next;
        std::vector<int32_t> states;
        int32_t first;
        int32_t mapAllMode;
        bool standalone, quick, secondQuick;
        int32_t drawContext;
        int32_t music;
    };
    const Case cases[] = {
        {"inventory", &Impl::StepOpenInventory, &Impl::StepInventory, {2, 3, 4, 5, 6, 7, 8, 9}, 2, 0, false, false,
         false, 1, 815},
        {"map", &Impl::StepOpenMap, &Impl::StepMap, {3, 4, 5}, 3, 0, true, false, false, 1, 815},
        {"story map", &Impl::StepOpenStoryMap, &Impl::StepStoryMap, {3, 4, 5}, 3, 1, true, true, true, 1, -1},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Impl>();
        layoutManager->SetDrawContextKind(0);
        Music().Stop(0.0f);
        OwnedTransition opened = RunStep(c.open);
        EXPECT_TRUE(opened.IsNone()) << c.name;
        EXPECT_TRUE(StepIs(c.next)) << c.name;
        EXPECT_EQ(RegisteredStates(), c.states) << c.name;
        EXPECT_EQ(scene->m_inventoryManager.GetCurrentId(), c.first) << c.name;
        EXPECT_EQ(scene->m_mapAll.GetMode(), c.mapAllMode) << c.name;
        EXPECT_EQ(scene->m_mapDetail.IsStandalone(), c.standalone) << c.name;
        EXPECT_EQ(scene->m_mapDetail.IsQuick(), c.quick) << c.name;
        EXPECT_EQ(scene->m_mapDetailAll.GetId(), Menu::kStateInventoryMapDetailSecond) << c.name;
        EXPECT_TRUE(scene->m_mapDetailAll.IsSubScreen()) << c.name;
        EXPECT_EQ(scene->m_mapDetailAll.IsQuick(), c.secondQuick) << c.name;
        EXPECT_EQ(DrawContextKind(), c.drawContext) << c.name;
        EXPECT_EQ(Music().GetCurrentId(), c.music) << c.name;
        scene->m_inventoryManager.UnregisterAll();
    }
}

TEST_F(IngameInventoryStepsTest, TheStoryMapAllShowsTheOverviewAloneAndKeepsTheDetailPages)
{
    scene->m_mapDetail.SetStandalone(true);
    scene->m_mapDetail.SetQuick(true);
    OwnedTransition opened = RunStep(&Impl::StepOpenStoryMapAll);
    EXPECT_TRUE(StepIs(&Impl::StepStoryMapAll));
    EXPECT_EQ(RegisteredStates(), std::vector<int32_t>{Menu::kStateInventoryMapAll});
    EXPECT_EQ(scene->m_inventoryManager.GetCurrentId(), Menu::kStateInventoryMapAll);
    EXPECT_EQ(scene->m_mapAll.GetMode(), Menu::StateInventoryMapAll::kModeTimed);
    EXPECT_TRUE(scene->m_mapDetail.IsStandalone());
    EXPECT_TRUE(scene->m_mapDetail.IsQuick());
    EXPECT_EQ(scene->m_mapDetailAll.GetId(), Menu::kStateInventoryMapDetail) << "not made the sub-screen page";
    EXPECT_EQ(Map::InventoryMapManager::GetInstance()->GetLocationCode(), 2900000);
}

// The area the map views are given is the room the player's character
// stands in, the one the room lookup found; 2900000 while she stands in
// none (the placement record names no room).
TEST_F(IngameInventoryStepsTest, TheMapViewsAreGivenTheRoomThePlayerStandsIn)
{
    Character::CharacterManager::Initialize();
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(1, 0, 0);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, player), nullptr);
    Character::CharacterPlacementRecord placement;
    placement.areaCode = 301002;
    player->placement = &placement;
    EXPECT_EQ(Game::IngameMenu::GetPlayerAreaId(), 2900000);
    Game::RouteSearch::RouteNode room{};
    room.room = 1600001;
    player->currentRoom = &room;
    EXPECT_EQ(Game::IngameMenu::GetPlayerAreaId(), 1600001);
    player->currentRoom = nullptr;
    player->placement = nullptr;
    Game::Player::ClearPlayerCharacter();
    Character::CharacterManager::Shutdown();
}

TEST_F(IngameInventoryStepsTest, TheInventoryOpensOnlyOnceTheCompanionPortraitIsLoaded)
{
    constexpr int32_t kCompanion = 1;
    services.companionKind = kCompanion;
    scene->m_inventoryTop.PrepareOpen();
    OwnedTransition waiting = RunStep(&Impl::StepOpenInventory);
    EXPECT_TRUE(StepIs(&Impl::StepOpenInventory));
    EXPECT_FALSE(scene->m_inventoryManager.IsRegistered(Menu::kStateInventoryTop));
    services.loadedKinds.insert(Layout::GetCharaImageSubKind(kCompanion));
    OwnedTransition opened = Run();
    EXPECT_TRUE(StepIs(&Impl::StepInventory));
}

TEST_F(IngameInventoryStepsTest, ClosingAViewReturnsToPlayAndClearsTheStoryRequest)
{
    struct Case {
        const char* name;
        Impl::Step open;
        int32_t drawContextAfter;
        int32_t musicAfter;
    };
    const Case cases[] = {
        {"inventory", &Impl::StepOpenInventory, 0, -1},
        {"map", &Impl::StepOpenMap, 0, -1},
        {"story map", &Impl::StepOpenStoryMap, 0, 44},
        {"story map-all", &Impl::StepOpenStoryMapAll, 6, 44},
    };
    for (const Case& c : cases) {
        scene = std::make_unique<Impl>();
        Story()->SetScriptMarkA(true);
        Story()->SetScriptMarkB(true);
        Music().Play(44, Sound::BgmPlayParam());
        RaiseMenuPause();
        OwnedTransition opened = RunStep(c.open);
        layoutManager->SetDrawContextKind(6);
        EndMachine();
        OwnedTransition closed = Run();
        EXPECT_TRUE(closed.IsNone()) << c.name;
        EXPECT_TRUE(StepIs(&Impl::StepPlay)) << c.name;
        EXPECT_TRUE(SubmitIs(&Impl::SubmitPlayFrame)) << c.name;
        EXPECT_EQ(MenuPauseCount(), 0u) << c.name;
        EXPECT_EQ(RegisteredStates(), std::vector<int32_t>{}) << c.name;
        EXPECT_EQ(DrawContextKind(), c.drawContextAfter) << c.name;
        EXPECT_EQ(Music().GetCurrentId(), c.musicAfter) << c.name << ": the menu-close sound only after a menu-open";
        EXPECT_EQ(Story()->GetScriptMarkA(), c.open != &Impl::StepOpenStoryMap) << c.name;
        EXPECT_EQ(Story()->GetScriptMarkB(), c.open != &Impl::StepOpenStoryMapAll) << c.name;
    }
    Story()->SetScriptMarkA(false);
    Story()->SetScriptMarkB(false);
}

TEST_F(IngameInventoryStepsTest, AMovieChosenInTheInventoryHandsOverToTheMovieStep)
{
    // A movie that is always being prepared: once requested it stays active.
    testsupport::ScriptedMovieServices movies{false, true, false};
    Game::IngamePrerenderManager* manager = Game::IngamePrerenderManager::GetInstance();
    manager->SetServices(&movies);
    RaiseMenuPause();
    OwnedTransition opened = RunStep(&Impl::StepOpenInventory);
    OwnedTransition idle = Run();
    EXPECT_TRUE(StepIs(&Impl::StepInventory)) << "no movie: the inventory stays";

    manager->Request(5, false);
    OwnedTransition handed = Run();
    EXPECT_TRUE(handed.IsNone());
    EXPECT_TRUE(StepIs(&Impl::StepPrerenderMovie));
    EXPECT_TRUE(SubmitIs(&Impl::SubmitMovieFrame));
    EXPECT_EQ(DrawContextKind(), 4);
    EXPECT_EQ(MenuPauseCount(), 0u) << "the play step's raise is lowered; the movie step raises it again";
    EXPECT_TRUE(scene->m_inventoryManager.IsRegistered(Menu::kStateInventoryTop)) << "the inventory stays open";

    manager->Stop();
    manager->SetServices(nullptr);
}

}  // namespace
