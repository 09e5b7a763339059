// The rows that do nothing, the bare yield and the random wait.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "game/story/event_script/core_opcodes/core_opcodes.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/script_thread.h"
#include "qmx/math/random.h"
#include "support/game/event_script_rig.h"
#include "support/random_script.h"

namespace {

namespace es = Game::Story::EventScript;

// A thread state worth comparing before and after a row.
struct ThreadSnapshot {
    const uint8_t* pc;
    uint32_t flags;
    uint8_t localFlags;
    double clock;
    double waitUntil;
    bool active;
    bool paused;
    bool started;
    size_t zones;
    bool operator==(const ThreadSnapshot&) const = default;
};

ThreadSnapshot Snapshot(es::ScriptThread& thread)
{
    return {thread.GetProgramCounter(), thread.GetFlags(),  thread.GetLocalFlags(),
            thread.GetClock(),          thread.GetWaitUntil(), thread.IsActive(),
            thread.IsPaused(),          thread.IsStarted(),  thread.ZoneList().size()};
}

TEST(IdleOpcodesTest, RowsWithoutEffectGoOn)
{
    for (uint16_t opcode : {5, 6, 24, 25, 26, 275, 278, 279, 280, 281, 277}) {
        testsupport::SingleInstruction instruction(opcode, {3, 4});
        es::ScriptThread& thread = instruction.Thread();
        thread.SetClock(8.0);
        thread.SetLocalFlag(2, true);
        const ThreadSnapshot before = Snapshot(thread);
        const uint32_t seed = qmx::math::GetRandomSeed();
        const uint32_t expected = opcode == es::kOpYield ? es::kResultAdvance | es::kResultYield : es::kResultAdvance;
        EXPECT_EQ(instruction.Run(), expected) << opcode;
        EXPECT_TRUE(Snapshot(thread) == before) << opcode;
        EXPECT_EQ(qmx::math::GetRandomSeed(), seed) << opcode;
    }
}

// wait-until = clock + the random integer, result 3; equal or crossed
// bounds wait exactly low ticks without a draw.
TEST(IdleOpcodesTest, RandomWaitCountsFromTheClock)
{
    struct Case {
        const char* name;
        int32_t low;
        int32_t high;
        uint16_t step;
        double waitUntil;
    };
    const Case cases[] = {
        {"draw 1.0", 5, 8, testsupport::kRandomOne, 18.0},
        {"draw 0", 5, 8, testsupport::kRandomZero, 15.0},
        {"low = high", 4, 4, testsupport::kRandomOne, 14.0},
        {"low > high", 6, 2, testsupport::kRandomOne, 16.0},
        {"widest, draw 1.0", INT32_MIN, INT32_MAX, testsupport::kRandomOne, 10.0 + INT32_MAX},
    };
    for (const Case& c : cases) {
        testsupport::SingleInstruction instruction(es::kOpWaitRandom, {c.low, c.high});
        instruction.Thread().SetClock(10.0);
        testsupport::ScriptNextRandomValue(c.step);
        EXPECT_EQ(instruction.Run(), es::kResultAdvance | es::kResultYield) << c.name;
        EXPECT_EQ(instruction.Thread().GetWaitUntil(), c.waitUntil) << c.name;
    }
}

}  // namespace
