// The ghost information text: four lines copied from a first line, control
// sequences left out (whole with their '~' run), sequences cut off by the
// end of the text, the capacity, and the line count that decides scrolling.
#include "layout/inventory/ghost_info_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kInfoCapacity = 256;

TEST(GhostInfoTextTest, CopiesFourLinesWithoutControlSequences)
{
    struct Case {
        const char* name;
        std::u16string text;
        int32_t first;
        std::u16string expected;
    };
    const Case cases[] = {
        {"from line 0", u"a\nb\nc\nd\ne", 0, u"a\nb\nc\nd\n"},
        {"from line 1", u"a\nb\nc\nd\ne", 1, u"b\nc\nd\ne"},
        {"a sequence with its run", u"x^20~31~y", 0, u"xy"},
        {"a short sequence", u"x^0Ay", 0, u"xy"},
        {"a caret at the end", u"A^1", 0, u"A"},
        {"an unclosed run", u"A^20~31", 0, u"A"},
        {"a lone caret", u"A^", 0, u"A"},
        {"past the last line", u"a\nb", 3, u""},
    };
    for (const Case& c : cases) {
        // The text sits right before guard units that must never be read.
        std::vector<char16_t> source(c.text.begin(), c.text.end());
        source.push_back(u'\0');
        char16_t buffer[kInfoCapacity];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        Layout::CopyInfoLines(buffer, kInfoCapacity, source.data(), c.first);
        EXPECT_EQ(std::u16string(buffer), c.expected) << c.name;
    }
}

TEST(GhostInfoTextTest, ACutOffSequenceEndsAtTheTerminator)
{
    // Heap copies of exactly the text and its terminator, so that a scan
    // past the terminator is an out-of-bounds read.
    for (const std::u16string& text : {std::u16string(u"A^1"), std::u16string(u"A^20~31"), std::u16string(u"^")}) {
        std::vector<char16_t> exact(text.begin(), text.end());
        exact.push_back(u'\0');
        exact.shrink_to_fit();
        char16_t buffer[kInfoCapacity];
        Layout::CopyInfoLines(buffer, kInfoCapacity, exact.data(), 0);
        EXPECT_EQ(Layout::CountInfoLines(exact.data()), 1);
    }
}

TEST(GhostInfoTextTest, TheCapacityBoundsTheCopy)
{
    const std::u16string plain(300, u'z');
    char16_t buffer[kInfoCapacity];
    Layout::CopyInfoLines(buffer, kInfoCapacity, plain.c_str(), 0);
    EXPECT_EQ(std::u16string(buffer), std::u16string(255, u'z'));
    // Skipped sequences count toward the capacity.
    char16_t small[6];
    Layout::CopyInfoLines(small, 6, u"ab^20~1~cdef", 0);
    EXPECT_EQ(std::u16string(small), u"ab");
    char16_t one[1] = {u'#'};
    Layout::CopyInfoLines(one, 1, u"abc", 0);
    EXPECT_EQ(one[0], u'\0');
}

TEST(GhostInfoTextTest, LineFeedsInsideSequencesDoNotCount)
{
    struct Case {
        std::u16string text;
        int32_t lines;
    };
    const Case cases[] = {
        {u"a\n^11~x\ny~b", 2}, {u"", 1}, {u"a\nb\nc\nd", 4}, {u"1\n2\n3\n4\n5\n6", 6}, {u"^0\n", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Layout::CountInfoLines(c.text.c_str()), c.lines) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(Layout::CountInfoLines(nullptr), 1);
}

}  // namespace
