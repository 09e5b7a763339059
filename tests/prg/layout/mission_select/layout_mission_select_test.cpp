// The mission select layout on layouts built in memory: the list window of
// a short list, the best records of a mission (time in frames, start point
// 25 read as 31, the hard row behind its unlock bit), the loadout's counts
// against the points, and German's shifted loadout bar.
#include "layout/mission_select/layout_mission_select.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/screen_data/mission_data_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/mission_select/mission_select_layout_fixture.h"
#include "support/layout/mission_select_layout_builder.h"
#include "support/game/start_point_scope.h"

namespace {

using Layout::LayoutMissionSelect;

std::u16string Number(int32_t value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

void SetUnlockWord(uint32_t word)
{
    const uint8_t bytes[8] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                              static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    Game::SecretRelease::SecretReleaseManager::GetInstance()->LoadFromGameData(bytes);
}

class LayoutMissionSelectTest : public missionselecttest::MissionSelectLayoutFixture {
protected:
    void SetUp() override
    {
        MissionSelectLayoutFixture::SetUp();
        LoadMessages();
        Build();
    }
    void TearDown() override
    {
        select.reset();
        for (int32_t entry : touchedRecords)
            for (int32_t d = 0; d < 3; ++d)
                if (Game::Story::ProgressRecord* record = Story()->GetProgressRecord(entry, d))
                    *record = Game::Story::ProgressRecord{};
        SetUnlockWord(0);
        Item::ItemState::GetInstance()->SetPoints(0);
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        while (!points.empty())
            points.pop_back();
        MissionSelectLayoutFixture::TearDown();
    }
    void Build()
    {
        select.reset();
        rig.Build(0, testsupport::MissionSelectPanes(), testsupport::MissionSelectAnimations());
        select = std::make_unique<LayoutMissionSelect>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::MissionSelectPartPanes();
        for (int32_t slot = 0; slot < 5; ++slot) {
            rig.Build(slot + 1, parts[slot],
                      slot >= 3 ? testsupport::ScrollPartAnimations() : testsupport::MissionPartAnimations());
            select->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        select->Setup();
    }
    static Game::Story::StoryManager* Story() { return Game::Story::StoryManager::GetInstance(); }
    // Start point `index` as a mission of the record, character and start kind.
    void Mission(int32_t index, int32_t record, int32_t character = 0, int32_t kind = 0)
    {
        Game::Story::StartPoint point = testsupport::MissionStartPoint(character, 0, record);
        point.missionKind = kind;
        points.push_back(std::make_unique<testsupport::ScopedStartPoint>(index, point));
    }
    void Clear(int32_t entry, int32_t difficulty, float time, int32_t score, int32_t rank)
    {
        Game::Story::ProgressRecord* record = Story()->GetProgressRecord(entry, difficulty);
        ASSERT_NE(record, nullptr);
        record->cleared = 1;
        record->bestTime = time;
        record->bestScore = score;
        record->resultValue = rank;
        touchedRecords.push_back(entry);
    }
    std::u16string RecordText(int32_t row, const char* pane) { return PartText(select->RecordRow(row), pane); }

    std::unique_ptr<LayoutMissionSelect> select;
    std::vector<std::unique_ptr<testsupport::ScopedStartPoint>> points;
    std::vector<int32_t> touchedRecords;
};

TEST_F(LayoutMissionSelectTest, AShortListFillsOnlyItsRowsAndKeepsTheWindowWithinThem)
{
    for (int32_t s : {9, 10, 11})
        Mission(s, s - 9);
    for (int32_t s : {9, 10, 11})
        select->AddMission(s);
    select->Open(2);
    EXPECT_EQ(select->GetWindowRow(), 2);
    for (int32_t i = 0; i < LayoutMissionSelect::kRows; ++i) {
        EXPECT_EQ(select->MissionRow(i).IsVisible(), i < 3) << i;
        EXPECT_EQ(select->MissionCursor(i).IsVisible(), i == 2) << i;
    }
    const Layout::MissionRecord& first = Layout::MissionDataManager::GetMission(0);
    EXPECT_EQ(PartText(select->MissionName(0), "TextBox_01"), Number(first.numberLabel));
    EXPECT_EQ(PartText(select->MissionName(0), "TextBox_02"), Number(first.title));
    select->MoveMissionCursor(0, false, true);
    EXPECT_EQ(select->GetWindowRow(), 0);
    select->MoveMissionCursor(2, true, true);
    EXPECT_EQ(select->GetWindowRow(), 2) << "a wrap upwards lands on the last filled row";
    select->MoveMissionCursor(1, true, false);
    EXPECT_EQ(select->GetWindowRow(), 1);
    EXPECT_TRUE(select->MissionCursor(1).IsVisible());
    EXPECT_EQ(Text("caption", 3), u"63 46 44");
}

TEST_F(LayoutMissionSelectTest, StartPoint25ShowsTheTextsAndRecordsOfStartPoint31)
{
    Mission(25, 3, 2);
    Mission(31, 6, 1);
    // 1 h 2 min 3 s.
    Clear(31, 1, 111690.0f, 4321, 3);
    select->AddMission(25);
    select->Open(0);
    const Layout::MissionRecord& shown = Layout::MissionDataManager::GetMission(6);
    EXPECT_EQ(Text("TextBox_06"), Number(shown.numberLabel) + u" " + Number(shown.title));
    EXPECT_EQ(Text("TextBox_08"), Number(shown.description));
    EXPECT_EQ(Text("TextBox_57"), Number(shown.secondText));
    EXPECT_EQ(Text("TextBox_07"), u"101") << "start point 31's character";
    EXPECT_EQ(PartText(select->MissionName(0), "TextBox_02"), Number(Layout::MissionDataManager::GetMission(3).title))
        << "the row keeps its own mission";
    EXPECT_TRUE(PartShown(select->MissionName(0), "msn_gtext_05")) << "cleared as progress entry 31";
    EXPECT_EQ(RecordText(0, "TextBox_10"), u"1");
    EXPECT_EQ(RecordText(0, "TextBox_12"), u"2");
    EXPECT_EQ(RecordText(0, "TextBox_14"), u"3");
    EXPECT_EQ(RecordText(0, "TextBox_17"), u"4321");
    EXPECT_EQ(RecordText(0, "TextBox_09"), u"87");
    EXPECT_TRUE(PartShown(select->RecordRow(0), "msn_gtext_rank_ss_0000"));
    EXPECT_FALSE(select->RecordRow(1).IsVisible()) << "difficulty 2 needs its unlock bit";
    EXPECT_EQ(Text("caption", 3), u"63 46 44");
}

TEST_F(LayoutMissionSelectTest, RowsWithoutARecordReadDashesAndTheHardRowNeedsItsBit)
{
    SetUnlockWord(0x200000);
    Mission(12, 3);
    Clear(12, 2, 0.0f, 50, 0);  // cleared without a rank
    select->AddMission(12);
    select->Open(0);
    ASSERT_TRUE(select->RecordRow(1).IsVisible());
    for (int32_t row : {0, 1}) {
        EXPECT_EQ(RecordText(row, "TextBox_10"), u"--") << row;
        EXPECT_EQ(RecordText(row, "TextBox_14"), u"--") << row;
        EXPECT_EQ(RecordText(row, "TextBox_17"), u"0") << row;
        EXPECT_FALSE(PartShown(select->RecordRow(row), "msn_gtext_rank_ss_0000")) << row;
    }
    EXPECT_EQ(RecordText(1, "TextBox_09"), u"89");
}

TEST_F(LayoutMissionSelectTest, TheExtraStartPointsOfferNoCostumeInTheirCaption)
{
    Mission(33, 20);
    select->AddMission(33);
    select->Open(0);
    EXPECT_EQ(Text("caption", 3), u"46 44");
}

TEST_F(LayoutMissionSelectTest, ACountThePointsCannotPayIsRefusedAndLeftAlone)
{
    Item::ItemState* items = Item::ItemState::GetInstance();
    int32_t slot = -1;
    for (int32_t s = 0; s < Item::ItemState::kItemSlotCount && slot < 0; ++s)
        if (items->GetItemMaxCount(s) >= 3 && items->GetItemValue(s, 1) > 0)
            slot = s;
    ASSERT_GE(slot, 0);
    const int32_t price = items->GetItemValue(slot, 1);
    items->SetPoints(price);
    Mission(9, 0);
    select->AddMission(9);
    select->Open(0);
    select->OpenDetail(1, 1);
    select->ResetItemList();
    select->AddItemRow(slot, 1);
    select->OpenItems(0);
    auto alpha = [this](const char* pane) {
        return rig.Alpha(Layout::MakePartName(select->ItemRow(0).GetPartIndex(), pane).c_str());
    };
    EXPECT_EQ(alpha("opt_arrow_normal_L_00"), 0) << "nothing bought";
    EXPECT_EQ(alpha("opt_arrow_normal_R_00"), 255);
    EXPECT_FALSE(select->ChangeItemCount(0, true)) << "below the free count";
    EXPECT_TRUE(select->ChangeItemCount(2, false));
    EXPECT_EQ(select->GetPurchaseTotal(), price);
    EXPECT_EQ(Text("TextBox_61"), u"-" + Number(price));
    EXPECT_EQ(PartText(select->ItemRow(0), "TextBox_buy_count"), u"2");
    EXPECT_EQ(alpha("opt_arrow_normal_L_00"), 255);
    EXPECT_EQ(alpha("opt_arrow_normal_R_00"), 0) << "the points pay no further unit";
    EXPECT_FALSE(select->ChangeItemCount(3, false));
    EXPECT_EQ(select->GetChosenCount(slot), 2);
    EXPECT_EQ(select->GetPurchaseTotal(), price);
    EXPECT_TRUE(select->ChangeItemCount(1, true));
    EXPECT_EQ(Text("TextBox_61"), u"0");
    select->SelectStartRow();
    EXPECT_EQ(select->GetItemWindowRow(), LayoutMissionSelect::kStartRow);
    EXPECT_EQ(alpha("opt_arrow_normal_L_00"), 0) << "no arrows on the start row";
}

TEST_F(LayoutMissionSelectTest, GermanMovesTheLoadoutBarFiveUnitsRight)
{
    const float before = rig.Pane("Parts_01_scroll_base_01")->GetTranslation().x;
    const float list = rig.Pane("Parts_01_scroll_base")->GetTranslation().x;
    Menu::OptionManager::GetInstance()->SetTextLanguage(3);
    Build();
    EXPECT_EQ(rig.Pane("Parts_01_scroll_base_01")->GetTranslation().x, before + 5.0f);
    EXPECT_EQ(rig.Pane("Parts_02_scroll_bar_01")->GetTranslation().x, before + 5.0f);
    EXPECT_EQ(rig.Pane("Parts_01_scroll_base")->GetTranslation().x, list);
}

TEST_F(LayoutMissionSelectTest, EachOpeningAndClosingEndsInItsResting)
{
    Mission(9, 0);
    select->AddMission(9);
    auto settle = [this] {
        for (int32_t i = 0; i < 100 && select->IsBusy(); ++i)
            select->Update();
    };
    select->Open(0);
    EXPECT_EQ(select->GetState(), LayoutMissionSelect::kOpening);
    settle();
    EXPECT_EQ(select->GetState(), LayoutMissionSelect::kShown);
    select->CloseForStart(true);
    EXPECT_TRUE(Runs(select->Main(), "msn_all_out3"));
    settle();
    EXPECT_EQ(select->GetState(), LayoutMissionSelect::kHidden);
}

}  // namespace
