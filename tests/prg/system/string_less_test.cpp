#include "system/string_less.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(StringLess, BytewiseThenShorterFirst)
{
    using namespace std::string_view_literals;
    struct Case {
        std::string_view a;
        std::string_view b;
        bool less;
    };
    const Case cases[] = {
        {"abc", "abd", true},   {"abd", "abc", false}, {"ab", "abc", true},  {"abc", "ab", false},
        {"abc", "abc", false},  {"", "a", true},       {"", "", false},
        {"a\x80", "a\x7F", false},  // bytes compare unsigned
        {"a\0b"sv, "a\0c"sv, true},  // NUL is an ordinary byte
    };
    for (const Case& c : cases)
        EXPECT_EQ(System::StringLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

}  // namespace
