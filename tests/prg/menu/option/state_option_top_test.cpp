// The option top and the manual page over a recording option layout: when
// leaving saves (only a real change, never the brightness-confirmed byte,
// and a save refused while the manager is busy is asked for again), the
// restore-defaults question with and without a font reload, a push request
// still pending, and the manual page's cancel.
#include "menu/option/state_option_top.h"

#include <gtest/gtest.h>

#include "prg/menu/option/option_state_rig.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using menutest::kButtonDown;

class StateOptionTopTest : public menutest::OptionStateRig {
protected:
    void Open() { OpenOver(Menu::kStateOptionTop); }
    // Cancel, then frames until the machine is back on the title stand-in.
    bool LeaveWithin(int32_t frames)
    {
        Press(kButtonCancel);
        for (int32_t i = 0; i < frames && machine.GetCurrentId() != Menu::kStateTitleMenu; ++i)
            Step();
        return machine.GetCurrentId() == Menu::kStateTitleMenu;
    }
};

TEST_F(StateOptionTopTest, LeavingUnchangedSavesNothing)
{
    Open();
    EXPECT_TRUE(LayoutSaw("OpenTop 0"));
    layout.Take();
    ASSERT_TRUE(LeaveWithin(5));
    EXPECT_TRUE(LayoutSaw("CloseTop 0"));
    EXPECT_EQ(CountSounds(Menu::kOptionSoundBack), 1);
    EXPECT_EQ(services.saveRequests, 0);
    EXPECT_TRUE(Logged("destroy 23"));
}

TEST_F(StateOptionTopTest, OnlyARealChangeSaves)
{
    struct Case {
        const char* name;
        void (*change)(Menu::OptionManager*);
        int32_t saves;
    };
    const Case cases[] = {
        {"changed and changed back",
         [](Menu::OptionManager* o) {
             o->SetVolume(10);
             o->SetVolume(Menu::kOptionMaxVolume);
         },
         0},
        {"brightness confirmed alone", [](Menu::OptionManager* o) { o->SetBrightnessConfirmed(1); }, 0},
        {"volume", [](Menu::OptionManager* o) { o->SetVolume(10); }, 1},
        {"a key", [](Menu::OptionManager* o) { o->SetKeyAssignment(23, 5); }, 1},
        {"brightness", [](Menu::OptionManager* o) { o->SetBrightness(0.9f); }, 1},
    };
    for (const Case& c : cases) {
        Options()->SetDefaults();
        services.saveRequests = 0;
        Open();
        c.change(Options());
        ASSERT_TRUE(LeaveWithin(5)) << c.name;
        EXPECT_EQ(services.saveRequests, c.saves) << c.name;
    }
}

TEST_F(StateOptionTopTest, TheBackWaitsForTheSave)
{
    Open();
    Options()->SetVolume(10);
    services.busyAfterSave = true;
    Press(kButtonCancel);
    EXPECT_EQ(services.saveRequests, 1);
    for (int32_t i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    services.saveBusy = false;
    Step();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
    EXPECT_EQ(services.saveRequests, 1);
}

// A save refused because another save runs is asked for again once the
// manager is idle, and the options leave only after it.
TEST_F(StateOptionTopTest, ASaveRefusedWhileBusyIsAskedAgain)
{
    Open();
    Options()->SetVolume(10);
    services.saveBusy = true;
    Press(kButtonCancel);
    EXPECT_TRUE(Logged("save refused"));
    EXPECT_EQ(services.saveRequests, 0);
    for (int32_t i = 0; i < 5; ++i)
        Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    services.busyAfterSave = true;
    services.saveBusy = false;
    Step();
    EXPECT_EQ(services.saveRequests, 1);
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    services.saveBusy = false;
    Step();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
    EXPECT_EQ(services.saveRequests, 1);
}

TEST_F(StateOptionTopTest, RestoringDefaultsWithTheDefaultLanguageStaysOpen)
{
    Open();
    Options()->SetVolume(10);
    for (int32_t i = 0; i < 3; ++i)
        Press(kButtonDown);
    ASSERT_EQ(top.GetMenu().GetSelectedValue(0), 3);
    Press(kButtonDecide);
    EXPECT_EQ(Answer(true), Menu::kOptionRestoreQuestion);
    for (int32_t i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(Options()->GetVolume(), Menu::kOptionMaxVolume);
    EXPECT_FALSE(Logged("release font"));
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
}

TEST_F(StateOptionTopTest, RestoringAnotherLanguageReloadsTheFontAndLeaves)
{
    Options()->SetOpenedFromTitle(true);
    Options()->SetTextLanguage(2);
    Open();
    for (int32_t i = 0; i < 3; ++i)
        Press(kButtonDown);
    Press(kButtonDecide);
    ASSERT_EQ(Answer(true), Menu::kOptionRestoreQuestion);
    services.fontReady = false;
    layout.Take();
    services.sounds.clear();
    for (int32_t i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(Options()->GetTextLanguage(), 0);
    EXPECT_TRUE(Logged("release font"));
    EXPECT_TRUE(Logged("load font"));
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    services.fontReady = true;
    for (int32_t i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
    EXPECT_TRUE(Options()->IsLeaveOptions());
    EXPECT_FALSE(LayoutSaw("CloseTop 0"));
    EXPECT_EQ(CountSounds(Menu::kOptionSoundBack), 0);
    EXPECT_EQ(services.saveRequests, 1);
}

TEST_F(StateOptionTopTest, ADecideWhileAPushIsPendingDoesNothing)
{
    Open();
    layout.busy = true;
    top.OnOpenBasic();
    EXPECT_EQ(CountSounds(Menu::kOptionSoundDecide), 1);
    layout.Take();
    top.OnOpenCamera();
    EXPECT_EQ(CountSounds(Menu::kOptionSoundDecide), 1);
    EXPECT_FALSE(LayoutSaw("CloseTop 1"));
    layout.busy = false;
    Step();
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionBasic);
}

TEST_F(StateOptionTopTest, APageBacksOutToTheTop)
{
    Open();
    Press(kButtonDecide);
    Step();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateOptionBasic);
    layout.Take();
    Press(kButtonCancel);
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionTop);
    EXPECT_TRUE(LayoutSaw("OpenTop 1"));
}

TEST_F(StateOptionTopTest, TheManualReactsToCancelOnly)
{
    OpenOver(Menu::kStateOptionManual);
    EXPECT_TRUE(LayoutSaw("OpenManual"));
    EXPECT_TRUE(LayoutSaw("ShowManualAddress"));
    layout.Take();
    Press(kButtonDecide);
    Step();
    EXPECT_TRUE(layout.calls.empty());
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionManual);
    Press(kButtonCancel);
    Step();
    EXPECT_EQ(layout.Take(), (std::vector<std::string>{"CloseManual", "HideManualAddress"}));
    EXPECT_EQ(CountSounds(Menu::kOptionSoundBack), 1);
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
}

}  // namespace
