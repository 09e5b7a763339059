// The zone manager through the game's surroundings: the loading screen shows
// at the start of a change and the resume waits until it has left; the
// loading pause and the stage areas' switch come back in each change; with
// no loading screen installed nothing shows and nothing waits. With banks:
// the zone's load set goes into the zone bank and is waited for, the stage
// to stand on into the stage bank, enabled once loaded, and the next change
// lets the zone bank's slot go.
#include <gtest/gtest.h>

#include "app/pause_manager.h"
#include "app/singleton_ptr.h"
#include "game/zone_game_surroundings.h"
#include "game/zone_manager.h"
#include "layout/layout_common_loading.h"
#include "support/bank_rig.h"
#include "system/bank_kinds.h"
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
        Drop<Game::ZoneBankManager>();
        Drop<Game::StageBankManager>();
        Drop<Game::BgBankManager>();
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
        Game::InitializeRunBanks();
        m_zones.SetSurroundings(&m_surroundings);
        m_zones.Reset();
    }
    void TearDown() override
    {
        Game::ReleaseAllBanksNow();
        Game::StageAreaManager::GetInstance()->Reset();
        Drop<Game::StageAreaManager>();
        Game::GameStage::GameStageManager::GetInstance()->Finalize();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
        BankRig::TearDown();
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
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_EQ(m_zones.GetCurrentZone(), 12);

    // The next change lets the zone bank's slot go; zone 4 has no set.
    m_zones.RequestZoneChange(4, 0);
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle) << "no set: nothing to wait for";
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

TEST_F(ZoneGameBanksTest, AStageWithoutALoadSetIsNotWaitedFor)
{
    m_zones.RequestZoneChangeAt(4, 0, 0x9999, Math::Vector4{}, 0.0f);
    StepAll();
    EXPECT_EQ(m_zones.GetState(), ZoneManager::kIdle);
    EXPECT_EQ(m_zones.GetCurrentZone(), 4);
}

}  // namespace
