// The main screen's pop-up against a text window that the tests open and
// close: making way and coming back with the latest message, closes and
// flourishes in every state, the immediate hide, and the text written
// again when the game pad comes or goes.
#include "layout/ingame_window/layout_popup_tv.h"

#include <gtest/gtest.h>

#include <string>

#include "system/singleton_ptr.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"

namespace {

using Layout::LayoutPopupTV;
using layouttest::kNullPane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kPopupHint = 20000, kPopupSecond, kPopupThird };

class LayoutPopupTVTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        temp.Write("text/p20.fmsg", testsupport::BuildFmsg({u"Hint", u"Second", u"Third"}));
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/p20.fmsg");
        LoadAll();
        pad.Start(context);
        testsupport::PaneSpec panel = MakePane("Null_popup_msg_tv", kNullPane);
        panel.children = {MakePane("TextBox_00", kTextPane, 400, 40)};
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {panel};
        rig.Build(0, root,
                  {layouttest::Animation("popup_msg_IN", 2), layouttest::Animation("popup_msg_OUT", 2),
                   layouttest::Animation("success", 3), layouttest::Animation("fail", 3)});
        popup = std::make_unique<LayoutPopupTV>(rig.Instance());
        popup->Setup();
        Layout::SetIngameTextWindow(&textWindow);
    }
    void TearDown() override
    {
        Layout::SetIngameTextWindow(nullptr);
        popup.reset();
        rig.ReleaseAll();
        pad.Stop();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LoaderFixture::TearDown();
    }
    // Updates until the state leaves `state` (at most 100).
    void Past(uint32_t state)
    {
        for (int32_t i = 0; i < 100 && popup->GetState() == state; ++i)
            popup->Update();
    }
    void OpenFully(int32_t id)
    {
        popup->Open(id);
        Past(LayoutPopupTV::kOpening);
        ASSERT_EQ(popup->GetState(), LayoutPopupTV::kOpen);
    }
    std::u16string Text() const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane("TextBox_00"));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }

    layouttest::LoaderPadRig pad;
    layouttest::ScreenLayoutRig rig;
    Layout::LayoutIngameWindow textWindow;
    std::unique_ptr<LayoutPopupTV> popup;
};

TEST_F(LayoutPopupTVTest, ItMakesWayForTheTextWindowAndComesBackWithTheLatestMessage)
{
    EXPECT_EQ(popup->drawPriority, 5);
    OpenFully(kPopupHint);
    textWindow.ShowMessage(kPopupHint, false);
    popup->Update();
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kMakingWay);
    EXPECT_TRUE(rig.Playing("popup_msg_OUT"));
    popup->Open(kPopupSecond);
    popup->Open(kPopupThird);
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kMakingWay) << "the state waits";
    EXPECT_EQ(popup->GetMessageId(), kPopupThird) << "only the second message is kept";
    EXPECT_EQ(Text(), u"Third");
    Past(LayoutPopupTV::kMakingWay);
    ASSERT_EQ(popup->GetState(), LayoutPopupTV::kWaiting);
    for (int32_t i = 0; i < 20; ++i)
        popup->Update();
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kWaiting) << "while the window is busy";
    textWindow.ResetMessage();
    popup->Update();
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kReturning);
    EXPECT_TRUE(rig.Playing("popup_msg_IN"));
    Past(LayoutPopupTV::kReturning);
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kOpen);
    EXPECT_TRUE(popup->IsShowingMessage(kPopupThird));
    EXPECT_FALSE(popup->IsShowingMessage(kPopupHint));
}

TEST_F(LayoutPopupTVTest, AnOpenBehindABusyWindowWaitsWithoutShowingThePanel)
{
    rig.Pane("Null_popup_msg_tv")->SetVisible(false);
    textWindow.ShowMessage(kPopupHint, false);
    popup->Open(kPopupHint);
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kWaiting);
    EXPECT_FALSE(rig.Visible("Null_popup_msg_tv")) << "the pane keeps its visibility";
    EXPECT_EQ(Text(), u"Hint");
    popup->Close();
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kClosed) << "no animation from the waiting state";
    EXPECT_FALSE(rig.Playing("popup_msg_OUT"));
    textWindow.ResetMessage();
    popup->Open(kPopupHint);
    EXPECT_TRUE(rig.Visible("Null_popup_msg_tv")) << "an Open from state 0 shows it";
}

TEST_F(LayoutPopupTVTest, FlourishesCloseOrKeepThePopUp)
{
    OpenFully(kPopupHint);
    popup->PlaySuccess(false);
    EXPECT_TRUE(rig.Playing("success"));
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kOpen);
    Past(LayoutPopupTV::kOpen);  // not left by itself
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kOpen);

    popup->PlaySuccess(true);
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kResult);
    Past(LayoutPopupTV::kResult);
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kClosing);
    EXPECT_TRUE(rig.Playing("popup_msg_OUT"));
    popup->PlayFail(true);  // state 4: nothing
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kClosing);
    EXPECT_FALSE(rig.Playing("fail"));
    Past(LayoutPopupTV::kClosing);
    EXPECT_FALSE(popup->IsActive());
    popup->PlayFail(false);  // state 0: nothing
    popup->PlayFail(true);
    EXPECT_FALSE(popup->IsActive());
    EXPECT_FALSE(rig.Playing("fail"));

    OpenFully(kPopupHint);
    popup->PlaySuccess(true);
    popup->PlayFail(true);  // state 3: nothing
    EXPECT_EQ(popup->GetState(), LayoutPopupTV::kResult);
    EXPECT_FALSE(rig.Playing("fail"));
}

TEST_F(LayoutPopupTVTest, HideEndsItInTheSameFrame)
{
    OpenFully(kPopupHint);
    popup->Hide();
    EXPECT_FALSE(popup->IsActive());
    EXPECT_FALSE(rig.Visible("Null_popup_msg_tv"));
    popup->QueueDraw(rig.Frame(), nullptr);
    EXPECT_TRUE(rig.TakeQueued().empty());
    popup->Open(kPopupSecond);
    EXPECT_TRUE(rig.Visible("Null_popup_msg_tv"));
    popup->QueueDraw(rig.Frame(), nullptr);
    EXPECT_EQ(rig.TakeQueued().size(), 1u);
}

TEST_F(LayoutPopupTVTest, APadThatComesOrGoesRewritesTheTextOnTheNextFrame)
{
    OpenFully(kPopupHint);
    Layout::LayoutObject writer;
    writer.Setup(rig.Instance(), nullptr, Layout::kHandleLayout, nullptr, nullptr, -1, nullptr, nullptr);
    writer.SetText("TextBox_00", u"stale", -1);
    popup->Update();
    EXPECT_EQ(Text(), u"stale") << "nothing changed";
    pad.backend.DisconnectGamepad(0);
    pad.Frame(0);
    ASSERT_FALSE(System::Input::IsPadConnected(0));
    popup->Update();
    EXPECT_EQ(Text(), u"Hint");
    writer.SetText("TextBox_00", u"stale", -1);
    popup->Update();
    EXPECT_EQ(Text(), u"stale") << "written once per change";
    pad.backend.ConnectGamepad(0);
    pad.Frame(0);
    popup->Update();
    EXPECT_EQ(Text(), u"Hint");
}

}  // namespace
