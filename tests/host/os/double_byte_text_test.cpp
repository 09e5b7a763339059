// The layout text's double-byte split: which first bytes take one byte and
// which two, and that a lead byte at the end never reads past it.
#include "host/os/double_byte_text.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DoubleByteText, SplitsByTheFirstByte)
{
    struct Case {
        uint8_t lead;
        uint32_t length;
    };
    const Case cases[] = {{0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0x81, 2}, {0x9F, 2},
                          {0xA0, 1}, {0xA1, 1}, {0xDF, 1}, {0xE0, 2}, {0xFF, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(host::os::DoubleByteCharLength(c.lead), c.length) << int{c.lead};
}

TEST(DoubleByteText, ConvertsSinglesPairsAndUnknownPairs)
{
    struct Case {
        const char* bytes;
        size_t available;
        uint32_t taken;
        char16_t unit;
    };
    const Case cases[] = {
        {"A", 1, 1, u'A'},
        {"\x80", 1, 1, u'\x80'},
        {"\xA1", 1, 1, u'\uFF61'},
        {"\xDF", 1, 1, u'\uFF9F'},
        {"\x82\xA0", 2, 2, u'\u3042'},
        {"\x81\x40", 2, 2, u'\u3000'},
        {"\x81\x41", 2, 2, u'\u3001'},
        {"\x9F\xFF", 2, 2, host::os::kDoubleByteReplacement},
        // The lead byte is the last byte of the count: the trail is not read.
        {"\x82\xA0", 1, 1, host::os::kDoubleByteReplacement},
    };
    for (const Case& c : cases) {
        char16_t unit = 0;
        EXPECT_EQ(host::os::DecodeDoubleByteChar(c.bytes, c.available, &unit), c.taken) << c.bytes;
        EXPECT_EQ(unit, c.unit) << c.bytes;
    }
}

}  // namespace
