#include "system/bank/bank_save_records.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/scene/cutscene/ingame_prerender_manager.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "system/pause_manager.h"
#include "game/cutscene/prerender_movie_table.h"
#include "support/loadset/bank_rig.h"
#include "support/save/save_image_builder.h"
#include "system/game_stage_manager.h"
#include "system/stage_area_manager.h"

namespace {

using Game::BankSlotRecord;
using Game::CharacterBankRecord;
using Game::StageBankRecord;
using testsupport::SaveImageBuilder;

std::vector<int32_t> BankSaveRecordsIds(const Game::BankManager& bank, int32_t slot)
{
    System::LoadsetList ids;
    bank.CopySlotIds(slot, ids);
    return std::vector<int32_t>(ids.begin(), ids.end());
}

// Background bank of one slot, stage bank of three, character bank of four.
class BankSaveRecordsTest : public testsupport::BankRig {
protected:
    void SetUp() override
    {
        BankRig::SetUp();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 64 * 1024, 1);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, 3 * 64 * 1024, 3);
        Game::CharacterBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::RtmBankManager::GetInstance()->Initialize(64 * 1024, 64 * 1024, 1);
        for (int32_t index : {3, 4, 5, 6, 8, 9, 13})
            testsupport::g_readyIndices.insert(index);
    }
    void TearDown() override
    {
        Game::IngamePrerenderManager::GetInstance()->Stop();
        Drop<Game::IngamePrerenderManager>();
        Game::IngameRtmManager::GetInstance()->Abort();
        Drop<Game::IngameRtmManager>();
        Game::StageAreaManager::GetInstance()->Reset();
        Drop<Game::StageAreaManager>();
        Drop<Game::GameStage::GameStageManager>();
        Drop<Game::PauseManager>();
        BankRig::TearDown();
    }
    static bool Idle(const Game::BankManager& bank) { return !bank.HasQueuedCommands(); }

    Game::BankManager& m_bg = *Game::BgBankManager::GetInstance();
    Game::BankManager& m_stage = *Game::StageBankManager::GetInstance();
};

TEST_F(BankSaveRecordsTest, RecordsLandByteExactInTheirRegions)
{
    BankSlotRecord background;
    background.MakeNew();
    background.ids[0] = 7;
    background.firstSlot = 0;
    background.slotCount = 1;
    StageBankRecord stage;
    stage.MakeNew();
    stage.slots[2].ids[0] = 0x1234;
    stage.slots[2].firstSlot = 2;
    stage.slots[2].slotCount = 1;
    stage.activeArea = 5;
    stage.reservedStageSlots = 2;
    CharacterBankRecord character;
    character.MakeNew();
    character.marks[15] = {3, 1, 0};
    character.bankSetId = 0xBEEF;

    SaveImageBuilder image;
    ASSERT_TRUE(Game::StoreBankRecords(image.GameData(), image.Size(), background, stage, character));
    EXPECT_TRUE(image.OnlyRegionsChanged({"bank background", "bank stage", "bank character"}));
    struct Case {
        const char* what;
        size_t offset;
        int32_t value;
    };
    const Case cases[] = {
        {"background id 0", 8736, 7},
        {"background id 1", 8736 + 4, 0xFFFF},
        {"background first slot", 8736 + 48, 0},
        {"background slot count", 8736 + 52, 1},
        {"stage slot 0 unused", 8792 + 48, -1},
        {"stage slot 2 id", 8792 + 112, 0x1234},
        {"stage slot 2 first slot", 8792 + 112 + 48, 2},
        {"stage active area", 8792 + 168, 5},
        {"stage reserved", 8792 + 172, 2},
        {"stage movie", 8792 + 176, 0xFFFF},
        {"character slot 15 unused", 8972 + 15 * 56 + 48, -1},
        {"character mark 15 ghost set", 8972 + 896 + 15 * 12, 3},
        {"character mark 15 ghost slot", 8972 + 896 + 15 * 12 + 4, 1},
        {"character bank set", 8972 + 1088, 0xBEEF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.Word(c.offset), c.value) << c.what;
    EXPECT_EQ(image.GameData()[8972 + 1092], SaveImageBuilder::kCanary);

    BankSlotRecord b;
    StageBankRecord s;
    CharacterBankRecord ch;
    ASSERT_TRUE(Game::LoadBankRecords(image.GameData(), image.Size(), b, s, ch));
    EXPECT_EQ(b.ids[0], 7);
    EXPECT_EQ(s.slots[2].ids[0], 0x1234);
    EXPECT_EQ(s.reservedStageSlots, 2);
    EXPECT_EQ(ch.marks[15].ghostSet, 3);
    EXPECT_EQ(ch.bankSetId, 0xBEEF);
    EXPECT_FALSE(Game::StoreBankRecords(image.GameData(), 8972 + 1091, background, stage, character));
    EXPECT_FALSE(Game::LoadBankRecords(image.GameData(), 100, b, s, ch));
}

TEST_F(BankSaveRecordsTest, RestoringWhatWasJustWrittenQueuesNothing)
{
    m_bg.LoadLoadsetToSlot(3, 0, 1, 0);
    m_stage.LoadLoadsetListToSlot(System::LoadsetList{4, 5}, 0, 1, 0);
    m_stage.LoadLoadsetToSlot(6, 2, 1, 0);
    ASSERT_TRUE(StepUntil(m_stage, [&] { return Idle(m_stage); }));
    ASSERT_TRUE(StepUntil(m_bg, [&] { return Idle(m_bg); }));

    BankSlotRecord background;
    m_bg.WriteSlotRecords(&background, 1);
    StageBankRecord stage;
    Game::WriteStageRecord(stage);
    EXPECT_EQ(stage.slots[1].firstSlot, -1) << "a free slot is not used";
    EXPECT_EQ(Game::RestoreBackgroundBank(background), 0u);
    EXPECT_EQ(Game::RestoreStageBank(stage), 0u);
    EXPECT_TRUE(Idle(m_bg));
    EXPECT_TRUE(Idle(m_stage));

    // Saved in another order: the same entry, still loaded.
    std::swap(stage.slots[0].ids[0], stage.slots[0].ids[1]);
    EXPECT_EQ(Game::RestoreStageBank(stage), 0u);
    EXPECT_TRUE(Idle(m_stage));
    EXPECT_EQ(BankSaveRecordsIds(m_stage, 0), (std::vector<int32_t>{4, 5}));

    // A record in use nowhere empties the bank.
    StageBankRecord empty;
    empty.MakeNew();
    EXPECT_NE(Game::RestoreStageBank(empty), 0u);
    EXPECT_FALSE(m_stage.IsLoadsetRequested(6, 0));
}

TEST_F(BankSaveRecordsTest, AnEventHeldStageSlotIsNeitherSavedNorTouched)
{
    m_stage.LoadLoadsetToSlot(4, 0, 1, 0);
    Game::IngameRtmManager* events = Game::IngameRtmManager::GetInstance();
    events->SetStageSlotCount(1);
    ASSERT_TRUE(events->HasStageSlot(1));
    ASSERT_NE(events->LoadToStageBank(System::LoadsetList{9}, 0), 0u);
    ASSERT_TRUE(StepUntil(m_stage, [&] { return Idle(m_stage); }));

    StageBankRecord stage;
    Game::WriteStageRecord(stage);
    EXPECT_EQ(stage.slots[0].ids[0], 4);
    EXPECT_EQ(stage.slots[1].firstSlot, -1) << "held by the event manager";
    EXPECT_EQ(stage.reservedStageSlots, 1);
    EXPECT_EQ(Game::RestoreStageBank(stage), 0u);
    EXPECT_EQ(BankSaveRecordsIds(m_stage, 1), std::vector<int32_t>{9});
    EXPECT_TRUE(Idle(m_stage));
}

TEST_F(BankSaveRecordsTest, ImpossibleSavedGroupsCountAsNotUsed)
{
    struct Case {
        const char* what;
        int32_t firstSlot;
        int32_t slotCount;
    };
    const Case cases[] = {
        {"no slots", 0, 0},
        {"negative count", 0, -2},
        {"past the bank", 1, 3},
        {"first slot outside", 3, 1},
        {"far outside", 0x7FFFFFFF, 1},
    };
    for (const Case& c : cases) {
        StageBankRecord stage;
        stage.MakeNew();
        stage.slots[0].ids[0] = 8;
        stage.slots[0].firstSlot = c.firstSlot;
        stage.slots[0].slotCount = c.slotCount;
        EXPECT_EQ(Game::RestoreStageBank(stage), 0u) << c.what;
        EXPECT_FALSE(m_stage.IsLoadsetRequested(8, 0)) << c.what;
    }
}

TEST_F(BankSaveRecordsTest, StageValuesSelectTheAreaClampTheSlotsAndQueueTheMovie)
{
    StageBankRecord stage;
    stage.MakeNew();
    stage.reservedStageSlots = 9;
    Game::RestoreStageValues(stage);
    EXPECT_EQ(Game::StageAreaManager::GetInstance()->GetReservedStageSlots(), 3);
    EXPECT_EQ(Game::IngameRtmManager::GetInstance()->GetStageBankEntryCount(), 3);

    stage.reservedStageSlots = -4;
    stage.movieId = 0;  // flag 0 in the table: a pre-rendered movie
    Game::RestoreStageValues(stage);
    EXPECT_EQ(Game::StageAreaManager::GetInstance()->GetReservedStageSlots(), 0);
    EXPECT_EQ(Game::IngameRtmManager::GetInstance()->GetStageBankEntryCount(), 0);
    EXPECT_EQ(Game::IngamePrerenderManager::GetInstance()->GetCurrentId(), 0);

    stage.movieId = 1;  // flag 1: an event
    Game::RestoreStageValues(stage);
    EXPECT_EQ(Game::IngameRtmManager::GetInstance()->GetEventId(), 1);
}

TEST_F(BankSaveRecordsTest, WithoutTheGameNoEventHoldsASlotAndNoneIsRestored)
{
    const testsupport::NoBankGameServicesScope noGame;
    m_stage.LoadLoadsetToSlot(4, 0, 1, 0);
    Game::IngameRtmManager* events = Game::IngameRtmManager::GetInstance();
    events->SetStageSlotCount(1);
    ASSERT_TRUE(events->HasStageSlot(1));
    ASSERT_NE(events->LoadToStageBank(System::LoadsetList{9}, 0), 0u);
    ASSERT_TRUE(StepUntil(m_stage, [&] { return Idle(m_stage); }));

    StageBankRecord stage;
    Game::WriteStageRecord(stage);
    EXPECT_EQ(stage.slots[0].ids[0], 4);
    EXPECT_EQ(stage.slots[1].ids[0], 9) << "no event manager claims the slot";
    EXPECT_EQ(stage.movieId, Game::kNoBankEvent);

    stage.reservedStageSlots = 2;
    stage.movieId = 1;
    Game::RestoreStageValues(stage);
    // The reserved slots are the event manager's to set: they stay as it left them.
    EXPECT_EQ(Game::StageAreaManager::GetInstance()->GetReservedStageSlots(), 1);
    EXPECT_EQ(events->GetStageBankEntryCount(), 1);
    EXPECT_EQ(events->GetEventId(), Game::IngameRtmManager::kNoEvent);
}

TEST_F(BankSaveRecordsTest, TheCharacterRecordComesBackWithItsMarksCleared)
{
    Game::CharacterBankManager& characters = *Game::CharacterBankManager::GetInstance();
    characters.LoadLoadsetToSlot(13, 0, 1, 0);
    characters.SetEventSlot(3, true);
    ASSERT_TRUE(StepUntil(characters, [&] { return Idle(characters); }));
    CharacterBankRecord record;
    Game::WriteCharacterRecord(record);
    EXPECT_EQ(record.slots[0].ids[0], 13);
    EXPECT_EQ(record.marks[3].eventSlot, 1);
    EXPECT_EQ(record.slots[5].firstSlot, -1) << "beyond the bank's four slots";

    EXPECT_EQ(Game::RestoreCharacterBank(record), 0u);
    EXPECT_TRUE(characters.IsLoadsetRequested(13, 0));
    EXPECT_FALSE(characters.IsEventSlot(3)) << "marks wait for the bank set's switch";
}

}  // namespace
