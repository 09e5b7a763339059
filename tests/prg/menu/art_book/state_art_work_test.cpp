// The art book's art work pages over the real chapter cover, caption and
// art work layouts built in memory, the sound track player on its own
// music players, and a
// small catalogue: the grid of a page, page turns across the categories and
// their limits, cancel, and the zoom with the entries' music.
#include "menu/art_book/state_art_work.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/option/option_manager.h"
#include "prg/menu/art_book/art_book_state_rig.h"

namespace {

using artbooktest::Calls;
using artworktest::kBaseInstance;
using artworktest::kImageInstance;
using artworktest::kZoomInstance;
using Layout::DABArtWorkWindowLayout;
using Layout::DABArtWorkZoomLayout;
using Layout::DABWindowState;
using Menu::StateDigitalArtBookArtWork;

constexpr int32_t kArtWorkTestPrevious = 7;
constexpr int32_t kArtWorkTestNext = 8;
constexpr int32_t kArtWorkTestSoundTrack = 13;

class StateArtWorkTest : public artbooktest::ArtBookStateRig {
protected:
    void ReleaseStates() override
    {
        state.reset();
        soundTrackPage.reset();
        Menu::OptionManager::GetInstance()->SetVoiceLanguage(0);
    }
    // Opens the chapter top of a category until its menu runs.
    void OpenChapterTop(int32_t category)
    {
        Book().chapter = category;
        Book().book = 0;
        state = std::make_unique<StateDigitalArtBookArtWork>();
        soundTrackPage = std::make_unique<menutest::PageStub>(Menu::kStateDigitalArtBookSoundTrack);
        machine.RegisterState(state.get());
        machine.RegisterState(soundTrackPage.get());
        ASSERT_TRUE(machine.Start(Menu::kStateDigitalArtBookArtWork));
        for (int32_t i = 0; i < 4; ++i)
            Step();
        ASSERT_EQ(state->GetStep(), StateDigitalArtBookArtWork::kRunning);
        // The manager's chapter and book are the cover's chapter and category.
        EXPECT_EQ(CoverTitle(), category);
        EXPECT_EQ(CoverPicture(category), Layout::DABCoverTexture(0, category));
        EXPECT_EQ(chapterTop.GetState(), DABWindowState::kOpening);
        ASSERT_TRUE(SettleTopScreens());
        Step();
        TakeAllCalls();
    }
    // From the chapter top into the page view of page 1, its windows open.
    void OpenPageView(int32_t category)
    {
        OpenChapterTop(category);
        PressAction(kArtWorkTestNext);
        EXPECT_EQ(chapterTop.GetState(), DABWindowState::kClosing);
        SettleArtWork();
        ASSERT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kPageView);
        ASSERT_EQ(artWork().image->GetState(), DABArtWorkWindowLayout::kSettled);
        TakeAllCalls();
    }
    // The page the picture windows were opened with and are settled on.
    void ExpectPageShown(int32_t category, int32_t page)
    {
        EXPECT_EQ(artWork().image->GetState(), DABArtWorkWindowLayout::kSettled);
        EXPECT_EQ(artWork().image->GetChapter(), category);
        EXPECT_EQ(artWork().image->GetPage(), page);
        EXPECT_EQ(artWork().character->GetPage(), page);
    }
    // The cover opens once the windows have faded out.
    void StepUntilTheCoverOpens()
    {
        constexpr int32_t kMaxCoverSteps = 100;
        for (int32_t i = 0; i < kMaxCoverSteps && chapterTop.GetState() == DABWindowState::kHidden; ++i)
            Step();
    }
    bool ArrowShown(const char* arrow) { return artWork().ShownItself(kBaseInstance, arrow); }
    bool ZoomPaneShown(const char* pane) { return artWork().ShownItself(kZoomInstance, pane); }

    // The zoom paused the player and started the entry's stream, looped.
    void ExpectEntryStream(int32_t stream, bool layered)
    {
        const std::optional<testsupport::BgmStart> start = soundPlayers.TakeStart(0);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->id, stream) << "only the voice category plays a variant";
        EXPECT_TRUE(start->loop);
        EXPECT_TRUE(soundTrack.IsEntryPlaying());
        EXPECT_EQ(soundTrack.IsEntryLayered(), layered);
    }
    // With no track started, the title menu's music comes back.
    void ExpectResumed()
    {
        const std::optional<testsupport::BgmStart> start = soundPlayers.TakeStart(0);
        ASSERT_TRUE(start.has_value());
        EXPECT_EQ(start->id, 811);
        EXPECT_FALSE(soundTrack.IsEntryPlaying());
    }

    std::unique_ptr<StateDigitalArtBookArtWork> state;
    std::unique_ptr<menutest::PageStub> soundTrackPage;
};

TEST_F(StateArtWorkTest, ThePageGridNumbersItsEntriesAndSkipsEmptyCells)
{
    OpenChapterTop(3);
    Menu::MenuDigitalArtBookArtWork& menu = state->GetArtWorkMenu();
    menu.Clear();
    menu.Setup(nullptr, 3, 2);
    ASSERT_EQ(menu.GetItemCount(), 4);
    EXPECT_EQ(menu.GetInsideItem(0, 0), 0);
    EXPECT_EQ(menu.GetInsideItem(0, 1), 1);
    EXPECT_EQ(menu.GetInsideItem(0, 2), Menu::MenuDigitalArtBookArtWork::kNoItem);
    EXPECT_EQ(menu.GetInsideItem(0, 3), 2);
    EXPECT_EQ(menu.GetInsideItem(1, 0), 3);
    EXPECT_FALSE(menu.IsCellSelectable(2, 0, 0)) << "an empty cell is unavailable";
    EXPECT_FALSE(menu.IsCellSelectable(1, 1, 0));
    EXPECT_TRUE(menu.IsCellSelectable(3, 0, 0));
    EXPECT_STREQ(menu.GetEntry(2)->imageName, "d023");
    EXPECT_EQ(menu.GetEntry(4), nullptr);
}

TEST_F(StateArtWorkTest, PreviousAtAChapterTopOpensTheLastPageOfThePreviousCategory)
{
    OpenChapterTop(2);
    PressAction(kArtWorkTestPrevious);
    EXPECT_EQ(chapterTop.GetState(), DABWindowState::kClosing);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{388}));
    EXPECT_EQ(state->GetCategory(), 1);
    EXPECT_EQ(state->GetPage(), 3);
    EXPECT_EQ(artWork().base->GetState(), DABWindowState::kHidden) << "the frame waits for the cover to close";
    SettleArtWork();
    EXPECT_EQ(artWork().base->GetState(), DABWindowState::kShown);
    ExpectPageShown(1, 3);
    EXPECT_EQ(artWork().image->GetCursor(), 0);
    EXPECT_TRUE(artWork().WindowShown(kImageInstance, 0));
    EXPECT_TRUE(ArrowShown("Null_Arrow_right"));
    EXPECT_TRUE(ArrowShown("Null_Arrow_left"));

    machine.UnregisterAll();
    OpenChapterTop(0);
    PressAction(kArtWorkTestPrevious);
    EXPECT_EQ(chapterTop.GetState(), DABWindowState::kShown) << "nothing before the first category";
    EXPECT_TRUE(services.TakeSounds().empty());
    EXPECT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kChapterTop);
}

TEST_F(StateArtWorkTest, PagesTurnWithinACategoryAndTheLastPageOfTheLastCategoryIgnoresNext)
{
    OpenPageView(3);
    PressAction(kArtWorkTestNext);
    EXPECT_TRUE(artWork().Playing(kImageInstance, Layout::MakePartName(0, "FO_ALL")));
    EXPECT_EQ(state->GetPage(), 2);
    SettleArtWork();
    ExpectPageShown(3, 2);
    EXPECT_FALSE(ArrowShown("Null_Arrow_right")) << "the last page of the last category";
    EXPECT_TRUE(ArrowShown("Null_Arrow_left"));
    TakeAllCalls();
    PressAction(kArtWorkTestNext);
    EXPECT_EQ(state->GetPage(), 2);
    EXPECT_EQ(artWork().image->GetState(), DABArtWorkWindowLayout::kSettled) << "the page is not closed";
    EXPECT_TRUE(services.TakeSounds().empty());

    // Back from page 1 goes to the category's chapter top.
    PressAction(kArtWorkTestPrevious);
    SettleArtWork();
    ExpectPageShown(3, 1);
    PressAction(kArtWorkTestPrevious);
    EXPECT_EQ(artWork().base->GetState(), DABWindowState::kClosing);
    StepUntilTheCoverOpens();
    EXPECT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kChapterTop);
    EXPECT_EQ(state->GetCategory(), 3);
    EXPECT_EQ(chapterTop.GetState(), DABWindowState::kOpening);
    EXPECT_EQ(CoverTitle(), 3);
}

TEST_F(StateArtWorkTest, NextOnALastPageOpensTheNextCategorysChapterTop)
{
    OpenPageView(2);
    PressAction(kArtWorkTestNext);
    EXPECT_EQ(state->GetCategory(), 3);
    EXPECT_EQ(state->GetPage(), 1);
    EXPECT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kChapterTop);
    EXPECT_EQ(artWork().base->GetState(), DABWindowState::kClosing);
    EXPECT_EQ(artWork().image->GetState(), DABArtWorkWindowLayout::kFadingOut);
    StepUntilTheCoverOpens();
    EXPECT_EQ(artWork().image->GetState(), DABArtWorkWindowLayout::kSettled);
    EXPECT_EQ(chapterTop.GetState(), DABWindowState::kOpening);
    EXPECT_EQ(CoverTitle(), 3);
    EXPECT_EQ(CoverPicture(3), Layout::DABCoverTexture(0, 3));
}

TEST_F(StateArtWorkTest, CancelInThePageViewLeavesTheArtWorkAtOnce)
{
    OpenPageView(0);
    Step(menutest::kButtonCancel);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{386}));
    EXPECT_EQ(artWork().base->GetState(), DABWindowState::kClosing);
    EXPECT_EQ(caption.GetState(), DABWindowState::kClosing);
    EXPECT_EQ(state->GetStep(), StateDigitalArtBookArtWork::kClosing);
    Step();
    EXPECT_TRUE(services.TakeLog().empty()) << "the set stays while the frame and caption close";
    SettleArtWork();
    EXPECT_EQ(services.TakeLog(), Calls{"unload set 6"});
    services.setsLoaded = false;
    EXPECT_TRUE(RunToEnd());
    EXPECT_EQ(chapterTop.GetState(), DABWindowState::kHidden) << "the chapter top does not open again";
}

TEST_F(StateArtWorkTest, TheSoundTrackButtonClosesThePageAndPushesTheSoundTrack)
{
    OpenPageView(1);
    PressAction(kArtWorkTestSoundTrack);
    EXPECT_EQ(services.TakeSounds(), (std::vector<int32_t>{385}));
    EXPECT_EQ(artWork().base->GetState(), DABWindowState::kClosing);
    SettleArtWork();
    EXPECT_EQ(soundTrackPage->entered, 0) << "the page waits for its set to go";
    services.setsLoaded = false;
    ASSERT_TRUE(SettleTopScreens());
    for (int32_t i = 0; i < 4; ++i)
        Step();
    EXPECT_EQ(soundTrackPage->entered, 1);
}

TEST_F(StateArtWorkTest, AZoomWithMusicPausesTheTrackPlaysTheVoiceVariantAndClosingResumes)
{
    Menu::OptionManager::GetInstance()->SetVoiceLanguage(1);
    OpenPageView(3);
    Press(menutest::kButtonDecide);
    EXPECT_EQ(artWork().zoom->GetState(), DABArtWorkZoomLayout::kOpening);
    EXPECT_TRUE(ZoomPaneShown("Null_arrow_left"));
    EXPECT_TRUE(ZoomPaneShown("Null_WIndowPIC")) << "a picture";
    ExpectEntryStream(3301, true);
    EXPECT_FALSE(ArrowShown("Null_Arrow_all"));
    EXPECT_TRUE(soundTrack.noticeBlocked);
    EXPECT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kZoom);
    SettleArtWork();

    // An entry without music gives the track back once.
    Press(host::pad::kGamepadDpadRight);
    EXPECT_EQ(artWork().zoom->GetState(), DABArtWorkZoomLayout::kSwitchingOut);
    EXPECT_TRUE(artWork().Playing(kZoomInstance, "ZOOM_IMAGE_NEXT_FO"));
    ExpectResumed();
    SettleArtWork();
    Press(menutest::kButtonDecide);
    EXPECT_TRUE(artWork().Playing(kZoomInstance, "ALL_FO"));
    EXPECT_FALSE(artWork().zoom->IsOpen());
    EXPECT_FALSE(soundPlayers.TakeStart(0).has_value()) << "no second resume";
    EXPECT_FALSE(soundTrack.noticeBlocked);
    EXPECT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kPageView);
}

TEST_F(StateArtWorkTest, ClosingAZoomWithMusicResumesTheTrackAndTheZoomShowsItsOwnImage)
{
    OpenPageView(0);
    Press(host::pad::kGamepadDpadRight);
    TakeAllCalls();
    Press(menutest::kButtonDecide);
    EXPECT_TRUE(artWork().zoom->IsOpen());
    EXPECT_TRUE(ZoomPaneShown("Null_Chara_Image")) << "a character";
    EXPECT_TRUE(ZoomPaneShown("Null_arrow_left"));
    ExpectEntryStream(77, false);
    SettleArtWork();
    Step(menutest::kButtonCancel);
    ExpectResumed();
    EXPECT_EQ(state->GetViewMode(), StateDigitalArtBookArtWork::kPageView);
}

TEST_F(StateArtWorkTest, OnTheLastPageOfTheLastCategoryTheRightEntriesZoomWithoutALeftArrow)
{
    OpenPageView(3);
    PressAction(kArtWorkTestNext);
    SettleArtWork();
    Press(host::pad::kGamepadDpadRight);
    SettleArtWork();
    TakeAllCalls();
    Press(menutest::kButtonDecide);
    EXPECT_TRUE(artWork().zoom->IsOpen());
    EXPECT_FALSE(ZoomPaneShown("Null_arrow_left"));
}

// Unloading the art work's screen set destroys its layouts, as the layout
// manager does; the page, on its way back to the top or on to the sound
// track, must not reach into them afterwards (ASan sees it if it does).
class StateArtWorkUnloadTest : public StateArtWorkTest {
protected:
    void LeaveAndUnload(bool soundTrack)
    {
        OpenPageView(0);
        if (soundTrack)
            PressAction(kArtWorkTestSoundTrack);
        else
            Step(menutest::kButtonCancel);
        SettleArtWork();
        EXPECT_EQ(services.TakeLog(), Calls{"unload set 6"});
        afterMachine = [this] {
            dabWindow->Update();
            StepTopScreens();
        };
        artworktest::ArtWorkLayoutSet::Uninstall();
        artWorkLayouts.reset();
        services.setsLoaded = false;
    }
};

TEST_F(StateArtWorkUnloadTest, BackToTheTopAfterTheSetWentTouchesNoneOfItsLayouts)
{
    LeaveAndUnload(false);
    EXPECT_TRUE(RunToEnd());
}

TEST_F(StateArtWorkUnloadTest, OnToTheSoundTrackAfterTheSetWentTouchesNoneOfItsLayouts)
{
    LeaveAndUnload(true);
    for (int32_t i = 0; i < 8; ++i)
        Step();
    EXPECT_EQ(soundTrackPage->entered, 1);
}

}  // namespace
