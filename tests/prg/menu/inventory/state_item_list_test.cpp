// The item page over an item layout and a top layout built in memory,
// driven by pad presses: an item used only on yes, with the recovery of its
// slot and the list rebuilt from the new counts; a film refused while the
// player's control mode is off; a recording's music stopped by decide and
// the inventory's music played again; the subtitle steps of a recording;
// a photograph and a document shown and closed in the out-game window
// under the menus' pause; and the seen marks left on the way out.
#include "menu/inventory/state_item_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "item/inventory/item_state.h"
#include "layout/inventory/layout_inventory_item.h"
#include "layout/screen_data/inventory_subtitle_data_manager.h"
#include "layout/ingame_window/full_window_text.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/menu/inventory/inventory_state_rig.h"
#include "support/app/game_services_scope.h"
#include "support/layout/ingame_window_layout_builder.h"
#include "support/layout/inventory_rows.h"
#include "system/pause_manager.h"

namespace {

using Game::Baggage::BaggageManager;
using Layout::InventoryMenuTopLayout;
using Layout::LayoutInventoryItem;
using Menu::StateItemList;

// A recording entry: a collection record of kind 6 whose entry names the
// recording of collection 172 (stream 824).
constexpr int32_t kRecordingEntry = 172;
constexpr int32_t kRecordingStream = 824;
constexpr int32_t kRecordingKind = 6;
constexpr int32_t kDocumentKind = 4;
constexpr int32_t kPhotoKind = 1;
// Always held (its count is its maximum), a film.
constexpr int32_t kDefaultFilmSlot = 4;
constexpr int32_t kFilmCategory = 2;

class StateItemListTest : public menutest::InventoryStateRig {
protected:
    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    void SetUp() override
    {
        InventoryStateRig::SetUp();
        LoadMessages();
        Build(0);
    }
    void TearDown() override
    {
        machine.UnregisterAll();
        state.reset();
        item.reset();
        textWindow.reset();
        windowRig.ReleaseAll();
        BaggageManager::ResetTables();
        InventoryStateRig::TearDown();
    }
    static BaggageManager* Baggage() { return BaggageManager::GetInstance(); }
    // Without the text window the views that show in it are skipped.
    void Open(bool withWindow = true)
    {
        machine.UnregisterAll();
        state.reset();
        item.reset();
        top.reset();
        Menu::ClearAllCursorMemory();
        rig.Build(0, testsupport::ItemPanes(), testsupport::ItemAnimations());
        item = std::make_unique<LayoutInventoryItem>(rig.Instance(0));
        const std::vector<testsupport::PaneSpec> parts = testsupport::ItemPartPanes();
        for (int32_t slot = 0; slot < kPartSlots; ++slot) {
            rig.Build(slot + 1, parts[slot],
                      slot == 1 ? testsupport::ItemTabAnimations() : testsupport::ScrollPartAnimations());
            item->SetPartSlot(slot, rig.Instance(slot + 1));
        }
        item->Setup();
        BuildTop();
        stepped = {item.get()};
        busyChecks = {[this] { return item->IsBusy(); }};
        state = std::make_unique<StateItemList>();
        state->UseLayouts(top.get(), item.get(), nullptr, withWindow ? textWindow.get() : nullptr);
        StartPage(state.get());
        services.TakeLog();
    }
    // The item tab: the collection entries, the tab right of the yosuga keepsakes.
    void ToCollectionTab()
    {
        Press(host::pad::kGamepadDpadRight);
        Press(host::pad::kGamepadDpadRight);
        services.TakeSounds();
    }

    // The out-game window on its layout, set up, stepped with the page and
    // waited for while its still part is busy.
    void UseBuiltWindow()
    {
        windowRig.Build(0, testsupport::IngameWindowPanes(), testsupport::IngameWindowAnimations());
        textWindow = std::make_unique<Layout::LayoutIngameWindow>(windowRig.Instance());
        textWindow->Setup();
    }
    void StepWindowWithThePage()
    {
        stepped.push_back(textWindow.get());
        // The still and the document play their opening and closing.
        busyChecks.push_back([this] {
            const int32_t document = textWindow->GetFullText().GetState();
            return textWindow->IsStillBusy() || document == Layout::FullWindowText::kOpening ||
                   document == Layout::FullWindowText::kClosing;
        });
    }

    layouttest::ScreenLayoutRig windowRig;
    std::unique_ptr<Layout::LayoutIngameWindow> textWindow = std::make_unique<Layout::LayoutIngameWindow>();
    std::unique_ptr<LayoutInventoryItem> item;
    std::unique_ptr<StateItemList> state;
};

TEST_F(StateItemListTest, AnItemIsUsedOnlyOnYesWithTheRecoveryOfItsSlot)
{
    // The default film (slot 4) is always held: slots after it sit one row lower.
    struct Case {
        int32_t slot;
        int32_t recovery;
        std::vector<int32_t> sounds;
    };
    const Case cases[] = {
        {2, InventoryMenuTopLayout::kWetRecovery, {}},
        {9, InventoryMenuTopLayout::kHideGaugeRecovery, {}},
        {0, InventoryMenuTopLayout::kLifeRecovery, {149}},
        {1, InventoryMenuTopLayout::kLifeRecovery, {149}},
    };
    for (const Case& c : cases) {
        Baggage()->ClearItemCounts();
        Baggage()->SetItemCount(c.slot, 2);
        Open();
        if (c.slot > kDefaultFilmSlot)
            Press(menutest::kButtonDown);
        services.TakeSounds();
        Press(menutest::kButtonDecide);
        ASSERT_TRUE(window->IsOpen()) << c.slot;
        EXPECT_EQ(window->GetMessageId(), 318) << c.slot;
        EXPECT_EQ(state->GetConfirmKind(), StateItemList::kConfirmUseItem) << c.slot;
        EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385}) << c.slot;
        Answer(false);
        EXPECT_EQ(Baggage()->GetItemCount(c.slot), 2) << c.slot << ": no changes nothing";
        EXPECT_EQ(state->GetConfirmKind(), StateItemList::kConfirmNone) << c.slot;
        Press(menutest::kButtonDecide);
        services.TakeSounds();
        Answer(true);
        EXPECT_EQ(Baggage()->GetItemCount(c.slot), 1) << c.slot;
        EXPECT_EQ(top->GetState(), c.recovery) << c.slot;
        EXPECT_EQ(services.TakeSounds(), c.sounds) << c.slot;
        Settle();
    }
}

TEST_F(StateItemListTest, UsingTheLastUnitRebuildsTheTabAndClampsTheCursor)
{
    Baggage()->ClearItemCounts();
    Baggage()->SetItemCount(9, 1);
    Open();
    Press(menutest::kButtonDown);
    ASSERT_EQ(state->GetItemMenu().GetSelectedValue(0), 9);
    Press(menutest::kButtonDecide);
    Answer(true);
    Settle();
    EXPECT_EQ(Baggage()->GetItemCount(9), 0);
    EXPECT_EQ(state->GetItemMenu().GetInsideCount(0), 1);
    EXPECT_EQ(state->GetItemMenu().GetCursorY(), 0);
    EXPECT_EQ(item->GetCount(0), 1);
    EXPECT_EQ(item->GetSelectedEntry(), kDefaultFilmSlot);
}

TEST_F(StateItemListTest, AFilmIsRefusedWhileTheControlModeIsOff)
{
    ASSERT_EQ(Baggage()->GetItemCategory(kDefaultFilmSlot), kFilmCategory);
    Baggage()->ClearItemCounts();
    player->SetControlMode(false);
    Open();
    Press(menutest::kButtonDecide);
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{387});
    player->SetControlMode(true);
    Press(menutest::kButtonDecide);
    EXPECT_TRUE(window->IsOpen());
    EXPECT_EQ(window->GetMessageId(), 319);
    EXPECT_EQ(state->GetConfirmKind(), StateItemList::kConfirmLoadFilm);
}

TEST_F(StateItemListTest, DecideDuringARecordingStopsItsMusicAndPlaysTheInventorysAgain)
{
    Baggage()->ClearItemCounts();
    testsupport::SetCollectionRow(kRecordingEntry, {kRecordingKind, 0, 0, 0, -1});
    Baggage()->SetCollectionObtained(kRecordingEntry, 1);
    Open(false);
    ToCollectionTab();
    Press(menutest::kButtonDecide);
    EXPECT_EQ(state->GetViewMode(), StateItemList::kViewRecording);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{385});
    const std::vector<std::string> started = services.TakeLog();
    ASSERT_FALSE(started.empty());
    EXPECT_EQ(started.back(), "play music " + std::to_string(kRecordingStream));
    services.musicBusy = true;
    Step();
    EXPECT_EQ(state->GetViewMode(), StateItemList::kViewRecording) << "the music still plays";
    Press(menutest::kButtonDecide);
    const std::vector<std::string> ended = services.TakeLog();
    ASSERT_GE(ended.size(), 2u);
    EXPECT_EQ(ended[0], "stop music 200");
    EXPECT_EQ(ended[1], "play music 815");
    Settle();
    EXPECT_EQ(state->GetViewMode(), StateItemList::kViewList);
    EXPECT_EQ(item->GetState(), LayoutInventoryItem::kIdle) << "the list opened again";
}

// The inventory runs under the menus' pause, where a window that is not
// raised steps only its notice: the page puts the out-game window in menu
// mode, so a photograph's still and a document's full-window text open on
// the out-game panes, close on decide and hand the list back.
TEST_F(StateItemListTest, UnderTheMenusPauseAPhotographOrADocumentOpensClosesAndTheListComesBack)
{
    constexpr int32_t kPhotoEntry = 10;
    constexpr int32_t kDocumentEntry = 11;
    constexpr int32_t kPhotoImageKind = 302;
    manager->RequestLoad(kPhotoImageKind, false);
    manager->Update();
    LoadAndSetUp();
    ASSERT_TRUE(manager->IsLayoutLoaded(kPhotoImageKind));
    Baggage()->ClearItemCounts();
    testsupport::SetCollectionRow(kPhotoEntry, {kPhotoKind, 0, 0, 0, kPhotoImageKind});
    testsupport::SetCollectionRow(kDocumentEntry, {kDocumentKind, 0, 0, 0, -1});
    struct MenusPause {
        MenusPause() { Raise(true); }
        ~MenusPause() { Raise(false); }
        static void Raise(bool raise)
        {
            Game::PauseManager::GetInstance()->ChangePauseCount(0, raise);
            Game::PauseManager::GetInstance()->Update();
        }
    } pause;
    ASSERT_NE(Game::PauseManager::GetInstance()->GetPauseLevel(), 0);
    UseBuiltWindow();
    struct Case {
        int32_t entry;
        int32_t view;
        const char* pane;
    };
    for (const Case& c : {Case{kPhotoEntry, StateItemList::kViewPhoto, "OUTGAME_STILL"},
                          Case{kDocumentEntry, StateItemList::kViewDocument, "OUTGAME_TEXT"}}) {
        Baggage()->SetCollectionObtained(kPhotoEntry, c.entry == kPhotoEntry ? 1 : 0);
        Baggage()->SetCollectionObtained(kDocumentEntry, c.entry == kDocumentEntry ? 1 : 0);
        Open();
        StepWindowWithThePage();
        EXPECT_EQ(textWindow->drawPriority, Layout::LayoutIngameWindow::kMenuModePriority) << c.entry;
        EXPECT_TRUE(textWindow->IsRaised()) << c.entry;
        ToCollectionTab();
        Press(menutest::kButtonDecide);
        Settle();  // the view starts once the list has closed
        ASSERT_EQ(state->GetViewMode(), c.view) << c.entry;
        EXPECT_EQ(item->GetState(), LayoutInventoryItem::kClosed) << c.entry;
        if (c.entry == kPhotoEntry)
            EXPECT_EQ(textWindow->GetPicture().GetState(), Layout::IngameStillPart::kShown) << "the still opened";
        else
            EXPECT_EQ(textWindow->GetFullText().GetState(), 2) << "the document opened";
        EXPECT_TRUE(windowRig.Visible(c.pane)) << c.entry;
        Press(menutest::kButtonDecide);
        Settle();  // the view closes,
        Settle();  // then the list reopens
        EXPECT_EQ(textWindow->GetPicture().GetState(), Layout::IngameStillPart::kIdle) << c.entry;
        EXPECT_FALSE(textWindow->IsFullTextOpen()) << c.entry;
        EXPECT_EQ(state->GetViewMode(), StateItemList::kViewList) << c.entry;
        EXPECT_EQ(item->GetState(), LayoutInventoryItem::kIdle) << c.entry << ": the list opened again";
    }
}

TEST_F(StateItemListTest, SubtitlesShowWhenTheirStartFrameIsReached)
{
    const Layout::SubtitleLine lines[] = {{4001, 0}, {4002, 90}, {-1, 0}};
    int32_t index = 0;
    int32_t frame = 0;
    std::vector<std::pair<int32_t, int32_t>> shown;
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t at = frame;
        const int32_t id = Menu::StepRecordingSubtitle(lines, &index, &frame);
        if (id >= 0)
            shown.emplace_back(id, at);
    }
    EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{4001, 0}, {4002, 90}}));
    EXPECT_EQ(index, 2) << "the end of the list is never passed";
    EXPECT_EQ(frame, 200);
}

TEST_F(StateItemListTest, LeavingMarksHeldItemsFoundEntriesAndWatchedMoviesSeen)
{
    Baggage()->ClearItemCounts();
    Baggage()->SetItemCount(0, 1);
    testsupport::SetCollectionRow(10, {kPhotoKind, 0, 0, 0, -1});
    testsupport::SetCollectionRow(11, {kDocumentKind, 0, 0, 0, -1});
    Baggage()->SetCollectionObtained(10, 1);
    Baggage()->SetCollectionObtained(11, 1);
    Baggage()->SetMovieWatched(3, 1);
    Open();
    Press(menutest::kButtonCancel);
    EXPECT_EQ(services.TakeSounds(), std::vector<int32_t>{386});
    Settle();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateInventoryTop);
    EXPECT_TRUE(Baggage()->IsItemSeen(0));
    EXPECT_TRUE(Baggage()->IsCollectionSeen(10));
    EXPECT_FALSE(Baggage()->IsCollectionSeen(11)) << "documents are marked when read";
    EXPECT_TRUE(Baggage()->IsMovieSeen(3));
    const std::vector<std::string> log = services.TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "release layout 21"), log.end());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "destroy 16");
    EXPECT_EQ(textWindow->drawPriority, Layout::LayoutIngameWindow::kNormalPriority) << "menu mode left";
}

}  // namespace
