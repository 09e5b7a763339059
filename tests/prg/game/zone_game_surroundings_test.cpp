// The zone manager through the game's surroundings: the loading screen shows
// at the start of a change and the resume waits until it has left; the
// loading pause and the stage areas' switch come back in each change; with
// no loading screen installed nothing shows and nothing waits.
#include <gtest/gtest.h>

#include "app/pause_manager.h"
#include "app/singleton_ptr.h"
#include "game/zone_game_surroundings.h"
#include "game/zone_manager.h"
#include "layout/layout_common_loading.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_manager.h"

namespace {

using Game::ZoneManager;
using Layout::LayoutCommonLoading;

template <class T>
void Drop()
{
    System::SingletonPtr<T>::Holder().Handle(System::SingletonInvalidateEvent{});
}

class ZoneGameSurroundingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zones.SetSurroundings(&m_surroundings);
        m_zones.Reset();
        m_pause = Game::PauseManager::GetInstance();
    }
    void TearDown() override
    {
        Layout::SetCommonLoading(nullptr);
        Game::StageAreaManager::GetInstance()->Reset();
        Drop<Game::StageAreaManager>();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
    }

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

}  // namespace
