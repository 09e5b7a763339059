#include "qmx/math/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "qmx/math/lcg.h"

namespace {

// The step that maps a state to its successor, written out independently.
uint32_t Next(uint32_t state)
{
    return state * 69069u + 1u;
}

// The inverse of 69069 modulo 2^32 (Newton's iteration), to find the state
// before a wanted one.
uint32_t InverseMultiplier()
{
    uint32_t inverse = 69069u;
    for (int i = 0; i < 5; ++i)
        inverse *= 2u - 69069u * inverse;
    return inverse;
}

uint32_t StateBefore(uint32_t state)
{
    return (state - 1u) * InverseMultiplier();
}

TEST(Random, FirstValueFromStateOneIsOneIn65535)
{
    qmx::math::SetRandomSeed(1);
    EXPECT_EQ(qmx::math::RandomFloat(), 1.0f / 65535.0f);
    EXPECT_EQ(qmx::math::GetRandomSeed(), 69070u);
}

TEST(Random, SequenceFollowsTheGenerator)
{
    qmx::math::SetRandomSeed(-123456);
    uint32_t state = static_cast<uint32_t>(-123456);
    for (int i = 0; i < 1000; ++i) {
        state = Next(state);
        const float u = static_cast<float>(state >> 16);
        switch (i % 3) {
        case 0:
            ASSERT_EQ(qmx::math::RandomFloat(), u / 65535.0f) << i;
            break;
        case 1:
            ASSERT_EQ(qmx::math::RandomSignedFloat(), u / 65535.0f * 2.0f - 1.0f) << i;
            break;
        default:
            ASSERT_EQ(qmx::math::RandomUnitFraction(), u / 65536.0f) << i;
            break;
        }
    }
    EXPECT_EQ(qmx::math::GetRandomSeed(), state);
}

TEST(Random, BothEndsAreReachableAndTheFractionStaysBelowOne)
{
    const uint32_t top = StateBefore(0xFFFF1234u);  // next value 65535
    qmx::math::SetRandomSeed(static_cast<int32_t>(top));
    EXPECT_EQ(qmx::math::RandomFloat(), 1.0f);
    qmx::math::SetRandomSeed(static_cast<int32_t>(top));
    EXPECT_EQ(qmx::math::RandomSignedFloat(), 1.0f);
    qmx::math::SetRandomSeed(static_cast<int32_t>(top));
    EXPECT_LT(qmx::math::RandomUnitFraction(), 1.0f);

    qmx::math::SetRandomSeed(static_cast<int32_t>(StateBefore(0x00001234u)));  // next value 0
    EXPECT_EQ(qmx::math::RandomFloat(), 0.0f);
}

TEST(Random, FourValueFormsTakeTheStepsInReverseOrder)
{
    for (int32_t seed : {1, 77, -5}) {
        qmx::math::SetRandomSeed(seed);
        float single[4];
        for (float& value : single)
            value = qmx::math::RandomFloat();
        const uint32_t after = qmx::math::GetRandomSeed();

        Math::Vector4 v;
        qmx::math::SetRandomSeed(seed);
        EXPECT_EQ(qmx::math::RandomFloat4(&v), &v);
        EXPECT_EQ(v.x, single[3]);
        EXPECT_EQ(v.y, single[2]);
        EXPECT_EQ(v.z, single[1]);
        EXPECT_EQ(v.w, single[0]);
        EXPECT_EQ(qmx::math::GetRandomSeed(), after);

        qmx::math::SetRandomSeed(seed);
        qmx::math::RandomSignedFloat4(&v);
        EXPECT_EQ(v.x, single[3] * 2.0f - 1.0f);
        EXPECT_EQ(v.w, single[0] * 2.0f - 1.0f);

        qmx::math::SetRandomSeed(seed);
        qmx::math::RandomAngles(&v);
        EXPECT_EQ(v.x, (single[3] * 2.0f - 1.0f) * 3.1415927f);
        EXPECT_EQ(v.z, (single[1] * 2.0f - 1.0f) * 3.1415927f);
        EXPECT_EQ(v.w, 0.0f);  // may be -0
    }
}

TEST(Random, ConcurrentDrawsNeverLoseAStep)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 20000;
    qmx::math::SetRandomSeed(99);
    std::vector<std::vector<uint32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            seen[t].reserve(kDraws);
            for (int i = 0; i < kDraws; ++i)
                seen[t].push_back(qmx::math::RandomStep());
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // Every state of the sequence handed out exactly once.
    std::vector<uint32_t> all;
    for (const auto& part : seen)
        all.insert(all.end(), part.begin(), part.end());
    std::vector<uint32_t> expected;
    uint32_t state = 99;
    for (int i = 0; i < kThreads * kDraws; ++i)
        expected.push_back(state = Next(state));
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(qmx::math::GetRandomSeed(), state);
}

TEST(Lcg, SeparateGeneratorsKeepSeparateStates)
{
    qmx::math::Lcg a;
    qmx::math::Lcg b;
    b.state = 1234;
    EXPECT_EQ(a.NextFloat(), 1.0f / 65535.0f);
    EXPECT_EQ(b.Next(), Next(1234) >> 16);
    EXPECT_EQ(a.state, 69070u);
    EXPECT_EQ(b.state, Next(1234));
}

}  // namespace
