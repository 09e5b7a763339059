// The art book's sound track page over the call-logging sound track layout:
// it waits for its layouts, keeps to the four categories, plays only a
// plain decide, toggles the loop, and leaves once the layout has closed.
#include "menu/art_book/state_sound_track.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/singleton_ptr.h"
#include "layout/art_book/dab_sound_track_base_layout.h"
#include "layout/digital_art_book_manager.h"
#include "prg/menu/menu_state_rig.h"

namespace {

using Menu::StateDigitalArtBookSoundTrack;
using Calls = std::vector<std::string>;

constexpr int32_t kTrackPreviousCategory = 7;
constexpr int32_t kTrackNextCategory = 8;
constexpr int32_t kTrackLoop = 4;

class StateSoundTrackTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        Layout::DABSoundTrackBaseLayout::Install(&layout);
        services.setsLoaded = true;
        services.loadedKinds = {153};
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        state.reset();
        Layout::DABSoundTrackBaseLayout::Install(nullptr);
        // The manager was made on the game arenas: it goes before them.
        System::SingletonPtr<Layout::DigitalArtBookManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        TearDownRig();
    }
    // Runs the page on a category until its layout is open.
    void Open(int32_t category)
    {
        Layout::DigitalArtBookManager::GetInstance()->chapter = category;
        state = std::make_unique<StateDigitalArtBookSoundTrack>();
        machine.RegisterState(state.get());
        ASSERT_TRUE(machine.Start(Menu::kStateDigitalArtBookSoundTrack));
        Step();
        ASSERT_EQ(state->GetStep(), StateDigitalArtBookSoundTrack::kRunning);
        EXPECT_EQ(layout.TakeCalls(), Calls{"Open"});
        Step();
        layout.TakeCalls();
        services.TakeSounds();
    }
    void PressAction(int32_t action)
    {
        HoldActions({action});
        machine.Update();
        HoldActions({});
        Step();
    }

    Layout::DABSoundTrackBaseLayout layout{nullptr};
    std::unique_ptr<StateDigitalArtBookSoundTrack> state;
};

TEST_F(StateSoundTrackTest, ThePageWaitsForTheScreenSetAndTheCaption)
{
    services.setsLoaded = false;
    state = std::make_unique<StateDigitalArtBookSoundTrack>();
    machine.RegisterState(state.get());
    ASSERT_TRUE(machine.Start(Menu::kStateDigitalArtBookSoundTrack));
    Step();
    Step();
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookSoundTrack::kWaiting);
    EXPECT_TRUE(layout.TakeCalls().empty());
    services.setsLoaded = true;
    Step();
    EXPECT_EQ(layout.TakeCalls(), Calls{"Open"});
}

TEST_F(StateSoundTrackTest, TheShouldersKeepToTheFourCategories)
{
    Open(3);
    EXPECT_EQ(state->GetMenu().GetCursorX(), 3);
    PressAction(kTrackNextCategory);
    EXPECT_TRUE(layout.TakeCalls().empty()) << "no album past the last";
    PressAction(kTrackPreviousCategory);
    EXPECT_EQ(layout.TakeCalls(), Calls{"SwitchAlbum 2 0 1"});
    Press(menutest::kButtonDown);
    EXPECT_EQ(layout.TakeCalls(), Calls{"MoveCursor 1 0"});
    Press(host::pad::kGamepadDpadRight);
    EXPECT_EQ(state->GetMenu().GetCursorX(), 2) << "left and right do not move between categories";
    layout.TakeCalls();
    PressAction(kTrackNextCategory);
    EXPECT_EQ(layout.TakeCalls(), Calls{"SwitchAlbum 3 1 0"});

    machine.UnregisterAll();
    Open(0);
    PressAction(kTrackPreviousCategory);
    EXPECT_TRUE(layout.TakeCalls().empty()) << "no album before the first";
}

TEST_F(StateSoundTrackTest, OnlyAPlainDecidePlaysAndTheLoopToggles)
{
    Open(0);
    Press(menutest::kButtonDecide | menutest::kButtonUp);
    Press(menutest::kButtonDecide | menutest::kButtonDown);
    for (const std::string& call : layout.TakeCalls())
        EXPECT_EQ(call.rfind("PlaySelected", 0), std::string::npos) << call;
    EXPECT_TRUE(services.TakeSounds().empty());
    Press(menutest::kButtonDecide);
    EXPECT_EQ(layout.TakeCalls(), Calls{"PlaySelected 2000"});
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385}));
    PressAction(kTrackLoop);
    EXPECT_EQ(layout.TakeCalls(), Calls{"ToggleLoop"});
}

TEST_F(StateSoundTrackTest, CancelClosesTheLayoutAndLeavesOnceItIsIdle)
{
    Open(1);
    Step(menutest::kButtonCancel);
    layout.busy = true;
    Step();
    EXPECT_EQ(layout.TakeCalls(), Calls{"Close"});
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookSoundTrack::kClosing);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(Step()) << "the page waits while the layout closes";
    layout.busy = false;
    EXPECT_TRUE(RunToEnd());
}

}  // namespace
