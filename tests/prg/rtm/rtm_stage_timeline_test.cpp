#include "rtm/rtm_stage_timeline.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_registry.h"
#include "support/loadset/stage_bank_rig.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/game_stage_manager.h"

namespace {

using Game::GameStage::GameStageManager;
using testsupport::g_readyIndices;

uint32_t StageIdOfSet(int32_t index)
{
    return testsupport::FactoryStageId(index);
}

class TimelineStage final : public Stage::StageBase {
public:
    using StageBase::StageBase;
    void Activate() override {}
    void Deactivate() override {}
};

Stage::StageBase* MakeTimelineStage(Stage::StageID id, Stage::StageCreateParams&)
{
    return new TimelineStage(id);
}

// Stage sets 0-63 with the factory table's ids; sets 5 and 9 share group 3,
// set 9 flagged as background.
class RtmStageTimelineTest : public testsupport::StageBankRig {
protected:
    void SetUp() override
    {
        SetUpStageBanks(4, &MakeTimelineStage);
        m_tables.stage[5].group = 3;
        m_tables.stage[9].group = 3;
        m_tables.stage[9].flag = 1;
    }
    void TearDown() override { TearDownStageBanks(); }

    void LoadTimeline(std::vector<testsupport::RtmStageKeySpec> keys)
    {
        testsupport::RtmEventBodySpec spec;
        spec.stageKeys = std::move(keys);
        m_file = testsupport::BuildRtmEventBody(spec);
        Rtm::RtmEventBody body;
        ASSERT_TRUE(body.Open(m_file.bytes.data(), m_file.bytes.size()));
        m_timeline.Load(body);
    }
    void SettleBanks()
    {
        for (Game::BankManager* bank : {static_cast<Game::BankManager*>(Game::StageBankManager::GetInstance()),
                                        static_cast<Game::BankManager*>(Game::BgBankManager::GetInstance())})
            ASSERT_TRUE(StepUntil(*bank, [bank] { return !bank->HasQueuedCommands(); }));
        m_stages->UpdatePendingStages();
    }
    bool IsEnabled(int32_t set) const
    {
        const GameStageManager::RegisteredStage* entry = m_stages->FindRegistered(set);
        return entry != nullptr && entry->enabled != 0;
    }

    testsupport::RtmTableFile m_file;
    Rtm::RtmStageTimeline m_timeline{nullptr};
};

testsupport::RtmStageKeySpec TimelineStageKey(float start, std::vector<int32_t> sets)
{
    testsupport::RtmStageKeySpec key;
    key.start = start;
    for (size_t i = 0; i < sets.size(); ++i)
        key.ids[i] = static_cast<int32_t>(StageIdOfSet(sets[i]));
    return key;
}

// A key listing stages 5 and 7 waits until the banks hold them and the
// first background stage of 5's group, then keeps exactly those enabled.
TEST_F(RtmStageTimelineTest, KeyLoadsItsStagesThenDisablesEveryOther)
{
    for (int32_t set : {2, 5, 7, 9})
        g_readyIndices.insert(set);
    m_stages->RequestBankLoads({StageIdOfSet(2)}, Game::GameStage::kStageBank, 0);
    SettleBanks();
    Game::GameStage::EnableStage(2);
    m_stages->UpdatePendingStages();
    ASSERT_TRUE(IsEnabled(2));

    ASSERT_NO_FATAL_FAILURE(LoadTimeline({TimelineStageKey(0.0f, {5, 7})}));
    EXPECT_TRUE(m_timeline.Prepare(-1.0f, 0.5f)) << "no key in the window";
    EXPECT_FALSE(m_timeline.Prepare(-0.5f, 0.5f));
    EXPECT_EQ(m_timeline.GetStageIds(), (std::vector<int32_t>{static_cast<int32_t>(StageIdOfSet(5)),
                                                              static_cast<int32_t>(StageIdOfSet(7)),
                                                              static_cast<int32_t>(StageIdOfSet(9)),
                                                              static_cast<int32_t>(StageIdOfSet(9))}));
    SettleBanks();
    EXPECT_TRUE(m_timeline.Prepare(-0.5f, 0.5f));
    m_timeline.Update(-0.5f, 0.5f);
    m_stages->UpdatePendingStages();
    EXPECT_FALSE(IsEnabled(2));
    for (int32_t set : {5, 7, 9})
        EXPECT_TRUE(IsEnabled(set)) << set;
    EXPECT_EQ(m_stages->FindRegistered(9)->bank, Game::GameStage::kBackgroundBank);
    EXPECT_EQ(m_stages->FindRegistered(5)->bank, Game::GameStage::kStageBank);
}

TEST_F(RtmStageTimelineTest, StageNoBankTakesHoldsTheTimeline)
{
    ASSERT_NO_FATAL_FAILURE(LoadTimeline({TimelineStageKey(0.0f, {7})}));
    // The set never becomes ready to load: the bank does not take it.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(m_timeline.Prepare(-0.5f, 0.5f)) << i;
    g_readyIndices.insert(7);
    m_stages->RequestBankLoads({StageIdOfSet(7)}, Game::GameStage::kStageBank, 0);
    SettleBanks();
    EXPECT_TRUE(m_timeline.Prepare(-0.5f, 0.5f));
}

// The header stages of an event without stage keys: the ids go to the
// stage bank, the first id's group background stages to the background
// bank, and the first of those joins the list.
TEST_F(RtmStageTimelineTest, HeaderStagesAreRequestedWithTheirGroupBackground)
{
    std::vector<int32_t> ids{static_cast<int32_t>(StageIdOfSet(5)), static_cast<int32_t>(StageIdOfSet(7))};
    Rtm::RtmStages::RequestStagesWithBackground(&ids);
    EXPECT_EQ(ids, (std::vector<int32_t>{static_cast<int32_t>(StageIdOfSet(5)), static_cast<int32_t>(StageIdOfSet(7)),
                                         static_cast<int32_t>(StageIdOfSet(9))}));
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(5, 0));
    EXPECT_TRUE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(7, 0));
    EXPECT_TRUE(Game::BgBankManager::GetInstance()->IsLoadsetRequested(9, 0));
    EXPECT_FALSE(Game::StageBankManager::GetInstance()->IsLoadsetRequested(9, 0));

    std::vector<int32_t> lone{static_cast<int32_t>(StageIdOfSet(7))};
    Rtm::RtmStages::RequestStagesWithBackground(&lone);
    EXPECT_EQ(lone.size(), 1u) << "set 7's group has no background stage";
    std::vector<int32_t> none;
    Rtm::RtmStages::RequestStagesWithBackground(&none);
    EXPECT_TRUE(none.empty());
}

}  // namespace
