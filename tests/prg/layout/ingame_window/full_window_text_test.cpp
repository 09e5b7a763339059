// The full-window text over real message files, the scripted pad and the
// game sound: the guide line, the close by action 34 where it is allowed
// and by action 29 on the last page, the page turn in two halves, and the
// guide that gives way to a subtitle.
#include "layout/ingame_window/full_window_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"

namespace {

using Layout::FullWindowText;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kReadOnePage = 20000, kReadThreePages };

class FullWindowTextTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        std::vector<std::u16string> guides(66, u"");
        guides[64] = u"Pages";
        guides[65] = u"Close";
        temp.Write("text/f0.fmsg", testsupport::BuildFmsg(guides));
        temp.Write("text/f20.fmsg", testsupport::BuildFmsg({u"Note", u"^00~~One^00~~Two^00~~Three"}));
        Message::MsgManager::GetInstance()->LoadFile(0, "RES:/text/f0.fmsg");
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/f20.fmsg");
        LoadAll();
        pad.Start(context);
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("INGAME_TEXT", kPicturePane),  MakePane("OUTGAME_TEXT", kPicturePane),
                         MakePane("sfnt_text", kTextPane, 800, 400), MakePane("sfnt_text_00", kTextPane, 800, 400),
                         MakePane("sfnt_bunshi", kTextPane, 40, 40), MakePane("sfnt_bunbo", kTextPane, 40, 40),
                         MakePane("caption_02", kTextPane, 400, 40), MakePane("caption_03", kTextPane, 400, 40)};
        rig.Build(0, root,
                  {layouttest::Animation("TEXT_IN", 2), layouttest::Animation("TEXT_LOOP", 20, true),
                   layouttest::Animation("TEXT_OUT", 2), layouttest::Animation("TEXT_RIGHT", 2),
                   layouttest::Animation("TEXT_RIGHT_2", 2), layouttest::Animation("TEXT_LEFT", 2)});
        text.Setup(rig.Instance(), nullptr);
    }
    void TearDown() override
    {
        Layout::SetIngameTextWindow(nullptr);
        rig.ReleaseAll();
        pad.Stop();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }
    void Step(uint16_t buttons = 0)
    {
        pad.Frame(buttons);
        text.Step();
        rig.Instance()->AdvanceFrame();
    }
    // A one-step press, then steps until the text is shown again (or idle).
    void Press(uint16_t button)
    {
        Step(button);
        for (int32_t i = 0; i < 100 && text.GetState() != FullWindowText::kShown && text.IsOpen(); ++i)
            Step();
    }
    void OpenFully(int32_t id, bool closeAllowed)
    {
        text.SetMessage(id, false, true);
        text.Open(closeAllowed);
        for (int32_t i = 0; i < 100 && text.GetState() == FullWindowText::kOpening; ++i)
            Step();
        ASSERT_EQ(text.GetState(), FullWindowText::kShown);
    }
    std::u16string TextOf(const char* pane) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane));
        const char16_t* units = box != nullptr ? box->GetCurrentText() : nullptr;
        return units != nullptr ? std::u16string(units) : u"<null>";
    }

    layouttest::LoaderPadRig pad;
    layouttest::ScreenLayoutRig rig;
    FullWindowText text;
};

TEST_F(FullWindowTextTest, AOnePageTextMayBeClosedAtOnce)
{
    const uint16_t closeKey = pad.ButtonOf(34);
    OpenFully(kReadOnePage, false);
    EXPECT_TRUE(text.IsCloseAllowed()) << "one page";
    EXPECT_EQ(TextOf("caption_02"), u"Close");
    EXPECT_TRUE(rig.Visible("INGAME_TEXT"));
    EXPECT_FALSE(rig.Visible("OUTGAME_TEXT"));
    Step(closeKey);
    EXPECT_EQ(text.GetState(), FullWindowText::kClosing);
    for (int32_t i = 0; i < 20; ++i)
        Step();
    EXPECT_FALSE(text.IsOpen());
    EXPECT_FALSE(rig.Visible("INGAME_TEXT"));
}

TEST_F(FullWindowTextTest, ALongTextClosesOnlyOnceItsLastPageWasReached)
{
    const uint16_t next = pad.ButtonOf(31);
    const uint16_t previous = pad.ButtonOf(32);
    const uint16_t closeOnLast = pad.ButtonOf(29);
    const uint16_t closeKey = pad.ButtonOf(34);
    text.outgame = true;
    OpenFully(kReadThreePages, false);
    EXPECT_TRUE(rig.Visible("OUTGAME_TEXT"));
    EXPECT_EQ(TextOf("caption_02"), u"Pages") << "a pad is present; closing is not offered";
    EXPECT_EQ(TextOf("sfnt_bunbo"), u"3");
    Press(closeKey);
    EXPECT_EQ(text.GetState(), FullWindowText::kShown) << "34 is not allowed yet";
    Press(next);
    EXPECT_EQ(text.GetCurrentPage(), 1);
    EXPECT_EQ(TextOf("sfnt_text"), u"Two");
    EXPECT_EQ(TextOf("sfnt_bunshi"), u"2");
    Press(next);
    EXPECT_EQ(text.GetCurrentPage(), 2);
    EXPECT_TRUE(text.IsCloseAllowed()) << "the last page was reached";
    EXPECT_EQ(TextOf("caption_02"), u"Pages Close");
    Press(previous);
    EXPECT_EQ(text.GetCurrentPage(), 1);
    Press(closeOnLast);
    EXPECT_EQ(text.GetCurrentPage(), 2) << "29 turns on before the last page";
    EXPECT_TRUE(text.IsOpen());
    Press(previous);
    Step(closeKey);
    EXPECT_EQ(text.GetState(), FullWindowText::kClosing) << "34 is allowed from now on";
}

TEST_F(FullWindowTextTest, TheGuideGivesWayToASubtitle)
{
    Layout::LayoutIngameWindow window;
    Layout::SetIngameTextWindow(&window);
    OpenFully(kReadOnePage, true);
    EXPECT_TRUE(rig.Visible("caption_02"));
    window.ShowSubtitle(kReadOnePage);
    Step();
    EXPECT_FALSE(rig.Visible("caption_02"));
    window.ResetSubtitle();
    Step();
    EXPECT_TRUE(rig.Visible("caption_02"));
}

}  // namespace
