// Wide-text formatting over typed arguments: the conversions, flags and
// widths the layouts use, missing or mistyped arguments, and output that
// does not fit.
#include "layout/text/format_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Layout::FormatText;

TEST(FormatTextTest, ConversionsFlagsAndWidths)
{
    struct Case {
        const char* name;
        int32_t result;
        std::u16string expected;
    };
    char16_t b[9][64];
    const Case cases[] = {
        {"zero-padded time", FormatText(b[0], 64, u"%02d:%02d", 3, 7), u"03:07"},
        {"signed and negative", FormatText(b[1], 64, u"%d|%i|%5d|%-5d|%05d", -12, 4, -3, 42, -42),
         u"-12|4|   -3|42   |-0042"},
        {"unsigned and hex", FormatText(b[2], 64, u"%u %x %X %04x", 4000000000u, 255u, 0xABCu, 10u),
         u"4000000000 ff ABC 000a"},
        {"units and strings", FormatText(b[3], 64, u"[%c][%s][%ls][%6s][%-4s]", u'Q', u"ab", u"cd", u"ef", u"g"),
         u"[Q][ab][cd][    ef][g   ]"},
        {"percent", FormatText(b[4], 64, u"100%%"), u"100%"},
        {"missing argument", FormatText(b[5], 64, u"a%db%sc", 5), u"a5bc"},
        {"mistyped argument is not used", FormatText(b[6], 64, u"%s%d", 9), u"9"},
        {"null string", FormatText(b[7], 64, u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {"smallest int", FormatText(b[8], 64, u"%d", static_cast<int64_t>(INT64_MIN)), u"-9223372036854775808"},
    };
    for (const Case& c : cases) {
        size_t i = static_cast<size_t>(&c - cases);
        EXPECT_EQ(std::u16string(b[i]), c.expected) << c.name;
        EXPECT_EQ(c.result, static_cast<int32_t>(c.expected.size())) << c.name;
    }
}

TEST(FormatTextTest, OutputThatDoesNotFitKeepsCapacityLessOneUnits)
{
    char16_t buffer[8];
    for (char16_t& unit : buffer)
        unit = u'#';
    EXPECT_EQ(FormatText(buffer, 4, u"%d", 123456), -1);
    EXPECT_EQ(std::u16string(buffer), u"123");
    EXPECT_EQ(buffer[4], u'#');
    EXPECT_EQ(FormatText(buffer, 4, u"%99999999999999d", 1), -1) << "a huge width saturates";
    EXPECT_EQ(std::u16string(buffer), u"   ");
    EXPECT_EQ(FormatText(buffer, 4, u"abc"), 3) << "exactly full fits";
    EXPECT_EQ(FormatText(buffer, 0, u"abc"), -1);
    EXPECT_EQ(buffer[0], u'a') << "capacity 0 writes nothing";
    EXPECT_EQ(FormatText(nullptr, 4, u"abc"), -1);
    EXPECT_EQ(FormatText(buffer, 4, nullptr), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(FormatText(buffer, 4, u"ab%"), 2) << "a format ending in '%'";
}

}  // namespace
