#include "qmgl/shader/parameter/register_bit_range.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

namespace {

// Every position of bits 10-15 names a word of the bitmap.
constexpr uint32_t kWords = 64;
using RegisterBitRangeBits = std::bitset<64 * kWords>;

RegisterBitRangeBits BitsOf(const uint64_t (&words)[kWords])
{
    RegisterBitRangeBits bits;
    for (uint32_t i = 0; i < 64 * kWords; ++i)
        bits[i] = ((words[i / 64] >> (i % 64)) & 1) != 0;
    return bits;
}

// Every operation against a plain bitset on seeded runs that fit the bitmap.
TEST(RegisterBitRange, RunsAgreeWithABitset)
{
    std::mt19937 random(5164);
    uint64_t words[kWords] = {};
    RegisterBitRangeBits reference;
    int tested = 0;
    for (int i = 0; i < 10000; ++i) {
        const uint32_t position = random() & 0xFFFFFFFFu;
        const uint32_t n = 1 + random() % 63;
        const uint32_t first = ((position & 0xFFFF) / 1024) * 64 + ((position / 16) & 63);
        if (first + n > 64 * kWords)
            continue;  // past the bitmap: refused, covered below
        // Only bits 4-15 of the position name the register.
        ASSERT_EQ(first, (position & 0xFFF0u) / 16);
        bool expected = false;
        for (uint32_t k = 0; k < n; ++k)
            expected |= reference[first + k];
        ASSERT_EQ(qmgl::BitRangeTest(words, kWords, position, n), expected) << i;
        if (random() % 3 == 0) {
            qmgl::BitRangeClear(words, kWords, position, n);
            for (uint32_t k = 0; k < n; ++k)
                reference[first + k] = false;
        } else {
            qmgl::BitRangeSet(words, kWords, position, n);
            for (uint32_t k = 0; k < n; ++k)
                reference[first + k] = true;
        }
        ASSERT_EQ(BitsOf(words), reference) << i;
        ++tested;
    }
    EXPECT_GT(tested, 9000);
}

TEST(RegisterBitRange, RunsAcrossTwoWordsAndRunsThatDoNotFit)
{
    uint64_t words[2] = {};
    // Register 63 of word 0 and register 0 of word 1.
    qmgl::BitRangeSet(words, 2, 0x3F0, 2);
    EXPECT_EQ(words[0], uint64_t{1} << 63);
    EXPECT_EQ(words[1], 1u);
    EXPECT_TRUE(qmgl::BitRangeTest(words, 2, 0x400, 1)) << "0x400 is register 0 of word 1";
    EXPECT_TRUE(qmgl::BitRangeTest(words, 2, 0x3FF, 1)) << "the low four bits do not matter";
    EXPECT_FALSE(qmgl::BitRangeTest(words, 2, 0x3E0, 1));
    qmgl::BitRangeClear(words, 2, 0x3F0, 2);
    EXPECT_EQ(words[0] | words[1], 0u);

#ifdef NDEBUG
    // Runs past the last word or of 64 registers touch nothing.
    uint64_t guarded[3] = {0, 0, 0x5A5A};
    qmgl::BitRangeSet(guarded, 2, 0x7F0, 2);
    qmgl::BitRangeSet(guarded, 2, 0x800, 1);
    qmgl::BitRangeSet(guarded, 2, 0, 64);
    EXPECT_EQ(guarded[0] | guarded[1], 0u);
    EXPECT_EQ(guarded[2], 0x5A5Au);
    guarded[1] = ~uint64_t{0};
    EXPECT_FALSE(qmgl::BitRangeTest(guarded, 2, 0x7F0, 2));
    EXPECT_FALSE(qmgl::BitRangeTest(guarded, 2, 0x400, 64));
#endif
}

TEST(RegisterBitRange, ClearMatrices4ZeroesExactlyFourMatrices)
{
    Math::Matrix44 matrices[5];
    for (Math::Matrix44& m : matrices)
        for (Math::Vector4& row : m.r)
            row = Math::Vector4{1, 2, 3, 4};
    EXPECT_EQ(qmgl::ClearMatrices4(matrices), matrices);
    for (int i = 0; i < 4; ++i)
        for (const Math::Vector4& row : matrices[i].r)
            EXPECT_EQ(row.x + row.y + row.z + row.w, 0.0f) << i;
    EXPECT_EQ(matrices[4].r[3].w, 4.0f);
}

}  // namespace
