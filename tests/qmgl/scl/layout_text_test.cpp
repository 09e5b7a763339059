#include "qmgl/scl/layout_text.h"

#include <gtest/gtest.h>

#include <string>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/scl_array.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

TEST(LayoutText, NameHashHasNoConstantTerm)
{
    EXPECT_EQ(HashLayoutName("a"), 3007u);
    EXPECT_EQ(HashLayoutName(""), 0u);
    EXPECT_EQ(HashLayoutName(nullptr), 0u);
    EXPECT_EQ(HashLayoutName("ab"), 97u * 31u + 98u * 961u);
    // Bytes are signed: 0xFF counts as -1.
    EXPECT_EQ(HashLayoutName("\xFF"), static_cast<uint32_t>(-31));
    // Long names wrap in 32 bits.
    uint32_t expected = 0;
    uint32_t power = 31;
    for (int i = 0; i < 40; ++i, power *= 31)
        expected += 122u * power;
    EXPECT_EQ(HashLayoutName(std::string(40, 'z').c_str()), expected);
}

TEST(LayoutText, DisplayLengthSkipsMarkup)
{
    const struct {
        const char16_t* text;
        int32_t line;
        bool raw;
        int32_t expected;
    } cases[] = {
        {u"^^", -1, false, 1},
        {u"ab^0F~xyz~c", -1, false, 3},
        {u"ab^0Fc", -1, false, 3},
        {u"ab^0F~xyz~c", -1, true, 11},
        {u"ab^", -1, false, 2},         // a caret at the end stops there
        {u"ab^0", -1, false, 2},
        {u"a^0F~bc", -1, false, 1},     // an unclosed payload ends with the text
        {u"ab\ncd^^e\r\nfg", -1, false, 11},
        {u"ab\ncd^^e\r\nfg", 0, false, 2},
        {u"ab\ncd^^e\r\nfg", 1, false, 4},
        {u"ab\ncd^^e\r\nfg", 2, false, 2},
        {u"ab\ncd^^e\r\nfg", 3, false, 0},
        {u"ab\r", 1, false, 0},          // a CR at the end takes no terminator along
        {u"", -1, false, 0},
        {nullptr, -1, false, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextDisplayLength(c.text, c.line, c.raw), c.expected)
            << (c.text != nullptr ? std::u16string(c.text).size() : 0) << " chars, line " << c.line;
    }
}

TEST(LayoutText, CopiesDropLineBreaksAndControlCodes)
{
    char16_t out[32];
    ASSERT_TRUE(CopyWithoutLineBreaks(out, u"a\r\nb\nc", sizeof(out)));
    EXPECT_EQ(std::u16string(out), u"abc");
    ASSERT_TRUE(CopyWithoutLineBreaks(out, u"ab\r", sizeof(out)));
    EXPECT_EQ(std::u16string(out), u"ab");
    ASSERT_TRUE(StripControlCodes(out, u"a^^b^0Fc^FE~RUBY~d", sizeof(out)));
    EXPECT_EQ(std::u16string(out), u"a^bcd");
    ASSERT_TRUE(StripControlCodes(out, u"x^12~~y^3", sizeof(out)));
    EXPECT_EQ(std::u16string(out), u"xy");
    ASSERT_TRUE(StripControlCodes(out, u"q^12~open", sizeof(out)));
    EXPECT_EQ(std::u16string(out), u"q");

    // Too small: 4 characters need 10 bytes; nothing is written.
    out[0] = u'#';
    EXPECT_FALSE(StripControlCodes(out, u"abcd", 8));
    EXPECT_FALSE(CopyWithoutLineBreaks(out, u"abcd", 9));
    EXPECT_EQ(out[0], u'#');
    EXPECT_TRUE(CopyWithoutLineBreaks(out, u"abcd", 10));
    EXPECT_TRUE(CopyWithoutLineBreaks(out, nullptr, 0));
    EXPECT_TRUE(StripControlCodes(out, nullptr, 2));
    EXPECT_EQ(out[0], 0);
}

TEST(LayoutText, AssignStringKeepsOrReplacesStorage)
{
    testsupport::RecordingAllocator heap;
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    {
        prvt::S_SCL_ARRAY_EX<char> text;
        text.SetAllocator(holder);
        text.Reserve(4);
        text.Add('x');
        AssignString(&text, "hello", 0, true);
        EXPECT_EQ(text.GetCount(), 1u) << "capacity 4 cannot keep five characters";
        EXPECT_EQ(*text.At(0), 'x');
        AssignString(&text, "hey", 0, true);
        EXPECT_EQ(std::string(text.Data()), "hey");
        EXPECT_EQ(text.GetCapacity(), 4u);
        AssignString(&text, "hello", 2, false);
        EXPECT_EQ(std::string(text.Data()), "he");
        EXPECT_EQ(text.GetCapacity(), 3u);

        prvt::S_SCL_ARRAY_EX<char16_t> wide;
        wide.SetAllocator(holder);
        AssignWideString(&wide, u"wide", 0);
        EXPECT_EQ(std::u16string(wide.Data()), u"wide");
        AssignWideString(&wide, u"wide", 2);
        EXPECT_EQ(std::u16string(wide.Data()), u"wi");
    }
    CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
