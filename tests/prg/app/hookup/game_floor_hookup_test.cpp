// The middle floors' services as the application installs them: what the
// option record drives reaches the cameras and the player only through
// them, and without them a setting stays in the record; the game's movie
// and cutscene requests reach the application's managers only through
// them, and without them nothing is requested.
#include "app/hookup/game_floor_hookup.h"

#include <gtest/gtest.h>

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "character/option/option_manager.h"
#include "game/cutscene/cutscene_services.h"
#include "game/camera/camera_options.h"
#include "game/player/player_aim.h"
#include "layout/layout_menu_services.h"
#include "menu/menu_services.h"
#include "prg/character/option/applied_options_reset.h"
#include "system/singleton_ptr.h"

namespace {

class GameFloorHookupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::RemoveGameFloorServices();
        menutest::ResetAppliedOptions();
    }
};

TEST_F(GameFloorHookupTest, OptionsReachTheCamerasAndThePlayerOnlyOnceInstalled)
{
    Game::RemoveGameFloorServices();
    menutest::ResetAppliedOptions();
    Menu::OptionManager options;
    options.SetInvertCameraY(1);
    options.SetCameraSpeedY(40);
    options.SetControlType(0);
    EXPECT_EQ(options.GetInvertCameraY(), 1) << "kept in the record";
    EXPECT_FALSE(Game::Camera::GetThirdPersonInvertVertical()) << "no camera service: nothing handed on";
    EXPECT_EQ(Game::Camera::GetThirdPersonVerticalSpeed(), 0.0f);
    EXPECT_EQ(Game::Player::GetControlTypeOption(), 0);

    Game::InstallGameFloorServices();
    options.ApplyInvertSwitches();
    options.ApplyCameraSpeeds();
    options.ApplyControlType();
    EXPECT_TRUE(Game::Camera::GetThirdPersonInvertVertical());
    EXPECT_EQ(Game::Camera::GetThirdPersonVerticalSpeed(), 1.0f) << "speed 40 is the top setting";
    EXPECT_EQ(Game::Player::GetControlTypeOption(), 1) << "control type 0 is the alternative controls";
}

template <class T>
void DropManager()
{
    System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
}

TEST_F(GameFloorHookupTest, CutsceneRequestsReachTheManagersOnlyOnceInstalled)
{
    constexpr int32_t kMovie = 50;
    constexpr int32_t kEvent = 12;
    DropManager<Game::IngamePrerenderManager>();
    DropManager<Game::IngameRtmManager>();
    Game::RemoveGameFloorServices();
    Game::GetIngameMovies().Request(kMovie, true);
    Game::GetIngameCutscenes().ReserveStageSlots(2);
    EXPECT_FALSE(Game::GetIngameMovies().IsRequested());
    EXPECT_TRUE(Game::GetIngameMovies().IsIdle());
    EXPECT_FALSE(Game::GetIngameCutscenes().IsEventReady(kEvent)) << "no manager: nothing is ever ready";
    EXPECT_EQ(System::SingletonPtr<Game::IngamePrerenderManager>::Holder().Peek(), nullptr)
        << "an uninstalled service makes no manager";

    Game::InstallGameFloorServices();
    Game::GetIngameMovies().Request(kMovie, true);
    EXPECT_TRUE(Game::IngamePrerenderManager::GetInstance()->IsRequested());
    EXPECT_TRUE(Game::GetIngameMovies().IsRequested());
    EXPECT_TRUE(Game::GetIngameMovies().IsKeepingWorld());
    Game::GetIngameCutscenes().Start(kEvent);
    EXPECT_EQ(Game::IngameRtmManager::GetInstance()->GetEventId(), kEvent);

    DropManager<Game::IngamePrerenderManager>();
    DropManager<Game::IngameRtmManager>();
}

TEST_F(GameFloorHookupTest, TheMenusLayoutsAskTheMenusServicesInForce)
{
    class Recorder final : public Menu::MenuServices {
    public:
        bool IsMovieReady() override { return true; }
    };
    Game::RemoveGameFloorServices();
    EXPECT_FALSE(Layout::GetLayoutMenuServices()->IsMovieReady()) << "the layouts alone see no movie";
    Game::InstallGameFloorServices();
    EXPECT_EQ(Layout::GetLayoutMenuServices(), Menu::GetMenuServices());
    Recorder recorder;
    Menu::SetMenuServices(&recorder);
    EXPECT_TRUE(Layout::GetLayoutMenuServices()->IsMovieReady()) << "a recorder in the menus' place";
    Menu::SetMenuServices(nullptr);
    EXPECT_EQ(Layout::GetLayoutMenuServices(), Menu::GetMenuServices()) << "back to the game's";
}

}  // namespace
