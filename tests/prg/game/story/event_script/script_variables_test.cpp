// The script's variables and flag sets: their byte layout, whole-block
// round trips, refusal of out-of-range indices and the substitute ids.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"

namespace {

namespace es = Game::Story::EventScript;

class ScriptVariablesTest : public ::testing::Test {
protected:
    void SetUp() override { ClearAll(); }
    void TearDown() override { ClearAll(); }
    static void ClearAll()
    {
        es::ClearVariables();
        es::GetStoryFlags().Clear();
        es::GetPersistentFlags().Clear();
    }
    struct Blocks {
        std::vector<uint8_t> variables = std::vector<uint8_t>(es::kVariableBlockSize);
        std::vector<uint8_t> story = std::vector<uint8_t>(es::kStoryFlagBlockSize);
        std::vector<uint8_t> persistent = std::vector<uint8_t>(es::kPersistentFlagBlockSize);
        bool operator==(const Blocks&) const = default;
    };
    static Blocks CopyOut()
    {
        Blocks b;
        es::CopyOutVariables(b.variables.data());
        es::CopyOutStoryFlags(b.story.data());
        es::CopyOutPersistentFlags(b.persistent.data());
        return b;
    }
};

TEST_F(ScriptVariablesTest, FlagBitNIsBitNMod8OfByteNDiv8)
{
    for (int32_t n : {0, 9, 63, 64, 26623})
        es::SetStoryFlag(n, true);
    es::SetPersistentFlag(1025, true);
    es::SetPersistentFlag(1279, true);
    es::SetVariable(1, 0x01020304);
    es::SetVariable(255, -2);
    const Blocks b = CopyOut();
    EXPECT_EQ(b.story[0], 0x01);
    EXPECT_EQ(b.story[1], 0x02);
    EXPECT_EQ(b.story[7], 0x80);
    EXPECT_EQ(b.story[8], 0x01);
    EXPECT_EQ(b.story[3327], 0x80);
    EXPECT_EQ(b.persistent[128], 0x02);
    EXPECT_EQ(b.persistent[159], 0x80);
    EXPECT_EQ((std::vector<uint8_t>(b.variables.begin() + 4, b.variables.begin() + 8)),
              (std::vector<uint8_t>{0x04, 0x03, 0x02, 0x01}));
    EXPECT_EQ((std::vector<uint8_t>(b.variables.end() - 4, b.variables.end())),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    es::SetStoryFlag(9, false);
    EXPECT_FALSE(es::GetStoryFlag(9));
    EXPECT_TRUE(es::GetStoryFlag(63));
}

TEST_F(ScriptVariablesTest, BlocksRoundTrip)
{
    for (int32_t i = 0; i < es::kVariableCount; ++i)
        es::SetVariable(i, i * 7919 - 1000000);
    for (int32_t n = 0; n < es::kStoryFlagCount; n += 13)
        es::SetStoryFlag(n, true);
    for (int32_t n = 5; n < es::kPersistentFlagCount; n += 11)
        es::SetPersistentFlag(n, true);
    const Blocks saved = CopyOut();
    ClearAll();
    EXPECT_FALSE(CopyOut() == saved);
    es::CopyInVariables(saved.variables.data());
    es::CopyInStoryFlags(saved.story.data());
    es::CopyInPersistentFlags(saved.persistent.data());
    EXPECT_TRUE(CopyOut() == saved);
    EXPECT_EQ(es::GetVariable(200), 200 * 7919 - 1000000);
    EXPECT_TRUE(es::GetStoryFlag(26));
}

TEST_F(ScriptVariablesTest, VariableArithmetic)
{
    es::SetVariable(3, 10);
    es::SetVariable(4, 32);
    es::AddVariable(3, 5);
    es::SubtractVariable(4, 2);
    es::IncrementVariable(3);
    es::DecrementVariable(4);
    EXPECT_EQ(es::GetVariable(3), 16);
    EXPECT_EQ(es::GetVariable(4), 29);
    es::SumVariables(5, 3, 4);
    es::DifferenceOfVariables(6, 3, 4);
    EXPECT_EQ(es::GetVariable(5), 45);
    EXPECT_EQ(es::GetVariable(6), -13);
    es::SetVariable(7, INT32_MAX);
    es::IncrementVariable(7);
    EXPECT_EQ(es::GetVariable(7), INT32_MIN);
}

// Out-of-range flag numbers, variable indices and local flag bits read 0 or
// false and write nothing, in place of throwing or writing past the blocks.
TEST_F(ScriptVariablesTest, OutOfRangeIndicesAreRefused)
{
    es::SetVariable(255, 77);
    const Blocks before = CopyOut();
    for (int32_t n : {-1, es::kStoryFlagCount, es::kStoryFlagCount + 64, INT32_MAX}) {
        es::SetStoryFlag(n, true);
        EXPECT_FALSE(es::GetStoryFlag(n)) << n;
    }
    for (int32_t n : {-1, es::kPersistentFlagCount, INT32_MIN}) {
        es::SetPersistentFlag(n, true);
        EXPECT_FALSE(es::GetPersistentFlag(n)) << n;
    }
    for (int32_t i : {-1, 256, 1000}) {
        es::SetVariable(i, 5);
        es::AddVariable(i, 5);
        es::IncrementVariable(i);
        es::SumVariables(i, 255, 255);
        EXPECT_EQ(es::GetVariable(i), 0) << i;
    }
    es::SumVariables(0, 255, 256);
    EXPECT_EQ(es::GetVariable(0), 77);
    es::SetVariable(0, 0);
    EXPECT_TRUE(CopyOut() == before);

    uint8_t code[4] = {3, 0, 1, 0};
    es::ScriptThread thread(1, code, sizeof code, -1.0);
    thread.SetLocalFlag(7, true);
    thread.SetLocalFlag(8, true);
    thread.SetLocalFlag(-1, true);
    EXPECT_EQ(thread.GetLocalFlags(), 0x80);
    EXPECT_TRUE(thread.GetLocalFlag(7));
    EXPECT_FALSE(thread.GetLocalFlag(8));
}

TEST(SubstituteIdTest, NinePairsAndANonKey)
{
    const uint32_t pairs[][2] = {
        {0x60631965u, 0x5F24EEC5u}, {0x01EE71E5u, 0x00B04745u}, {0x06A77A45u, 0x05694FA5u},
        {0x0B6082A5u, 0x0A225805u}, {0x10198B05u, 0x0EDB6065u}, {0x14D29365u, 0x139468C5u},
        {0x198B9BC5u, 0x184D7125u}, {0x1E44A425u, 0x1D067985u}, {0x22FDAC85u, 0x21BF81E5u},
    };
    for (const auto& pair : pairs)
        EXPECT_EQ(es::MapSubstituteId(pair[0]), pair[1]) << std::hex << pair[0];
    // A result is no key of its own: no chain.
    EXPECT_EQ(es::MapSubstituteId(0x5F24EEC5u), 0x5F24EEC5u);
    EXPECT_EQ(es::MapSubstituteId(12345u), 12345u);
    EXPECT_EQ(es::RemapMessageId(2011), 2130);
    EXPECT_EQ(es::RemapMessageId(2057), 2135);
    EXPECT_EQ(es::RemapMessageId(2013), 2013);
}

}  // namespace
