// The flag and variable rows: each row's effect, 32-bit wrapping at the
// ends of the range, indices and flag numbers out of range, and the random
// integer of opcode 51.
#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <vector>

#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "game/story/event_script/script_variables.h"
#include "qmx/math/random.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/random_script.h"

namespace {

namespace es = Game::Story::EventScript;
using VariableRowAsm = testsupport::EventScriptAssembler;

class VariableOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear()
    {
        es::ClearVariables();
        es::GetStoryFlags().Clear();
        es::GetPersistentFlags().Clear();
    }
    // Runs the one instruction on a thread of its own; returns the result.
    uint32_t Run(uint16_t opcode, const std::vector<int32_t>& operands)
    {
        m_instruction.emplace(opcode, operands);
        return m_instruction->Run();
    }
    es::ScriptThread& LastThread() { return m_instruction->Thread(); }

    std::optional<testsupport::SingleInstruction> m_instruction;
};

TEST_F(VariableOpcodesTest, ArithmeticWrapsInThirtyTwoBits)
{
    struct Case {
        const char* name;
        uint16_t opcode;
        std::vector<int32_t> operands;
        int32_t before1;
        int32_t before3;
        int32_t before4;
        int32_t after;  // variable 1's value afterwards
    };
    const Case cases[] = {
        {"set", VariableRowAsm::kSetVar, {1, -77}, 5, 0, 0, -77},
        {"increment", VariableRowAsm::kIncVar, {1}, 5, 0, 0, 6},
        {"increment wraps", VariableRowAsm::kIncVar, {1}, INT32_MAX, 0, 0, INT32_MIN},
        {"decrement wraps", VariableRowAsm::kDecVar, {1}, INT32_MIN, 0, 0, INT32_MAX},
        {"add", VariableRowAsm::kAddVar, {1, -7}, 5, 0, 0, -2},
        {"add wraps", VariableRowAsm::kAddVar, {1, 2}, INT32_MAX, 0, 0, INT32_MIN + 1},
        {"subtract", VariableRowAsm::kSubVar, {1, 7}, 5, 0, 0, -2},
        {"subtract wraps", VariableRowAsm::kSubVar, {1, -1}, INT32_MAX, 0, 0, INT32_MIN},
        {"subtract the lowest", VariableRowAsm::kSubVar, {1, INT32_MIN}, 0, 0, 0, INT32_MIN},
        {"sum", VariableRowAsm::kSumVars, {1, 3, 4}, 5, 40, 2, 42},
        {"sum wraps", VariableRowAsm::kSumVars, {1, 3, 4}, 5, INT32_MAX, INT32_MAX, -2},
        {"difference", VariableRowAsm::kDiffVars, {1, 3, 4}, 5, 40, 2, 38},
        {"difference wraps", VariableRowAsm::kDiffVars, {1, 3, 4}, 5, INT32_MIN, 1, INT32_MAX},
        {"sum into a source", VariableRowAsm::kSumVars, {1, 1, 1}, 21, 0, 0, 42},
    };
    for (const Case& c : cases) {
        es::SetVariable(1, c.before1);
        es::SetVariable(3, c.before3);
        es::SetVariable(4, c.before4);
        EXPECT_EQ(Run(c.opcode, c.operands), es::kResultAdvance) << c.name;
        EXPECT_EQ(es::GetVariable(1), c.after) << c.name;
    }
}

// Indices outside 0 .. 255 and flag numbers outside their sets change
// nothing and the row goes on.
TEST_F(VariableOpcodesTest, OutOfRangeWritesChangeNothing)
{
    es::SetVariable(255, 5);
    for (int32_t index : {256, -1, INT32_MAX}) {
        EXPECT_EQ(Run(VariableRowAsm::kSetVar, {index, 9}), es::kResultAdvance) << index;
        EXPECT_EQ(Run(VariableRowAsm::kIncVar, {index}), es::kResultAdvance) << index;
        EXPECT_EQ(Run(VariableRowAsm::kSumVars, {index, 255, 255}), es::kResultAdvance) << index;
        EXPECT_EQ(Run(VariableRowAsm::kRandomVar, {index, 1, 1}), es::kResultAdvance) << index;
    }
    // A source out of range reads 0.
    Run(VariableRowAsm::kSumVars, {2, 255, 300});
    EXPECT_EQ(es::GetVariable(2), 5);
    EXPECT_EQ(es::GetVariable(255), 5);
    EXPECT_EQ(es::GetVariable(0), 0);
    EXPECT_EQ(Run(VariableRowAsm::kStoryFlagOn, {es::kStoryFlagCount}), es::kResultAdvance);
    EXPECT_EQ(Run(VariableRowAsm::kPersistentFlagOn, {es::kPersistentFlagCount}), es::kResultAdvance);
    EXPECT_EQ(Run(VariableRowAsm::kLocalFlagOn, {8}), es::kResultAdvance);
    EXPECT_EQ(LastThread().GetLocalFlags(), 0);
    uint8_t story[es::kStoryFlagBlockSize];
    es::CopyOutStoryFlags(story);
    EXPECT_EQ(std::vector<uint8_t>(story, story + sizeof story), std::vector<uint8_t>(sizeof story, 0));
}

TEST_F(VariableOpcodesTest, FlagsGoOnAndOff)
{
    Run(VariableRowAsm::kStoryFlagOn, {26623});
    EXPECT_TRUE(es::GetStoryFlag(26623));
    Run(VariableRowAsm::kStoryFlagOff, {26623});
    EXPECT_FALSE(es::GetStoryFlag(26623));
    Run(VariableRowAsm::kPersistentFlagOn, {1279});
    EXPECT_TRUE(es::GetPersistentFlag(1279));
    Run(VariableRowAsm::kPersistentFlagOff, {1279});
    EXPECT_FALSE(es::GetPersistentFlag(1279));
    Run(VariableRowAsm::kLocalFlagOn, {7});
    es::ScriptThread& thread = LastThread();
    EXPECT_EQ(thread.GetLocalFlags(), 0x80);
    thread.SetLocalFlag(3, true);
    es::FindOpcodeHandler(VariableRowAsm::kLocalFlagOff)(&thread);  // operand 7 again
    EXPECT_EQ(thread.GetLocalFlags(), 0x08);
}

// low >= high stores low without a draw; a draw of 1.0 gives high, one of
// 0 gives low; the widest bounds stay in range.
TEST_F(VariableOpcodesTest, RandomVariableStaysInItsBounds)
{
    struct Case {
        const char* name;
        int32_t low;
        int32_t high;
        bool draws;
        uint16_t step;
        int32_t value;
    };
    const Case cases[] = {
        {"low = high", 7, 7, false, testsupport::kRandomOne, 7},
        {"low > high", 9, 3, false, testsupport::kRandomOne, 9},
        {"draw 1.0", 3, 9, true, testsupport::kRandomOne, 9},
        {"draw 0", 3, 9, true, testsupport::kRandomZero, 3},
        {"draw a half", 0, 9, true, testsupport::kRandomHalf, 5},
        {"widest, draw 1.0", INT32_MIN, INT32_MAX, true, testsupport::kRandomOne, INT32_MAX},
        {"widest, draw 0", INT32_MIN, INT32_MAX, true, testsupport::kRandomZero, INT32_MIN},
        {"negative bounds", -10, -8, true, testsupport::kRandomOne, -8},
    };
    for (const Case& c : cases) {
        testsupport::ScriptNextRandomValue(c.step);
        const uint32_t seed = qmx::math::GetRandomSeed();
        EXPECT_EQ(Run(VariableRowAsm::kRandomVar, {6, c.low, c.high}), es::kResultAdvance) << c.name;
        EXPECT_EQ(es::GetVariable(6), c.value) << c.name;
        EXPECT_EQ(qmx::math::GetRandomSeed() != seed, c.draws) << c.name;
        testsupport::ScriptNextRandomValue(c.step);
        EXPECT_EQ(es::DrawScriptRandom(c.low, c.high), c.value) << c.name;
    }
}

}  // namespace
