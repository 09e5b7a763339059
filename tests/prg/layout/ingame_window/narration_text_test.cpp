// The message part of the in-game text window, driven through the window
// with real message files, the scripted pad and the game sound: the picture
// codes, the page turns on action 29 that wait for a busy picture, and the
// close after the last page.
#include "layout/ingame_window/narration_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "item/inventory/item_state.h"
#include "support/layout/inventory_rows.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_slot.h"
#include "support/layout/fmsg_writer.h"

namespace {

constexpr int32_t kNeverLoadedPictureKind = 300;

using Layout::NarrationText;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kTwoPageMessage = 20000, kPictureMessage, kClosingPictureMessage };

class NarrationTextTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        temp.Write("text/m20.fmsg", testsupport::BuildFmsg({u"^00~~one^00~~two", u"^00~~look^30~9~ here",
                                                            u"^00~~gone^31~~"}));
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/m20.fmsg");
        LoadAll();
        pad.Start(context);
        testsupport::ClearInventoryRows();
        // Item slot 0's picture: a layout kind that never loads here.
        testsupport::SetItemSlotRow(0, {0, 0, kNeverLoadedPictureKind});
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("MSG_WIN", kPicturePane), MakePane("sfnt_msg", kTextPane, 800, 100),
                         MakePane("INGAME_CHAR_NAME", kPicturePane)};
        rig.Build(0, root,
                  {layouttest::Animation("MSG_IN", 2), layouttest::Animation("MSG_NEXT", 2),
                   layouttest::Animation("MSG_OUT", 2), layouttest::Animation("STILL_OUT", 2)});
        window = std::make_unique<Layout::LayoutIngameWindow>(rig.Instance());
        window->Setup();
        Layout::SetIngameTextWindow(window.get());
    }
    void TearDown() override
    {
        Item::ItemState::ResetTables();
        Layout::SetIngameTextWindow(nullptr);
        window.reset();
        rig.ReleaseAll();
        pad.Stop();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }
    void Step(uint16_t buttons = 0)
    {
        pad.Frame(buttons);
        window->Update();
    }
    void OpenFully(int32_t id)
    {
        window->ShowMessage(id, false);
        for (int32_t i = 0; i < 100 && window->GetMessage().GetState() == NarrationText::kOpening; ++i)
            Step();
        ASSERT_EQ(window->GetMessage().GetState(), NarrationText::kShown);
    }
    std::u16string Text() const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane("sfnt_msg"));
        const char16_t* units = box != nullptr ? box->GetCurrentText() : nullptr;
        return units != nullptr ? std::u16string(units) : u"<null>";
    }
    std::vector<int32_t> TakeSounds()
    {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.instance != nullptr)
                ids.push_back(slot.instance->id);
        }
        Se().StopSeByKey(0, 0);
        Effects()->Update(1.0f);
        return ids;
    }

    layouttest::LoaderPadRig pad;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<Layout::LayoutIngameWindow> window;
};

TEST_F(NarrationTextTest, ActionTwentyNineTurnsThePagesThenCloses)
{
    const uint16_t next = pad.ButtonOf(29);
    OpenFully(kTwoPageMessage);
    EXPECT_EQ(Text(), u"one");
    TakeSounds();
    Step(next);
    Step();
    EXPECT_EQ(window->GetMessage().GetCurrentPage(), 1);
    EXPECT_EQ(Text(), u"two");
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>({386}));
    Step(next);
    EXPECT_EQ(window->GetMessage().GetState(), NarrationText::kClosing) << "after the last page";
    for (int32_t i = 0; i < 20; ++i)
        Step();
    EXPECT_FALSE(window->IsMessageOpen());
}

TEST_F(NarrationTextTest, PictureCodesOpenAndCloseTheWindowsPictureAndABusyPictureHoldsThePage)
{
    const uint16_t next = pad.ButtonOf(29);
    OpenFully(kPictureMessage);
    EXPECT_TRUE(window->GetMessage().IsPictureByMessage());
    EXPECT_TRUE(window->IsPictureLoading()) << "code 30 with 9: item slot 0's picture, not loaded";
    Step(next);
    Step();
    EXPECT_EQ(window->GetMessage().GetState(), NarrationText::kShown) << "no turn while the picture is busy";
    window->HidePicture();
    Step(next);
    EXPECT_EQ(window->GetMessage().GetState(), NarrationText::kClosing);

    for (int32_t i = 0; i < 20; ++i)
        Step();
    window->SetPictureCodesOff(true);
    window->ShowMessage(kClosingPictureMessage, false);
    window->ShowPictureByNumber(9);
    window->ShowMessage(kClosingPictureMessage, false);  // the same id keeps the picture
    EXPECT_TRUE(window->IsPictureLoading()) << "codes off: 31 is ignored";
    window->SetPictureCodesOff(false);
    window->ShowMessage(kClosingPictureMessage, false);
    EXPECT_EQ(window->GetPicture().GetState(), Layout::IngameStillPart::kClosing) << "code 31 closes it";
}

}  // namespace
