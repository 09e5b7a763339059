#include "qmgl/device/texture/texture_levels.h"

#include <gtest/gtest.h>

namespace {

// The packed word: mips bits 4-7, log2 width 16-19, height 20-23, depth 24-27.
constexpr uint32_t TextureLevelsWord(uint32_t mips, uint32_t log2w, uint32_t log2h, uint32_t log2d = 0)
{
    return (mips << 4) | (log2w << 16) | (log2h << 20) | (log2d << 24);
}

TEST(TextureLevels, DropAndClampTable)
{
    struct Case {
        const char* name;
        uint32_t word;
        uint32_t drop;
        uint32_t largest;
        uint32_t expectedWord;
        uint32_t expectedDropped;
    } cases[] = {
        {"256 drop 2 largest 6", TextureLevelsWord(9, 8, 8), 2, 6, TextureLevelsWord(7, 6, 6), 2},
        {"drop 10 of 4 keeps one", TextureLevelsWord(4, 3, 3), 10, qmgl::kNoTextureSizeLimit, TextureLevelsWord(1, 0, 0), 3},
        {"no limit: phase 1 only", TextureLevelsWord(10, 9, 8), 1, qmgl::kNoTextureSizeLimit, TextureLevelsWord(9, 8, 7), 1},
        {"512x256 largest 8", TextureLevelsWord(10, 9, 8), 0, 8, TextureLevelsWord(9, 8, 7), 1},
        {"512x256 largest 7", TextureLevelsWord(10, 9, 8), 0, 7, TextureLevelsWord(8, 7, 6), 2},
        {"never the last level", TextureLevelsWord(2, 9, 9), 0, 0, TextureLevelsWord(1, 8, 8), 1},
        {"log2 sizes stop at 0", TextureLevelsWord(5, 4, 1, 2), 3, qmgl::kNoTextureSizeLimit, TextureLevelsWord(2, 1, 0, 0), 3},
        {"zero mips drop nothing", TextureLevelsWord(0, 9, 9), 2, 3, TextureLevelsWord(0, 9, 9), 0},
    };
    for (const Case& item : cases) {
        uint32_t word = item.word;
        EXPECT_EQ(qmgl::ReduceTextureLevels(&word, item.drop, item.largest, nullptr), item.expectedDropped)
            << item.name;
        EXPECT_EQ(word, item.expectedWord) << item.name;
    }
}

TEST(TextureLevels, ExplicitSizesHalveAndClamp)
{
    // 300x20: two drops give 75x5; then the largest side must fit 2^5.
    uint32_t word = TextureLevelsWord(9, 9, 5);
    qmgl::S_TEXTURE_SIZE size{300, 20};
    EXPECT_EQ(qmgl::ReduceTextureLevels(&word, 2, 5, &size), 4u);
    // 75 needs n = 7, so 2 more levels: 18x1.
    EXPECT_EQ(size.width, 18u);
    EXPECT_EQ(size.height, 1u);
    EXPECT_EQ(word, TextureLevelsWord(5, 5, 1));

    // A size of at most one texel stops the clamp.
    word = TextureLevelsWord(3, 0, 0);
    size = {1, 1};
    EXPECT_EQ(qmgl::ReduceTextureLevels(&word, 0, 0, &size), 0u);
}

}  // namespace
