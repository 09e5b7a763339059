#include <gtest/gtest.h>

#include <string>

#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/module/script_global_segment.h"
#include "qmgl/script/script_value.h"
#include "support/script/mudd_writer.h"
#include "support/script/script_rig.h"

namespace {

using namespace testsupport;
using qmgl::CScriptContext;
using qmgl::CScriptValue;

// What the probe native saw on its last call.
struct ScriptContextBindingProbe {
    uint16_t count = 0;
    bool taken = false;
    uint64_t depthBefore = 0;
    uint64_t depthAfter = 0;
    CScriptValue first;
};
ScriptContextBindingProbe g_probe;

uint16_t ProbeNative(CScriptContext* context)
{
    g_probe.count = context->GetArgumentCount();
    g_probe.depthBefore = context->GetBody()->GetDepth(qmgl::kScriptValueStack);
    CScriptValue values[4];
    g_probe.taken = context->GetArguments(values);
    g_probe.first = values[0];
    g_probe.depthAfter = context->GetBody()->GetDepth(qmgl::kScriptValueStack);
    if (!g_probe.taken)
        context->DropArguments();
    return 0;
}
uint16_t PushOneReturnOne(CScriptContext* context)
{
    context->DropArguments();
    return context->PushInt(7) ? 1 : 0xFFFF;
}
uint16_t PushOneReturnZero(CScriptContext* context)
{
    context->DropArguments();
    context->PushInt(7);
    return 0;
}
uint16_t ReturnOneWithoutPush(CScriptContext* context)
{
    context->DropArguments();
    return 1;
}
uint16_t KeepArguments(CScriptContext*)
{
    return 0;
}
uint16_t AskSuspend(CScriptContext* context)
{
    context->DropArguments();
    context->RequestSuspend();
    return 0;
}

enum : uint16_t { kCall = 1, kCounter = 2, kScript = 3, kCheck = 4, kSuspend = 5 };

// main calls the native slot "native" with the integer 1 and a script
// function as arguments, then yields; "counter" is an integer, "script" a
// function, "check" and "suspend" built-in natives 8 and 1.
MuddWriter ScriptContextBindingProgram(bool twoArguments = true)
{
    MuddWriter writer;
    writer.BeginFunction("main");
    auto name = [&](const char* text, MuddCell cell) {
        writer.Symbol(writer.Name(text), writer.Cell(cell), 0);
    };
    name("native", MuddCell{0, 6});
    name("counter", MuddCell{3, 1});
    name("script", MuddCell{0, 5});
    name("check", MuddCell{8u << 16, 6});
    name("suspend", MuddCell{1u << 16, 6});
    writer.Op(kOpMark).Op(kOpPush1);
    if (twoArguments)
        writer.Op(kOpLoad, 0);  // main itself: a script function cell
    writer.Op(kOpCallNative, kCall).Op(kOpYield);
    return writer;
}

TEST(ScriptContextBinding, NativesMustKeepTheStackBalanced)
{
    struct Case {
        const char* name;
        qmgl::ScriptNativeFunction native;
        bool runs;
        const char* values;
    };
    const Case cases[] = {
        {"pushes one, returns one", &PushOneReturnOne, true, "i7"},
        {"pushes one, returns zero", &PushOneReturnZero, false, "i7"},
        {"returns one without a push", &ReturnOneWithoutPush, false, ""},
        {"keeps its arguments", &KeepArguments, false, "i1"},
        {"host suspension", &AskSuspend, true, ""},
    };
    for (const Case& c : cases) {
        ScriptRig rig(ScriptContextBindingProgram(false));
        ASSERT_TRUE(rig.built) << c.name;
        ASSERT_TRUE(rig.context->RegisterNativeFunction("native", c.native)) << c.name;
        EXPECT_EQ(rig.Run("main"), c.runs) << c.name;
        EXPECT_EQ(rig.context->IsStopped(), !c.runs) << c.name;
        EXPECT_EQ(DescribeValues(rig.Body()), c.values) << c.name;
    }
}

TEST(ScriptContextBinding, SuspendReasonsOfTheBuiltinsAndTheHost)
{
    struct Case {
        const char* name;
        std::function<void(MuddWriter&)> arguments;
        uint16_t native;
        bool runs;
        uint32_t reason;
        const char* values;  // after the run
    };
    const Case cases[] = {
        {"suspend", [](MuddWriter& w) { w.Op(kOpPush1); }, kSuspend, true, 1, ""},
        {"check false", [](MuddWriter& w) { w.Op(kOpPushFalse); }, kCheck, true, 2, ""},
        {"check true", [](MuddWriter& w) { w.Op(kOpPushTrue); }, kCheck, true, 0, "i9"},
        {"check two arguments", [](MuddWriter& w) { w.Op(kOpPushTrue).Op(kOpPushTrue); }, kCheck, false, 0, ""},
        {"check no argument", [](MuddWriter&) {}, kCheck, false, 0, ""},
        {"check an integer", [](MuddWriter& w) { w.Op(kOpPush1); }, kCheck, false, 0, ""},
    };
    for (const Case& c : cases) {
        MuddWriter writer = ScriptContextBindingProgram(false);
        writer.BeginFunction("probe");
        writer.Op(kOpMark);
        c.arguments(writer);
        writer.Op(kOpCallNative, c.native).Op32(kOpPushInt, 9).Op(kOpYield);
        ScriptRig rig(writer);
        ASSERT_TRUE(rig.built) << c.name;
        // Built-in 1 and a false check end the run after their call, before the push.
        EXPECT_EQ(rig.Run("probe"), c.runs) << c.name;
        uint32_t reason = 77;
        rig.context->GetSuspendReason(&reason);
        EXPECT_EQ(reason, c.reason) << c.name;
        EXPECT_EQ(DescribeValues(rig.Body()), c.values) << c.name;
    }
    // The host's request while a native runs.
    ScriptRig rig(ScriptContextBindingProgram(false));
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.context->RegisterNativeFunction("native", &AskSuspend));
    ASSERT_TRUE(rig.Run("main"));
    uint32_t reason = 0;
    rig.context->GetSuspendReason(&reason);
    EXPECT_EQ(reason, qmgl::kScriptSuspendByHost);
    EXPECT_TRUE(rig.context->HasSuspendReason());
}

TEST(ScriptContextBinding, AFailedArgumentConversionLeavesTheStack)
{
    ScriptRig rig(ScriptContextBindingProgram(true));
    ASSERT_TRUE(rig.built);
    ASSERT_TRUE(rig.context->RegisterNativeFunction("native", &ProbeNative));
    ASSERT_TRUE(rig.Run("main"));
    EXPECT_EQ(g_probe.count, 2);
    EXPECT_FALSE(g_probe.taken);
    EXPECT_EQ(g_probe.depthAfter, g_probe.depthBefore);
    int32_t first = 0;
    EXPECT_TRUE(g_probe.first.GetInt(&first));  // written before the failure
    EXPECT_EQ(first, 1);
    EXPECT_EQ(DescribeValues(rig.Body()), "");
}

TEST(ScriptContextBinding, RegisteringNeedsANativeSlot)
{
    ScriptRig rig(ScriptContextBindingProgram(false));
    ASSERT_TRUE(rig.built);
    const qmgl::CScriptGlobalSegment& segment = *rig.segment.GetBody();
    struct Case {
        const char* name;
        const char* slot;
        bool bound;
    };
    const Case cases[] = {
        {"an integer cell", "counter", false},
        {"a script function", "script", false},
        {"a missing name", "nowhere", false},
        {"a null name", nullptr, false},
        {"a native slot", "native", true},
        {"the same slot again", "native", true},
    };
    uint64_t registered = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(rig.context->RegisterNativeFunction(c.slot, &PushOneReturnOne), c.bound) << c.name;
        registered += c.bound ? 1 : 0;
        EXPECT_EQ(segment.GetNativeCount(), registered) << c.name;
    }
    // The slot names the newest entry: 15 and then 16.
    EXPECT_EQ(rig.Cell(kCall).value, 16u << 16);
    // By name and given hash binds the same way.
    ASSERT_TRUE(rig.context->RegisterNativeFunction(&PushOneReturnZero, "native", qmgl::HashScriptName("native")));
    EXPECT_EQ(rig.Cell(kCall).value, 17u << 16);
    EXPECT_FALSE(rig.context->RegisterNativeFunction(&PushOneReturnZero, "native", 1234));
    // By cell index.
    qmgl::S_SCRIPT_NATIVE_RECORD record;
    record.function = &PushOneReturnOne;
    record.kind = qmgl::kScriptBindByCellIndex;
    record.cellIndex = kCheck;
    EXPECT_TRUE(rig.context->RegisterNative(record));
    record.kind = 4;
    EXPECT_FALSE(rig.context->RegisterNative(record));
}

TEST(ScriptContextBinding, BindAndRestartNeedAModuleAndASegment)
{
    ScriptRig rig(ScriptContextBindingProgram(false));
    ASSERT_TRUE(rig.built);
    qmgl::S_SCRIPT_CONTEXT_RECORD record;
    record.allocator = &rig.allocator;
    record.machine = rig.machine->GetBody();
    record.growable = 1;
    qmgl::CScriptExecutionContext* context = qmgl::CScriptExecutionContext::Create(record);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(context->Restart());
    EXPECT_TRUE(context->IsStopped());
    EXPECT_FALSE(context->Bind(nullptr, rig.segment.GetBody()));
    EXPECT_EQ(context->GetModule(), nullptr);
    EXPECT_FALSE(context->Bind(rig.program->GetBody(), nullptr));
    EXPECT_EQ(context->GetModule(), rig.program->GetBody());
    EXPECT_FALSE(context->Restart());
    ASSERT_TRUE(context->Bind(rig.program->GetBody(), rig.segment.GetBody()));
    EXPECT_FALSE(context->IsStopped());

    // A fresh bound context: a host call with two arguments puts three marks
    // of 0 and a call record returning to the end of the code.
    ASSERT_TRUE(context->PushInt(1) && context->PushInt(2));
    qmgl::CScriptSymbol main;
    ASSERT_TRUE(rig.program->FindFunction(&main, "main"));
    const uint32_t end = context->GetState()->code.end;
    ASSERT_TRUE(context->PrepareCall(main, 2));
    EXPECT_EQ(DescribeMarks(*context), "0 0 0");
    const auto* call = static_cast<const qmgl::S_SCRIPT_CALL_RECORD*>(context->GetStack(qmgl::kScriptCallStack).elements);
    EXPECT_EQ(call->returnPosition, end);
    EXPECT_EQ(call->returnToHost, 1);

    // Space 1 (no parent here) and spaces beyond the links resolve nothing.
    qmgl::S_SCRIPT_CELL cell{};
    for (uint16_t space : {1, 2, 0xFFFF}) {
        const uint32_t reference = qmgl::MakeScriptAddress(space, 0);
        EXPECT_FALSE(context->ResolveReference(reference, &cell)) << space;
        EXPECT_FALSE(context->StoreReference(cell, reference)) << space;
        EXPECT_FALSE(context->PushFrame(reference, 0)) << space;
        EXPECT_EQ(context->GetString(reference), nullptr) << space;
    }
    uint16_t count = 9;
    ASSERT_TRUE(context->PushInt(3));
    EXPECT_TRUE(context->CountAboveMark(&count, 3));  // the depth is the mark plus 3
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(context->CountAboveMark(&count, 4));
    // An operand read one byte short of the end fails and keeps the position.
    const uint32_t position = context->GetState()->code.end - 1;
    ASSERT_TRUE(context->SetProgramCounter(position));
    uint16_t unit = 0;
    EXPECT_FALSE(context->ReadOperand(&unit));
    EXPECT_EQ(context->GetState()->code.current, position);
    EXPECT_TRUE(context->SetProgramCounter(end));
    EXPECT_TRUE(context->IsFinished());
    EXPECT_FALSE(context->SetProgramCounter(end + 1));
    qmgl::CScriptExecutionContext::Destroy(context);
}

TEST(ScriptContextBinding, RestartAfterAFailedFramePushRestoresTheEntryState)
{
    ScriptRig rig(ScriptContextBindingProgram(false));
    ASSERT_TRUE(rig.built);
    qmgl::CScriptSymbol main;
    ASSERT_TRUE(rig.program->FindFunction(&main, "main"));
    // The marks and the call record get their first arrays; the frame stack
    // (room for the top level only) cannot grow.
    ASSERT_TRUE(rig.context->RegisterNativeFunction("native", &PushOneReturnOne));
    rig.allocator.FailAfter(2, 1);
    EXPECT_FALSE(rig.context->BeginCall(main, 0));
    EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptFrameStack), 1u);
    ASSERT_TRUE(rig.context->Restart());
    EXPECT_EQ(DescribeMarks(rig.Body()), "");
    EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptCallStack), 0u);
    EXPECT_EQ(rig.Body().GetDepth(qmgl::kScriptFrameStack), 1u);
    EXPECT_EQ(rig.Body().GetState()->slotBase, 0);
    EXPECT_TRUE(rig.context->Call(main, 0));
}

}  // namespace
