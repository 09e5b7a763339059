#include "qmx/math/murmur_hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The published MurmurHash2 (unsigned bytes, h starts at seed ^ length).
uint32_t PublishedMurmurHash2(const void* key, int length, uint32_t seed)
{
    const uint32_t m = 0x5bd1e995;
    const int r = 24;
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    const unsigned char* data = static_cast<const unsigned char*>(key);
    while (length >= 4) {
        uint32_t k = 0;
        std::memcpy(&k, data, 4);
        k *= m;
        k ^= k >> r;
        k *= m;
        h *= m;
        h ^= k;
        data += 4;
        length -= 4;
    }
    switch (length) {
    case 3:
        h ^= data[2] << 16;
        [[fallthrough]];
    case 2:
        h ^= data[1] << 8;
        [[fallthrough]];
    case 1:
        h ^= data[0];
        h *= m;
    }
    h ^= h >> 13;
    h *= m;
    h ^= h >> 15;
    return h;
}

uint32_t HashAsTablesDo(const std::string& name)
{
    return qmx::math::MurmurHash2(name.data(), name.size(),
                                  static_cast<uint32_t>(name.size()) ^ qmx::math::kMurmurHashSeed);
}

TEST(MurmurHash, AsciiNamesEqualThePublishedHashWithTheGoldenSeed)
{
    const std::string names[] = {"", "a", "ab", "abc", "abcd", "abcde", "Chara_001",
                                 "RES:/stage/st100/st100_a.g1m", std::string(1000, 'x')};
    for (const std::string& name : names) {
        EXPECT_EQ(HashAsTablesDo(name), PublishedMurmurHash2(name.data(), static_cast<int>(name.size()), 0x9E3779B9u))
            << '"' << name << '"';
        EXPECT_EQ(qmx::math::MurmurHash2Name(name.data(), name.size()), HashAsTablesDo(name));
    }
}

TEST(MurmurHash, EmptyInputOnlyMixesTheInitialHash)
{
    uint32_t h = qmx::math::kMurmurHashSeed;
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    EXPECT_EQ(qmx::math::MurmurHash2("", 0, qmx::math::kMurmurHashSeed), h);
    EXPECT_EQ(qmx::math::MurmurHash2Words(nullptr, 0, qmx::math::kMurmurHashSeed), h);
}

TEST(MurmurHash, HighBytesSetEveryBitAboveThemselves)
{
    const uint32_t seed = 4u ^ qmx::math::kMurmurHashSeed;
    // A word-sized name hashes as the word built from its sign-extended
    // bytes: 0xE3 in the lowest byte fills the word with ones...
    const uint32_t lowHigh = 0xFFFFFFE3u;
    EXPECT_EQ(qmx::math::MurmurHash2("\xE3" "BCD", 4, seed), qmx::math::MurmurHash2Words(&lowHigh, 1, seed));
    EXPECT_NE(qmx::math::MurmurHash2("\xE3" "BCD", 4, seed), PublishedMurmurHash2("\xE3" "BCD", 4, 0x9E3779B9u));
    // ...while in the top byte its extension is shifted out.
    EXPECT_EQ(qmx::math::MurmurHash2("ABC\xE3", 4, seed), PublishedMurmurHash2("ABC\xE3", 4, 0x9E3779B9u));
    // Tail bytes are extended too.
    const std::string tail = "Name\xE3";
    EXPECT_NE(HashAsTablesDo(tail), PublishedMurmurHash2(tail.data(), 5, 0x9E3779B9u));
}

TEST(MurmurHash, EveryMixOfHighAndLowBytesBuildsTheWordByTheRule)
{
    // k = s3; k = (k << 8) | s2; k = (k << 8) | s1; k = (k << 8) | s0, with
    // s the byte taken as signed and widened.
    auto literal = [](const uint8_t* b) {
        auto s = [](uint8_t byte) { return static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(byte))); };
        uint32_t k = s(b[3]);
        k = (k << 8) | s(b[2]);
        k = (k << 8) | s(b[1]);
        return (k << 8) | s(b[0]);
    };
    const uint32_t seed = 8u ^ qmx::math::kMurmurHashSeed;
    for (uint32_t pattern = 0; pattern < 256; ++pattern) {
        uint8_t bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<uint8_t>(((pattern >> i) & 1 ? 0x80 : 0x00) | ((pattern * 37 + i * 11) & 0x7F));
        const uint32_t words[2] = {literal(bytes), literal(bytes + 4)};
        ASSERT_EQ(qmx::math::MurmurHash2(bytes, 8, seed), qmx::math::MurmurHash2Words(words, 2, seed)) << pattern;
    }
}

TEST(MurmurHash, WordsEqualTheBytesOfTheSameWords)
{
    const uint32_t words[] = {0x04000000u | 0x123456u, 0x41424344u, 0x00000001u};
    const uint32_t seed = 3u ^ qmx::math::kMurmurHashSeed;
    EXPECT_EQ(qmx::math::MurmurHash2Words(words, 3, seed), qmx::math::MurmurHash2(words, sizeof(words), seed));
    EXPECT_NE(qmx::math::MurmurHash2Words(words, 3, seed), qmx::math::MurmurHash2Words(words, 2, seed));
}

}  // namespace
