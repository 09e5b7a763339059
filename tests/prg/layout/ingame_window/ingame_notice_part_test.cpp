// The update notice over a layout built in memory, real message files and
// the game sound: the queue shown in order, the fades of a suspend and a
// resume with the display time running on, a close while suspended, and
// the notice sound.
#include "layout/ingame_window/ingame_notice_part.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/message/msg_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/sound/game_sound_rig.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "sound/se/se_manager.h"
#include "sound/se/se_slot.h"
#include "support/layout/fmsg_writer.h"

namespace {

using Layout::IngameNoticePart;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kNoticeTitle = 20000, kNoticeA, kNoticeB, kNoticeC, kNoticeD };

class IngameNoticePartTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        temp.Write("text/n20.fmsg", testsupport::BuildFmsg({u"New", u"A", u"B", u"C", u"D"}));
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/n20.fmsg");
        LoadAll();
        testsupport::PaneSpec update = MakePane("UPDATE", kPicturePane);
        update.children = {MakePane("sfnt_notice_title", kTextPane, 300, 40),
                           MakePane("sfnt_notice_text", kTextPane, 300, 40)};
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {update};
        rig.Build(0, root,
                  {layouttest::Animation("UPDATE_IN", 2), layouttest::Animation("UPDATE_LOOP", 20, true),
                   layouttest::Animation("UPDATE_OUT", 2)});
        notice.Setup(rig.Instance(), nullptr);
    }
    void TearDown() override
    {
        rig.ReleaseAll();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        GameSoundFixture::TearDown();
    }
    void Step()
    {
        notice.Step();
        rig.Instance()->AdvanceFrame();
    }
    // Steps while in `state`; the count (at most 1000).
    int32_t StepsIn(int32_t state)
    {
        int32_t steps = 0;
        while (notice.GetState() == state && steps < 1000) {
            Step();
            ++steps;
        }
        return steps;
    }
    std::u16string Text() const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane("sfnt_notice_text"));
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

    layouttest::ScreenLayoutRig rig;
    IngameNoticePart notice;
};

TEST_F(IngameNoticePartTest, QueuedNoticesShowInOrderEachAfterTheOneBefore)
{
    notice.Show(kNoticeTitle, kNoticeA, true);
    EXPECT_EQ(TakeSounds(), std::vector<int32_t>({139}));
    notice.Show(kNoticeTitle, kNoticeB, false);
    notice.Show(kNoticeTitle, kNoticeC, false);
    EXPECT_EQ(Text(), u"A");
    for (const char16_t* expected : {u"A", u"B", u"C"}) {
        EXPECT_EQ(Text(), expected);
        EXPECT_EQ(rig.Alpha("UPDATE"), 255);
        StepsIn(IngameNoticePart::kOpening);
        EXPECT_EQ(StepsIn(IngameNoticePart::kShown), IngameNoticePart::kShownSteps);
        ASSERT_EQ(notice.GetState(), IngameNoticePart::kClosing);
        EXPECT_TRUE(rig.Playing("UPDATE_OUT"));
        StepsIn(IngameNoticePart::kClosing);
    }
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kIdle);
    EXPECT_TRUE(TakeSounds().empty()) << "the queued ones asked for no sound";
}

TEST_F(IngameNoticePartTest, ASuspendFadesOutAndAResumeFadesInWithTheTimeRunningOn)
{
    notice.Show(kNoticeTitle, kNoticeA, false);
    StepsIn(IngameNoticePart::kOpening);
    for (int32_t i = 0; i < 50; ++i)
        Step();
    notice.Suspend();
    std::vector<int32_t> alphas;
    for (int32_t i = 0; i < IngameNoticePart::kFadeSteps; ++i) {
        Step();
        alphas.push_back(rig.Alpha("UPDATE"));
    }
    EXPECT_EQ(alphas, std::vector<int32_t>({212, 170, 127, 85, 42, 0}));
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kSuspended);
    for (int32_t i = 0; i < 300; ++i)
        Step();
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kSuspended) << "no time passes while suspended";
    notice.Resume();
    alphas.clear();
    for (int32_t i = 0; i < IngameNoticePart::kFadeSteps; ++i) {
        Step();
        alphas.push_back(rig.Alpha("UPDATE"));
    }
    EXPECT_EQ(alphas, std::vector<int32_t>({42, 85, 127, 170, 212, 255}));
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kShown);
    EXPECT_EQ(StepsIn(IngameNoticePart::kShown), IngameNoticePart::kShownSteps - 50);
}

TEST_F(IngameNoticePartTest, ACloseWhileSuspendedEndsItAndTheQueueWaits)
{
    notice.Show(kNoticeTitle, kNoticeA, false);
    notice.Show(kNoticeTitle, kNoticeB, false);
    notice.Suspend();
    StepsIn(IngameNoticePart::kFadingOut);
    ASSERT_EQ(notice.GetState(), IngameNoticePart::kSuspended);
    notice.Close(false);
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kIdle);
    for (int32_t i = 0; i < 50; ++i)
        Step();
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kIdle) << "B waits for another notice";
    notice.Show(kNoticeTitle, kNoticeC, false);
    EXPECT_EQ(Text(), u"C");
    StepsIn(IngameNoticePart::kOpening);
    StepsIn(IngameNoticePart::kShown);
    StepsIn(IngameNoticePart::kClosing);
    EXPECT_EQ(Text(), u"B") << "then the waiting one";
    EXPECT_TRUE(notice.IsShowingOther(kNoticeA));

    notice.Show(kNoticeTitle, kNoticeA, false);
    notice.Close(true);  // the queue emptied, the notice closing
    StepsIn(IngameNoticePart::kClosing);
    EXPECT_EQ(notice.GetState(), IngameNoticePart::kIdle);
}

}  // namespace
