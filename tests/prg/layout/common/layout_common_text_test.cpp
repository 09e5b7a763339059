// The common text box over real message files, the scripted pad and the
// game sound: the guide line by page, page turns and their sound, the
// close on the last page, the auto-advance and the pause that freezes it.
#include "layout/common/layout_common_text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/pause_manager.h"
#include "system/singleton_ptr.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/loader_pad_rig.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_slot.h"
#include "support/layout/fmsg_writer.h"

namespace {

using Layout::LayoutCommonText;
using layouttest::kNullPane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kOnePage = 20000, kThreePages };

class LayoutCommonTextTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        std::vector<std::u16string> guides(68, u"");
        guides[46] = u"Back";
        guides[66] = u"Close";
        guides[67] = u"Next";
        temp.Write("text/g0.fmsg", testsupport::BuildFmsg(guides));
        temp.Write("text/g20.fmsg", testsupport::BuildFmsg({u"Only", u"^00~~P1^00~~P2^00~~P3"}));
        Message::MsgManager::GetInstance()->LoadFile(0, "RES:/text/g0.fmsg");
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/g20.fmsg");
        LoadAll();
        pad.Start(context);
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {MakePane("TextBox_01", kTextPane, 800, 200), MakePane("caption", kTextPane, 400, 40)};
        rig.Build(0, root, {layouttest::Animation("IN", 2), layouttest::Animation("OUT", 2)});
        box = std::make_unique<LayoutCommonText>(rig.Instance());
        box->Setup();
    }
    void TearDown() override
    {
        box.reset();
        rig.ReleaseAll();
        pad.Stop();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }
    void Step(uint16_t buttons = 0)
    {
        pad.Frame(buttons);
        box->Update();
    }
    // A press of one step, then a release step.
    void Press(uint16_t button)
    {
        Step(button);
        Step(0);
    }
    void OpenFully(int32_t id, int32_t autoAdvance)
    {
        box->Open(id, autoAdvance, false);
        for (int32_t i = 0; i < 100 && box->GetState() == LayoutCommonText::kOpening; ++i)
            Step();
        ASSERT_EQ(box->GetState(), LayoutCommonText::kShown);
    }
    std::u16string TextOf(const char* pane) const
    {
        const auto* text = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane));
        const char16_t* units = text != nullptr ? text->GetCurrentText() : nullptr;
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
        Effects()->Update(1.0f);  // past every cool-down
        return ids;
    }

    layouttest::LoaderPadRig pad;
    layouttest::ScreenLayoutRig rig;
    std::unique_ptr<LayoutCommonText> box;
};

TEST_F(LayoutCommonTextTest, AOnePageTextClosesOnActionTwentyNineOnly)
{
    const uint16_t next = pad.ButtonOf(31);
    const uint16_t previous = pad.ButtonOf(32);
    const uint16_t close = pad.ButtonOf(29);
    OpenFully(kOnePage, -1);
    EXPECT_EQ(TextOf("TextBox_01"), u"Only");
    EXPECT_EQ(TextOf("caption"), u"Close");
    TakeSounds();
    Press(next);
    Press(previous);
    EXPECT_EQ(box->GetState(), LayoutCommonText::kShown);
    EXPECT_TRUE(TakeSounds().empty());
    Step(close);
    EXPECT_EQ(box->GetState(), LayoutCommonText::kClosing);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>({385}));
    for (int32_t i = 0; i < 20; ++i)
        Step();
    EXPECT_TRUE(box->IsClosed());
    EXPECT_FALSE(box->HasMessage()) << "the closed box lets its message go";
}

TEST_F(LayoutCommonTextTest, TheGuideFollowsThePagesAndTurnsSound)
{
    const uint16_t next = pad.ButtonOf(31);
    const uint16_t previous = pad.ButtonOf(32);
    OpenFully(kThreePages, -1);
    EXPECT_EQ(TextOf("caption"), u"Next");
    TakeSounds();
    Press(next);
    EXPECT_EQ(TextOf("TextBox_01"), u"P2");
    EXPECT_EQ(TextOf("caption"), u"Back Next");
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>({388}));
    Press(next);
    EXPECT_EQ(TextOf("caption"), u"Back Close");
    TakeSounds();
    Press(next);
    EXPECT_EQ(box->GetCurrentPage(), 2) << "no page after the last";
    EXPECT_TRUE(TakeSounds().empty());
    Press(previous);
    EXPECT_EQ(TextOf("TextBox_01"), u"P2");
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>({388}));
}

TEST_F(LayoutCommonTextTest, AutoAdvanceTurnsSilentlyAndClosesAfterTheLastPage)
{
    OpenFully(kThreePages, 120);
    EXPECT_EQ(TextOf("caption"), u"");
    TakeSounds();
    for (int32_t page = 1; page <= 2; ++page) {
        for (int32_t i = 0; i < 119; ++i)
            Step();
        EXPECT_EQ(box->GetCurrentPage(), page - 1) << page;
        Step();
        EXPECT_EQ(box->GetCurrentPage(), page) << "after 120 steps";
    }
    Step(pad.ButtonOf(29));  // cuts the last page short
    EXPECT_EQ(box->GetState(), LayoutCommonText::kClosing);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(LayoutCommonTextTest, APauseFreezesTheBox)
{
    const uint16_t close = pad.ButtonOf(29);
    OpenFully(kOnePage, -1);
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    pause->ChangePauseCount(0, true);
    pause->Update();
    ASSERT_NE(pause->GetPauseLevel(), 0);
    Step(close);
    EXPECT_EQ(box->GetState(), LayoutCommonText::kShown) << "no input read";
    box->Close(1.0f);
    for (int32_t i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(box->GetState(), LayoutCommonText::kClosing) << "the animation does not advance";
    pause->ChangePauseCount(0, false);
    pause->Update();
    for (int32_t i = 0; i < 20; ++i)
        Step();
    EXPECT_TRUE(box->IsClosed());
}

}  // namespace
