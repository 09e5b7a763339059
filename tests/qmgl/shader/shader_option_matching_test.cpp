// The scoring rules of the option dimensions, over tables of entries.
#include "qmgl/shader/shader_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace qmgl;

template <class Entry>
const uint8_t* ShaderOptionMatchingTable(const std::vector<Entry>& entries)
{
    return reinterpret_cast<const uint8_t*>(entries.data());
}

S_RENDER_STATE_OPTION State(uint32_t flags, uint32_t lights0, int32_t shadowWord = 0)
{
    S_RENDER_STATE_OPTION entry{};
    entry.flags = flags;
    entry.lightCounts[0] = lights0;
    entry.shadowWord = shadowWord;
    return entry;
}

TEST(ShaderOptionMatching, RenderStateHardAndSoftScores)
{
    struct Case {
        const char* what;
        S_RENDER_STATE_OPTION entry;
        S_RENDER_STATE_OPTION key;
        int32_t hard;
        int32_t soft;
    };
    S_RENDER_STATE_OPTION fogged = State(0, 1);
    fogged.fogMode = 3;
    S_RENDER_STATE_OPTION selected = State(0, 1);
    selected.lightSelection = 2;
    const Case cases[] = {
        {"equal", State(0, 1), State(0, 1), 0, 0},
        {"one light more, allowed by bit 0", State(1, 2), State(1, 1), 0, 1},
        {"one light more, not allowed", State(0, 2), State(0, 1), 16, 0},
        {"one light fewer", State(0, 0), State(0, 1), 256, 0},
        {"entry flags beyond the key's are soft", State(0x20, 1), State(0, 1), 0, 1},
        {"fog without a fog key is soft", fogged, State(0, 1), 0, 3},
        {"light selection", selected, State(0, 1), 2 << 12, 0},
        {"missing key flags: bit 7 counts 1, the others the upper half", State(0, 1), State(0x81, 1), (1 << 16) + 1, 0},
    };
    for (const Case& c : cases) {
        int32_t hard = -1;
        int32_t soft = -1;
        ScoreRenderState(c.entry, c.key, &hard, &soft);
        EXPECT_EQ(hard, c.hard) << c.what;
        EXPECT_EQ(soft, c.soft) << c.what;
    }
}

TEST(ShaderOptionMatching, RenderStateChoosesCompatibleEntriesBySoftScore)
{
    const S_RENDER_STATE_OPTION key = State(0, 1);
    bool exact = false;
    // Incompatible, compatible with soft 1, compatible with soft 0 (stops).
    const std::vector<S_RENDER_STATE_OPTION> entries = {State(0, 0), State(1, 2), State(0, 1), State(0, 1)};
    EXPECT_EQ(MatchRenderState(ShaderOptionMatchingTable(entries), 4, key, &exact), 2);
    EXPECT_TRUE(exact);
    // Without a compatible entry the smallest hard score wins, not exact.
    const std::vector<S_RENDER_STATE_OPTION> far = {State(0, 3), State(0, 0), State(0, 2)};
    EXPECT_EQ(MatchRenderState(ShaderOptionMatchingTable(far), 3, key, &exact), 2);
    EXPECT_FALSE(exact);
    EXPECT_EQ(MatchRenderState(ShaderOptionMatchingTable(far), 0, key, &exact), -1);

    // Shadow rule of bit 8: a richer entry for a jitter key lowers the hard
    // score below 0 and still replaces a compatible entry.
    const S_RENDER_STATE_OPTION jitterKey = State(0, 1, 4);
    int32_t hard = 0;
    int32_t soft = 0;
    ScoreRenderState(State(0x100, 1, 8), jitterKey, &hard, &soft);
    EXPECT_EQ(hard, -4);
    ScoreRenderState(State(0x100, 1, 5), jitterKey, &hard, &soft);
    EXPECT_EQ(hard, 0);
    EXPECT_EQ(soft, 2) << "the flag beyond the key's and the shadow difference";
    const std::vector<S_RENDER_STATE_OPTION> shadows = {State(0x100, 1, 5), State(0x100, 1, 8)};
    EXPECT_EQ(MatchRenderState(ShaderOptionMatchingTable(shadows), 2, jitterKey, &exact), 1);
    EXPECT_TRUE(exact);
}

TEST(ShaderOptionMatching, VariationOptionMaskAndSkinning)
{
    bool exact = false;
    const std::vector<S_VARIATION_OPTION> variations = {{{3, 2, 4}, 0}, {{1, 2, 4}, 0}, {{2, 2, 3}, 0}, {{1, 2, 3}, 9}};
    EXPECT_EQ(MatchVariation(ShaderOptionMatchingTable(variations), 4, S_VARIATION_OPTION{{1, 2, 3}, 0}, &exact), 3);
    EXPECT_TRUE(exact) << "the fourth byte takes no part";
    EXPECT_EQ(MatchVariation(ShaderOptionMatchingTable(variations), 3, S_VARIATION_OPTION{{1, 2, 3}, 0}, &exact), 1)
        << "off by one in the last code: the smallest first-code difference wins";
    EXPECT_FALSE(exact);
    EXPECT_EQ(ScoreVariation({{-1, 0, 0}, 0}, {{1, 0, 0}, 0}), 2u << 16) << "codes are signed";

    const std::vector<uint32_t> masks = {0x10, 0x1};
    EXPECT_EQ(MatchOptionMask(ShaderOptionMatchingTable(masks), 2, 0x100001, &exact), 1) << "bits outside 0xF1FF1 take no part";
    EXPECT_TRUE(exact);
    EXPECT_EQ(MatchOptionMask(ShaderOptionMatchingTable(masks), 2, 0x11, &exact), 0);
    EXPECT_FALSE(exact);

    struct SkinCase {
        S_SKINNING_OPTION entry;
        S_SKINNING_OPTION key;
        uint32_t score;
    };
    const SkinCase skins[] = {
        {{0, {2, 4, 0}}, {0, {2, 4, 0}}, 0},
        {{0, {2, 0, 0}}, {0, {2, 1, 0}}, 1},                   // matrices present on one side, sum 1
        {{0, {2, 0, 0}}, {0, {2, 5, 0}}, 0x10000 + (2u << 12)},  // present on one side, and more needed
        {{4, {2, 0, 0}}, {0, {2, 0, 0}}, 0},                   // bit 2 ignores the matrices
        {{0, {3, 0, 0}}, {0, {2, 0, 0}}, 1},                   // weight difference
        {{1, {3, 0, 0}}, {0, {2, 0, 0}}, 0},                   // bit 0 ignores it
        {{0, {2, 0, 0}}, {0, {2, 0, 1}}, 0x1000000},           // a third count the entry lacks
        {{0, {2, 0, 1}}, {0, {2, 0, 3}}, 2u << 16},
        {{0, {2, 0, 1}}, {0, {2, 0, 0}}, 0x1000000},
        {{0x40, {2, 0, 0}}, {0, {2, 0, 0}}, 0x1000000},
        {{0x20, {2, 0, 0}}, {0, {2, 0, 0}}, 0x10000},
    };
    for (const SkinCase& c : skins)
        EXPECT_EQ(ScoreSkinning(c.entry, c.key), c.score) << c.entry.flags << " " << c.key.counts[1];
}

TEST(ShaderOptionMatching, InputFormatForgivesAllowedGroups)
{
    bool exact = false;
    // Entry 1 allows extra bits in group 1: one forgiven group, score 1, exact.
    const std::vector<S_INPUT_FORMAT_OPTION> entries = {{0, 0x11}, {0x2, 0x30}, {0, 0x30}};
    const S_INPUT_FORMAT_OPTION key{0, 0x10};
    EXPECT_EQ(ScoreInputFormat(entries[0], key, &exact), 4u);
    EXPECT_FALSE(exact);
    EXPECT_EQ(ScoreInputFormat(entries[1], key, &exact), 1u);
    EXPECT_TRUE(exact);
    EXPECT_EQ(ScoreInputFormat(entries[2], key, &exact), 0x80u);
    EXPECT_FALSE(exact);
    EXPECT_EQ(MatchInputFormat(ShaderOptionMatchingTable(entries), 3, key, &exact), 1);
    EXPECT_TRUE(exact);
    // Key flags the entry lacks count in the upper half.
    EXPECT_EQ(ScoreInputFormat({0, 0x10}, {1, 0x10}, &exact), 4u << 16);
}

TEST(ShaderOptionMatching, TextureLayoutNearMatchesBelowSixteenAreAcceptable)
{
    S_TEXTURE_LAYOUT_OPTION key{};
    S_TEXTURE_LAYOUT_OPTION fifteen{};
    fifteen.flags = 1;  // more stages allowed: each costs 1
    fifteen.stageCount = 15;
    S_TEXTURE_LAYOUT_OPTION sixteen{};
    sixteen.stageCount = 1;  // a stage difference costs 16
    EXPECT_EQ(ScoreTextureLayout(fifteen, key), 15u);
    EXPECT_EQ(ScoreTextureLayout(sixteen, key), 16u);
    bool exact = false;
    std::vector<S_TEXTURE_LAYOUT_OPTION> entries = {sixteen, fifteen};
    EXPECT_EQ(MatchTextureLayout(ShaderOptionMatchingTable(entries), 2, key, &exact), 1);
    EXPECT_TRUE(exact) << "15 is acceptable";
    entries = {sixteen};
    EXPECT_EQ(MatchTextureLayout(ShaderOptionMatchingTable(entries), 1, key, &exact), 0);
    EXPECT_FALSE(exact) << "16 is not";

    // Stage pairs beyond stage 0 count, stage 0's a value does not.
    S_TEXTURE_LAYOUT_OPTION entry{};
    entry.stageCount = 3;
    key.stageCount = 3;
    entry.pairs[0][0] = 5;
    entry.pairs[0][1] = key.pairs[0][1] = 2;
    entry.pairs[2][0] = 1;
    EXPECT_EQ(ScoreTextureLayout(entry, key), 16u);
    entry.flags = 2;  // bit 1: pairs are not compared
    EXPECT_EQ(ScoreTextureLayout(entry, key), 0u);
    // A stage-0 b value the entry lacks costs 16.
    key.pairs[0][1] = 3;
    entry.pairs[0][1] = 0;
    EXPECT_EQ(ScoreTextureLayout(entry, key), 16u);
}

}  // namespace
