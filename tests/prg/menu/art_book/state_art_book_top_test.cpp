// The art book's top page over its real shelf and caption: the loading
// screen's wait, the category and chapter menus, the hand-over to the art
// work and sound track pages once the layouts have closed, and the leave
// question.
#include "menu/art_book/state_art_book_top.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/platform/share_features.h"
#include "prg/menu/art_book/art_book_state_rig.h"

namespace {

using artbooktest::Calls;
using Layout::DABWindowState;
using Menu::StateDigitalArtBookTop;

constexpr int32_t kTopTestPrevious = 7;
constexpr int32_t kTopTestNext = 8;
constexpr int32_t kTopTestSoundTrack = 13;
constexpr int32_t kTopTestLoadingFrames = 180;

class StateArtBookTopTest : public artbooktest::ArtBookStateRig {
protected:
    void ReleaseStates() override
    {
        state.reset();
        artWork.reset();
        soundTrackPage.reset();
    }
    void StartTop()
    {
        state = std::make_unique<StateDigitalArtBookTop>();
        artWork = std::make_unique<menutest::PageStub>(Menu::kStateDigitalArtBookArtWork);
        soundTrackPage = std::make_unique<menutest::PageStub>(Menu::kStateDigitalArtBookSoundTrack);
        machine.RegisterState(state.get());
        machine.RegisterState(artWork.get());
        machine.RegisterState(soundTrackPage.get());
        ASSERT_TRUE(machine.Start(Menu::kStateDigitalArtBookTop));
    }
    // Through the loading screen until the menus run and the layouts have
    // opened.
    void OpenTop()
    {
        StartTop();
        for (int32_t i = 0; i < kTopTestLoadingFrames + 4 && state->GetStep() != StateDigitalArtBookTop::kRunning; ++i)
            Step();
        ASSERT_EQ(state->GetStep(), StateDigitalArtBookTop::kRunning);
        ASSERT_TRUE(SettleTopScreens());
        TakeAllCalls();
    }
    bool ShelfPlays(const char* name) const { return TopPlays(kTopScreen, name); }

    std::unique_ptr<StateDigitalArtBookTop> state;
    std::unique_ptr<menutest::PageStub> artWork;
    std::unique_ptr<menutest::PageStub> soundTrackPage;
};

TEST_F(StateArtBookTopTest, TheLoadingScreenStaysItsFramesThenBothSetsAreRequestedAndTheTopOpens)
{
    System::SetShareFeaturesEnabled(true);
    StartTop();
    EXPECT_FALSE(System::AreShareFeaturesEnabled()) << "the art book switches the share features off";
    for (int32_t i = 0; i < kTopTestLoadingFrames; ++i)
        Step();
    EXPECT_TRUE(services.TakeLog().empty()) << "no set is requested while the loading screen counts";
    Step();
    Step();
    EXPECT_EQ(services.TakeLog(), (Calls{"load set 7", "load set 5"}));
    services.setsLoaded = false;
    Step();
    EXPECT_EQ(top.GetState(), DABWindowState::kHidden) << "the top waits for its set";
    services.setsLoaded = true;
    Step();
    EXPECT_EQ(top.GetState(), DABWindowState::kOpening);
    EXPECT_TRUE(ShelfPlays("FO_ALL"));
    EXPECT_TRUE(ShelfPlays("Chapter_text_on_01_IN")) << "row 0 lit";
    EXPECT_TRUE(ShelfPlays("LIST_01_ON_LOOP"));
    EXPECT_EQ(caption.GetState(), DABWindowState::kOpening);
    EXPECT_FALSE(testsupport::ArtBookPaneText(static_cast<const qmgl::scl::CLayout*>(topScreens.LayoutOf(kCaptionScreen)),
                                              "caption_text")
                     .empty())
        << "the guide was set (its blanks: no message files here)";
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookTop::kRunning);
}

TEST_F(StateArtBookTopTest, TheShouldersMoveTheCategoryWithinItsFourAndRowThreeIsAGap)
{
    OpenTop();
    PressAction(kTopTestPrevious);
    EXPECT_EQ(top.GetSelectedPackage(), 0) << "no category before the first";
    EXPECT_FALSE(ShelfPlays("BTN_LB_ON"));
    for (int32_t package : {1, 2, 3, 3}) {
        PressAction(kTopTestNext);
        EXPECT_EQ(top.GetSelectedPackage(), package);
    }
    EXPECT_TRUE(ShelfPlays("cursor_04_IN"));
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{384, 384, 384})) << "one sound per change";
    Press(host::pad::kGamepadDpadLeft);
    EXPECT_EQ(state->GetCategoryMenu().GetCursorX(), 3) << "left and right do not move the category";

    for (int32_t row : {1, 2, 4}) {
        Press(menutest::kButtonDown);
        EXPECT_EQ(top.GetChapterRow(), row);
    }
    EXPECT_TRUE(ShelfPlays("Chapter_text_on_05_IN"));
    EXPECT_TRUE(ShelfPlays("Chapter_text_on_03_OUT"));
    EXPECT_FALSE(ShelfPlays("LIST_04_ON_LOOP")) << "the gap row is never lit";
    EXPECT_EQ(state->GetChapterMenu().GetCursorY(), 4);
}

TEST_F(StateArtBookTopTest, AChapterHandsItsCategoryAndBookToTheArtWorkOnceTheLayoutsHaveClosed)
{
    OpenTop();
    PressAction(kTopTestNext);
    PressAction(kTopTestNext);
    Press(menutest::kButtonDown);
    TakeAllCalls();
    Step(menutest::kButtonDecide);
    EXPECT_EQ(top.GetState(), DABWindowState::kClosing);
    EXPECT_TRUE(ShelfPlays("FI_ALL"));
    EXPECT_EQ(caption.GetState(), DABWindowState::kClosing);
    EXPECT_EQ(Book().chapter, 2);
    EXPECT_EQ(Book().book, 1);
    EXPECT_EQ(state->GetChoice(), 1);
    for (int32_t i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(artWork->entered, 0) << "the top waits while its layout closes";
    ASSERT_TRUE(SettleTopScreens());
    EXPECT_EQ(top.GetState(), DABWindowState::kHidden);
    for (int32_t i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(artWork->entered, 1);
    EXPECT_EQ(soundTrackPage->entered, 0);
}

TEST_F(StateArtBookTopTest, TheSoundTrackButtonOpensTheSoundTrackPageOnTheCategory)
{
    OpenTop();
    PressAction(kTopTestNext);
    TakeAllCalls();
    PressAction(kTopTestSoundTrack);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385}));
    EXPECT_EQ(state->GetChoice(), StateDigitalArtBookTop::kSoundTrackChoice);
    EXPECT_EQ(Book().chapter, 1);
    EXPECT_EQ(top.GetState(), DABWindowState::kClosing);
    ASSERT_TRUE(SettleTopScreens());
    for (int32_t i = 0; i < 3; ++i)
        Step();
    EXPECT_EQ(soundTrackPage->entered, 1);
}

TEST_F(StateArtBookTopTest, LeavingAsksAndNoReturnsToTheTopAsItWas)
{
    OpenTop();
    PressAction(kTopTestNext);
    Press(menutest::kButtonDown);
    TakeAllCalls();
    Step(menutest::kButtonCancel);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookTop::kLeaveConfirmation);
    EXPECT_FALSE(soundTrack.noticeEnabled) << "no track notice while the window is open";
    Step();
    EXPECT_EQ(AnswerDAB(false), 20015);
    Step();
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookTop::kRunning);
    EXPECT_TRUE(soundTrack.noticeEnabled);
    EXPECT_EQ(state->GetCategoryMenu().GetCursorX(), 1);
    EXPECT_EQ(state->GetChapterMenu().GetCursorY(), 1);
    EXPECT_EQ(top.GetState(), DABWindowState::kShown);

    System::SetShareFeaturesEnabled(false);
    Step(menutest::kButtonCancel);
    Step();
    EXPECT_EQ(AnswerDAB(true), 20015);
    Step();
    EXPECT_EQ(top.GetState(), DABWindowState::kClosing);
    EXPECT_EQ(caption.GetState(), DABWindowState::kClosing);
    services.TakeLog();
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(services.TakeLog(), (Calls{"unload set 5", "unload set 7"}));
    EXPECT_TRUE(System::AreShareFeaturesEnabled()) << "the share features come back on";
}

}  // namespace
