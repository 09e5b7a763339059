// The pause screen on layouts built in memory: the last-saved block (the age
// table, message 723 as a format, the place and room of a save, no save
// point), the mission panel (play time, its clamp, the mission name) and a
// movie pause.
#include "layout/pause/layout_pause.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/menu_services_recorder.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"
#include "support/app/game_layout_services_scope.h"

namespace {

using Layout::LayoutPause;

int64_t g_pauseNow = 0;
int64_t PauseClock() { return g_pauseNow; }

std::vector<uint8_t> PauseMessages(int32_t slot, const std::u16string& minutesFormat)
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

class LayoutPauseTest : public qmtest::LoaderFixture {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        LoadMessages(u"%d min");
        saves = System::SaveDataManager::Create();
        rig.Build(0, testsupport::PausePanes(), testsupport::PauseAnimations());
        const std::vector<testsupport::PaneSpec> parts = testsupport::PausePartPanes();
        pause = std::make_unique<LayoutPause>(rig.Instance(0));
        for (int32_t slot = 0; slot < 5; ++slot) {
            rig.Build(slot + 1, parts[slot], testsupport::PausePartAnimations());
            pause->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        pause->Setup();
        pause->SetClock(&PauseClock);
        for (int32_t id : {0, 2, 3})
            pause->AddItem(id);
    }
    void TearDown() override
    {
        pause.reset();
        rig.ReleaseAll();
        saves->Release();
        Game::Story::EventScript::SetVariable(2, 0);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LoaderFixture::TearDown();
    }
    void LoadMessages(const std::u16string& minutesFormat)
    {
        for (int32_t slot : {0, 1}) {
            const std::string name = "text/pause" + std::to_string(slot) + ".fmsg";
            temp.Write(name, PauseMessages(slot, minutesFormat));
            Message::MsgManager::GetInstance()->LoadFile(slot, ("RES:/" + name).c_str());
        }
        LoadAll();
    }
    void Saved(int32_t point, int32_t room, int64_t stamp)
    {
        std::memcpy(saves->GetGameData() + System::kScriptVariablesOffset, &point, sizeof(point));
        std::memcpy(saves->GetGameData() + System::kReturnRoomOffset, &room, sizeof(room));
        saves->SetLastSaveTime(stamp);
    }
    std::u16string Text(const char* pane, int32_t index = 0) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, index));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    bool Shown(const char* pane, int32_t index = 0) const { return testsupport::ShownItself(rig.Pane(pane, index)); }

    testsupport::MenuServicesRecorder services;
    System::SaveDataManager* saves = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutPause> pause;
};

constexpr int32_t kMissionPart = 5;

TEST_F(LayoutPauseTest, TheAgeOfTheLastSavePicksItsMessage)
{
    constexpr int64_t kStamp = 5000000;
    struct Case {
        int64_t age;
        std::u16string text;
    };
    const Case cases[] = {{30, u"722"},      {60, u"722"},     {61, u"1 min"}, {3600, u"60 min"},
                          {3601, u"724"},    {0, u"0"},        {-5, u"0"}};
    for (const Case& c : cases) {
        Saved(3, 1201000, kStamp);
        g_pauseNow = kStamp + c.age;
        pause->RefreshLastSaved();
        EXPECT_TRUE(Shown("LAST_SAVED")) << c.age;
        EXPECT_EQ(Text("sfnt_lastdate"), c.text) << c.age;
    }
}

TEST_F(LayoutPauseTest, AMistypedMinutesFormatReadsNoMissingArgument)
{
    LoadMessages(u"%s %d");
    Saved(3, 1201000, 0);
    g_pauseNow = 300;
    pause->RefreshLastSaved();
    EXPECT_NE(Text("sfnt_lastdate"), u"<null>");
}

TEST_F(LayoutPauseTest, PlaceAndRoomOfTheSaveAndNoSavePoint)
{
    Saved(3, 2400000, 0);
    pause->RefreshLastSaved();
    EXPECT_EQ(Text("sfnt_lastplace"), u"0");
    EXPECT_EQ(Text("sfnt_lastroom"), u"1465");
    Saved(-1, 1201000, 0);
    pause->RefreshLastSaved();
    EXPECT_FALSE(Shown("LAST_SAVED"));
}

TEST_F(LayoutPauseTest, TheMissionPanelShowsTimeScoreAndName)
{
    Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
    story->SetPlayTime(109830.0);
    story->SetScore(4321);
    Game::Story::EventScript::SetVariable(2, 1005);
    pause->RefreshMissionPanel();
    EXPECT_TRUE(Shown("MISSION", kMissionPart));
    EXPECT_EQ(Text("time_hour_txt", kMissionPart), u"1");
    EXPECT_EQ(Text("time_minute_txt", kMissionPart), u"1");
    EXPECT_EQ(Text("time_sec_txt", kMissionPart), u"1");
    EXPECT_EQ(Text("score_number", kMissionPart), u"4321");
    EXPECT_EQ(Text("mission_txt", kMissionPart), u"1005");
    Game::Story::EventScript::SetVariable(2, -3);
    pause->RefreshMissionPanel();
    EXPECT_EQ(Text("mission_txt", kMissionPart), u"0");
    story->SetPlayTime(0.0);
}

TEST_F(LayoutPauseTest, ThePlayTimeIsClampedBeforeItBecomesAnInteger)
{
    EXPECT_EQ(LayoutPause::ShownPlayTime(NAN), 0);
    EXPECT_EQ(LayoutPause::ShownPlayTime(1e30), 10799970);
    EXPECT_EQ(LayoutPause::ShownPlayTime(-4.0), 0);
    EXPECT_EQ(LayoutPause::ShownPlayTime(109830.5), 109830);
}

TEST_F(LayoutPauseTest, AMoviePauseHidesTheMissionAndSaveBlocks)
{
    Saved(3, 1201000, 0);
    services.movieReady = true;
    services.movieCurrent = true;
    pause->Open(0, 0, true, true);
    EXPECT_TRUE(pause->IsMoviePause());
    EXPECT_EQ(Text("00_sfnt_menu"), u"709");
    EXPECT_EQ(Text("Text", 3), u"710");
    EXPECT_FALSE(Shown("MISSION", kMissionPart));
    EXPECT_FALSE(Shown("LAST_SAVED"));
    EXPECT_EQ(pause->StatusPanel().IsBusy(), false);
    pause->Close(true);
    for (int32_t i = 0; i < 100 && pause->IsBusy(); ++i)
        pause->Update();
    EXPECT_EQ(pause->GetState(), LayoutPause::kClosed);

    services.movieCurrent = false;
    pause->Open(1, 2, true, false);
    EXPECT_FALSE(pause->IsMoviePause()) << "the movie is not the current one";
    EXPECT_EQ(Text("00_sfnt_menu"), u"707");
    EXPECT_EQ(Text("Text", 3), u"714");
    EXPECT_TRUE(Shown("LAST_SAVED"));
    EXPECT_TRUE(Shown("01_cursor_ALL"));
    EXPECT_FALSE(Shown("00_cursor_ALL"));
    for (int32_t i = 0; i < 100 && pause->IsBusy(); ++i)
        pause->Update();
    EXPECT_EQ(pause->GetState(), LayoutPause::kShown);
    pause->Close(false);
    for (int32_t i = 0; i < 100 && pause->IsBusy(); ++i)
        pause->Update();
    EXPECT_EQ(pause->GetState(), LayoutPause::kShown) << "closing to a sub-screen";
}

}  // namespace
