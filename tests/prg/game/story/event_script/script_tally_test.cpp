// The tally of the rows the event scripts run and the conditions they test,
// through the control's own dispatch and condition walk.
#include <gtest/gtest.h>

#include "game/story/event_script/script_tally.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using Asm = testsupport::EventScriptAssembler;

constexpr int32_t kLoopVariable = 200;
constexpr int32_t kAlways = 0;
constexpr int32_t kEventActive = 2;
constexpr int32_t kCompareVariable = 7;
constexpr int32_t kLess = 4;
// A condition number past the table's last.
constexpr int32_t kNoCondition = 121;
// An opcode past the table's last: the thread ends on it.
constexpr uint16_t kNoOpcode = 370;

// Each opcode dispatched counts once however often it runs; the condition
// opcodes a list walks are not dispatched, and a test the walk skips (after
// a true result, an "or" ends the list) is not tested.
TEST(ScriptTallyTest, CountsEachRowRunAndEachConditionTestedOnce)
{
    testsupport::EventCodeTable codes;
    testsupport::EventScriptControlRig rig(&codes);
    es::ResetScriptTally();
    Asm code;
    code.Op(Asm::kSetVar, {kLoopVariable, 0});
    code.Op(Asm::kWhile);
    code.Test(kCompareVariable, {kLess, kLoopVariable, 3});
    code.Op(Asm::kIncVar, {kLoopVariable});
    code.Op(Asm::kEndWhile);
    code.Op(Asm::kIf);
    code.Test(kAlways).Or();
    code.Test(kEventActive, {1});
    code.Op(Asm::kEndIf);
    code.Op(Asm::kEnd);
    testsupport::EventScriptControlRig::Start(codes, 1, code.Bytes());

    const es::ScriptTally tally = es::GetScriptTally();
    EXPECT_EQ(tally.opcodes, 7);  // 44, 11, 45, 12, 7, 10, 1
    EXPECT_EQ(tally.conditions, 2);  // 7 and 0
}

// A row of no handler ends the thread and a condition of none tests false,
// neither counted.
TEST(ScriptTallyTest, LeavesOutRowsAndConditionsOutsideTheTable)
{
    testsupport::EventCodeTable codes;
    testsupport::EventScriptControlRig rig(&codes);
    es::ResetScriptTally();
    Asm code;
    code.Op(Asm::kIf);
    code.Test(kNoCondition);
    code.Op(Asm::kEndIf);
    code.Op(kNoOpcode);
    code.Op(Asm::kEnd);
    testsupport::EventScriptControlRig::Start(codes, 1, code.Bytes());

    const es::ScriptTally tally = es::GetScriptTally();
    EXPECT_EQ(tally.opcodes, 1);  // the 7, whose false branch skips past the 10; the thread ends on the 370
    EXPECT_EQ(tally.conditions, 0);
}

}  // namespace
