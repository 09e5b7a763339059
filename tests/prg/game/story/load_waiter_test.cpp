// The load waiter over real banks: waits raise the loading pause once per
// bit and show the indicator once; Update and CancelAll give it all back;
// content already held, or nothing loading, is no wait.
#include "game/story/load_waiter.h"

#include <gtest/gtest.h>

#include "system/pause_manager.h"
#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "support/app/game_floor_services_scope.h"
#include "support/loadset/bank_rig.h"

namespace {

using Game::Story::LoadWaiter;

class RecordingIndicator : public Game::Story::LoadWaiterServices {
public:
    void ShowIndicator() override { ++shows; }
    void HideIndicator() override { ++hides; }
    int shows = 0;
    int hides = 0;
};

// Character type 6 lives in load set 13, type 8 in set 11 (the rig's tables).
constexpr int32_t kHeldType = 6;
constexpr int32_t kHeldSet = 13;
constexpr int32_t kLoadingType = 8;
constexpr int32_t kLoadingSet = 11;
constexpr int32_t kOtherSet = 12;
constexpr uint16_t kBankSet = 3;

class LoadWaiterTest : public testsupport::BankRig {
    // The cutscene managers reach the game through the application's services.
    testsupport::GameFloorServicesScope m_floorServices;
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::CharacterBankManager::GetInstance()->Initialize(64 * 1024, 8 * 64 * 1024, 8);
        m_waiter = LoadWaiter::GetInstance();
        m_waiter->SetServices(&m_indicator);
        m_waiter->Init();
    }
    void TearDown() override
    {
        m_waiter->SetServices(nullptr);
        Drop<LoadWaiter>();
        Drop<Game::IngameRtmManager>();
        Drop<Game::IngamePrerenderManager>();
        Drop<Game::PauseManager>();
        BankRig::TearDown();
    }

    static uint32_t LoadingPauses()
    {
        Game::PauseManager* pauses = Game::PauseManager::GetInstance();
        const uint32_t count = pauses->ChangePauseCount(LoadWaiter::kLoadingPauseCounter, true) - 1;
        pauses->ChangePauseCount(LoadWaiter::kLoadingPauseCounter, false);
        return count;
    }
    // Loading runs: the character bank has a queued load.
    static void QueueCharacterLoad(int32_t set)
    {
        ASSERT_NE(Game::CharacterBankManager::GetInstance()->LoadLoadsetToSlot(set, -1, 1, 0), 0u);
    }
    void StepCharacterBankUntilLoaded(int32_t set)
    {
        Game::BankManager& bank = *Game::CharacterBankManager::GetInstance();
        testsupport::g_readyIndices.insert(set);
        ASSERT_TRUE(StepUntil(bank, [&] { return bank.IsLoadsetLoaded(set, 0) && !bank.HasQueuedCommands(); }));
    }
    // The bank set switch is asked for an id it does not hold yet.
    static void RequestBankSet() { Game::RequestCharacterBankSet(kBankSet); }
    static void FinishBankSet()
    {
        Game::BankSetCharacter& set = Game::GetCharacterBankSet();
        set.m_currentId = kBankSet;
        set.m_pendingId = 0;
    }

    LoadWaiter* m_waiter = nullptr;
    RecordingIndicator m_indicator;
};

TEST_F(LoadWaiterTest, TwoWaitsRaiseThePauseTwiceShowOnceAndUpdateHidesOnce)
{
    QueueCharacterLoad(kLoadingSet);
    RequestBankSet();
    ASSERT_TRUE(LoadWaiter::IsLoadingRunning());

    EXPECT_TRUE(m_waiter->WaitForCharacter(kLoadingType));
    EXPECT_TRUE(m_waiter->WaitForBankSet(kBankSet));
    EXPECT_EQ(m_waiter->GetWaitBits(), LoadWaiter::kWaitCharacter | LoadWaiter::kWaitBankSet);
    EXPECT_EQ(m_waiter->GetAwaitedLoadSet(), kLoadingSet);
    EXPECT_EQ(LoadingPauses(), 2u);
    EXPECT_EQ(m_indicator.shows, 1);
    EXPECT_TRUE(m_waiter->IsIndicatorShown());

    EXPECT_TRUE(m_waiter->WaitForCharacter(kLoadingType)) << "asked again while it waits";
    EXPECT_EQ(LoadingPauses(), 2u) << "a bit already set raises nothing";
    EXPECT_EQ(m_indicator.shows, 1);

    m_waiter->Update();
    EXPECT_EQ(m_waiter->GetWaitBits(), LoadWaiter::kWaitCharacter | LoadWaiter::kWaitBankSet) << "nothing is there";

    StepCharacterBankUntilLoaded(kLoadingSet);
    FinishBankSet();
    m_waiter->Update();
    EXPECT_EQ(m_waiter->GetWaitBits(), 0u) << "both were there: one update clears both";
    EXPECT_EQ(LoadingPauses(), 0u);
    EXPECT_EQ(m_indicator.hides, 1) << "hidden when the last bit went, not before";
    EXPECT_FALSE(m_waiter->IsIndicatorShown());
}

TEST_F(LoadWaiterTest, UpdateClearsWhatIsThereAndKeepsTheRest)
{
    QueueCharacterLoad(kLoadingSet);
    RequestBankSet();
    ASSERT_TRUE(m_waiter->WaitForCharacter(kLoadingType));
    ASSERT_TRUE(m_waiter->WaitForBankSet(kBankSet));
    StepCharacterBankUntilLoaded(kLoadingSet);
    m_waiter->Update();
    EXPECT_EQ(m_waiter->GetWaitBits(), LoadWaiter::kWaitBankSet);
    EXPECT_EQ(LoadingPauses(), 1u);
    EXPECT_EQ(m_indicator.hides, 0) << "a bit is still set";
    FinishBankSet();
    m_waiter->Update();
    EXPECT_EQ(LoadingPauses(), 0u);
    EXPECT_EQ(m_indicator.hides, 1);
}

TEST_F(LoadWaiterTest, CancelAllGivesEveryPauseBack)
{
    QueueCharacterLoad(kLoadingSet);
    ASSERT_TRUE(m_waiter->WaitForCharacter(kLoadingType));
    Game::IngameRtmManager::GetInstance()->PushState(Game::IngameRtmManager::kWaitLoads);
    ASSERT_TRUE(m_waiter->WaitForCutscene(40)) << "the cutscene manager is loading another event";
    EXPECT_EQ(m_waiter->GetAwaitedCutscene(), 40);
    ASSERT_EQ(LoadingPauses(), 2u);
    m_waiter->CancelAll();
    EXPECT_EQ(LoadingPauses(), 0u);
    EXPECT_EQ(m_waiter->GetWaitBits(), 0u);
    EXPECT_FALSE(m_waiter->IsIndicatorShown());
    EXPECT_GE(m_indicator.hides, 1);
    m_waiter->CancelAll();
    EXPECT_EQ(LoadingPauses(), 0u) << "a second cancel lowers nothing";
}

TEST_F(LoadWaiterTest, ALoadSetAlreadyInTheStageBankIsNoWait)
{
    Game::BankManager& stages = *Game::StageBankManager::GetInstance();
    ASSERT_NE(stages.LoadLoadsetToSlot(kHeldSet, -1, 1, 0), 0u);
    testsupport::g_readyIndices.insert(kHeldSet);
    ASSERT_TRUE(StepUntil(stages, [&] { return stages.IsLoadsetLoaded(kHeldSet, 0) && !stages.HasQueuedCommands(); }));
    QueueCharacterLoad(kOtherSet);
    ASSERT_TRUE(LoadWaiter::IsLoadingRunning());
    EXPECT_FALSE(m_waiter->WaitForCharacter(kHeldType));
    EXPECT_EQ(m_waiter->GetAwaitedLoadSet(), kHeldSet);
    EXPECT_EQ(m_waiter->GetWaitBits(), 0u);
    EXPECT_EQ(LoadingPauses(), 0u);
    EXPECT_EQ(m_indicator.shows, 0);
    EXPECT_TRUE(LoadWaiter::IsCharacterAvailable(kHeldType));
    EXPECT_FALSE(LoadWaiter::IsCharacterAvailable(kLoadingType));
}

TEST_F(LoadWaiterTest, NothingLoadingOrIdleManagersAreNoWait)
{
    ASSERT_FALSE(LoadWaiter::IsLoadingRunning());
    EXPECT_FALSE(m_waiter->WaitForCharacter(kLoadingType));
    EXPECT_FALSE(m_waiter->WaitForLoadGroup(1));
    EXPECT_FALSE(m_waiter->WaitForBankSet(kBankSet));
    EXPECT_FALSE(m_waiter->WaitForCutscene(40)) << "the cutscene manager is idle";
    EXPECT_FALSE(m_waiter->WaitForPreRender(12)) << "the movie manager is idle";
    EXPECT_EQ(m_waiter->GetWaitBits(), 0u);
    EXPECT_EQ(LoadingPauses(), 0u);
    EXPECT_EQ(m_indicator.shows, 0);
    EXPECT_EQ(m_waiter->GetAwaitedLoadSet(), LoadWaiter::kNoId) << "not remembered when nothing loads";
    EXPECT_EQ(m_waiter->GetAwaitedBankSet(), 0);
}

}  // namespace
