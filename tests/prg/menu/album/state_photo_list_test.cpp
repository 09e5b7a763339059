// The photograph page end to end on a temporary user folder: the album
// manager reads and writes HEADERDATA and PHOTODATA files through the
// save-data manager, photos are pushed into the photograph manager's ring,
// and the album layout is built in memory. Saves and deletes re-read the
// album, locks land in the header, full albums and locked photos are
// refused, pages flip across the side, tabs switch at the grid's edge and
// are kept for the next entry, and a memory delete waits for textures
// still being built from the photo.
#include "menu/album/state_photo_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "prg/layout/album/album_page_rig.h"
#include "prg/menu/inventory/inventory_state_rig.h"
#include "support/input/pad_action_probe.h"
#include "support/milestone_lines.h"

namespace {

using Layout::LayoutInventoryPhoto;
using Menu::StatePhotoList;
using testsupport::AlbumRecordFields;

// The save-data manager's and the render side's steps, between the state
// and the album layout.
class AlbumPump final : public Layout::LayoutBase {
public:
    explicit AlbumPump(albumtest::AlbumPageParts* parts) : LayoutBase(nullptr), m_parts(parts) {}
    void Update() override
    {
        m_parts->save.UpdateRequest();
        if (renderSide)
            m_parts->SetUpTextures();
    }
    bool renderSide = true;

private:
    albumtest::AlbumPageParts* m_parts;
};

class StatePhotoListTest : public menutest::InventoryStateRig {
protected:
    void SetUp() override
    {
        InventoryStateRig::SetUp();
        LoadMessages();
        parts.Start(device, queue);
        parts.BuildLayout(rig);
        BuildTop();
        StatePhotoList::SetLastListMode(Menu::kPhotoModeMemoryList);
        state = std::make_unique<StatePhotoList>();
        state->UseLayouts(top.get(), parts.layout.get());
        stepped = {&pump, parts.layout.get()};
        busyChecks = {[this] {
            return parts.layout->IsBusy() || parts.layout->IsLoading() || parts.album->IsRunning() ||
                   state->GetMode() == Menu::kPhotoModeBuilding || state->GetRequest() != Menu::kPhotoRequestNone ||
                   state->GetMode() == Menu::kPhotoModeSorted || state->GetMode() == Menu::kPhotoModeSaving ||
                   state->GetMode() == Menu::kPhotoModeDeleting || state->GetMode() == Menu::kPhotoModeLockChanged;
        }};
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        busyChecks.clear();
        stepped.clear();
        state.reset();
        parts.Stop();
        InventoryStateRig::TearDown();
    }
    void Enter(const std::vector<AlbumRecordFields>& records, int32_t memoryPhotos = 0, bool withPixels = true)
    {
        parts.WriteAlbum(records, withPixels);
        for (int32_t i = 0; i < memoryPhotos; ++i) {
            Game::Photograph::PhotoInfo info;
            info.score = 500 + i;
            ASSERT_TRUE(parts.PushPhoto(info));
        }
        StartPage(state.get());
        Settle();
        services.TakeSounds();
    }
    uint16_t Button(int32_t action)
    {
        return testsupport::FindActionPadState(input->backend, action, [this] { Frame(); }).buttons;
    }
    void PressAction(int32_t action) { Press(Button(action)); }
    // Answers the layout's question: yes moves left first.
    void AnswerQuestion(bool yes)
    {
        if (yes)
            PressAction(11);
        PressAction(40);
        Settle();
    }
    int32_t AlbumCount() const { return parts.album->GetPhotoCount(); }
    LayoutInventoryPhoto& Photo() { return *parts.layout; }

    albumtest::AlbumPageParts parts;
    AlbumPump pump{&parts};
    std::unique_ptr<StatePhotoList> state;
};

TEST_F(StatePhotoListTest, SavingAMemoryPhotoTakesTheLowestFreeNumberAndReadsTheAlbumAgain)
{
    Enter({{.number = 0, .shotTime = 30}, {.number = 1, .shotTime = 20}, {.number = 3, .shotTime = 10}}, 1);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeMemoryList);
    PressAction(13);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeMemoryEdit);
    PressAction(40);
    EXPECT_EQ(Photo().GetConfirmQuestion(), 776);
    AnswerQuestion(true);
    EXPECT_EQ(AlbumCount(), 4);
    EXPECT_EQ(parts.HeaderNumbers(), (std::vector<uint32_t>{0, 1, 3, 2}));
    EXPECT_TRUE(parts.folder.HasItem("PHOTODATA002"));
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeMemoryList) << "back to the last list mode";
    EXPECT_EQ(Text("sfnt_total_score_num"), u"4");
}

TEST_F(StatePhotoListTest, LockingWritesTheFlagAndALockedPhotoIsNotDeleted)
{
    StatePhotoList::SetLastListMode(Menu::kPhotoModeAlbumList);
    Enter({{.number = 4}});
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList);
    testsupport::MilestoneLines lines({"menu: "});
    PressAction(13);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeAlbumEdit);
    PressAction(40);
    Settle();
    EXPECT_EQ(parts.HeaderLocks(), std::vector<uint32_t>{1});
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList);
    // A route sees the lock by the photo's album number.
    EXPECT_EQ(lines.Take(), std::vector<std::string>{"album: photo 4 locked"});

    PressAction(13);
    PressAction(10);
    PressAction(40);
    EXPECT_EQ(window->GetMessageId(), 780);
    EXPECT_EQ(state->GetRequest(), Menu::kPhotoRequestLockedRefused);
    Answer(true);
    Settle();
    EXPECT_EQ(parts.HeaderNumbers(), std::vector<uint32_t>{4}) << "nothing deleted";
    EXPECT_TRUE(parts.folder.HasItem("PHOTODATA004"));
}

TEST_F(StatePhotoListTest, AFullAlbumRefusesTheSaveWithoutAsking)
{
    for (const int32_t count : {159, 160}) {
        Enter(albumtest::AlbumPageParts::Numbered(count), count == 159 ? 1 : 0, false);
        PressAction(13);
        PressAction(40);
        if (count == 159) {
            EXPECT_EQ(Photo().GetConfirmQuestion(), 776);
            EXPECT_EQ(state->GetRequest(), Menu::kPhotoRequestSave);
            PressAction(41);
            PressAction(41);
            PressAction(41);
            Settle();
            ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryTop);
            Photo().Cleanup();
            Photo().Setup();
        } else {
            EXPECT_EQ(window->GetMessageId(), 782);
            EXPECT_EQ(state->GetRequest(), Menu::kPhotoRequestAlbumFull);
        }
    }
}

TEST_F(StatePhotoListTest, PagesFlipAcrossTheSideAndADeleteStepsBackAPageKeepingTheCell)
{
    StatePhotoList::SetLastListMode(Menu::kPhotoModeAlbumList);
    Enter(albumtest::AlbumPageParts::Numbered(33));
    for (int32_t i = 0; i < 7; ++i)
        PressAction(12);
    ASSERT_EQ(state->GetAlbumIndex(), 7);
    PressAction(12);
    EXPECT_EQ(Photo().GetPageNumber(), 2);
    EXPECT_EQ(state->GetAlbumIndex(), 32);
    EXPECT_EQ(state->GetAlbumList().GetPage(), 1);
    EXPECT_EQ(Text("sfnt_page_num"), u"2/2");

    // The only photo of page 2 goes: the view steps back, the cell stays.
    PressAction(13);
    PressAction(10);
    PressAction(40);
    EXPECT_EQ(Photo().GetConfirmQuestion(), 779);
    AnswerQuestion(true);
    EXPECT_EQ(AlbumCount(), 32);
    EXPECT_EQ(parts.HeaderNumbers().size(), 32u);
    EXPECT_FALSE(parts.folder.HasItem("PHOTODATA032"));
    EXPECT_EQ(Photo().GetPageNumber(), 1);
    EXPECT_EQ(Photo().GetCurrentIndex(), 0);
    EXPECT_EQ(state->GetAlbumList().GetPage(), 0);
    EXPECT_EQ(state->GetAlbumList().GetCursorX(), 0);
    EXPECT_EQ(state->GetAlbumList().GetCursorY(), 0);
    EXPECT_EQ(Text("sfnt_page_num"), u"1/1");
    // With one page the cursor wraps within it.
    PressAction(11);
    EXPECT_EQ(state->GetAlbumIndex(), 7);
    EXPECT_EQ(Photo().GetPageNumber(), 1);
}

TEST_F(StatePhotoListTest, RightFromTheLastColumnOfTheLastPageReturnsToTheFirst)
{
    StatePhotoList::SetLastListMode(Menu::kPhotoModeAlbumList);
    Enter(albumtest::AlbumPageParts::Numbered(33));
    for (int32_t i = 0; i < 8; ++i)
        PressAction(12);
    ASSERT_EQ(Photo().GetPageNumber(), 2);
    for (int32_t i = 0; i < 7; ++i)
        PressAction(12);
    PressAction(12);
    EXPECT_EQ(Photo().GetPageNumber(), 1);
    EXPECT_EQ(state->GetAlbumIndex(), 0);
    EXPECT_TRUE(Photo().AlbumThumbnail(0).IsBound());
}

TEST_F(StatePhotoListTest, TheSortMenuOpensOnTheKeyAndTheSameKeyStillReloadsThePage)
{
    StatePhotoList::SetLastListMode(Menu::kPhotoModeAlbumList);
    parts.album->Sort(1);
    Enter(albumtest::AlbumPageParts::Numbered(3));
    PressAction(15);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeSortMenu);
    EXPECT_TRUE(Shown("fnt_sortmenu_pt_sel"));
    EXPECT_FALSE(Shown("fnt_sortmenu_pt_nor"));
    ASSERT_TRUE(Photo().AlbumThumbnail(0).IsBound());
    Step(Button(40));
    for (int32_t i = 0; i < 300 && state->GetMode() == Menu::kPhotoModeSorted; ++i)
        Step();
    EXPECT_FALSE(Photo().AlbumThumbnail(0).IsBound()) << "released for the reload";
    Settle();
    EXPECT_EQ(parts.album->GetSortKind(), 1);
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList);
    EXPECT_TRUE(Photo().AlbumThumbnail(0).IsBound()) << "bound again from the reloaded page";
}

TEST_F(StatePhotoListTest, CancelInADetailReturnsToItsTab)
{
    Enter(albumtest::AlbumPageParts::Numbered(2), 1);
    testsupport::MilestoneLines lines({" cursor at "});
    PressAction(40);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeMemoryDetail);
    PressAction(41);
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeMemoryList);

    PressAction(10);
    PressAction(10);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList);
    PressAction(40);
    Settle();
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeAlbumDetail);
    EXPECT_EQ(Photo().GetState(), LayoutInventoryPhoto::kIdle);
    PressAction(41);
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList);
    // A script sees each detail as a page of its own.
    const std::vector<std::string> expected = {"menu: album: photo opens", "menu: album: photo closes",
                                               "menu: album: photo opens", "menu: album: photo closes"};
    EXPECT_EQ(lines.Take(), expected);
}

TEST_F(StatePhotoListTest, DownFromTheBottomRowOpensTheAlbumInTheSameColumnAndTheTabIsKept)
{
    Enter(albumtest::AlbumPageParts::Numbered(4), 2);
    PressAction(12);
    PressAction(12);
    PressAction(10);
    ASSERT_EQ(state->GetMemoryList().GetCursorY(), 1);
    ASSERT_EQ(state->GetMode(), Menu::kPhotoModeMemoryList);
    PressAction(10);
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList);
    EXPECT_EQ(state->GetAlbumList().GetCursorX(), 2);
    EXPECT_EQ(state->GetAlbumList().GetCursorY(), 0);
    EXPECT_EQ(Photo().GetTab(), LayoutInventoryPhoto::kTabAlbum);
    EXPECT_EQ(StatePhotoList::GetLastListMode(), Menu::kPhotoModeAlbumList);
    PressAction(9);
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeMemoryList);
    EXPECT_EQ(state->GetMemoryList().GetCursorY(), 1);
    PressAction(10);

    PressAction(41);
    Settle();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryTop);
    EXPECT_EQ(services.TakeLog().back(), "destroy 18");
    Photo().Cleanup();
    Photo().Setup();
    StartPage(state.get());
    Settle();
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeAlbumList) << "the tab last used";
    EXPECT_EQ(Photo().GetTab(), LayoutInventoryPhoto::kTabAlbum);
}

// The photo's pixels go with a memory delete: a texture still being built
// from them holds the delete back until it is done.
TEST_F(StatePhotoListTest, AMemoryDeleteWaitsForTexturesStillBeingBuilt)
{
    Enter({}, 2);
    PressAction(13);
    PressAction(10);
    PressAction(10);
    PressAction(40);
    ASSERT_EQ(Photo().GetConfirmQuestion(), 779);
    ASSERT_EQ(state->GetRequest(), Menu::kPhotoRequestDeleteMemory);
    // A thumbnail builds its texture again while the question is open, and
    // the render side holds the build.
    pump.renderSide = false;
    Photo().MemoryThumbnail(0).ReleaseTexture();
    Step();
    ASSERT_TRUE(Photo().MemoryThumbnail(0).IsLoading());
    PressAction(11);
    Step(Button(40));
    for (int32_t i = 0; i < 40; ++i)
        Step();
    EXPECT_EQ(parts.photos->GetPhotoCount(), 2u) << "held while the build is in flight";
    EXPECT_EQ(state->GetRequest(), Menu::kPhotoRequestDeleteMemory);
    pump.renderSide = true;
    Settle();
    EXPECT_EQ(parts.photos->GetPhotoCount(), 1u);
    EXPECT_EQ(state->GetRequest(), Menu::kPhotoRequestNone);
    EXPECT_EQ(state->GetMode(), Menu::kPhotoModeMemoryList);
}

}  // namespace
