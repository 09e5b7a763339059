#include <gtest/gtest.h>

#include "qmgl/script/script_usage.h"
#include "support/script/mudd_writer.h"
#include "support/script/script_rig.h"

namespace {

using namespace testsupport;

// Each instruction the run loop fetches is marked once, inline ones and
// table ones alike, also those run through the table near the code's end;
// an instruction after the one that stops the run is not.
TEST(ScriptUsage, TheRunMarksEachFetchedOpcodeOnce)
{
    qmgl::ResetScriptOpcodesRun();
    MuddWriter writer;
    writer.BeginFunction("main");
    // PUSH1 and ADD inline, NEG and ITOF through the table, YIELD last: the
    // code's end is near, so YIELD too goes through the table.
    writer.Op(kOpPush1).Op(kOpPush1).Op(kOpAdd).Op(kOpNeg).Op(kOpPush1).Op(kOpAdd).Op(kOpItof).Op(kOpYield);
    ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.Run("main"));
    EXPECT_EQ(qmgl::GetScriptOpcodesRun(), 5u);
    for (const uint32_t opcode : {kOpPush1, kOpAdd, kOpNeg, kOpItof, kOpYield})
        EXPECT_TRUE(qmgl::HasScriptOpcodeRun(opcode)) << opcode;
    EXPECT_FALSE(qmgl::HasScriptOpcodeRun(kOpSub));
    EXPECT_FALSE(qmgl::HasScriptOpcodeRun(0)) << "no opcode 0";

    // A failing instruction is marked; the one after it never runs.
    MuddWriter failing;
    failing.BeginFunction("main");
    failing.Op(kOpPush1).Op(kOpCeil).Op(kOpFloor).Op(kOpYield);
    ScriptRig stopped(failing);
    ASSERT_TRUE(stopped.built);
    EXPECT_FALSE(stopped.Run("main"));
    EXPECT_TRUE(qmgl::HasScriptOpcodeRun(kOpCeil));
    EXPECT_FALSE(qmgl::HasScriptOpcodeRun(kOpFloor));
    EXPECT_EQ(qmgl::GetScriptOpcodesRun(), 6u);

    qmgl::ResetScriptOpcodesRun();
    EXPECT_EQ(qmgl::GetScriptOpcodesRun(), 0u);
}

}  // namespace
