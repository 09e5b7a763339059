// The subtitle line over a layout built in memory and real message files:
// page times from code 01, the empty page as a pause between two lines, the
// plates by line count and option, the offset, and the English voice ids.
#include "layout/ingame_window/terop_text.h"

#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/system/loader_fixture.h"
#include "support/layout/fmsg_writer.h"

namespace {

using Layout::TeropText;
using layouttest::kNullPane;
using layouttest::kPicturePane;
using layouttest::kTextPane;
using testsupport::MakePane;

enum : int32_t { kPausedLine = 20000, kTwoLines, kOneLine };

class TeropTextTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetDefaults();
        temp.Write("text/s20.fmsg", testsupport::BuildFmsg({u"^00~~^01~60~Line one^00~~^00~~^01~30~Line two",
                                                            u"^01~5~Up\nDown", u"^01~5~Alone"}));
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/s20.fmsg");
        LoadAll();
        testsupport::PaneSpec offset = MakePane("JIMAKU_prg", kNullPane);
        offset.children = {MakePane("JIMAKU_01", kPicturePane), MakePane("JIMAKU_02", kPicturePane),
                           MakePane("sfnt_text_name_00", kTextPane, 800, 40),
                           MakePane("sfnt_text_name_01", kTextPane, 800, 40)};
        testsupport::PaneSpec root = MakePane("root", kNullPane, 1280, 720);
        root.children = {offset};
        rig.Build(0, root, {layouttest::Animation("JIMAKU_IN", 2), layouttest::Animation("JIMAKU_OUT", 2)});
        subtitle.Setup(rig.Instance(), nullptr);
    }
    void TearDown() override
    {
        rig.ReleaseAll();
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LoaderFixture::TearDown();
    }
    // One update step: the part, then the layout's animations.
    void Step()
    {
        subtitle.Step();
        rig.Instance()->AdvanceFrame();
    }
    void Open(int32_t id)
    {
        subtitle.SetMessage(id, false, false);
        subtitle.Open();
    }
    // Steps while `until` is false; the count (at most 1000).
    template <class F>
    int32_t StepsUntil(F until)
    {
        int32_t steps = 0;
        while (!until() && steps < 1000) {
            Step();
            ++steps;
        }
        return steps;
    }

    layouttest::ScreenLayoutRig rig;
    TeropText subtitle;
};

TEST_F(TeropTextTest, AnEmptyPageIsAPauseBetweenTwoLines)
{
    Open(kPausedLine);
    EXPECT_TRUE(rig.Playing("JIMAKU_IN"));
    StepsUntil([&] { return subtitle.GetState() == TeropText::kShown; });
    EXPECT_EQ(StepsUntil([&] { return rig.Playing("JIMAKU_OUT"); }), 120) << "code 01 with 60: 120 steps";
    EXPECT_EQ(subtitle.GetCurrentPage(), 1);
    EXPECT_EQ(subtitle.GetState(), TeropText::kShown) << "the pause is not a close";
    Step();
    EXPECT_EQ(subtitle.GetCurrentPage(), 2) << "the empty page waits 0";
    EXPECT_TRUE(rig.Playing("JIMAKU_IN"));
    EXPECT_EQ(StepsUntil([&] { return subtitle.GetState() == TeropText::kClosing; }), 60);
    StepsUntil([&] { return subtitle.GetState() == TeropText::kIdle; });
    EXPECT_FALSE(subtitle.HasMessage());
}

TEST_F(TeropTextTest, ThePlatesFollowTheLinesAndTheOption)
{
    struct Case {
        int32_t id;
        uint8_t option;
        bool first;
        bool second;
    };
    for (const Case& c : {Case{kOneLine, 1, true, false}, Case{kTwoLines, 1, false, true},
                          Case{kTwoLines, 0, false, false}}) {
        Menu::OptionManager::GetInstance()->SetSubtitles(c.option);
        Open(c.id);
        EXPECT_EQ(rig.Visible("JIMAKU_01"), c.first) << c.id << " " << int(c.option);
        EXPECT_EQ(rig.Visible("JIMAKU_02"), c.second) << c.id << " " << int(c.option);
    }
    subtitle.Reset();
    EXPECT_FALSE(rig.Visible("JIMAKU_01") || rig.Visible("JIMAKU_02"));
    EXPECT_FALSE(subtitle.IsOpen());
    subtitle.SetOffset(0, 50);
    EXPECT_FLOAT_EQ(rig.Pane("JIMAKU_prg")->GetTranslation().y, 50.0f);
}

TEST(SubtitleVoiceIds, EnglishVoicesShowTheNextIdInsideTheVoicedRange)
{
    struct Case {
        int32_t id;
        int32_t voice;
        int32_t shown;
    };
    for (const Case& c : {Case{4003, 1, 4004}, Case{4003, 0, 4003}, Case{4000, 1, 4000}, Case{4012, 1, 4012},
                          Case{4001, 1, 4002}, Case{4011, 1, 4012}})
        EXPECT_EQ(Layout::SubtitleIdForVoice(c.id, c.voice), c.shown) << c.id << " " << c.voice;
}

}  // namespace
