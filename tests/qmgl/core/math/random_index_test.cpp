#include <gtest/gtest.h>

#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"
#include "support/random_script.h"

namespace {

TEST(RandomIndexTest, PicksByTheNextDrawAndClampsTheTopEnd)
{
    struct Case {
        const char* name;
        uint16_t value;
        int32_t n;
        int32_t expected;
    };
    const Case cases[] = {
        {"one variant, f 1.0", testsupport::kRandomOne, 1, 0},
        {"one variant, f 0.0", testsupport::kRandomZero, 1, 0},
        {"four, f 1.0 clamps to the last", testsupport::kRandomOne, 4, 3},
        {"four, f just above one half", testsupport::kRandomHalf, 4, 2},
        {"four, f 0.0", testsupport::kRandomZero, 4, 0},
    };
    for (const Case& c : cases) {
        testsupport::ScriptNextRandomValue(c.value);
        EXPECT_EQ(Math::RandomIndex(c.n), c.expected) << c.name;
    }
    EXPECT_EQ(Math::RandomIndexOf(0.999f, 4), 3);
    EXPECT_EQ(Math::RandomIndexOf(0.74f, 4), 2);
    qmx::math::SetRandomSeed(1);
}

TEST(RandomIndexTest, TheFloatRangeTakesOneStepOnlyWhenItIsOpen)
{
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(Math::RandomRange(2.0f, 6.0f), 6.0f) << "b itself is reachable";
    testsupport::ScriptNextRandomValue(testsupport::kRandomZero);
    EXPECT_EQ(Math::RandomRange(-1.5f, 6.0f), -1.5f);
    // An empty range answers a and leaves the next draw for the next caller.
    testsupport::ScriptNextRandomValue(testsupport::kRandomOne);
    EXPECT_EQ(Math::RandomRange(5.0f, 2.0f), 5.0f);
    EXPECT_EQ(Math::RandomRange(3.0f, 3.0f), 3.0f);
    EXPECT_EQ(Math::RandomRange(0.0f, 4.0f), 4.0f);
    qmx::math::SetRandomSeed(1);
}

TEST(RandomIndexTest, TheIntRangeIncludesBothEndsAndAnswersItsFirstArgumentWhenEmpty)
{
    // Step values just below 1/3 and 2/3 of 65535, and the top.
    constexpr uint16_t kBelowThird = 21844;
    constexpr uint16_t kBelowTwoThirds = 43689;
    struct Case {
        int32_t a, b;
        uint16_t value;
        int32_t expected;
    };
    const Case cases[] = {
        {5, 5, testsupport::kRandomOne, 5},
        {7, 3, testsupport::kRandomOne, 7},
        {0, 2, kBelowThird, 0},
        {0, 2, kBelowTwoThirds, 1},
        {0, 2, testsupport::kRandomOne, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " at " << c.value);
        testsupport::ScriptNextRandomValue(c.value);
        const uint32_t before = qmx::math::GetRandomSeed();
        EXPECT_EQ(Math::RandomIntRange(c.a, c.b), c.expected);
        // An empty range takes no step.
        EXPECT_EQ(testsupport::DrawsSince(before), c.a >= c.b ? 0 : 1);
    }
    qmx::math::SetRandomSeed(1);
}

}  // namespace
