#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"
#include "support/script/mudd_writer.h"
#include "support/script/script_rig.h"

namespace {

using namespace testsupport;

uint32_t ScriptInterpreterBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Cells of the program every opcode case runs in; `main` is cell 0.
enum : uint16_t {
    kX = 1,            // integer 5
    kF = 2,            // float 1.5
    kB = 3,            // boolean with byte 2
    kS = 4,            // string 0 ("hello")
    kArray = 5,        // three integers 10, 20, 30 in cells 6-8
    kStruct = 9,       // size 5: integer 1, array of 7 and 8, float 2.5
    kSlot8 = 15,       // reference slot
    kSelfRef = 16,     // type 15 naming itself
    kRefToX = 17,      // type 15 naming x
    kEmptyArray = 18,  // no elements
    kNoop = 19,        // built-in native 2
    kY = 20,           // integer 0
};

void AddCells(MuddWriter& w)
{
    w.String("hello");
    w.Cell(MuddCell{5, 1});                    // 1
    w.Cell(MuddCell{ScriptInterpreterBits(1.5f), 3});           // 2
    w.Cell(MuddCell{2, 2});                    // 3
    w.Cell(MuddCell{0, 4});                    // 4
    w.Cell(MuddCell{3, 7});                    // 5
    w.Cell(MuddCell{10, 1});                   // 6
    w.Cell(MuddCell{20, 1});                   // 7
    w.Cell(MuddCell{30, 1});                   // 8
    w.Cell(MuddCell{5, 9});                    // 9
    w.Cell(MuddCell{1, 1});                    // 10
    w.Cell(MuddCell{2, 7});                    // 11
    w.Cell(MuddCell{7, 1});                    // 12
    w.Cell(MuddCell{8, 1});                    // 13
    w.Cell(MuddCell{ScriptInterpreterBits(2.5f), 3});           // 14
    w.Cell(MuddCell{0, 8});                    // 15
    w.Cell(MuddCell{16u << 16, 15});           // 16
    w.Cell(MuddCell{1u << 16, 15});            // 17
    w.Cell(MuddCell{0, 7});                    // 18
    w.Cell(MuddCell{2u << 16, 6});             // 19
    w.Cell(MuddCell{0, 1});                    // 20
}

struct OpCase {
    const char* name;
    std::function<void(MuddWriter&)> code;
    bool runs;             // the run's answer (the case ends with YIELD)
    const char* values;    // the value stack after the run
};

const float kNan = std::numeric_limits<float>::quiet_NaN();

TEST(ScriptInterpreter, EachInstructionFollowsItsTypeRulesAndLimits)
{
    const OpCase cases[] = {
        // Arithmetic and its limits.
        {"add ints", [](MuddWriter& w) { w.Op32(kOpPushInt, 2).Op32(kOpPushInt, 3).Op(kOpAdd); }, true, "i5"},
        {"add wraps", [](MuddWriter& w) { w.Op32(kOpPushInt, 0x7FFFFFFF).Op(kOpPush1).Op(kOpAdd); }, true, "i-2147483648"},
        {"add int and float fails", [](MuddWriter& w) { w.Op(kOpPush1).PushFloat(1.0f).Op(kOpAdd); }, false, "i1 f1"},
        {"itof then add", [](MuddWriter& w) { w.Op(kOpPush1).Op(kOpItof).PushFloat(0.5f).Op(kOpAdd); }, true, "f1.5"},
        {"add bools fails", [](MuddWriter& w) { w.Op(kOpPushTrue).Op(kOpPushTrue).Op(kOpAdd); }, false, "b1 b1"},
        {"add on one cell fails", [](MuddWriter& w) { w.Op(kOpPush1).Op(kOpAdd); }, false, "i1"},
        {"div truncates", [](MuddWriter& w) { w.Op32(kOpPushInt, 7).Op32(kOpPushInt, static_cast<uint32_t>(-2)).Op(kOpDiv); }, true, "i-3"},
        {"mod keeps the left sign", [](MuddWriter& w) { w.Op32(kOpPushInt, static_cast<uint32_t>(-7)).Op32(kOpPushInt, 2).Op(kOpMod); }, true, "i-1"},
        {"div by 0 fails", [](MuddWriter& w) { w.Op(kOpPush1).Op(kOpPush0).Op(kOpDiv); }, false, "i1 i0"},
        {"mod by 0 fails", [](MuddWriter& w) { w.Op(kOpPush1).Op(kOpPush0).Op(kOpMod); }, false, "i1 i0"},
        {"min div -1 wraps", [](MuddWriter& w) { w.Op32(kOpPushInt, 0x80000000u).Op32(kOpPushInt, 0xFFFFFFFFu).Op(kOpDiv); }, true, "i-2147483648"},
        {"min mod -1 is 0", [](MuddWriter& w) { w.Op32(kOpPushInt, 0x80000000u).Op32(kOpPushInt, 0xFFFFFFFFu).Op(kOpMod); }, true, "i0"},
        {"mod of float fails", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(1.0f).Op(kOpMod); }, false, "f1 f1"},
        {"float div by 5e-8 fails", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(0.00000005f).Op(kOpDiv); }, false, "f1 f5e-08"},
        {"float div by 2e-7", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(0.0000002f).Op(kOpDiv); }, true, "f5e+06"},
        {"float div by the float nearest 1e-7", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(1e-7f).Op(kOpDiv); }, true, "f1e+07"},
        {"float div by nan", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(kNan).Op(kOpDiv); }, true, "fnan"},
        {"bit ops", [](MuddWriter& w) { w.Op32(kOpPushInt, 12).Op32(kOpPushInt, 10).Op(kOpBitXor).Op32(kOpPushInt, 3).Op(kOpBitOr).Op32(kOpPushInt, 5).Op(kOpBitAnd); }, true, "i5"},
        {"bit op on a float fails", [](MuddWriter& w) { w.Op(kOpPush1).PushFloat(1.0f).Op(kOpBitAnd); }, false, "i1 f1"},
        // Comparisons.
        {"nan eq nan", [](MuddWriter& w) { w.PushFloat(kNan).PushFloat(kNan).Op(kOpEq); }, true, "b0"},
        {"nan ne nan", [](MuddWriter& w) { w.PushFloat(kNan).PushFloat(kNan).Op(kOpNe); }, true, "b1"},
        {"nan gt", [](MuddWriter& w) { w.PushFloat(kNan).PushFloat(1.0f).Op(kOpGt); }, true, "b0"},
        {"nan ge", [](MuddWriter& w) { w.PushFloat(kNan).PushFloat(1.0f).Op(kOpGe); }, true, "b0"},
        {"lt nan", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(kNan).Op(kOpLt); }, true, "b0"},
        {"le nan", [](MuddWriter& w) { w.PushFloat(1.0f).PushFloat(kNan).Op(kOpLe); }, true, "b0"},
        {"signed lt", [](MuddWriter& w) { w.Op32(kOpPushInt, 0xFFFFFFFFu).Op(kOpPush0).Op(kOpLt); }, true, "b1"},
        {"bools compare stored bytes", [](MuddWriter& w) { w.Op(kOpPushTrue).Op(kOpLoad, kB).Op(kOpEq); }, true, "b0"},
        {"gt on bools fails", [](MuddWriter& w) { w.Op(kOpPushTrue).Op(kOpPushFalse).Op(kOpGt); }, false, "b1 b0"},
        {"eq of int and float fails", [](MuddWriter& w) { w.Op(kOpPush1).PushFloat(1.0f).Op(kOpEq); }, false, "i1 f1"},
        // Rounding and negation.
        {"round 2.5", [](MuddWriter& w) { w.PushFloat(2.5f).Op(kOpRound); }, true, "i3"},
        {"round -2.5", [](MuddWriter& w) { w.PushFloat(-2.5f).Op(kOpRound); }, true, "i-2"},
        {"ceil -0.5", [](MuddWriter& w) { w.PushFloat(-0.5f).Op(kOpCeil); }, true, "i0"},
        {"floor nan", [](MuddWriter& w) { w.PushFloat(kNan).Op(kOpFloor); }, true, "i-2147483648"},
        {"ceil nan", [](MuddWriter& w) { w.PushFloat(kNan).Op(kOpCeil); }, true, "i-2147483648"},
        {"round nan", [](MuddWriter& w) { w.PushFloat(kNan).Op(kOpRound); }, true, "i-2147483648"},
        {"floor 3e9 is out of range", [](MuddWriter& w) { w.PushFloat(3e9f).Op(kOpFloor); }, true, "i-2147483648"},
        {"floor -2^31 fits", [](MuddWriter& w) { w.PushFloat(-2147483648.0f).Op(kOpFloor); }, true, "i-2147483648"},
        {"ceil of an int fails", [](MuddWriter& w) { w.Op(kOpPush1).Op(kOpCeil); }, false, "i1"},
        {"neg min int", [](MuddWriter& w) { w.Op32(kOpPushInt, 0x80000000u).Op(kOpNeg); }, true, "i-2147483648"},
        {"neg 0.0", [](MuddWriter& w) { w.PushFloat(0.0f).Op(kOpNeg); }, true, "f-0"},
        {"neg of empty stack fails", [](MuddWriter& w) { w.Op(kOpNeg); }, false, ""},
        {"not", [](MuddWriter& w) { w.Op(kOpLoad, kB).Op(kOpNot); }, true, "b0"},
        // Jumps.
        {"andjump false jumps, leaves one false",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Op(kOpPushFalse).Jump(kOpAndJump, l).Op(kOpPush1).Bind(l); }, true, "b0"},
        {"andjump true falls through",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Op(kOpPushTrue).Jump(kOpAndJump, l).Op(kOpPush1).Bind(l); }, true, "i1"},
        {"orjump true jumps, leaves one true",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Op(kOpPushTrue).Jump(kOpOrJump, l).Op(kOpPush1).Bind(l); }, true, "b1"},
        {"andjump on an int fails",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Op(kOpPush0).Jump(kOpAndJump, l).Bind(l); }, false, "i0"},
        {"jumpfalse", [](MuddWriter& w) { auto l = w.NewLabel(); w.Op(kOpPushFalse).Jump(kOpJumpFalse, l).Op(kOpPush1).Bind(l); }, true, ""},
        {"jump before the code fails", [](MuddWriter& w) { w.Op32(kOpJumpBack, 0x10000); }, false, ""},
        // Loops.
        {"looptest false without a loop still jumps",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Op(kOpPushFalse).Jump(kOpLoopTest, l).Op(kOpPush1).Bind(l); }, true, ""},
        {"break_unwind without a scope fails",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Jump(kOpLoop, l).Op(kOpBreakUnwind).Bind(l); }, false, ""},
        {"break_unwind leaves the loop's scopes",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Jump(kOpLoop, l).Enter({{9, 1}}).Op(kOpBreakUnwind).Op(kOpPush1).Bind(l).Scoped(kOpLoadScoped, 1, kX); }, true, "i5"},
        {"break without a loop fails", [](MuddWriter& w) { w.Op(kOpBreak); }, false, ""},
        {"loop and break",
         [](MuddWriter& w) { auto l = w.NewLabel(); w.Jump(kOpLoop, l).Op(kOpBreak).Op(kOpPush1).Bind(l).Op(kOpPush0); }, true, "i0"},
        // Pushes.
        {"pushints 0", [](MuddWriter& w) { w.Words(kOpPushInts, {}); }, true, ""},
        {"pushints", [](MuddWriter& w) { w.Words(kOpPushInts, {1, 2, 3}); }, true, "i1 i2 i3"},
        {"pushfloats", [](MuddWriter& w) { w.Words(kOpPushFloats, {ScriptInterpreterBits(0.5f), ScriptInterpreterBits(-1.0f)}); }, true, "f0.5 f-1"},
        {"pushints longer than the code fails", [](MuddWriter& w) { w.Op(kOpPushInts, 0x7FFF); }, false, ""},
        {"pushstring", [](MuddWriter& w) { w.Op(kOpPushString, 0); }, true, "s0:0"},
        // Loads and addresses.
        {"load a float variable gives tag 2", [](MuddWriter& w) { w.Op(kOpLoad, kF); }, true, "f1.5"},
        {"load a string", [](MuddWriter& w) { w.Op(kOpLoad, kS); }, true, "s0:0"},
        {"load an array gives its address", [](MuddWriter& w) { w.Op(kOpLoad, kArray); }, true, "a0:5"},
        {"load a reference slot fails", [](MuddWriter& w) { w.Op(kOpLoad, kSlot8); }, false, ""},
        {"load past the cells fails", [](MuddWriter& w) { w.Op(kOpLoad, 0x7000); }, false, ""},
        {"load_follow through type 15", [](MuddWriter& w) { w.Op(kOpLoadFollow, kRefToX); }, true, "i5"},
        {"pushaddr_follow through type 15", [](MuddWriter& w) { w.Op(kOpPushAddrFollow, kRefToX); }, true, "a0:1"},
        {"load_follow of a self-reference fails", [](MuddWriter& w) { w.Op(kOpLoadFollow, kSelfRef); }, false, ""},
        {"load a native", [](MuddWriter& w) { w.Op(kOpLoad, kNoop); }, true, "n0:2"},
        {"element address", [](MuddWriter& w) { w.Op(kOpPushAddr, kArray).Op(kOpPush0).Op(kOpPushAddrElement); }, true, "a0:6"},
        {"load element 2", [](MuddWriter& w) { w.Op(kOpPushAddr, kArray).Op32(kOpPushInt, 2).Op(kOpLoadElement); }, true, "i30"},
        {"element at the count fails", [](MuddWriter& w) { w.Op(kOpPushAddr, kArray).Op32(kOpPushInt, 3).Op(kOpLoadElement); }, false, ""},
        {"element with a float index fails", [](MuddWriter& w) { w.Op(kOpPushAddr, kArray).PushFloat(0.0f).Op(kOpLoadElement); }, false, "a0:5 f0"},
        {"member at offset 4", [](MuddWriter& w) { w.Op(kOpPushAddr, kStruct).Op(kOpLoadMember, 4); }, true, "f2.5"},
        {"member at offset 1 is the array", [](MuddWriter& w) { w.Op(kOpPushAddr, kStruct).Op(kOpLoadMember, 1); }, true, "a0:11"},
        {"member at the size fails", [](MuddWriter& w) { w.Op(kOpPushAddr, kStruct).Op(kOpPushAddrMember, 5); }, false, ""},
        {"spread", [](MuddWriter& w) { w.Op(kOpPushAddr, kArray).Op(kOpSpread); }, true, "a0:6 a0:7 a0:8"},
        {"spread an empty array", [](MuddWriter& w) { w.Op(kOpPushAddr, kEmptyArray).Op(kOpSpread); }, true, ""},
        {"spread an integer fails", [](MuddWriter& w) { w.Op(kOpPushAddr, kX).Op(kOpSpread); }, false, ""},
        // Scopes and slots.
        {"scoped load", [](MuddWriter& w) { w.Enter({{42, 1}}).Scoped(kOpLoadScoped, 1, 0); }, true, "i42"},
        {"scoped address past the scope fails", [](MuddWriter& w) { w.Enter({{42, 1}}).Scoped(kOpLoadScoped, 1, 1); }, false, ""},
        {"scoped depth 0 fails", [](MuddWriter& w) { w.Scoped(kOpPushAddrScoped, 0, 0); }, false, ""},
        {"scoped depth past the scopes fails", [](MuddWriter& w) { w.Scoped(kOpPushAddrScoped, 3, 0); }, false, ""},
        {"leave then load the static scope", [](MuddWriter& w) { w.Enter({{42, 1}}).Op(kOpLeave).Scoped(kOpLoadScoped, 1, kX); }, true, "i5"},
        {"leave the static scope, then no scope", [](MuddWriter& w) { w.Op(kOpLeave).Op(kOpLeave); }, false, ""},
        {"enter past the segment fails", [](MuddWriter& w) { w.Op(kOpEnter, 0x4000); }, false, ""},
        {"slots", [](MuddWriter& w) { w.Op(kOpReserveSlots, 2).OpPair(kOpLoadSlot, kX, 1).Op(kOpPushSlot, 1).Op(kOpPushSlot, 0); }, true, "i5 i5 t0:0"},
        {"slot past the frame fails", [](MuddWriter& w) { w.Op(kOpReserveSlots, 1).Op(kOpPushSlot, 1); }, false, ""},
        {"scoped load into a slot", [](MuddWriter& w) { w.Op(kOpReserveSlots, 1).LoadScopedSlot(1, kF, 0).Op(kOpPushSlot, 0); }, true, "f1.5 f1.5"},
        // Natives.
        {"callnative of the no-op", [](MuddWriter& w) { w.Op(kOpMark).Op(kOpPush1).Op(kOpCallNative, kNoop); }, true, ""},
        {"callnative of an integer fails", [](MuddWriter& w) { w.Op(kOpMark).Op(kOpCallNative, kX); }, false, ""},
        {"callslot of an empty slot fails", [](MuddWriter& w) { w.Op(kOpReserveSlots, 1).Op(kOpCallSlot, 0); }, false, ""},
        {"callnative_slot then callslot",
         [](MuddWriter& w) { w.Op(kOpReserveSlots, 1).Op(kOpMark).OpPair(kOpCallNativeSlot, kNoop, 0).Op(kOpMark).Op(kOpCallSlot, 0).Op(kOpPushSlot, 0); }, true, "n0:2"},
        {"call follows to the native", [](MuddWriter& w) { w.Op(kOpMark).Op(kOpPush1).Op(kOpCall, kNoop); }, true, ""},
        {"call of an integer fails", [](MuddWriter& w) { w.Op(kOpMark).Op(kOpCall, kX); }, false, ""},
    };
    for (const OpCase& c : cases) {
        MuddWriter writer;
        writer.BeginFunction("main");
        AddCells(writer);
        c.code(writer);
        writer.Op(kOpYield);
        ScriptRig rig(writer);
        ASSERT_TRUE(rig.built) << c.name;
        EXPECT_EQ(rig.Run("main"), c.runs) << c.name;
        EXPECT_EQ(rig.context->IsStopped(), !c.runs) << c.name;
        EXPECT_EQ(DescribeValues(rig.Body()), c.values) << c.name;
    }
}

TEST(ScriptInterpreter, UnassignedOpcodesStopTheContext)
{
    for (uint16_t opcode : {0, 20, 23, 24, 26, 30, 32, 33, 66, 69, 70, 71, 72, 75, 79, 83, 0xFFFF}) {
        MuddWriter writer;
        writer.BeginFunction("main");
        writer.Op(opcode).Op(kOpYield);
        ScriptRig rig(writer);
        ASSERT_TRUE(rig.built);
        EXPECT_FALSE(rig.Run("main")) << opcode;
        EXPECT_TRUE(rig.context->IsStopped()) << opcode;
    }
}

TEST(ScriptInterpreter, CodeEndsBoundJumpsOperandsAndRuns)
{
    struct Case {
        const char* name;
        std::function<void(MuddWriter&)> code;  // the last code of the program
        bool finished;                          // the program counter at the end of the code
        const char* values;                     // the value stack after the run
    };
    const Case cases[] = {
        // The jump itself succeeds; the next step finds no instruction.
        {"jump to the end", [](MuddWriter& w) { auto l = w.NewLabel(); w.Jump(kOpJump, l).Op(kOpPush1).Bind(l); }, true, ""},
        {"jump one byte past the end", [](MuddWriter& w) { w.Op32(kOpJump, 3).Op(kOpPush1); }, false, ""},
        {"falling off the end", [](MuddWriter& w) { w.Op(kOpPush1); }, true, "i1"},
        {"an operand cut by the end", [](MuddWriter& w) { w.Code(kOpPushInt).Code(1); }, false, ""},
        // Instructions in the last bytes run as anywhere else.
        {"operands that end the code",
         [](MuddWriter& w) { w.Op32(kOpPushInt, 6).Op32(kOpPushInt, 7).Op(kOpPush1).Op(kOpAdd); }, true, "i6 i8"},
        {"a jump back in the last bytes",
         [](MuddWriter& w) {
             auto top = w.NewLabel();
             auto out = w.NewLabel();
             w.Op(kOpPushTrue).Bind(top).Jump(kOpJumpFalse, out).Op(kOpPushFalse).Jump(kOpJumpBack, top).Bind(out);
         }, true, ""},
    };
    for (const Case& c : cases) {
        MuddWriter writer;
        writer.BeginFunction("main");
        c.code(writer);
        ScriptRig rig(writer);
        ASSERT_TRUE(rig.built) << c.name;
        EXPECT_FALSE(rig.Run("main")) << c.name;
        EXPECT_TRUE(rig.context->IsStopped()) << c.name;
        EXPECT_EQ(rig.context->IsFinished(), c.finished) << c.name;
        EXPECT_EQ(DescribeValues(rig.Body()), c.values) << c.name;
        // A stopped context runs nothing, finished or not.
        EXPECT_FALSE(rig.context->Resume()) << c.name;
    }
}

TEST(ScriptInterpreter, AssignStoresPairsUpToTheShorterSideAndCutsToTheMark)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> values;
        int32_t x;  // after the store
        int32_t y;
    };
    const Case cases[] = {
        {"more values than addresses", {1, 2, 3}, 1, 2},
        {"as many", {1, 2}, 1, 2},
        {"fewer values", {7}, 7, 0},
        {"no value", {}, 5, 0},
    };
    for (const Case& c : cases) {
        MuddWriter writer;
        writer.BeginFunction("main");
        AddCells(writer);
        writer.Op(kOpPush1).Op(kOpMark).Words(kOpPushInts, c.values).Op(kOpPushAddr, kX).Op(kOpPushAddr, kY);
        writer.Op(kOpAssign, 2).Op(kOpYield);
        ScriptRig rig(writer);
        ASSERT_TRUE(rig.built) << c.name;
        ASSERT_TRUE(rig.Run("main")) << c.name;
        EXPECT_EQ(static_cast<int32_t>(rig.Cell(kX).value), c.x) << c.name;
        EXPECT_EQ(static_cast<int32_t>(rig.Cell(kY).value), c.y) << c.name;
        EXPECT_EQ(DescribeValues(rig.Body()), "i1") << c.name;
        EXPECT_EQ(DescribeMarks(rig.Body()), "0 0 0") << c.name;
    }
    // A value of the wrong type stops the assignment.
    MuddWriter writer;
    writer.BeginFunction("main");
    AddCells(writer);
    writer.Op(kOpMark).PushFloat(1.0f).Op(kOpPushAddr, kX).Op(kOpAssign1).Op(kOpYield);
    ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    EXPECT_FALSE(rig.Run("main"));
    EXPECT_EQ(rig.Cell(kX).value, 5u);
}

// fact(n): n <= 1 ? 1 : n * fact(n - 1), its argument in a scope of its own.
MuddWriter Factorial()
{
    MuddWriter writer;
    const uint16_t fact = writer.BeginFunction("fact");
    const MuddLabel recurse = writer.NewLabel();
    writer.Enter({{0, 1}}).Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    writer.Scoped(kOpLoadScoped, 1, 0).Op(kOpPush1).Op(kOpLe).Jump(kOpJumpFalse, recurse);
    writer.Op(kOpPush1).Op(kOpReturnUnwind);
    writer.Bind(recurse).Scoped(kOpLoadScoped, 1, 0).Op(kOpMark);
    writer.Scoped(kOpLoadScoped, 1, 0).Op(kOpPush1).Op(kOpSub).Op(kOpCallScript, fact);
    writer.Op(kOpMul).Op(kOpReturnUnwind);
    return writer;
}

TEST(ScriptInterpreter, RecursiveFactorialReturnsThroughTheHostCall)
{
    ScriptRig rig(Factorial());
    ASSERT_TRUE(rig.built);
    qmgl::CScriptSymbol fact;
    ASSERT_TRUE(rig.program->FindFunction(&fact, "fact"));
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(rig.context->PushInt(10));
        ASSERT_TRUE(rig.context->Call(fact, 1));
        EXPECT_TRUE(rig.context->IsFinished());
        ASSERT_EQ(rig.context->GetResultCount(), 1);
        qmgl::CScriptValue result;
        ASSERT_TRUE(rig.context->GetResults(&result));
        int32_t value = 0;
        ASSERT_TRUE(result.GetInt(&value));
        EXPECT_EQ(value, 3628800);
        // Every frame, mark and scope of the call is gone again.
        EXPECT_EQ(DescribeValues(rig.Body()), "");
        EXPECT_EQ(DescribeMarks(rig.Body()), "");
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptFrameStack), 1u);
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptScopeStack), 1u);
        // A finished context runs nothing more.
        EXPECT_TRUE(rig.context->Resume());
    }
    // By name too; a call with a stray value below the arguments is refused.
    ASSERT_TRUE(rig.context->PushInt(5));
    ASSERT_TRUE(rig.context->Call("fact", 1));
    ASSERT_TRUE(rig.context->DropResults());
    ASSERT_TRUE(rig.context->PushInt(0));
    ASSERT_TRUE(rig.context->PushInt(5));
    EXPECT_FALSE(rig.context->Call(fact, 1));
}

TEST(ScriptInterpreter, ScriptCallsStopAtAFixedContextsStackLimits)
{
    ScriptRig rig(Factorial());
    ASSERT_TRUE(rig.built);
    qmgl::CScriptSymbol fact;
    ASSERT_TRUE(rig.program->FindFunction(&fact, "fact"));
    // Four call records: the host's and three nested calls.
    qmgl::S_SCRIPT_CONTEXT_PARAMETERS parameters(rig.machine);
    parameters.allocator = &rig.allocator;
    parameters.valueCapacity = 16;
    parameters.scopeCapacity = 8;
    parameters.markCapacity = 16;
    parameters.callCapacity = 4;
    parameters.loopCapacity = 1;
    parameters.slotCapacity = 1;
    qmgl::CScriptContext* fixed = qmgl::CScriptContext::Create(parameters);
    ASSERT_NE(fixed, nullptr);
    // With a step budget and without one (the run loop then counts no steps).
    for (uint64_t budget : {kTestStepBudget, uint64_t{0}}) {
        ASSERT_TRUE(qmgl::CScriptContext::Bind(fixed, rig.program, &rig.segment)) << budget;
        fixed->GetBody()->SetStepBudget(budget);
        // Twice each way: the second run meets the stacks as the first left them.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(fixed->PushInt(4)) << budget << " " << round;
            ASSERT_TRUE(fixed->Call(fact, 1)) << budget << " " << round;
            qmgl::CScriptValue result;
            int32_t value = 0;
            ASSERT_TRUE(fixed->GetResults(&result)) << budget << " " << round;
            ASSERT_TRUE(result.GetInt(&value)) << budget << " " << round;
            EXPECT_EQ(value, 24) << budget << " " << round;
        }
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(qmgl::CScriptContext::Bind(fixed, rig.program, &rig.segment)) << budget << " " << round;
            fixed->GetBody()->SetStepBudget(budget);
            ASSERT_TRUE(fixed->PushInt(5)) << budget << " " << round;
            EXPECT_FALSE(fixed->Call(fact, 1)) << budget << " " << round;
            EXPECT_TRUE(fixed->IsStopped()) << budget << " " << round;
            EXPECT_EQ(fixed->GetBody()->GetDepth(qmgl::kScriptCallStack), 4u) << budget << " " << round;
        }
    }
    qmgl::CScriptContext::Destroy(fixed);
}

// sum(n): n + sum(n - 1) down to 0, which `base` handles (pushing 0, or
// failing), the argument in a scope of its own.
MuddWriter ScriptInterpreterSum(const std::function<void(MuddWriter&)>& base)
{
    MuddWriter writer;
    const uint16_t sum = writer.BeginFunction("sum");
    const MuddLabel recurse = writer.NewLabel();
    writer.Enter({{0, 1}}).Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1);
    writer.Scoped(kOpLoadScoped, 1, 0).Op(kOpPush0).Op(kOpEq).Jump(kOpJumpFalse, recurse);
    base(writer);
    writer.Op(kOpReturnUnwind);
    writer.Bind(recurse).Scoped(kOpLoadScoped, 1, 0).Op(kOpMark);
    writer.Scoped(kOpLoadScoped, 1, 0).Op(kOpPush1).Op(kOpSub).Op(kOpCallScript, sum);
    writer.Op(kOpAdd).Op(kOpReturnUnwind);
    return writer;
}

// Calls sum(n) from the host; true when it returned `expected`.
bool ScriptInterpreterCallSum(ScriptRig& rig, int32_t n, int32_t expected)
{
    qmgl::CScriptSymbol sum;
    qmgl::CScriptValue result;
    int32_t value = 0;
    return rig.program->FindFunction(&sum, "sum") && rig.context->PushInt(n) && rig.context->Call(sum, 1) &&
           rig.context->GetResultCount() == 1 && rig.context->GetResults(&result) && result.GetInt(&value) &&
           value == expected;
}

TEST(ScriptInterpreter, DeepCallChainsGrowEveryStackMidCallAndReturnTheirValues)
{
    constexpr int32_t kDepth = 3000;
    // One scope cell per level; the context's stacks start empty and grow
    // while the calls are under way.
    ScriptRig rig(ScriptInterpreterSum([](MuddWriter& w) { w.Op(kOpPush0); }), kDepth + 16);
    ASSERT_TRUE(rig.built);
    for (uint64_t budget : {kTestStepBudget, uint64_t{0}}) {
        rig.Body().SetStepBudget(budget);
        // The second round finds the stacks as large as the first left them.
        for (int round = 0; round < 2; ++round) {
            for (int32_t n : {0, 1, 10, kDepth}) {
                EXPECT_TRUE(ScriptInterpreterCallSum(rig, n, n * (n + 1) / 2)) << budget << " " << round << " " << n;
                EXPECT_TRUE(rig.context->IsFinished()) << budget << " " << round << " " << n;
                EXPECT_EQ(DescribeValues(rig.Body()), "") << budget << " " << round << " " << n;
                EXPECT_EQ(DescribeMarks(rig.Body()), "") << budget << " " << round << " " << n;
                EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 0u) << budget << " " << round << " " << n;
                EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptFrameStack), 1u) << budget << " " << round << " " << n;
                EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptScopeStack), 1u) << budget << " " << round << " " << n;
            }
        }
    }
}

TEST(ScriptInterpreter, AFailureDeepInACallChainStopsWithTheChainInPlace)
{
    // The base adds a float to an integer.
    MuddWriter failing = ScriptInterpreterSum([](MuddWriter& w) { w.Op(kOpPush1).PushFloat(1.0f).Op(kOpAdd); });
    failing.BeginFunction("seven");
    failing.Op32(kOpPushInt, 7).Op(kOpReturn);
    for (uint64_t budget : {kTestStepBudget, uint64_t{0}}) {
        ScriptRig rig(failing);
        ASSERT_TRUE(rig.built) << budget;
        rig.Body().SetStepBudget(budget);
        EXPECT_FALSE(ScriptInterpreterCallSum(rig, 5, 15)) << budget;
        EXPECT_TRUE(rig.context->IsStopped()) << budget;
        // The host's call record and five nested ones; each level's own
        // operand under the failed addition's two.
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 6u) << budget;
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptFrameStack), 7u) << budget;
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptScopeStack), 7u) << budget;
        EXPECT_EQ(DescribeValues(rig.Body()), "i5 i4 i3 i2 i1 i1 f1") << budget;
        // The program counter stays after the failed instruction.
        const qmgl::CScriptCodeView& code = rig.Body().GetState()->code;
        uint16_t opcode = 0;
        std::memcpy(&opcode, code.data + code.current - 2, sizeof(opcode));
        EXPECT_EQ(opcode, kOpAdd) << budget;
        EXPECT_FALSE(rig.context->Resume()) << budget;
        // Bound anew, the context runs calls again.
        ASSERT_TRUE(qmgl::CScriptContext::Bind(rig.context, rig.program, &rig.segment)) << budget;
        rig.Body().SetStepBudget(budget);
        EXPECT_FALSE(rig.context->IsStopped()) << budget;
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 0u) << budget;
        qmgl::CScriptSymbol seven;
        ASSERT_TRUE(rig.program->FindFunction(&seven, "seven")) << budget;
        ASSERT_TRUE(rig.context->Call(seven, 0)) << budget;
        EXPECT_TRUE(rig.context->IsFinished()) << budget;
        EXPECT_EQ(DescribeValues(rig.Body()), "i7") << budget;
    }
}

TEST(ScriptInterpreter, AYieldInANestedCallResumesInThatCall)
{
    MuddWriter writer;
    const uint16_t helper = writer.BeginFunction("helper");
    writer.Op(kOpYield).Op32(kOpPushInt, 41).Op(kOpYield).Op(kOpReturn);
    writer.BeginFunction("main");
    writer.Op(kOpMark).Op(kOpCallScript, helper).Op(kOpPush1).Op(kOpAdd).Op(kOpReturn);
    for (uint64_t budget : {kTestStepBudget, uint64_t{0}}) {
        ScriptRig rig(writer);
        ASSERT_TRUE(rig.built) << budget;
        rig.Body().SetStepBudget(budget);
        ASSERT_TRUE(rig.Run("main")) << budget;
        // In the helper: the host's call and main's.
        EXPECT_FALSE(rig.context->IsFinished()) << budget;
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 2u) << budget;
        EXPECT_EQ(DescribeValues(rig.Body()), "") << budget;
        ASSERT_TRUE(rig.context->Resume()) << budget;
        EXPECT_EQ(DescribeValues(rig.Body()), "i41") << budget;
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 2u) << budget;
        ASSERT_TRUE(rig.context->Resume()) << budget;
        EXPECT_TRUE(rig.context->IsFinished()) << budget;
        EXPECT_EQ(DescribeValues(rig.Body()), "i42") << budget;
        EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 0u) << budget;
    }
}

// Drops its argument and returns the integers 0 to 39.
uint16_t ScriptInterpreterPushForty(qmgl::CScriptContext* context)
{
    if (!context->DropArguments())
        return qmgl::kScriptNoNative;
    for (int32_t i = 0; i < 40; ++i) {
        if (!context->PushInt(i))
            return qmgl::kScriptNoNative;
    }
    return 40;
}

TEST(ScriptInterpreter, ANativeThatGrowsTheValueStackLeavesTheRunItsCells)
{
    MuddWriter writer;
    writer.BeginFunction("main");
    const uint16_t native = writer.Cell(MuddCell{0, qmgl::kScriptCellNativeFunction});
    writer.Symbol(writer.Name("forty"), native, 0);
    writer.Op(kOpPush1).Op(kOpMark).Op(kOpPush1).Op(kOpCallNative, native).Op(kOpPush1).Op(kOpAdd).Op(kOpYield);
    ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.context->RegisterNativeFunction("forty", &ScriptInterpreterPushForty));
    ASSERT_TRUE(rig.Run("main"));
    std::string expected = "i1";
    for (int32_t i = 0; i < 39; ++i)
        expected += " i" + std::to_string(i);
    EXPECT_EQ(DescribeValues(rig.Body()), expected + " i40");
    EXPECT_EQ(DescribeMarks(rig.Body()), "0 0 0");
}

TEST(ScriptInterpreter, AYieldResumesAtTheNextInstructionWithTheSameStacks)
{
    MuddWriter writer;
    writer.BeginFunction("main");
    writer.Op(kOpPush1).Op(kOpMark).Op(kOpYield).Op(kOpPush0).Op(kOpYield);
    ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.Run("main"));
    const uint32_t position = rig.Body().GetState()->code.current;
    EXPECT_EQ(DescribeValues(rig.Body()), "i1");
    EXPECT_EQ(DescribeMarks(rig.Body()), "0 0 0 1");
    uint32_t reason = 9;
    ASSERT_TRUE(rig.context->GetSuspendReason(&reason));
    EXPECT_EQ(reason, 0u);
    ASSERT_TRUE(rig.context->Resume());
    EXPECT_EQ(rig.Body().GetState()->code.current, position + 4);
    EXPECT_EQ(DescribeValues(rig.Body()), "i1 i0");
    EXPECT_EQ(DescribeMarks(rig.Body()), "0 0 0 1");
}

TEST(ScriptInterpreter, TheStepBudgetStopsALoopWithoutYield)
{
    MuddWriter writer;
    writer.BeginFunction("main");
    const MuddLabel again = writer.NewLabel();
    writer.Bind(again).Op(kOpPush0).Op(kOpNeg).Op(kOpNot).Jump(kOpJumpBack, again);
    ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    rig.Body().SetStepBudget(1000);
    EXPECT_FALSE(rig.Run("main"));
    EXPECT_TRUE(rig.context->IsStopped());
    // A yield within the budget resets the count for the next run.
    MuddWriter yielding;
    yielding.BeginFunction("main");
    const MuddLabel loop = yielding.NewLabel();
    yielding.Bind(loop).Op(kOpPush0).Op(kOpNeg).Op(kOpYield).Jump(kOpJumpBack, loop);
    ScriptRig other(yielding);
    ASSERT_TRUE(other.built);
    other.Body().SetStepBudget(4);
    ASSERT_TRUE(other.Run("main"));
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(other.context->Resume()) << i;
}

TEST(ScriptInterpreter, ReservedSlotsStartZeroedNotWithAnEarlierFramesCells)
{
    MuddWriter writer;
    const uint16_t helper = writer.BeginFunction("helper");
    AddCells(writer);
    writer.Op(kOpAssign1).Op(kOpReserveSlots, 1).OpPair(kOpLoadSlot, kX, 0).Op(kOpReturn);
    writer.BeginFunction("main");
    writer.Op(kOpMark).Op(kOpPushAddr, kY).Op(kOpCallScript, helper);
    writer.Op(kOpReserveSlots, 1).Op(kOpPushSlot, 0).Op(kOpYield);
    ScriptRig rig(writer);
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.Run("main"));
    // The helper's result stays above the main frame's values; the new slot is empty.
    EXPECT_EQ(DescribeValues(rig.Body()), "i5 t0:0");
}

// Writes the seeds of the program-running fuzz target: run this test by name
// with QM_SEED_DIR set to tests/corpus/script_run to regenerate them.
TEST(ScriptInterpreter, DISABLED_WriteFuzzSeeds)
{
    const char* folder = std::getenv("QM_SEED_DIR");
    ASSERT_NE(folder, nullptr);
    MuddWriter mix;
    mix.BeginFunction("main");
    AddCells(mix);
    const MuddLabel loop = mix.NewLabel();
    const MuddLabel done = mix.NewLabel();
    mix.Enter({{3, 1}}).Jump(kOpLoop, done).Bind(loop).Scoped(kOpLoadScoped, 1, 0).Op(kOpPush0).Op(kOpGt);
    mix.Jump(kOpLoopTest, done).Op(kOpMark).Scoped(kOpLoadScoped, 1, 0).Op(kOpPush1).Op(kOpSub);
    mix.Scoped(kOpPushAddrScoped, 1, 0).Op(kOpAssign1).Op(kOpPushAddr, kArray).Op(kOpSpread);
    mix.Op(kOpPushAddr, kStruct).Op(kOpLoadMember, 4).Op(kOpFloor).Op(kOpReserveSlots, 2).OpPair(kOpLoadSlot, kF, 1);
    mix.Op(kOpMark).Op(kOpPush1).Op(kOpCallNative, kNoop).Op(kOpLoadFollow, kRefToX).Op(kOpYield);
    mix.Jump(kOpJumpBack, loop).Bind(done).Op(kOpLeave).Op(kOpPushString, 0).Op(kOpReturn);

    MuddWriter natives;
    const uint16_t tick = natives.Name("tick");
    natives.Symbol(tick, natives.Cell(MuddCell{0, 6}), 0).ListEntry(3, tick);
    natives.BeginFunction("main");
    natives.Op(kOpAssign, 0).Op(kOpMark).Op(kOpPush1).PushFloat(0.5f).Op(kOpCallNative, 0).Op(kOpRound).Op(kOpReturn);

    const struct {
        const char* name;
        std::vector<uint8_t> image;
    } seeds[] = {
        {"factorial.mudd", Factorial().Build()},
        {"mix.mudd", mix.Build()},
        {"natives.mudd", natives.Build()},
    };
    for (const auto& seed : seeds) {
        std::FILE* file = std::fopen((std::string(folder) + "/" + seed.name).c_str(), "wb");
        ASSERT_NE(file, nullptr) << seed.name;
        std::fwrite(seed.image.data(), 1, seed.image.size(), file);
        std::fclose(file);
    }
}

}  // namespace
