// Float-to-int32 conversion held in range.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "qmgl/core/math/saturate_int.h"

namespace {

TEST(SaturateToInt32, TruncatesInRangeAndHoldsTheEnds)
{
    struct Case {
        float value;
        int32_t expected;
    };
    const Case cases[] = {
        {0.0f, 0},
        {1.9f, 1},
        {-1.9f, -1},
        {2147483520.0f, 2147483520},
        {2147483648.0f, 2147483520},
        {1e20f, 2147483520},
        {-2147483648.0f, INT32_MIN},
        {-1e20f, INT32_MIN},
        {std::numeric_limits<float>::infinity(), 2147483520},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::nanf(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::SaturateToInt32(c.value), c.expected) << c.value;
}

TEST(SaturateToUint32, TruncatesInRangeAndHoldsTheEnds)
{
    struct Case {
        float value;
        uint32_t expected;
    };
    const Case cases[] = {
        {0.0f, 0u},
        {250.7f, 250u},
        {-5.0f, 0u},
        {4294967040.0f, 4294967040u},
        {4294967296.0f, 4294967040u},
        {1e12f, 4294967040u},
        {std::numeric_limits<float>::infinity(), 4294967040u},
        {-std::numeric_limits<float>::infinity(), 0u},
        {std::nanf(""), 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Math::SaturateToUint32(c.value), c.expected) << c.value;
}

}  // namespace
