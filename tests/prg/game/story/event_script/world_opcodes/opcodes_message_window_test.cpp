// The text-window rows over a window built in memory with real message
// files: which part each row opens or closes with which message, the item
// rows by difficulty with the change they show, and rows without a window.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/event2d/layout_handle.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "game/story/story_player_values.h"
#include "item/inventory/item_state.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "support/layout/common_fade_scope.h"
#include "support/game/event_script_rig.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/inventory_rows.h"
#include "support/recording_allocator.h"
#include "system/input/input.h"

namespace {

namespace es = Game::Story::EventScript;
using Layout::LayoutIngameWindow;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kRowMessageA = 20000, kRowMessageB, kRowItemName, kRowItemText };
// The item slot of the tests and its row.
constexpr int32_t kRowSlot = 2;

uint32_t RunWindowRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

class TextWindowOpcodesTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetDefaults();
        std::vector<std::u16string> formats(12, u"");  // messages 3000-3011
        formats[11] = u"%ls|%d|%ls";
        temp.Write("text/r3.fmsg", testsupport::BuildFmsg(formats));
        temp.Write("text/r20.fmsg", testsupport::BuildFmsg({u"First", u"Second", u"Lamp", u"got"}));
        Message::MsgManager::GetInstance()->LoadFile(3, "RES:/text/r3.fmsg");
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/r20.fmsg");
        LoadAll();
        manager = Layout::LayoutManager::Create();
        testsupport::ClearInventoryRows();
        testsupport::SetItemSlotRow(kRowSlot, {kRowItemName, 9, -1});
        Item::ItemState::GetInstance()->SetItemCount(kRowSlot, 0);
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("INGAME_TEXT", kPicturePane), MakePane("MSG_WIN", kPicturePane),
                         MakePane("sfnt_msg", kTextPane, 800, 100), MakePane("INGAME_STILL", kPicturePane),
                         MakePane("PLACE", kPicturePane),         MakePane("UPDATE", kPicturePane),
                         MakePane("NEXT_PLACE", kPicturePane)};
        rig.Build(0, root);
        window = std::make_unique<LayoutIngameWindow>(rig.Instance());
        window->Setup();
        Layout::SetIngameTextWindow(window.get());
    }
    void TearDown() override
    {
        Layout::SetIngameTextWindow(nullptr);
        window.reset();
        rig.ReleaseAll();
        Item::ItemState::GetInstance()->SetItemCount(kRowSlot, 0);
        Item::ItemState::ResetTables();
        Game::Story::SetDifficulty(0);
        Layout::LayoutManager::Destroy();
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::SetLayoutInputLock(false);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }

    // The fade layout's last reference goes through the set-up queue, which
    // runs in the tear-down: its heap outlives both.
    testsupport::RecordingAllocator fadeHeap;
    Layout::LayoutManager* manager = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutIngameWindow> window;
};

TEST_F(TextWindowOpcodesTest, RowsOpenAndCloseTheirParts)
{
    struct Case {
        const char* name;
        uint32_t opcode;
        std::vector<int32_t> operands;
        std::function<bool(const LayoutIngameWindow&)> holds;
    };
    const Case cases[] = {
        {"170 message", es::kOpShowMessageA, {kRowMessageA},
         [](const LayoutIngameWindow& w) { return w.IsMessageShowing(kRowMessageA); }},
        {"171 closes it", es::kOpCloseMessageWindow, {},
         [](const LayoutIngameWindow& w) { return w.GetMessage().GetState() != Layout::NarrationText::kOpening; }},
        {"189 message", es::kOpShowMessageB, {kRowMessageB},
         [](const LayoutIngameWindow& w) { return w.IsMessageShowing(kRowMessageB); }},
        {"190 speaker and message", es::kOpShowSpeakerMessage, {kRowMessageA, kRowMessageB},
         [](const LayoutIngameWindow& w) { return w.IsMessageShowing(kRowMessageB); }},
        {"168 full text", es::kOpShowFullText, {kRowMessageA},
         [](const LayoutIngameWindow& w) { return w.GetFullText().IsShowing(kRowMessageA); }},
        {"169 closes it", es::kOpCloseFullText, {},
         [](const LayoutIngameWindow& w) { return w.GetFullText().GetState() == Layout::FullWindowText::kClosing; }},
        {"191 full text with caption", es::kOpShowFullTextWith, {kRowMessageA, kRowMessageB},
         [](const LayoutIngameWindow& w) { return w.GetFullText().IsShowing(kRowMessageB); }},
        {"172 still", es::kOpShowStill, {5}, [](const LayoutIngameWindow& w) { return w.IsPictureOpen(); }},
        {"205 place", es::kOpShowPlaceNotice, {kRowMessageA},
         [](const LayoutIngameWindow& w) { return w.IsPlaceOpen() && !w.IsPlaceShowingOther(kRowMessageA); }},
        {"218 next place", es::kOpShowNextPlaceNotice, {kRowMessageB},
         [](const LayoutIngameWindow& w) { return w.IsNextPlaceOpen() && !w.IsNextPlaceShowingOther(kRowMessageB); }},
        {"204 quiet notice", es::kOpShowUpdateNoticeQuiet, {kRowMessageA, kRowMessageB},
         [](const LayoutIngameWindow& w) { return w.GetNotice().GetTextId() == kRowMessageB; }},
    };
    es::SetVariable(2, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(RunWindowRow(c.opcode, c.operands), es::kResultAdvance) << c.name;
        EXPECT_TRUE(c.holds(*window)) << c.name;
    }
    EXPECT_EQ(es::GetVariable(2), 0) << "204 leaves variable 2";
    window->CloseNotice(true);
    EXPECT_EQ(RunWindowRow(es::kOpShowUpdateNotice, {kRowMessageB, kRowMessageA}), es::kResultAdvance);
    EXPECT_EQ(es::GetVariable(2), kRowMessageA) << "203 keeps its text in variable 2";
    EXPECT_EQ(RunWindowRow(es::kOpCloseNextPlaceNotice), es::kResultAdvance);
    EXPECT_NE(window->GetNotice().GetState(), 0);
}

// 167 closes the picture, the full text, the message and the subtitle, hides
// the under-word panel and resets the common fade.
TEST_F(TextWindowOpcodesTest, ClearEventTextClosesEveryPart)
{
    testsupport::CommonFadeScope fade(&fadeHeap);
    fade.Fade().StartFadeOutBlack(10, 5);
    window->ShowFullText(kRowMessageA, true, false);
    window->ShowMessage(kRowMessageB, false);
    window->ShowPictureByNumber(5);
    Game::Event2D::LayoutHandle::GetInstance()->ClearLog();

    EXPECT_EQ(RunWindowRow(es::kOpClearEventText), es::kResultAdvance);
    EXPECT_NE(window->GetFullText().GetState(), Layout::FullWindowText::kOpening);
    EXPECT_NE(window->GetMessage().GetState(), Layout::NarrationText::kOpening);
    EXPECT_FALSE(fade.Fade().IsFading());
    EXPECT_EQ(Game::Event2D::LayoutHandle::GetInstance()->GetLastCall().kind, Game::Event2D::PanelCall::kHide);
    EXPECT_EQ(Game::Event2D::LayoutHandle::GetInstance()->GetCallCount(), 1);
}

// 194 takes operand 3 at difficulties 0 and 3, 4 at 1 and 5 at 2, and shows
// the change the count took after clamping; 195 shows the chosen amount and
// leaves the count.
TEST_F(TextWindowOpcodesTest, ItemRowsByDifficultyShowTheirAmount)
{
    Item::ItemState* items = Item::ItemState::GetInstance();
    const int32_t max = items->GetItemMaxCount(kRowSlot);
    ASSERT_GT(max, 3);
    struct Case {
        int32_t difficulty;
        int32_t start;
        int32_t expectedCount;
        int32_t shown;
    };
    // Operands 3, 4, 5 are 2, max + 5, 1.
    const Case cases[] = {
        {0, 0, 2, 2},
        {3, max - 1, max, 1},  // clamped: the change was 1, not 2
        {1, 0, max, max},
        {2, 1, 2, 1},
    };
    for (const Case& c : cases) {
        Game::Story::SetDifficulty(c.difficulty);
        items->SetItemCount(kRowSlot, c.start);
        EXPECT_EQ(RunWindowRow(es::kOpGiveItemByDifficulty, {kRowSlot, kRowItemText, 2, max + 5, 1}),
                  es::kResultAdvance);
        EXPECT_EQ(items->GetItemCount(kRowSlot), c.expectedCount) << c.difficulty;
        const std::string shown = std::to_string(c.shown);
        EXPECT_EQ(std::u16string(window->GetItemText()), u"Lamp|" + std::u16string(shown.begin(), shown.end()) + u"|got")
            << c.difficulty;
    }
    Game::Story::SetDifficulty(3);
    items->SetItemCount(kRowSlot, max);
    EXPECT_EQ(RunWindowRow(es::kOpShowItemByDifficulty, {kRowSlot, kRowItemText, 2, 3, 4}), es::kResultAdvance);
    EXPECT_EQ(items->GetItemCount(kRowSlot), max);
    EXPECT_EQ(std::u16string(window->GetItemText()), u"Lamp|2|got");
}

// 149 and 150 show the message with the entry's or the item's picture; 149
// keeps a document's entry for reading only when operand 3 asks for it.
TEST_F(TextWindowOpcodesTest, CollectionAndItemRowsShowTheirPicture)
{
    constexpr int32_t kDocument = 30;
    constexpr int32_t kLens = 31;
    testsupport::SetCollectionRow(kDocument, {4, kRowMessageB, kRowItemText, 0, -1});
    testsupport::SetCollectionRow(kLens, {1, kRowMessageB, kRowItemText, 0, -1});
    Item::ItemState* items = Item::ItemState::GetInstance();

    EXPECT_EQ(RunWindowRow(es::kOpCollectWithMessage, {kLens, kRowMessageA, 1}), es::kResultAdvance);
    EXPECT_TRUE(items->IsCollectionObtained(kLens));
    EXPECT_TRUE(window->IsMessageShowing(kRowMessageA));
    EXPECT_TRUE(window->IsPictureOpen());
    EXPECT_EQ(window->GetPendingCollection(), Layout::kNoPendingCollection) << "not a document";
    EXPECT_EQ(RunWindowRow(es::kOpCollectWithMessage, {kDocument, kRowMessageA, 0}), es::kResultAdvance);
    EXPECT_EQ(window->GetPendingCollection(), Layout::kNoPendingCollection) << "operand 3 clear";
    EXPECT_EQ(RunWindowRow(es::kOpCollectWithMessage, {kDocument, kRowMessageA, 1}), es::kResultAdvance);
    EXPECT_EQ(window->GetPendingCollection(), kDocument);
    window->ClearPendingCollection();

    window->ClosePicture();
    items->SetItemCount(kRowSlot, 5);
    EXPECT_EQ(RunWindowRow(es::kOpGetItemWithMessage, {kRowSlot, kRowMessageB}), es::kResultAdvance);
    EXPECT_EQ(items->GetItemCount(kRowSlot), 1);
    EXPECT_TRUE(window->IsMessageShowing(kRowMessageB));
    EXPECT_TRUE(window->IsPictureOpen());
}

TEST_F(TextWindowOpcodesTest, RowsWithoutAWindowOnlyGoOn)
{
    Layout::SetIngameTextWindow(nullptr);
    for (uint32_t opcode : {es::kOpShowMessageA, es::kOpCloseMessageWindow, es::kOpShowFullText, es::kOpShowStill,
                            es::kOpShowPlaceNotice, es::kOpShowUpdateNoticeQuiet, es::kOpClearEventText}) {
        EXPECT_EQ(RunWindowRow(opcode, {kRowMessageA, kRowMessageB}), es::kResultAdvance) << opcode;
    }
    Item::ItemState::GetInstance()->SetItemCount(kRowSlot, 0);
    EXPECT_EQ(RunWindowRow(es::kOpGiveItemByDifficulty, {kRowSlot, kRowItemText, 2, 2, 2}), es::kResultAdvance);
    EXPECT_EQ(Item::ItemState::GetInstance()->GetItemCount(kRowSlot), 2) << "the count changes without a window";
    EXPECT_FALSE(window->IsMessageOpen());
}

}  // namespace
