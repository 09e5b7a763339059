// The layout system's text tags: the message number, the colour table, the
// pass-through kind, and button icons that place nothing for numbers that
// are out of range or have no image.
#include "layout/text/text_tags.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/singleton_ptr.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "qmgl/scl/text/text_writer.h"

namespace {

class RecordingWriter final : public qmgl::scl::CTextWriter {
public:
    bool SetColor(uint32_t colour) override
    {
        colours.push_back(colour);
        return true;
    }
    bool PutBox(uint64_t, const int16_t*, int32_t, bool) override
    {
        ++boxes;
        return true;
    }
    std::vector<uint32_t> colours;
    int boxes = 0;
};

class TextTagsTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
    }
    RecordingWriter writer;
};

TEST_F(TextTagsTest, ColourTagsPickFromTheTableAndIgnoreOtherIndices)
{
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"3");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"20");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"-1");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"");
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagColour, u"19");
    EXPECT_EQ(writer.colours, (std::vector<uint32_t>{0xFF0000FF, 0xFF142D9B}));
}

TEST_F(TextTagsTest, NumberTagsSetTheMessageEntryIndex)
{
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagNumber, u"4012");
    EXPECT_EQ(Message::MsgManager::GetInstance()->GetEntryIndex(), 4012);
    Layout::HandleTextTag(nullptr, &writer, Layout::kTextTagPassThrough, u"7");
    Layout::HandleTextTag(nullptr, &writer, 99, u"7");
    EXPECT_EQ(Message::MsgManager::GetInstance()->GetEntryIndex(), 4012) << "other kinds change nothing";
    EXPECT_TRUE(writer.colours.empty());
    EXPECT_EQ(writer.boxes, 0);
}

// Arguments are read in 64-bit arithmetic and saturated: no number wraps
// round into a valid button.
TEST_F(TextTagsTest, ArgumentsSaturateAndOutOfRangeIconsPlaceNothing)
{
    EXPECT_EQ(Layout::ReadTagArgument(u"99999999999"), INT32_MAX);
    EXPECT_EQ(Layout::ReadTagArgument(u"4294967336"), INT32_MAX) << "would wrap to 40 in 32 bits";
    EXPECT_LT(Layout::ReadTagArgument(u"-5"), 0);
    EXPECT_EQ(Layout::ReadTagArgument(nullptr), 0);
    Layout::LayoutSystem::Create(nullptr);
    Layout::LayoutSystem* system = Layout::LayoutSystem::GetInstance();
    for (const char16_t* argument : {u"99999999999", u"4294967336", u"-5", u"238", u"40"})
        EXPECT_FALSE(Layout::PutButtonIcon(system, &writer, argument)) << "no image is bound";
    EXPECT_EQ(writer.boxes, 0);
    Layout::LayoutSystem::DestroyInstance();
}

TEST(ButtonIconQuadTest, TheQuadIsRaisedAboveThePen)
{
    Layout::ButtonIconRecord record{};
    record.width = 30;
    record.height = 40;
    record.raise = 8;
    const float pen[2] = {100.0f, 50.0f};
    const Layout::ButtonIconQuad quad = Layout::GetButtonIconQuad(record, pen);
    EXPECT_EQ(quad.x, 100.0f);
    EXPECT_EQ(quad.y, 42.0f);
    EXPECT_EQ(quad.width, 30.0f);
    EXPECT_EQ(quad.height, 40.0f);
}

}  // namespace
