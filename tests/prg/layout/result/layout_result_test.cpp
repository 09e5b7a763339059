// The mission result on layouts built in memory, with the real item state,
// story manager, pad and game sound: the clear time and its Chinese panes,
// the item rows and their points, the rank thresholds, the first record
// without a start point, and entering, skipping and leaving.
#include "layout/result/layout_result.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/finder/finder_state.h"
#include "game/player/player_object.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/layout_manager.h"
#include "layout/screen_data/mission_data_manager.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "prg/game/finder/finder_rig.h"
#include "prg/game/player/player_rig.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/fake_texture.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_slot.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/mission_end_layout_builder.h"
#include "support/game/start_point_scope.h"
#include "support/app/game_layout_services_scope.h"

namespace {

using Layout::LayoutResult;

constexpr int32_t kResultMain = 0;
constexpr int32_t kResultTitle = 1;
constexpr int32_t kResultCaption = 2;
// A mission id whose start point the tests point at a mission record.
constexpr int32_t kResultMissionId = 12;
// A ghost the result's photo is taken of.
constexpr int32_t kResultGhostType = 30;

class LayoutResultTest : public soundtest::GameSoundFixture {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        pad.Start(context);
        manager = Layout::LayoutManager::Create();
        Item::ItemState::GetInstance()->ClearItemCounts();
        for (int32_t slot = 0; slot < Item::ItemState::kItemSlotCount; ++slot)
            Item::ItemState::GetInstance()->SetItemBoughtCount(slot, 0);
        story()->SetDifficulty(1);
        story()->SetPlayTime(0.0);
        story()->SetScore(0);
        rig.Build(kResultMain, testsupport::ResultPanes(), testsupport::ResultAnimations());
        testsupport::GiveTextureSlots(Main(), testsupport::ResultPicturePanes());
        testsupport::AddResourceEntries(Main(), testsupport::ResultTextureEntries(), &texture.texture);
        rig.Build(kResultTitle, testsupport::ResultTitlePanes(), testsupport::ResultTitleAnimations());
        rig.Build(kResultCaption, testsupport::CaptionPartPanes(), testsupport::CaptionPartAnimations());
        result = std::make_unique<LayoutResult>(rig.Instance(kResultMain));
        result->SetPartSlot(Layout::LayoutManager::FindVariantIndex(LayoutResult::kKind, LayoutResult::kTitlePartKind),
                            rig.Instance(kResultTitle));
        result->SetPartSlot(
            Layout::LayoutManager::FindVariantIndex(LayoutResult::kKind, LayoutResult::kCaptionPartKind),
            rig.Instance(kResultCaption));
        result->Setup();
    }
    void TearDown() override
    {
        testsupport::ClearAssignedTextures(Main(), testsupport::ResultPicturePanes());
        result.reset();
        rig.ReleaseAll();
        Layout::LayoutManager::Destroy();
        Item::ItemState::GetInstance()->ClearItemCounts();
        for (int32_t slot = 0; slot < Item::ItemState::kItemSlotCount; ++slot)
            Item::ItemState::GetInstance()->SetItemBoughtCount(slot, 0);
        story()->SetDifficulty(0);
        story()->SetPlayTime(0.0);
        story()->SetScore(0);
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        pad.Stop();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }
    static Game::Story::StoryManager* story() { return Game::Story::StoryManager::GetInstance(); }
    qmgl::scl::CLayout* Main() { return rig.Instance(kResultMain)->GetLayout(); }
    std::u16string Text(const char* pane, int32_t index = kResultMain) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, index));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    bool Shown(const char* pane) const { return testsupport::ShownItself(rig.Pane(pane)); }
    bool HasPicture(const char* pane, const char* entry)
    {
        const qmgl::scl::S_RESOURCE_VALUE* assigned = testsupport::AssignedTexture(Main(), pane);
        return assigned != nullptr && assigned == Main()->FindResource(entry);
    }
    std::vector<int32_t> TakeSounds()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.instance != nullptr)
                ids.push_back(slot.instance->id);
        }
        Se().StopSeByKey(0, 0);
        return ids;
    }
    void Step(uint16_t buttons = 0)
    {
        pad.Frame(buttons);
        result->Update();
    }

    layouttest::LoaderPadRig pad;
    Layout::LayoutManager* manager = nullptr;
    scltest::FakeTexture texture{8, 8};
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutResult> result;
};

TEST_F(LayoutResultTest, ClearTimeInHoursMinutesAndSeconds)
{
    const struct {
        double frames;
        std::u16string h, m, s;
    } cases[] = {{111705.0, u"1", u"2", u"3"}, {107999.0, u"0", u"59", u"59"}, {0.0, u"0", u"0", u"0"}};
    for (const auto& c : cases) {
        story()->SetPlayTime(c.frames);
        result->Fill();
        EXPECT_EQ(Text("TextBox_time_01"), c.h) << c.frames;
        EXPECT_EQ(Text("TextBox_time_02"), c.m) << c.frames;
        EXPECT_EQ(Text("TextBox_time_03"), c.s) << c.frames;
        EXPECT_FALSE(Shown("TextBox_time_01_0000"));
    }
}

TEST_F(LayoutResultTest, ChineseUsesTheSuffixedTimePanes)
{
    for (uint16_t language : {4, 5}) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(language);
        story()->SetPlayTime(111705.0);
        result->Fill();
        EXPECT_EQ(Text("TextBox_time_02_0000"), u"2") << language;
        EXPECT_FALSE(Shown("TextBox_time_02")) << language;
        EXPECT_FALSE(Shown("TextBox_time_m")) << language;
        EXPECT_TRUE(Shown("TextBox_time_m_0000")) << language;
    }
}

TEST_F(LayoutResultTest, ItemRowsEarnHalfTheValueOfWhatIsLeft)
{
    Item::ItemState* items = Item::ItemState::GetInstance();
    // Slot 0 heads the table, slot 1 follows it.
    items->SetItemCount(0, 5);
    items->SetItemBoughtCount(0, 2);
    items->SetItemCount(1, 2);
    items->SetItemBoughtCount(1, 5);
    ASSERT_EQ(items->GetItemCount(0), 5);
    ASSERT_EQ(items->GetItemBoughtCount(1), 5);
    story()->SetScore(1000);
    result->Fill();

    const int32_t points = 3 * (items->GetItemValue(0, 1) / 2);
    EXPECT_EQ(Text("00_TextBox_00"), u"5");
    EXPECT_EQ(Text("00_TextBox_04"), u"3");
    const std::string pointsText = std::to_string(points);
    EXPECT_EQ(Text("00_TextBox_12"), std::u16string(pointsText.begin(), pointsText.end()));
    EXPECT_EQ(Text("01_TextBox_04"), u"-3");
    EXPECT_EQ(rig.Pane("01_TextBox_04")->GetVertexColor(0), 0xFF2020FFu) << "more bought than held: red";
    EXPECT_EQ(Text("01_TextBox_12"), u"0");
    EXPECT_TRUE(Shown("00_Null_item_point_text_prg_RootNull"));
    EXPECT_TRUE(Shown("01_Null_item_point_text_prg_RootNull"));
    EXPECT_FALSE(Shown("02_Null_item_point_text_prg_RootNull"));
    EXPECT_TRUE(HasPicture("res_Gtext_05", "res_Gtext_05"));
    EXPECT_TRUE(HasPicture("res_Gtext_06", "res_Gtext_06"));
    EXPECT_FALSE(Shown("res_Gtext_07"));
    EXPECT_EQ(result->GetItemPoints(), points);
    EXPECT_EQ(result->GetTotalScore(), 1000 + points);
}

// The carried score and the play time come from the save file: at their
// tops the total and the clock stay in range (they overflowed before).
TEST_F(LayoutResultTest, TheTopScoreAndAnEndlessPlayTimeStayInRange)
{
    Item::ItemState::GetInstance()->SetItemCount(0, 5);
    story()->SetScore(INT32_MAX);
    story()->SetPlayTime(1.0e12);
    result->Fill();
    EXPECT_GT(result->GetItemPoints(), 0);
    EXPECT_EQ(result->GetTotalScore(), INT32_MAX);
    EXPECT_EQ(Text("TextBox_total_score"), u"2147483647");
    EXPECT_EQ(Text("TextBox_time_01"), u"19884") << "2,147,483,520 frames: the largest float below 2^31";
    EXPECT_EQ(Text("TextBox_time_02"), u"6");
    EXPECT_EQ(Text("TextBox_time_03"), u"24");
}

// The mission score is what the mission's photos scored: a shot through
// the Finder's evaluation adds its score, and the fill shows it.
TEST_F(LayoutResultTest, APhotosScoreIsTheMissionScore)
{
    // The Finder's surroundings (directions, gains) live in this test's
    // arenas; the shot's points go to the player's balance.
    struct ShotScope {
        ShotScope() { testsupport::ResetPlayerSurroundings(); }
        ~ShotScope()
        {
            testsupport::ResetPlayerSurroundings();
            Item::ItemState::GetInstance()->SetPoints(points);
        }
        int32_t points = Item::ItemState::GetInstance()->GetPoints();
    } scope;
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    Character::CharacterObject* ghost = MakeCharacter(kResultGhostType);
    ASSERT_NE(ghost, nullptr);
    ghost->flags |= Character::kCharacterFlagIsEnemy;
    Game::Player::FinderState& finder = player->GetFinder();
    finder.targets = {findertest::LockedTarget(ghost)};
    finder.EvaluateShot(player, true, nullptr, nullptr);
    const int32_t shot = static_cast<int32_t>(finder.score);
    ASSERT_GT(shot, 0);

    result->Fill();
    const std::string text = std::to_string(shot);
    EXPECT_EQ(Text("TextBox_count"), std::u16string(text.begin(), text.end()));
    EXPECT_EQ(result->GetTotalScore(), shot) << "no items: the total is the mission score";
}

TEST_F(LayoutResultTest, RowsAreFilledInTableOrder)
{
    // Slot 3 is the table's third kind: alone it takes row 0 and its label.
    Item::ItemState::GetInstance()->SetItemCount(3, 1);
    result->Fill();
    EXPECT_TRUE(Shown("res_Gtext_05"));
    EXPECT_TRUE(HasPicture("res_Gtext_05", "res_Gtext_07"));
    EXPECT_FALSE(Shown("01_Null_item_point_text_prg_RootNull"));
}

TEST_F(LayoutResultTest, NoItemsMeansNoRowsAndTheScoreAsTotal)
{
    story()->SetScore(321);
    result->Fill();
    for (const std::string& label : testsupport::ResultLabelPanes())
        EXPECT_FALSE(Shown(label.c_str())) << label;
    EXPECT_EQ(Text("TextBox_count_00"), u"0");
    EXPECT_EQ(Text("TextBox_total_score"), u"321");
    EXPECT_EQ(result->GetTotalScore(), 321);
}

TEST_F(LayoutResultTest, RankThresholdsOfTheMission)
{
    testsupport::ScopedStartPoint point(kResultMissionId, testsupport::MissionStartPoint(0, 0, 1));
    manager->SetMission(kResultMissionId);
    const auto& table = Layout::MissionDataManager::GetMission(1).rankTable;
    ASSERT_EQ(table[0][1], 711);
    const struct {
        int32_t total;
        int32_t rank;
        const char* texture;
    } cases[] = {{710, 1, "res_Gtext_rank_D"}, {711, 2, "res_Gtext_rank_C"}, {22250, 6, "res_Gtext_rank_SS"}};
    for (const auto& c : cases) {
        story()->SetScore(c.total);
        result->Fill();
        EXPECT_EQ(result->GetRank(), c.rank) << c.total;
        EXPECT_TRUE(Shown("Null_rank"));
        EXPECT_TRUE(HasPicture("res_Gtext_rank_prg", c.texture)) << c.total;
        EXPECT_TRUE(HasPicture("res_Gtext_rank_eff_prg", c.texture)) << c.total;
    }
    for (int32_t difficulty : {0, 3}) {
        story()->SetDifficulty(difficulty);
        result->Fill();
        EXPECT_EQ(result->GetRank(), 0) << difficulty;
        EXPECT_FALSE(Shown("Null_rank")) << difficulty;
    }
}

TEST_F(LayoutResultTest, WithoutAStartPointTheFirstRecordIsRead)
{
    manager->SetMission(-1);
    ASSERT_EQ(Game::Story::GetStartPoint(-1), nullptr);
    const Layout::MissionRecord& first = Layout::MissionDataManager::GetMission(0);
    story()->SetScore(700);
    result->Fill();
    int32_t expected = 6;
    for (int32_t row = Layout::MissionDataManager::kRankRows - 1; row >= 0 && first.rankTable != nullptr; --row)
        if (first.rankTable[row][1] > 700)
            expected = row + 1;
    EXPECT_EQ(result->GetRank(), expected);
    EXPECT_TRUE(Shown("Null_rank"));
}

TEST_F(LayoutResultTest, EntersIsShownAndLeavesOnActionForty)
{
    const uint16_t leave = pad.ButtonOf(40);
    TakeSounds();
    result->Open();
    EXPECT_TRUE(result->IsEntering());
    EXPECT_TRUE(result->IsBusy());
    EXPECT_FALSE(Shown("MISSION"));
    for (int32_t i = 0; i < 100 && result->IsEntering(); ++i)
        Step();
    EXPECT_EQ(result->GetState(), LayoutResult::kShown);
    EXPECT_FALSE(result->IsBusy());
    result->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 3u) << "the layout and both parts";

    Step(leave);
    EXPECT_EQ(result->GetState(), LayoutResult::kLeaving);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{385});
    EXPECT_TRUE(rig.Playing("TITLE_OUT", kResultTitle));
    EXPECT_TRUE(rig.Playing("OUT", kResultCaption));
    for (int32_t i = 0; i < 100 && !result->IsHidden(); ++i)
        Step();
    EXPECT_TRUE(result->IsHidden());
    result->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(LayoutResultTest, ASkipInTheSameFrameAsThePressLeavesTheScreenShown)
{
    const uint16_t leave = pad.ButtonOf(40);
    result->Open();
    Step();
    result->Skip();
    EXPECT_TRUE(result->IsBusy());
    EXPECT_FLOAT_EQ(rig.FindAnimation("result_IN")->GetFrame(), testsupport::kEndAnimationFrames);
    Step(leave);
    EXPECT_EQ(result->GetState(), LayoutResult::kShown) << "the skipping press is not taken";
    TakeSounds();
    Step(0);
    Step(leave);
    EXPECT_EQ(result->GetState(), LayoutResult::kLeaving);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>{385});
}

}  // namespace
