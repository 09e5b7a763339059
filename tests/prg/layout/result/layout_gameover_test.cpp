// The game over title and screen on layouts built in memory: the menu rows
// of each difficulty, the save panel's place, room and age texts (the age
// over the 32-bit wrap, message 723 as a format), the language shift of
// the place name and the state steps of both layouts.
#include "layout/result/layout_gameover.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/story/story_player_values.h"
#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/scl/pane/pane.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/finder_layout_builder.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/mission_end_layout_builder.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"
#include "support/app/game_layout_services_scope.h"

namespace {

using Layout::LayoutGameover;
using Layout::LayoutGameoverFont;

int64_t g_gameoverNow = 0;
int64_t GameoverClock() { return g_gameoverNow; }

// Message file of one slot: entry i reads "<slot * 1000 + i>", entry 723
// (slot 0) is the given format.
std::vector<uint8_t> GameoverMessages(int32_t slot, const std::u16string& minutesFormat)
{
    std::vector<std::u16string> texts;
    for (int32_t i = 0; i < Message::kMessageIdsPerSlot; ++i) {
        const std::string id = std::to_string(slot * Message::kMessageIdsPerSlot + i);
        texts.emplace_back(id.begin(), id.end());
    }
    if (slot == 0)
        texts[723] = minutesFormat;
    return testsupport::BuildFmsg(texts);
}

std::u16string Id(int32_t id)
{
    const std::string text = std::to_string(id);
    return std::u16string(text.begin(), text.end());
}

class LayoutGameoverTest : public qmtest::LoaderFixture {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        LoadMessages(u"%d min");
        saves = System::SaveDataManager::Create();
        saves->SetClock(&GameoverClock);
        Game::Story::SetDifficulty(1);
        rig.Build(0, testsupport::GameoverPanes(), testsupport::GameoverAnimations());
        rig.Build(1, testsupport::GameoverFontPanes(), testsupport::GameoverFontAnimations());
        screen = std::make_unique<LayoutGameover>(rig.Instance(0));
        title = std::make_unique<LayoutGameoverFont>(rig.Instance(1));
        screen->Setup();
        title->Setup();
    }
    void TearDown() override
    {
        screen.reset();
        title.reset();
        rig.ReleaseAll();
        saves->SetClock(nullptr);
        saves->Release();
        Game::Story::SetDifficulty(0);
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LoaderFixture::TearDown();
    }
    void LoadMessages(const std::u16string& minutesFormat)
    {
        for (int32_t slot : {0, 1}) {
            const std::string name = "text/end" + std::to_string(slot) + ".fmsg";
            temp.Write(name, GameoverMessages(slot, minutesFormat));
            Message::MsgManager::GetInstance()->LoadFile(slot, ("RES:/" + name).c_str());
        }
        LoadAll();
    }
    // A save at `point` in `room`, stamped `stamp`.
    void Saved(int32_t point, int32_t room, int64_t stamp)
    {
        std::memcpy(saves->GetGameData() + System::kScriptVariablesOffset, &point, sizeof(point));
        std::memcpy(saves->GetGameData() + System::kReturnRoomOffset, &room, sizeof(room));
        saves->SetLastSaveTime(stamp);
    }
    std::u16string Text(const char* pane) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    bool Shown(const char* pane, int32_t index = 0) const { return testsupport::ShownItself(rig.Pane(pane, index)); }
    float Y(const char* pane) const { return rig.Pane(pane)->GetTranslation().y; }
    void StepWhileBusy(LayoutGameover* layout)
    {
        for (int32_t i = 0; i < 100 && layout->IsBusy(); ++i)
            layout->Update();
        ASSERT_FALSE(layout->IsBusy());
    }

    System::SaveDataManager* saves = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutGameover> screen;
    std::unique_ptr<LayoutGameoverFont> title;
};

TEST_F(LayoutGameoverTest, SaveAgeTable)
{
    constexpr int64_t kStamp = 1000000;
    struct Case {
        int64_t age;
        std::u16string text;
    };
    const Case cases[] = {{0, u"0"},      {-5, u"0"},       {1, u"722"},      {60, u"722"},
                          {61, u"1 min"}, {3600, u"60 min"}, {3601, u"724"}, {7200, u"724"}};
    for (const Case& c : cases) {
        Saved(3, 1201000, kStamp);
        g_gameoverNow = kStamp + c.age;
        screen->FillSaveInfo();
        EXPECT_EQ(Text("sfnt_time"), c.text) << c.age;
    }
}

TEST_F(LayoutGameoverTest, TheAgeIsTakenInSixtyFourBitsAcrossTheThirtyTwoBitWrap)
{
    constexpr int64_t kWrap = int64_t{1} << 31;
    Saved(3, 1201000, kWrap - 200);
    g_gameoverNow = kWrap + 200;
    screen->FillSaveInfo();
    EXPECT_EQ(Text("sfnt_time"), u"6 min") << "400 s, not a negative age";

    // Saved times from a damaged save: no overflow, a future one is age 0.
    Saved(3, 1201000, INT64_MIN);
    g_gameoverNow = 300;
    screen->FillSaveInfo();
    EXPECT_EQ(Text("sfnt_time"), u"724");
    Saved(3, 1201000, INT64_MAX);
    g_gameoverNow = INT64_MIN;
    screen->FillSaveInfo();
    EXPECT_EQ(Text("sfnt_time"), u"0");
}

TEST_F(LayoutGameoverTest, MessageSevenTwentyThreeIsTheFormat)
{
    LoadMessages(u"%d/%d");
    Saved(3, 1201000, 0);
    g_gameoverNow = 300;
    screen->FillSaveInfo();
    EXPECT_EQ(Text("sfnt_time"), u"5/") << "the second conversion has no argument";

    // Longer than the text buffer: message 0 ("0" here), not the old text.
    LoadMessages(std::u16string(200, u'x'));
    screen->FillSaveInfo();
    EXPECT_EQ(Text("sfnt_time"), u"0") << "a too long format writes message 0";
}

TEST_F(LayoutGameoverTest, PlaceAndRoomOfTheLastSave)
{
    constexpr int32_t kUnnamedAreaRoom = 2400000;
    ASSERT_EQ(Message::GetRoomNameTextId(kUnnamedAreaRoom), 1465);
    Saved(3, kUnnamedAreaRoom, 0);
    screen->FillSaveInfo();
    EXPECT_TRUE(Shown("SAVE_BASE"));
    EXPECT_EQ(Text("sfnt_place"), u"0");
    EXPECT_EQ(Text("sfnt_room"), u"1465");

    constexpr int32_t kNamedRoom = 1201000;
    Saved(3, kNamedRoom, 0);
    screen->FillSaveInfo();
    EXPECT_EQ(Text("sfnt_place"), Id(Message::GetAreaNameTextId(kNamedRoom)));
    EXPECT_EQ(Text("sfnt_room"), Id(Message::GetRoomNameTextId(kNamedRoom)));
}

TEST_F(LayoutGameoverTest, WithoutASaveThePanelIsHiddenAndNothingWritten)
{
    Saved(-1, 1201000, 0);
    g_gameoverNow = 30;
    screen->FillSaveInfo();
    EXPECT_FALSE(Shown("SAVE_BASE"));
    EXPECT_EQ(Text("sfnt_room"), u"<null>");
    EXPECT_EQ(Text("sfnt_time"), u"<null>");
}

TEST_F(LayoutGameoverTest, EasyDifficultyLeavesTheFirstEntryOut)
{
    Game::Story::SetDifficulty(0);
    Saved(-1, 0, 0);
    screen->OpenMenu(0, 1);
    const std::u16string labels[] = {u"730", u"732", u"734"};
    for (int32_t i = 0; i < 3; ++i) {
        const std::string prefix = "0" + std::to_string(i) + "_";
        EXPECT_TRUE(Shown((prefix + "MENU_ALL_prg_RootNull").c_str())) << i;
        EXPECT_EQ(Text((prefix + "sfnt_menu").c_str()), labels[i]) << i;
        EXPECT_FLOAT_EQ(Y((prefix + "MENU_ALL_prg_RootNull").c_str()), -60.0f * static_cast<float>(i + 1)) << i;
        EXPECT_EQ(Shown((prefix + "cursor_ALL").c_str()), i == 0) << i;
    }
    EXPECT_FALSE(Shown("03_MENU_ALL_prg_RootNull"));
    EXPECT_EQ(Text("Text"), u"731");

    screen->SetCursor(2, 3);
    EXPECT_FALSE(Shown("00_cursor_ALL"));
    EXPECT_TRUE(Shown("02_cursor_ALL"));
    EXPECT_EQ(Text("Text"), u"735");

    StepWhileBusy(screen.get());
    testsupport::AnimationRecorder recorder(rig.Instance(0)->GetLayout());
    screen->Close();
    recorder.Record();
    for (const char* name : {"00_MENU_OUT", "01_MENU_OUT", "02_MENU_OUT"})
        EXPECT_TRUE(recorder.Played(name, true)) << name;
    EXPECT_FALSE(recorder.Played("03_MENU_OUT", true));
}

TEST_F(LayoutGameoverTest, OtherDifficultiesShowFourEntries)
{
    Saved(-1, 0, 0);
    screen->OpenMenu(3, 0);
    for (int32_t i = 0; i < 4; ++i) {
        const std::string prefix = "0" + std::to_string(i) + "_";
        EXPECT_EQ(Text((prefix + "sfnt_menu").c_str()), Id(728 + 2 * i)) << i;
        EXPECT_FLOAT_EQ(Y((prefix + "MENU_ALL_prg_RootNull").c_str()), -60.0f * static_cast<float>(i)) << i;
        EXPECT_EQ(Shown((prefix + "cursor_ALL").c_str()), i == 3) << i;
    }
}

TEST_F(LayoutGameoverTest, FrenchAndGermanMoveThePlaceName)
{
    const struct {
        uint16_t language;
        float shift;
    } cases[] = {{2, 62.5f}, {3, 30.0f}, {1, 0.0f}};
    for (const auto& c : cases) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        rig.Pane("sfnt_place")->SetTranslation(testsupport::kGameoverPlaceX, 0.0f, 0.0f);
        screen->Setup();
        EXPECT_FLOAT_EQ(rig.Pane("sfnt_place")->GetTranslation().x, testsupport::kGameoverPlaceX + c.shift)
            << c.language;
    }
}

TEST_F(LayoutGameoverTest, ScreenStepsFromBlackThroughTheMenuToHidden)
{
    Saved(-1, 0, 0);
    EXPECT_FALSE(Shown("BG_ALL"));
    screen->FadeToBlack();
    EXPECT_TRUE(screen->IsBusy());
    StepWhileBusy(screen.get());
    EXPECT_EQ(screen->GetState(), LayoutGameover::kBlack);

    screen->OpenMenu(0, 0);
    EXPECT_TRUE(Shown("BG_ALL"));
    EXPECT_EQ(screen->GetState(), LayoutGameover::kMenuEntering);
    StepWhileBusy(screen.get());
    EXPECT_EQ(screen->GetState(), LayoutGameover::kMenuShown);
    EXPECT_TRUE(rig.Playing("00_MENU_LOOP"));
    EXPECT_TRUE(rig.Playing("BG_LOOP")) << "the background loops once its entry ended";

    screen->Close();
    EXPECT_TRUE(screen->IsBusy());
    StepWhileBusy(screen.get());
    EXPECT_EQ(screen->GetState(), LayoutGameover::kHidden);
    screen->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
}

TEST_F(LayoutGameoverTest, TitleEntersLoopsAndLeaves)
{
    EXPECT_FALSE(Shown("G_black", 1));
    title->Show();
    EXPECT_TRUE(title->IsBusy());
    for (int32_t i = 0; i < 100 && title->IsBusy(); ++i)
        title->Update();
    EXPECT_EQ(title->GetState(), LayoutGameoverFont::kLooping);
    EXPECT_TRUE(rig.Playing("GAMEOVER_LOOP", 1));
    title->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);

    title->Hide();
    EXPECT_TRUE(title->IsBusy());
    EXPECT_TRUE(rig.Playing("GAMEOVER_LOOP", 1)) << "the loop goes on under the leave";
    for (int32_t i = 0; i < 100 && title->IsBusy(); ++i)
        title->Update();
    EXPECT_EQ(title->GetState(), LayoutGameoverFont::kHidden);
    EXPECT_FALSE(rig.Playing("GAMEOVER_LOOP", 1));
    EXPECT_FALSE(rig.Playing("GAMEOVER_OUT", 1));
}

}  // namespace
