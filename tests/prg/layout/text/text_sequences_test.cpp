// The line count over texts with control sequences: feeds inside a
// parameter do not count, and a sequence cut short by the end of the text
// stops there instead of reading what lies behind the terminator.
#include "layout/text/text_sequences.h"

#include <gtest/gtest.h>

namespace {

TEST(TextLineCount, SequencesAreSkippedButNeverPastTheTerminator)
{
    struct Case {
        const char* name;
        const char16_t* text;
        int32_t lines;
    };
    // Each text is followed in memory by feeds and a tilde, as the next
    // text of a message file may be: a skip that ran past the terminator
    // would count them.
    static const char16_t kCutCode[] = u"a^1\0\n\n~\n";
    static const char16_t kCutParameter[] = u"a^11~b\0\n\n~\n";
    static const char16_t kCaretAtEnd[] = u"a\nb^\0\n\n\n";
    for (const Case& c : {Case{"code cut", kCutCode, 1}, Case{"parameter cut", kCutParameter, 1},
                          Case{"caret at the end", kCaretAtEnd, 2}, Case{"feed in a parameter", u"x^00~a\nb~y\nz", 2},
                          Case{"plain", u"one\ntwo\nthree", 3}, Case{"empty", u"", 1}, Case{"null", nullptr, 1}})
        EXPECT_EQ(Layout::CountTextLines(c.text), c.lines) << c.name;
}

}  // namespace
