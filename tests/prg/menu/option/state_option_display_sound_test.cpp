// The display and sound page over a recording option layout: its rows from
// the pause and from the title, rows keeping their own selection, the
// brightness row (live values, cancel, the confirmed byte), and a decided
// text language change declined, accepted, waiting for the new language's
// messages, and without a window to ask in.
#include "menu/option/state_option_display_sound.h"

#include <gtest/gtest.h>

#include "layout/common/layout_common_window.h"
#include "prg/menu/option/option_state_rig.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using menutest::kButtonDown;
using menutest::kButtonLeft;
using menutest::kButtonRight;
using menutest::kButtonUp;

class StateOptionDisplaySoundTest : public menutest::OptionStateRig {
protected:
    void Open(bool fromTitle)
    {
        Options()->SetOpenedFromTitle(fromTitle);
        OpenOver(Menu::kStateOptionDisplaySound);
    }
    void Down(int32_t rows)
    {
        for (int32_t i = 0; i < rows; ++i)
            Press(kButtonDown);
    }
    // Text language 1 -> 2 on row 4, decided; frames until the question.
    void ChangeLanguageTo2()
    {
        Options()->SetTextLanguage(1);
        Open(true);
        Down(4);
        Press(kButtonDecide);
        Press(kButtonRight);
        ASSERT_EQ(Options()->GetTextLanguage(), 2);
        services.fontReady = false;
        Press(kButtonDecide);
        EXPECT_TRUE(Logged("release font"));
        Step();
        Step();
        EXPECT_TRUE(Logged("load font"));
        EXPECT_TRUE(Logged("load messages 2 21010")) << "the question's file in the new language";
        EXPECT_FALSE(window->IsOpen());
    }
};

TEST_F(StateOptionDisplaySoundTest, ThreeRowsFromThePauseAndFiveFromTheTitle)
{
    Open(false);
    EXPECT_EQ(displaySound.GetMenu().GetInsideTotal(), 3);
    displaySound.GetMenu().Clear();
    Open(true);
    EXPECT_EQ(displaySound.GetMenu().GetInsideTotal(), 5);
    EXPECT_NE(Layout::GetCommonWindow(), nullptr);
    EXPECT_TRUE(Layout::GetCommonWindow()->noBackdrop);
}

TEST_F(StateOptionDisplaySoundTest, EachRowKeepsItsOwnSelection)
{
    Options()->SetVolume(33);
    Open(false);
    Down(2);
    EXPECT_EQ(displaySound.GetMenu().GetCursorX(), 33);
    Press(kButtonUp);
    Press(kButtonUp);
    Down(2);
    EXPECT_EQ(displaySound.GetMenu().GetCursorX(), 33);
    EXPECT_EQ(displaySound.GetMenu().GetSelectedValue(2), 33);
}

TEST_F(StateOptionDisplaySoundTest, BrightnessStepsLiveAndCancelRestores)
{
    Open(false);
    Down(1);
    Press(kButtonDecide);
    EXPECT_TRUE(LayoutSaw("CloseDisplaySoundPage 1 0"));
    Press(kButtonRight);
    Press(kButtonRight);
    EXPECT_EQ(Options()->GetBrightnessStep(), 8);
    EXPECT_NEAR(Options()->GetBrightness(), 0.9f, 1e-6);
    Press(kButtonCancel);
    EXPECT_EQ(Options()->GetBrightnessStep(), 6);
    EXPECT_NEAR(Options()->GetBrightness(), 1.0f, 1e-6);
    EXPECT_TRUE(LayoutSaw("ReturnFromBrightness 0"));
    EXPECT_EQ(Options()->IsBrightnessConfirmed(), 0);
    Press(kButtonDecide);
    Press(kButtonLeft);
    Press(kButtonDecide);
    EXPECT_EQ(Options()->GetBrightnessStep(), 5);
    EXPECT_EQ(Options()->IsBrightnessConfirmed(), 1);
}

TEST_F(StateOptionDisplaySoundTest, ADeclinedLanguageComesBack)
{
    ChangeLanguageTo2();
    services.fontReady = true;
    Step();
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetMessageId(), 21010);
    services.log.clear();
    Answer(false);
    for (int32_t i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(Options()->GetTextLanguage(), 1);
    EXPECT_TRUE(Logged("release font"));
    EXPECT_TRUE(Logged("load font"));
    EXPECT_EQ(displaySound.GetPhase(), Menu::kLanguagePhaseNormal);
    EXPECT_EQ(displaySound.GetMenu().GetSelectedValue(4), 1);
    EXPECT_TRUE(LayoutSaw("EndDisplaySoundChange 0 1"));
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionDisplaySound);
}

TEST_F(StateOptionDisplaySoundTest, AnAcceptedLanguageLeavesSilently)
{
    ChangeLanguageTo2();
    services.fontReady = true;
    Step();
    ASSERT_TRUE(window->IsOpen());
    services.sounds.clear();
    Answer(true);
    Step();
    Step();
    Step();
    EXPECT_TRUE(Options()->IsLeaveOptions());
    EXPECT_EQ(Options()->GetTextLanguage(), 2);
    EXPECT_TRUE(LayoutSaw("CloseDisplaySoundPage 0 1"));
    EXPECT_EQ(CountSounds(Menu::kOptionSoundBack), 0);
    EXPECT_FALSE(window->noBackdrop);
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
}

// The common messages are still the previous language's: the question
// waits for the new language's file as well as for the font, and lets the
// file go once answered.
TEST_F(StateOptionDisplaySoundTest, TheQuestionWaitsForTheNewLanguagesMessages)
{
    ChangeLanguageTo2();
    services.fontReady = true;
    services.languageMessagesSettled = false;
    Step();
    Step();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(displaySound.GetPhase(), Menu::kLanguagePhaseWaitNew);
    services.languageMessagesSettled = true;
    Step();
    ASSERT_TRUE(window->IsOpen());
    EXPECT_FALSE(Logged("release language messages")) << "the window still shows it";
    Answer(false);
    Step();
    EXPECT_TRUE(Logged("release language messages"));
}

// With no window to ask in, the change counts as declined rather than
// leaving the page waiting for ever.
TEST_F(StateOptionDisplaySoundTest, WithoutAWindowTheLanguageComesBack)
{
    ChangeLanguageTo2();
    services.fontReady = true;
    Layout::SetCommonWindow(nullptr);
    for (int32_t i = 0; i < 5; ++i)
        Step();
    Layout::SetCommonWindow(window.get());
    EXPECT_EQ(Options()->GetTextLanguage(), 1);
    EXPECT_EQ(displaySound.GetPhase(), Menu::kLanguagePhaseNormal);
}

}  // namespace
