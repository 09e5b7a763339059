// The in-game text window over a layout built in memory, real message
// files and the game sound: the subtitle ids and offset, the picture kept
// for the same message, the raised window, the panes left out under draw
// context 3, and the item messages formatted in each language's order.
#include "layout/ingame_window/layout_ingame_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "item/inventory/item_state.h"
#include "support/layout/inventory_rows.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/ingame_window_layout_builder.h"
#include "system/input/input_actions.h"

namespace {

// A picture's layout kind that never loads here.
constexpr int32_t kUnloadedPictureKind = 300;

using Layout::LayoutIngameWindow;

enum : int32_t { kWindowMessageA = 20000, kWindowMessageB, kItemName, kItemExtra, kLongFormat, kCollectionText };

class LayoutIngameWindowTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetDefaults();
        std::vector<std::u16string> formats(12, u"");  // messages 3000-3011
        formats[11] = u"%ls|%d|%ls";
        formats[7] = u"got %ls";
        temp.Write("text/w3.fmsg", testsupport::BuildFmsg(formats));
        temp.Write("text/w20.fmsg", testsupport::BuildFmsg({u"First", u"Second", u"Film", u"left",
                                                            std::u16string(200, u'a'), u"Diary"}));
        Message::MsgManager::GetInstance()->LoadFile(3, "RES:/text/w3.fmsg");
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/w20.fmsg");
        LoadAll();
        manager = Layout::LayoutManager::Create();
        testsupport::ClearInventoryRows();
        testsupport::SetItemSlotRow(2, {kItemName, 9, kUnloadedPictureKind});
        testsupport::SetCollectionRow(30, {4, kWindowMessageB, kCollectionText, 0, -1});
        rig.Build(0, testsupport::IngameWindowPanes());
        window = std::make_unique<LayoutIngameWindow>(rig.Instance());
        window->Setup();
    }
    void TearDown() override
    {
        window.reset();
        rig.ReleaseAll();
        Item::ItemState::ResetTables();
        Layout::LayoutManager::Destroy();
        Menu::OptionManager::GetInstance()->SetDefaults();
        // A message left showing keeps the layout's input lock; later tests
        // of the same program expect free input.
        System::Input::SetLayoutInputLock(false);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }

    Layout::LayoutManager* manager = nullptr;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutIngameWindow> window;
};

TEST_F(LayoutIngameWindowTest, SubtitlesTakeTheEnglishLineAndTheRaisedOffset)
{
    struct Case {
        int32_t id;
        uint16_t voice;
        int32_t shown;
    };
    for (const Case& c : {Case{4003, 1, 4004}, Case{4003, 0, 4003}, Case{4000, 1, 4000}, Case{4012, 1, 4012}}) {
        Menu::OptionManager::GetInstance()->SetVoiceLanguage(c.voice);
        window->ShowSubtitle(c.id);
        EXPECT_EQ(window->GetSubtitle().GetMessageId(), c.shown) << c.id << " " << c.voice;
        EXPECT_TRUE(window->IsShowingMessage(c.shown));
    }
    EXPECT_FLOAT_EQ(rig.Pane("JIMAKU_prg")->GetTranslation().y, 0.0f);
    window->SetRaised(true);
    EXPECT_EQ(window->drawPriority, 7);
    window->ShowSubtitle(4000);
    EXPECT_FLOAT_EQ(rig.Pane("JIMAKU_prg")->GetTranslation().x, 0.0f);
    EXPECT_FLOAT_EQ(rig.Pane("JIMAKU_prg")->GetTranslation().y, 50.0f);
    window->SetRaised(false);
    EXPECT_EQ(window->drawPriority, 5);
}

TEST_F(LayoutIngameWindowTest, TheSameMessageKeepsThePictureAndAnotherClosesIt)
{
    window->ShowMessage(kWindowMessageA, false);
    window->ShowPictureByNumber(9);
    ASSERT_TRUE(window->IsPictureOpen());
    window->ShowMessage(kWindowMessageA, false);
    EXPECT_EQ(window->GetPicture().GetState(), Layout::IngameStillPart::kWaiting) << "kept";
    window->ShowMessage(kWindowMessageB, false);
    EXPECT_EQ(window->GetPicture().GetState(), Layout::IngameStillPart::kClosing);
    EXPECT_TRUE(window->IsMessageShowing(kWindowMessageB));
    EXPECT_TRUE(rig.Visible("MSG_WIN"));
}

TEST_F(LayoutIngameWindowTest, ARaisedWindowOpensCollectionTextsOnTheOutgamePanes)
{
    window->SetRaised(true);
    window->ShowCollectionText(30, false, false);
    EXPECT_TRUE(window->IsFullTextOpen());
    EXPECT_TRUE(rig.Visible("OUTGAME_TEXT"));
    EXPECT_FALSE(rig.Visible("INGAME_TEXT"));
    window->ResetFullText();
    window->ShowCollectionText(31, false, false);  // not a kind-4 entry
    EXPECT_FALSE(window->IsFullTextOpen());
}

TEST_F(LayoutIngameWindowTest, UnderDrawContextThreeTheTextPanesAreLeftOutAndComeBack)
{
    window->ShowMessage(kWindowMessageA, false);
    ASSERT_TRUE(rig.Visible("MSG_WIN"));
    rig.Pane("INGAME_TEXT")->SetVisible(false);
    manager->SetDrawContextKind(3);
    window->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
    EXPECT_TRUE(rig.Visible("MSG_WIN")) << "visible again after the draw item";
    EXPECT_FALSE(rig.Visible("INGAME_TEXT")) << "a hidden pane stays hidden";
}

TEST_F(LayoutIngameWindowTest, ItemMessagesFormatInTheLanguagesOrder)
{
    struct Case {
        uint16_t language;
        const char16_t* text;
    };
    // Format "%ls|%d|%ls" with (name, count, extra), (name, count) and
    // (count, extra, name): a string conversion meeting the count prints
    // nothing and leaves the argument to the next conversion.
    for (const Case& c : {Case{0, u"Film|5|left"}, Case{1, u"Film|5|"}, Case{3, u"Film|5|"}, Case{4, u"|5|left"}}) {
        Menu::OptionManager::GetInstance()->SetTextLanguage(c.language);
        window->ShowItemMessage2(2, kItemExtra, 5);  // clears the shared text first
        window->ShowItemMessage(2, kItemExtra, 5);
        EXPECT_EQ(std::u16string(window->GetItemText()), c.text) << c.language;
        EXPECT_TRUE(window->IsItemMessageShowing(2));
    }
    Menu::OptionManager::GetInstance()->SetTextLanguage(0);
    window->ShowFormattedMessage(kItemName, kLongFormat, 1, kItemExtra);
    EXPECT_EQ(std::u16string(window->GetItemText()), std::u16string(127, u'a')) << "127 units and the terminator";
    EXPECT_EQ(window->GetMessage().GetState(), Layout::NarrationText::kOpening);
}

}  // namespace
