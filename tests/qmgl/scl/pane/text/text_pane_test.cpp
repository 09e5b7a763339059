#include "qmgl/scl/pane/text/text_pane.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace qmgl::scl {
namespace {

class TextPaneBuffersTest : public ::testing::Test {
protected:
    void SetUp() override { holder = CAllocatorHolder::Create(&heap, &heap); }
    void TearDown() override
    {
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(heap.LiveCount(), 0);
    }
    testsupport::RecordingAllocator heap;
    CAllocatorHolder* holder = nullptr;
};

struct Expected {
    int32_t kind;
    uint32_t word = 0;  // colour, value or first payload word
};

std::vector<S_TEXT_COMMAND> Written(CTextPaneBuffers& buffers)
{
    std::vector<S_TEXT_COMMAND> out;
    for (uint32_t i = 0; i < buffers.Commands().GetCount(); ++i)
        out.push_back(*buffers.Commands().At(i));
    return out;
}

uint32_t FirstWord(const S_TEXT_COMMAND& command)
{
    uint32_t word = 0;
    std::memcpy(&word, command.raw, sizeof(word));
    return word;
}

uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

struct CallCase {
    const char* name;
    std::function<void(ITextPane&)> calls;
    std::vector<Expected> commands;
};

TEST_F(TextPaneBuffersTest, InterfaceCallsWriteTheirCommands)
{
    const float half[2] = {0.5f, 0.25f};
    const std::vector<CallCase> cases = {
        {"CR LF is one line break", [](ITextPane& t) { t.AppendText(u"\r\n"); }, {{kTextNewLine}}},
        {"CR CR is two", [](ITextPane& t) { t.AppendText(u"\r\r"); }, {{kTextNewLine}, {kTextNewLine}}},
        {"LF alone", [](ITextPane& t) { t.AppendText(u"a\nb"); },
         {{kTextCharacter, 'a'}, {kTextNewLine}, {kTextCharacter, 'b'}}},
        {"empty colour pop writes nothing", [](ITextPane& t) { t.PopColor(); }, {}},
        {"last colour pop resets", [](ITextPane& t) { t.PushColor(0x11223344); t.PopColor(); },
         {{kTextColour, 0x11223344}, {kTextResetColour}}},
        {"colour pop restores the top",
         [](ITextPane& t) { t.PushColor(1); t.PushColor(2); t.PopColor(); },
         {{kTextColour, 1}, {kTextColour, 2}, {kTextColour, 1}}},
        {"second colour", [](ITextPane& t) { t.PopSecondColor(); t.PushSecondColor(7); t.PopSecondColor(); },
         {{kTextShadowColour, 7}, {kTextResetShadowColour}}},
        {"scale pop to empty gives the default",
         [half](ITextPane& t) { t.SetDefaultScaleX(2.0f); t.PushScale(half); t.PopScale(); },
         {{kTextScale, FloatBits(0.5f)}, {kTextScale, FloatBits(2.0f)}}},
        {"mode is written once", [](ITextPane& t) { t.BeginMode(); t.BeginMode(); t.EndMode(); t.EndMode(); },
         {{CTextPaneBuffers::kModeCommand, 1}, {CTextPaneBuffers::kModeCommand, 0}}},
        {"pen", [](ITextPane& t) { t.SetPen(3, -4); },
         {{kTextPushPosition, 0}, {kTextSetPosition, FloatBits(3.0f)}}},
        {"font stack picks the character font, writes nothing",
         [](ITextPane& t) { t.SetDefaultFont(9); t.AppendText(u"a"); t.PushFont(4); t.AppendText(u"b");
                            t.PopFont(); t.PopFont(); t.AppendText(u"c"); },
         {{kTextCharacter, 'a'}, {kTextCharacter, 'b'}, {kTextCharacter, 'c'}}},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTextPaneBuffers buffers;
        ASSERT_TRUE(buffers.Setup(holder));
        c.calls(buffers);
        const auto written = Written(buffers);
        ASSERT_EQ(written.size(), c.commands.size());
        for (size_t i = 0; i < written.size(); ++i) {
            EXPECT_EQ(written[i].kind, c.commands[i].kind) << i;
            EXPECT_EQ(FirstWord(written[i]), c.commands[i].word) << i;
        }
    }
}

TEST_F(TextPaneBuffersTest, PenAndFontDetails)
{
    CTextPaneBuffers buffers;
    ASSERT_TRUE(buffers.Setup(holder));
    buffers.SetDefaultFont(9);
    buffers.AppendText(u"a");
    buffers.PushFont(4);
    buffers.AppendText(u"b");
    buffers.SetPen(3, -4);
    const auto written = Written(buffers);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0].character.font, 9);
    EXPECT_EQ(written[1].character.font, 4);
    EXPECT_EQ(written[2].push.useCurrentX, 1);
    EXPECT_EQ(written[2].push.useCurrentY, 1);
    EXPECT_EQ(written[3].position.y, -4.0f);
    EXPECT_EQ(written[3].position.xGiven, 1);
    EXPECT_EQ(written[3].position.yGiven, 1);
    EXPECT_EQ(written[3].position.relative, 0);
}

TEST_F(TextPaneBuffersTest, ChunkClosesAfterTheMaximumAndRestoresState)
{
    CTextPaneBuffers buffers;
    ASSERT_TRUE(buffers.Setup(holder));
    buffers.SetChunkMaximum(4);
    buffers.BeginMode();
    buffers.PushColor(0xAA);
    buffers.PushSecondColor(0xBB);
    buffers.AppendText(u"abc");
    EXPECT_TRUE(buffers.ChunkEnds().IsEmpty());
    buffers.AppendText(u"de");
    // mode, colour, second colour, four characters: the chunk ends at 7.
    ASSERT_EQ(buffers.ChunkEnds().GetCount(), 1u);
    EXPECT_EQ(*buffers.ChunkEnds().Peek(), 7u);
    const auto written = Written(buffers);
    ASSERT_EQ(written.size(), 12u);
    EXPECT_EQ(written[7].kind, kTextResume);
    EXPECT_EQ(written[8].kind, CTextPaneBuffers::kModeCommand);
    EXPECT_EQ(written[8].value.value, 1);
    EXPECT_EQ(written[9].kind, kTextColour);
    EXPECT_EQ(written[9].colour.colour, 0xAAu);
    EXPECT_EQ(written[10].kind, kTextShadowColour);
    EXPECT_EQ(written[10].colour.colour, 0xBBu);
    EXPECT_EQ(written[11].kind, kTextCharacter);
    EXPECT_EQ(written[11].character.code, u'e');
}

TEST_F(TextPaneBuffersTest, ChunkWithoutColoursWritesOnlyResumeAndMode)
{
    CTextPaneBuffers buffers;
    ASSERT_TRUE(buffers.Setup(holder));
    buffers.SetChunkMaximum(2);
    buffers.AppendText(u"ab");
    const auto written = Written(buffers);
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[2].kind, kTextResume);
    EXPECT_EQ(written[3].kind, CTextPaneBuffers::kModeCommand);
    EXPECT_EQ(written[3].value.value, 0);
}

TEST_F(TextPaneBuffersTest, AppendStringNamesItsBytes)
{
    CTextPaneBuffers buffers;
    ASSERT_TRUE(buffers.Setup(holder));
    buffers.AppendString("xy");
    buffers.AppendString("ab");
    const auto written = Written(buffers);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].kind, kTextObjectBytes);
    EXPECT_EQ(written[1].bytes.offset, 2);
    EXPECT_EQ(written[1].bytes.count, 2);
    ASSERT_EQ(buffers.Bytes().GetCount(), 4u);
    EXPECT_EQ(*buffers.Bytes().At(2), 'a');
    EXPECT_EQ(*buffers.Bytes().At(3), 'b');
}

TEST_F(TextPaneBuffersTest, FlipOpensTheOtherBufferAndClearsState)
{
    CTextPaneBuffers buffers;
    ASSERT_TRUE(buffers.Setup(holder));
    EXPECT_FALSE(buffers.CloseForDraw());  // nothing written: nothing to draw
    buffers.Flip();
    EXPECT_EQ(buffers.GetBufferIndex(), 1u);
    ASSERT_EQ(buffers.Commands().GetCount(), 1u);
    EXPECT_EQ(buffers.Commands().At(0)->kind, CTextPaneBuffers::kModeCommand);
    EXPECT_EQ(buffers.Commands().At(0)->value.value, 0);

    buffers.BeginMode();
    buffers.PushColor(5);
    buffers.AppendString("q");
    ASSERT_TRUE(buffers.CloseForDraw());
    EXPECT_EQ(*buffers.ChunkEnds().Peek(), 4u);
    IVector<S_TEXT_COMMAND>* drawn = &buffers.Commands();
    buffers.Flip();
    EXPECT_EQ(buffers.GetBufferIndex(), 0u);
    EXPECT_NE(&buffers.Commands(), drawn);
    EXPECT_EQ(drawn->GetCount(), 4u);  // the drawn buffer is left alone
    EXPECT_EQ(buffers.Commands().GetCount(), 1u);
    EXPECT_EQ(buffers.Bytes().GetCount(), 0u);
    EXPECT_TRUE(buffers.ChunkEnds().IsEmpty());
    EXPECT_FALSE(buffers.GetModeFlag());
    buffers.PopColor();  // the colour stack went with the flip
    EXPECT_EQ(buffers.Commands().GetCount(), 1u);
}

TEST_F(TextPaneBuffersTest, DirectDrawSetsTheOwnersFlagAndResetRestoresDefaults)
{
    CTextPaneBuffers buffers;
    ASSERT_TRUE(buffers.Setup(holder));
    uint32_t flags = 0x1;
    buffers.SetDirectDraw(true);  // no target yet: nothing to set
    buffers.SetDirectDrawTarget(&flags, 0x100000);
    buffers.SetDirectDraw(true);
    EXPECT_EQ(flags, 0x100001u);
    buffers.SetDirectDraw(false);
    EXPECT_EQ(flags, 0x1u);

    buffers.SetDefaultFont(3);
    buffers.SetDirectOption(0x1FF);
    buffers.SetDirectFactors(2.0f, 3.0f);
    buffers.SetDefaultScaleY(4.0f);
    EXPECT_EQ(buffers.GetDirectOption(), 0xFF);
    ASSERT_TRUE(buffers.Setup(holder));
    EXPECT_GE(buffers.Commands().GetCapacity(), CTextPaneBuffers::kReservedCommands);
    buffers.Flip();
    buffers.Reset();
    EXPECT_EQ(buffers.GetBufferIndex(), 0u);
    EXPECT_EQ(buffers.GetDefaultFont(), 0u);
    EXPECT_EQ(buffers.GetDirectOption(), 0);
    EXPECT_EQ(buffers.GetDirectFactors()[1], 1.0f);
    EXPECT_EQ(buffers.GetDefaultScale().y, 1.0f);
    EXPECT_EQ(buffers.Commands().GetCapacity(), 0u);
}

}  // namespace
}  // namespace qmgl::scl
