#include "qmgl/core/name_hash.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(NameHash, KnownValues)
{
    struct Case {
        const char* name;
        const char* text;
        uint32_t count;
        uint32_t expected;
    };
    const Case cases[] = {
        {"single letter", "a", 33, 3104u},          // 97 + 97 * 31
        {"two letters", "SM", 33, 0x00012B6Du},     // 83 + 83 * 31 + 77 * 961
        {"empty", "", 33, 0u},
        {"count stops the sum", "SM", 1, 83u + 83u * 31u},
        {"count 0 keeps only the first character", "SM", 0, 83u},
        // 0xE9 is -23 as a signed character: -23 - 23 * 31 wraps.
        {"signed characters", "\xE9", 33, static_cast<uint32_t>(-23 - 23 * 31)},
        {"null text", nullptr, 33, 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qmgl::HashName(c.text, c.count), c.expected) << c.name;
        EXPECT_EQ(qmgl::HashNameX31(c.text, c.count), c.expected) << c.name;
    }
}

TEST(NameHash, StopsAtTheTerminatorWhateverFollows)
{
    const char a[] = {'a', 'b', 0, 'x', 'y'};
    const char b[] = {'a', 'b', 0, 'z', 'w'};
    EXPECT_EQ(qmgl::HashName(a, 33), qmgl::HashName(b, 33));
    EXPECT_EQ(qmgl::HashName(a, 33), qmgl::HashName("ab", 33));
}

TEST(NameHash, WrapsAroundOnLongNames)
{
    // 40 characters, hashed at most 33: the characters beyond the count do not
    // change the result, and the 32-bit wrap gives the same value as a 64-bit
    // sum reduced modulo 2^32.
    const char* text = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    uint64_t wide = static_cast<uint64_t>(text[0]);
    uint64_t weight = 1;
    for (int i = 0; i < 33; ++i) {
        weight *= 31;
        wide += static_cast<uint64_t>(text[i]) * weight;
    }
    EXPECT_EQ(qmgl::HashName(text, 33), static_cast<uint32_t>(wide));
    EXPECT_EQ(qmgl::HashName(text, 33), qmgl::HashName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefgXYZ", 33));
}

TEST(NameHash, X27KnownValuesAndACollision)
{
    struct Case {
        const char* text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"a", 97u},
        {"ab", 2717u},  // 97 * 27 + 98
        {"bG", 2717u},  // 98 * 27 + 71: the same hash as "ab"
        {"", 0u},
        {nullptr, 0u},
        // 0xE9 is -23 as a signed character.
        {"\xE9", static_cast<uint32_t>(-23)},
        {"a\xE9", 97u * 27u - 23u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::HashNameX27(c.text), c.expected) << (c.text != nullptr ? c.text : "(null)");
    // Never the x31 hash under another name.
    EXPECT_NE(qmgl::HashNameX27("a"), qmgl::HashName("a", 33));
}

}  // namespace
