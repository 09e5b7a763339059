// The art book's sound track page over the sound track layout built in
// memory, on music players of its own: it waits for its layouts, keeps to
// the four categories, plays only a plain decide, toggles the loop, and
// leaves once the layout has closed.
#include "menu/art_book/state_sound_track.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/art_book/sound_track/dab_sound_track_base_layout.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/layout_manager.h"
#include "prg/menu/menu_state_rig.h"
#include "support/layout/art_book_sound_layout_builder.h"
#include "support/layout/art_book_sound_players.h"

namespace {

using Menu::StateDigitalArtBookSoundTrack;

constexpr int32_t kTrackPreviousCategory = 7;
constexpr int32_t kTrackNextCategory = 8;
constexpr int32_t kTrackLoop = 4;

class StateSoundTrackTest : public menutest::MenuStateRig {
protected:
    void SetUp() override
    {
        MenuStateRig::SetUp();
        layouts->Build(0, testsupport::ArtBookSoundTrackPanes(), testsupport::ArtBookSoundTrackAnimations());
        layouts->Build(1, testsupport::ArtBookSoundListPanes(), testsupport::ArtBookSoundListAnimations());
        layouts->Build(2, testsupport::ScrollFramePartPanes(), testsupport::ScrollPartAnimations());
        layouts->Build(3, testsupport::ScrollThumbPartPanes(), testsupport::ScrollPartAnimations());
        layout = std::make_unique<Layout::DABSoundTrackBaseLayout>(layouts->Instance(0));
        for (int32_t part = 0; part < 3; ++part)
            layout->SetPartSlot(part, layouts->Instance(part + 1));
        layout->Setup();
        layout->UsePlayers(players.Channel(0), players.Channel(1));
        Layout::DABSoundTrackBaseLayout::Install(layout.get());
        afterMachine = [this] { layout->Update(); };
        services.setsLoaded = true;
        services.loadedKinds = {153};
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        state.reset();
        afterMachine = nullptr;
        Layout::DABSoundTrackBaseLayout::Install(nullptr);
        layout.reset();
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
        EXPECT_EQ(layout->GetState(), Layout::DABSoundTrackBaseLayout::kOpening);
        for (int32_t i = 0; i < 20 && layout->IsBusy(); ++i)
            Step();
        ASSERT_EQ(layout->GetState(), Layout::DABSoundTrackBaseLayout::kActive);
        services.TakeSounds();
    }
    // The album and selected track the layout shows.
    void ExpectShown(int32_t album, int32_t track)
    {
        EXPECT_EQ(layout->GetDisplayedAlbum(), album);
        EXPECT_EQ(layout->GetSelectedTrack(), track);
    }
    void PressAction(int32_t action)
    {
        HoldActions({action});
        machine.Update();
        afterMachine();
        HoldActions({});
        Step();
    }

    testsupport::ArtBookSoundPlayers players;
    std::unique_ptr<Layout::DABSoundTrackBaseLayout> layout;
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
    EXPECT_EQ(layout->GetState(), Layout::DABSoundTrackBaseLayout::kClosed);
    services.setsLoaded = true;
    Step();
    EXPECT_EQ(layout->GetState(), Layout::DABSoundTrackBaseLayout::kOpening);
}

TEST_F(StateSoundTrackTest, TheShouldersKeepToTheFourCategories)
{
    Open(3);
    EXPECT_EQ(state->GetMenu().GetCursorX(), 3);
    ExpectShown(3, 0);
    PressAction(kTrackNextCategory);
    ExpectShown(3, 0);
    EXPECT_FALSE(layout->Main().IsPaneVisible("ArrowON_right_side")) << "no album past the last";
    PressAction(kTrackPreviousCategory);
    ExpectShown(2, 0);
    EXPECT_TRUE(layout->Main().IsPaneVisible("ArrowON_left_side")) << "moved left";
    Press(menutest::kButtonDown);
    ExpectShown(2, 1);
    EXPECT_EQ(layout->GetCursorRow(), 1) << "moved down";
    Press(host::pad::kGamepadDpadRight);
    EXPECT_EQ(state->GetMenu().GetCursorX(), 2) << "left and right do not move between categories";
    ExpectShown(2, 1);
    PressAction(kTrackNextCategory);
    ExpectShown(3, 1);
    EXPECT_TRUE(layout->Main().IsPaneVisible("ArrowON_right_side")) << "moved right";

    machine.UnregisterAll();
    Open(0);
    PressAction(kTrackPreviousCategory);
    ExpectShown(0, 0);
    EXPECT_FALSE(layout->Main().IsPaneVisible("ArrowON_left_side")) << "no album before the first";
}

TEST_F(StateSoundTrackTest, OnlyAPlainDecidePlaysAndTheLoopToggles)
{
    Open(0);
    Press(menutest::kButtonDecide | menutest::kButtonUp);
    Press(menutest::kButtonDecide | menutest::kButtonDown);
    EXPECT_FALSE(players.TakeStart(0).has_value()) << "no play with a direction held";
    EXPECT_TRUE(layout->HasNoTrackStarted());
    EXPECT_TRUE(services.TakeSounds().empty());
    Press(menutest::kButtonDecide);
    const std::optional<testsupport::BgmStart> start = players.TakeStart(0);
    ASSERT_TRUE(start.has_value());
    EXPECT_EQ(start->id, 2000);
    EXPECT_TRUE(layout->IsTrackPlaying());
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385}));
    EXPECT_FALSE(layout->IsLoopOn());
    PressAction(kTrackLoop);
    EXPECT_TRUE(layout->IsLoopOn());
}

TEST_F(StateSoundTrackTest, CancelClosesTheLayoutAndLeavesOnceItIsIdle)
{
    Open(1);
    Step(menutest::kButtonCancel);
    Step();
    EXPECT_EQ(layout->GetState(), Layout::DABSoundTrackBaseLayout::kClosing);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookSoundTrack::kClosing);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_FALSE(Step()) << "the page waits while the layout closes";
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(layout->GetState(), Layout::DABSoundTrackBaseLayout::kClosed);
}

}  // namespace
