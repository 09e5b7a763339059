// Paging of message texts: page counts, the page text with its sequences,
// visible characters, wait frames, the input lock, and sequences cut short
// by the end of the text.
#include "layout/text/text_window_base.h"

#include <gtest/gtest.h>

#include <string>

#include "system/singleton_ptr.h"
#include "layout/message/msg_manager.h"
#include "prg/system/loader_fixture.h"
#include "support/layout/fmsg_writer.h"
#include "system/input/input_actions.h"

namespace {

class Window final : public Layout::TextWindowBase {};

// Message ids of the file in slot 20.
enum : int32_t {
    kTwoPages = 20000,
    kIntro,
    kNoPageCode,
    kWait,
    kColourTag,
    kCutCaret,
    kCutParameter,
    kCutCode,
    kEmpty,
};

class TextWindowBaseTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        temp.Write("text/t.fmsg", testsupport::BuildFmsg({
                                      u"^00~~First^00~~Second\n\n",
                                      u"Intro^00~~A^00~~B",
                                      u"Plain ^05~x~text ^11~3~Red",
                                      u"^00~~one^00~~two^01~15~",
                                      u"^11~3~Red",
                                      u"abc^",
                                      u"ab^00~cd",
                                      u"ab^3",
                                      u"",
                                  }));
        Message::MsgManager::GetInstance()->LoadFile(20, "RES:/text/t.fmsg");
        LoadAll();
    }
    void TearDown() override
    {
        System::Input::SetLayoutInputLock(false);
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        LoaderFixture::TearDown();
    }
    std::u16string Page(int32_t id, int32_t page)
    {
        window.SetMessage(id, false, false);
        for (int32_t i = 0; i < page; ++i)
            window.NextPage();
        window.BuildDisplayText();
        return window.GetDisplayText();
    }

    Window window;
};

TEST_F(TextWindowBaseTest, PagesStartAtCodeZeroZero)
{
    struct Case {
        const char* name;
        int32_t id;
        int32_t pages;
        std::u16string page0;
        std::u16string page1;
    };
    const Case cases[] = {
        {"two pages, trailing breaks removed", kTwoPages, 2, u"First", u"Second"},
        {"text before the first code joins page 0", kIntro, 2, u"IntroA", u"B"},
        {"no page code", kNoPageCode, 1, u"Plain text ^11~3~Red", u"Plain text ^11~3~Red"},
        {"empty text", kEmpty, 1, u"", u""},
        {"no text", 20999, 1, u"", u""},
    };
    for (const Case& c : cases) {
        window.SetMessage(c.id, false, false);
        EXPECT_EQ(window.GetPageCount(), c.pages) << c.name;
        EXPECT_EQ(Page(c.id, 0), c.page0) << c.name;
        EXPECT_EQ(Page(c.id, 1), c.page1) << c.name;
    }
}

TEST_F(TextWindowBaseTest, SequencesOfOtherCodesStayAndAreNotCounted)
{
    EXPECT_EQ(Page(kColourTag, 0), u"^11~3~Red");
    EXPECT_EQ(window.CountPageCharacters(), 3);
    Page(kTwoPages, 0);
    EXPECT_EQ(window.CountPageCharacters(), 5);
    Page(kTwoPages, 1);
    EXPECT_EQ(window.CountPageCharacters(), 6) << "line breaks are not counted";
}

TEST_F(TextWindowBaseTest, WaitFramesComeFromTheCurrentPagesCodeZeroOne)
{
    window.SetMessage(kWait, false, false);
    EXPECT_EQ(window.GetPageWaitFrames(), 0);
    window.NextPage();
    EXPECT_EQ(window.GetPageWaitFrames(), 30);
    EXPECT_EQ(window.NextPage(), 1) << "the last page stays";
    EXPECT_TRUE(window.IsLastPage());
    EXPECT_EQ(window.PrevPage(), 0);
    EXPECT_EQ(window.PrevPage(), 0) << "page 0 stays";
    EXPECT_TRUE(window.IsFirstPage());
}

TEST_F(TextWindowBaseTest, TheInputLockFollowsTheMessageWhenAsked)
{
    window.SetMessage(kTwoPages, true, true);
    EXPECT_TRUE(System::Input::IsLayoutInputLocked());
    window.SetMessage(kTwoPages, true, false);
    EXPECT_TRUE(System::Input::IsLayoutInputLocked()) << "left as it was";
    window.SetMessage(-1, true, true);
    EXPECT_FALSE(System::Input::IsLayoutInputLocked());
    EXPECT_FALSE(window.HasMessage());
    EXPECT_EQ(window.GetPageCount(), 2) << "-1 keeps the page count";
    window.SetMessage(kTwoPages, false, true);
    EXPECT_FALSE(System::Input::IsLayoutInputLocked());
    EXPECT_TRUE(window.IsMessage(kTwoPages));
}

// A sequence cut short by the end of the text ends at the null unit
// instead of skipping past it into whatever follows.
TEST_F(TextWindowBaseTest, SequencesCutShortStopAtTheEndOfTheText)
{
    EXPECT_EQ(Page(kCutCaret, 0), u"abc^");
    EXPECT_EQ(window.CountPageCharacters(), 3);
    EXPECT_EQ(Page(kCutParameter, 0), u"ab");
    EXPECT_EQ(window.GetPageCount(), 1);
    EXPECT_EQ(Page(kCutCode, 0), u"ab^3");
    EXPECT_EQ(window.GetPageWaitFrames(), 0);
}

}  // namespace
