// The title menu over a title layout built in memory, the scripted pad, an
// installed fade and message window, and recorded services: the table of
// saved-game cases and answers, the result read only after the layout has
// closed, the cursor skipping the unavailable load item, and the reload
// after a text-language change (with the indicator mend).
#include "menu/state_title_menu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layout/common/layout_common_window.h"
#include "layout/title/layout_title.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_state_manager.h"
#include "character/option/option_manager.h"
#include "host/pad/pad_types.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/layout/common_fade_scope.h"
#include "support/input/game_input_rig.h"
#include "support/layout/menu_screen_layout_builder.h"
#include "support/layout/menu_services_recorder.h"
#include "support/log_capture.h"
#include "system/memory/arenas.h"

namespace {

using Layout::LayoutTitle;
using Menu::StateTitleMenu;

// Pad 0 buttons: the decide button is also "any button".
constexpr uint16_t kActionButton = host::pad::kGamepadA;
constexpr uint16_t kActionLeft = host::pad::kGamepadDpadLeft;
constexpr uint16_t kActionRight = host::pad::kGamepadDpadRight;
constexpr uint16_t kActionDecide = host::pad::kGamepadA;
constexpr uint16_t kActionCancel = host::pad::kGamepadB;
constexpr uint16_t kNoMove = 0;

// Unloading set 0 destroys the common fade and loading it builds a new one,
// as the real sets do.
class FadeReloadingServices : public testsupport::MenuServicesRecorder {
public:
    void RequestUnloadSet(int32_t set) override
    {
        MenuServicesRecorder::RequestUnloadSet(set);
        if (set == 0 && fadeSlot != nullptr)
            fadeSlot->reset();
    }
    void RequestLoadSet(int32_t set) override
    {
        MenuServicesRecorder::RequestLoadSet(set);
        if (set == 0 && fadeSlot != nullptr)
            *fadeSlot = std::make_unique<testsupport::CommonFadeScope>();
    }
    std::unique_ptr<testsupport::CommonFadeScope>* fadeSlot = nullptr;
};

class StateTitleMenuTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        Menu::ClearAllCursorMemory();
        env.backend.ConnectGamepad(0);
        Frame();
        rig = std::make_unique<layouttest::ScreenLayoutRig>();
        rig->Build(0, testsupport::TitlePanes(), testsupport::TitleAnimations());
        title = std::make_unique<LayoutTitle>(rig->Instance());
        title->Setup();
        fade = std::make_unique<testsupport::CommonFadeScope>();
        window = std::make_unique<Layout::LayoutCommonWindow>(nullptr);
        Layout::SetCommonWindow(window.get());
        NewState();
    }
    // A fresh state registered alone.
    void NewState()
    {
        machine.UnregisterAll();
        if (owned != nullptr)
            owned->GetMenu().Clear();
        owned = std::make_unique<StateTitleMenu>();
        owned->UseTitleLayout(title.get());
        owned->SetSceneManager(&machine);
        machine.RegisterState(owned.get());
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        owned->GetMenu().Clear();
        owned.reset();
        Layout::SetCommonWindow(nullptr);
        window.reset();
        fade.reset();
        title.reset();
        rig.reset();
        Menu::ClearAllCursorMemory();
        System::DestroyArenas();
        GameInputRig::TearDown();
    }
    // One frame: the pad, the machine, the layouts.
    bool Step(uint16_t buttons = 0)
    {
        host::pad::GamepadState pad;
        pad.buttons = buttons;
        env.backend.SetGamepadInput(0, pad);
        Frame();
        const bool done = machine.Update();
        title->Update();
        window->Update();
        return done;
    }
    void Press(uint16_t button)
    {
        Step(button);
        Step();
    }
    void Settle()
    {
        for (int32_t i = 0; i < 100 && title->IsBusy(); ++i)
            Step();
    }
    // Starts the machine, lets the prompt loop and opens the menu.
    void OpenMenu()
    {
        ASSERT_TRUE(machine.Start(Menu::kStateTitleMenu));
        Step();
        Settle();
        Press(kActionButton);
        Settle();
        ASSERT_EQ(owned->GetPhase(), StateTitleMenu::kPhaseMenu);
    }
    // Answers the open window; the message it showed.
    int32_t Answer(bool yes)
    {
        EXPECT_TRUE(window->IsOpen());
        const int32_t message = window->GetMessageId();
        window->Close(true);
        window->Update();
        window->Update();
        window->firstResult = yes;
        Step();
        return message;
    }
    // Steps until the machine is done (true) or 100 frames passed.
    bool RunToEnd()
    {
        for (int32_t i = 0; i < 100; ++i)
            if (Step())
                return true;
        return false;
    }

    FadeReloadingServices services;
    std::unique_ptr<layouttest::ScreenLayoutRig> rig;
    std::unique_ptr<LayoutTitle> title;
    std::unique_ptr<testsupport::CommonFadeScope> fade;
    std::unique_ptr<Layout::LayoutCommonWindow> window;
    Menu::MenuStateManager machine;
    std::unique_ptr<StateTitleMenu> owned;
};

TEST_F(StateTitleMenuTest, WithoutASavedGameNewGameStartsAtOnceAndLoadIsSkipped)
{
    services.savedGame = false;
    OpenMenu();
    EXPECT_EQ(owned->GetMenu().GetCursorX(), 0) << "opens on new game";
    Press(kActionRight);
    EXPECT_EQ(owned->GetMenu().GetCursorX(), 2) << "the load item cannot be selected";
    Press(kActionLeft);
    services.TakeSounds();
    Step(kActionDecide);
    EXPECT_FALSE(window->IsOpen()) << "no question";
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    EXPECT_EQ(owned->GetResult(), StateTitleMenu::kResultNewGame);
    EXPECT_TRUE(title->IsBusy()) << "the menu closes first";
    EXPECT_FALSE(machine.Update()) << "the result waits for the closing animation";
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(title->GetState(), LayoutTitle::kHidden);
    EXPECT_EQ(owned->GetResult(), StateTitleMenu::kResultNewGame);
}

// The first frame builds the menu's row under the prompt and the prompt's
// button opens the menu again: each opening builds its row afresh, with
// every one of its five items taken (none refused by a row still full from
// the build before).
TEST_F(StateTitleMenuTest, EveryOpeningBuildsTheRowAfresh)
{
    services.savedGame = true;
    testsupport::LogCapture log;
    OpenMenu();
    EXPECT_EQ(log.LinesStartingWith("[menu]"), std::vector<std::string>{});
    EXPECT_EQ(owned->GetMenu().GetCursorX(), 1) << "opens on load";
    for (int32_t i = 0; i < 4; ++i)
        Press(kActionRight);
    EXPECT_EQ(owned->GetMenu().GetCursorX(), 0) << "the row of five wraps";
}

TEST_F(StateTitleMenuTest, LoadAndNewGameQuestionsWithASavedGame)
{
    struct Case {
        const char* name;
        int32_t savePoint;
        uint16_t moveFirst;  // a move before decide, or none
        std::vector<bool> answers;
        std::vector<int32_t> messages;
        int32_t result;
        bool ends;
    };
    const Case cases[] = {
        {"load without a save point", -1, kNoMove, {}, {}, StateTitleMenu::kResultMissionSelect, true},
        {"load, no, yes", 5, kNoMove, {false, true}, {790, 791}, StateTitleMenu::kResultMissionSelect, true},
        {"load, yes", 5, kNoMove, {true}, {790}, StateTitleMenu::kResultContinue, true},
        {"new game, no", 5, kActionLeft, {false}, {792}, StateTitleMenu::kResultDeclined, false},
        {"new game, yes", 5, kActionLeft, {true}, {792}, StateTitleMenu::kResultNewGame, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewState();
        title->Setup();
        Menu::ClearAllCursorMemory();
        services.savedGame = true;
        services.lastSavePoint = c.savePoint;
        OpenMenu();
        EXPECT_EQ(owned->GetMenu().GetCursorX(), 1) << "opens on load";
        if (c.moveFirst != kNoMove) {
            Press(c.moveFirst);
            Settle();
        }
        Step(kActionDecide);
        std::vector<int32_t> messages;
        for (bool yes : c.answers)
            messages.push_back(Answer(yes));
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(owned->GetResult(), c.result);
        EXPECT_EQ(RunToEnd(), c.ends);
        if (!c.ends) {
            EXPECT_EQ(owned->GetMessageStep(), 0);
            EXPECT_EQ(title->GetState(), LayoutTitle::kMenuIdle) << "the menu stays";
        }
        machine.UnregisterAll();
    }
}

TEST_F(StateTitleMenuTest, ExitAsksAndQuitsOnYes)
{
    OpenMenu();
    Press(kActionLeft);
    Settle();
    EXPECT_EQ(owned->GetMenu().GetCursorX(), 4) << "wraps to exit";
    Step(kActionDecide);
    EXPECT_EQ(Answer(true), 21178);
    EXPECT_EQ(services.TakeLog(), std::vector<std::string>{"quit 1"});
    for (int32_t i = 0; i < 5; ++i)
        Step();
    EXPECT_TRUE(services.TakeLog().empty()) << "the quit is asked once";
}

TEST_F(StateTitleMenuTest, CancelGoesBackToThePrompt)
{
    OpenMenu();
    services.TakeSounds();
    Step(kActionCancel);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386});
    EXPECT_EQ(owned->GetPhase(), StateTitleMenu::kPhasePrompt);
    EXPECT_TRUE(owned->ConsumeActivity());
    EXPECT_FALSE(owned->ConsumeActivity());
    Settle();
    EXPECT_EQ(title->GetState(), LayoutTitle::kPromptLoop);
}

TEST_F(StateTitleMenuTest, ALanguageChangeReloadsTheSetsAndMessagesThenShowsThePrompt)
{
    Menu::OptionManager* options = Menu::OptionManager::GetInstance();
    options->SetTextLanguage(0);
    options->SetVoiceLanguage(0);
    struct Case {
        const char* name;
        int32_t indicator;  // -1: no indicator
    };
    for (const Case& c : {Case{"no indicator", -1}, Case{"hidden indicator", 0}}) {
        SCOPED_TRACE(c.name);
        services.indicatorState = c.indicator;
        services.setsLoaded = false;
        services.fadeSlot = &fade;
        NewState();
        ASSERT_TRUE(machine.Start(Menu::kStateTitleMenu));
        Step();
        options->SetTextLanguage(options->GetTextLanguage() == 0 ? 1 : 0);
        options->SetVoiceLanguage(options->GetVoiceLanguage() == 0 ? 1 : 0);
        services.TakeLog();
        owned->Resume();
        EXPECT_EQ(services.TakeLog(), (std::vector<std::string>{"stop music 0", "play music 811"}));
        EXPECT_EQ(owned->GetMenu().GetInsideTotal(), 0) << "the list is cleared";
        owned->Update();
        EXPECT_EQ(services.TakeLog(), (std::vector<std::string>{"unload set 2", "unload set 1", "unload set 0",
                                                                "release messages"}));
        for (int32_t i = 0; i < 60; ++i) {
            owned->Update();
            ASSERT_TRUE(services.TakeLog().empty()) << i;
        }
        owned->Update();
        EXPECT_EQ(services.TakeLog(),
                  (std::vector<std::string>{"load set 0", "load set 1", "load set 2", "reload messages"}));
        title->ResetItems();
        owned->Update();
        EXPECT_EQ(title->GetState(), LayoutTitle::kHidden) << "waits for the sets";
        // The show frame resets the reloaded fade, not the destroyed one.
        ASSERT_NE(fade, nullptr);
        fade->Fade().StartFadeOutBlack(10, 0);
        ASSERT_TRUE(fade->Fade().IsFading());
        services.setsLoaded = true;
        owned->Update();
        owned->Update();
        EXPECT_FALSE(fade->Fade().IsFading());
        EXPECT_EQ(title->GetState(), LayoutTitle::kPromptIn);
        EXPECT_EQ(owned->GetReloadPhase(), 0);
        services.fadeSlot = nullptr;
        machine.UnregisterAll();
    }
}

}  // namespace
