// Branches, loops, waits and triggers of the event-script machine, as exact
// traces at 0.5 tick per update.
#include <gtest/gtest.h>

#include <vector>

#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/script_variables.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"

namespace {

using Game::Story::EventScript::ScriptThread;
using testsupport::EventScriptAssembler;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;
using FlowAsm = EventScriptAssembler;
using Probe = EventScriptProbes;

constexpr double kHalfTick = 0.5;  // one 1/60 s update

class ScriptFlowTest : public ::testing::Test {
protected:
    void SetUp() override { Game::Story::EventScript::ClearVariables(); }
    void TearDown() override { Game::Story::EventScript::ClearVariables(); }

    ScriptThread* Start(int32_t eventId, const FlowAsm& code, size_t misalign = 0)
    {
        return testsupport::EventScriptControlRig::Start(m_codes, eventId, code.Bytes(), misalign);
    }
    static bool Update(double t = kHalfTick) { return testsupport::EventScriptControlRig::Control()->Update(t); }

    testsupport::EventCodeTable m_codes;
    testsupport::EventScriptControlRig m_rig{&m_codes};
    EventScriptProbes m_probes;
};

// If A / elseif B / else / endif, the skipped branch holding a whole nested
// if-else of its own; the code starts at an odd byte.
TEST_F(ScriptFlowTest, IfElseIfElseChainRunsOneBranch)
{
    struct Case {
        const char* name;
        int32_t a;
        int32_t b;
        std::vector<int32_t> trace;
    };
    const Case cases[] = {
        {"A true", 1, 0, {1, 2, 21, 5}},
        {"A and B true", 1, 1, {1, 2, 20, 5}},
        {"A false, B true", 0, 1, {1, 3, 5}},
        {"both false", 0, 0, {1, 4, 5}},
    };
    for (const Case& c : cases) {
        ProbeLog() = {};
        Game::Story::EventScript::SetVariable(10, c.a);
        Game::Story::EventScript::SetVariable(11, c.b);
        FlowAsm code;
        code.Op(Probe::kMark, {1});
        code.Op(FlowAsm::kIf);
        code.Test(Probe::kEquals, {10, 1});
        code.Op(Probe::kMark, {2});
        code.Op(FlowAsm::kIf);
        code.Test(Probe::kEquals, {11, 1});
        code.Op(Probe::kMark, {20});
        code.Op(FlowAsm::kElse);
        code.Op(Probe::kMark, {21});
        code.Op(FlowAsm::kEndIf);
        code.Op(FlowAsm::kElseIf);
        code.Test(Probe::kEquals, {11, 1});
        code.Op(Probe::kMark, {3});
        code.Op(FlowAsm::kElse);
        code.Op(Probe::kMark, {4});
        code.Op(FlowAsm::kEndIf);
        code.Op(Probe::kMark, {5});
        code.Op(FlowAsm::kHalt);
        ScriptThread* thread = Start(7, code, 3);
        ASSERT_NE(thread, nullptr) << c.name;
        EXPECT_EQ(ProbeLog().marks, c.trace) << c.name;
        EXPECT_TRUE(thread->IsActive()) << c.name;
        testsupport::EventScriptControlRig::Control()->KillEvent(7);
    }
}

// A while loop whose body holds an if with a break: the loop runs until the
// break and leaves its stack empty.
TEST_F(ScriptFlowTest, WhileWithNestedIfAndBreak)
{
    FlowAsm code;
    code.Op(FlowAsm::kWhile);
    code.Not().Test(Probe::kEquals, {20, 99});
    code.Op(FlowAsm::kIncVar, {20});
    code.Op(FlowAsm::kWhile);  // an inner loop that never runs
    code.Test(Probe::kEquals, {21, 1});
    code.Op(Probe::kMark, {50});
    code.Op(FlowAsm::kEndWhile);
    code.Op(FlowAsm::kIf);
    code.Test(Probe::kEquals, {20, 3});
    code.Op(Probe::kMark, {100});
    code.Op(FlowAsm::kBreak);
    code.Op(FlowAsm::kEndIf);
    code.Op(Probe::kMark, {7});
    code.Op(FlowAsm::kEndWhile);
    code.Op(Probe::kMark, {8});
    const size_t halt = code.Op(FlowAsm::kHalt);
    ScriptThread* thread = Start(1, code, 1);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{7, 7, 100, 8}));
    EXPECT_EQ(Game::Story::EventScript::GetVariable(20), 3);
    EXPECT_EQ(thread->GetLoopDepth(), 0u);
    EXPECT_EQ(thread->GetProgramCounter(), m_codes.CodeOf(1) + halt);
}

// Opcode 21 measures from the clock at the start of its own step: with 30
// ticks the next instruction runs 59 updates after the one that ran the
// 21, with the surplus (0) as its step time.
TEST_F(ScriptFlowTest, WaitRunsNextInstructionFiftyNineUpdatesLater)
{
    FlowAsm code;
    code.Op(Probe::kMarkYield, {1});
    code.Op(FlowAsm::kWait, {30});
    code.Op(Probe::kStepTime);
    code.Op(FlowAsm::kHalt);
    ScriptThread* thread = Start(1, code);
    ASSERT_NE(thread, nullptr);
    Update();  // runs the 21
    EXPECT_FALSE(thread->IsWaiting());
    int32_t updates = 0;
    while (ProbeLog().stepTimes.empty() && updates < 200) {
        Update();
        ++updates;
        if (updates == 1) {
            EXPECT_TRUE(thread->IsWaiting());
        }
    }
    EXPECT_EQ(updates, 59);
    ASSERT_EQ(ProbeLog().stepTimes.size(), 1u);
    EXPECT_EQ(ProbeLog().stepTimes[0], 0.0);
    EXPECT_EQ(ProbeLog().clocks[0], 30.0);
    EXPECT_FALSE(thread->IsWaiting());
}

// Opcode 14 holds the thread on itself, marked waiting, until its list holds.
TEST_F(ScriptFlowTest, WaitUntilHoldsUntilTheListHolds)
{
    FlowAsm code;
    const size_t wait = code.Op(FlowAsm::kWaitUntil);
    code.Test(Probe::kEquals, {30, 1});
    code.Op(Probe::kMark, {1});
    code.Op(FlowAsm::kHalt);
    ScriptThread* thread = Start(1, code);
    ASSERT_NE(thread, nullptr);
    Update();
    Update();
    EXPECT_TRUE(thread->IsWaiting());
    EXPECT_EQ(thread->GetProgramCounter(), m_codes.CodeOf(1) + wait);
    EXPECT_TRUE(ProbeLog().marks.empty());
    Game::Story::EventScript::SetVariable(30, 1);
    Update();
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
    EXPECT_FALSE(thread->IsWaiting());
}

TEST_F(ScriptFlowTest, StepOfZeroNeverFiresATrigger)
{
    FlowAsm code;
    code.Op(FlowAsm::kArmTrigger);
    code.Op(Probe::kMarkYield, {1});
    code.Op(FlowAsm::kHalt);
    ScriptThread* thread = Start(1, code);
    ASSERT_NE(thread, nullptr);
    EXPECT_FALSE(thread->IsStarted());
    Update(0.0);
    Update(0.0);
    EXPECT_TRUE(ProbeLog().marks.empty());
    Update();
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
}

// With flag bit 2 every false-to-true change of the trigger restarts the
// thread at its restart point with clock 0.
TEST_F(ScriptFlowTest, RepeatingThreadRestartsOnEachRisingTrigger)
{
    Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    const int32_t savedZone = zones->GetCurrentZone();
    zones->SetCurrentZone(5);
    FlowAsm code;
    code.Op(FlowAsm::kAddTriggerZone, {5});
    code.Op(FlowAsm::kSetRepeat);
    code.Op(FlowAsm::kArmTrigger);
    const size_t restart = code.Op(Probe::kMark, {1});
    code.Op(FlowAsm::kWait, {10});
    code.Op(Probe::kMark, {2});
    code.Op(FlowAsm::kHalt);
    ScriptThread* thread = Start(1, code);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetRestartPoint(), m_codes.CodeOf(1) + restart);
    for (int32_t i = 0; i < 4; ++i)
        Update();  // marks 1, then waits
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
    EXPECT_EQ(thread->GetClock(), 2.0);
    for (int32_t round = 0; round < 2; ++round) {
        zones->SetCurrentZone(3);
        Update();
        EXPECT_FALSE(thread->GetTriggerState());
        zones->SetCurrentZone(5);
        Update();
        EXPECT_TRUE(thread->GetTriggerState());
        // Restarted: the mark ran again and the wait counts from clock 0.
        EXPECT_EQ(thread->GetWaitUntil(), 10.0);
        EXPECT_EQ(thread->GetClock(), kHalfTick);
    }
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1, 1, 1}));
    zones->SetCurrentZone(savedZone);
}

// A starter hands its step time to the event it starts (opcode 34's case):
// the new thread, once trigger-driven, takes that time as its first
// triggered step time instead of the update's.
TEST_F(ScriptFlowTest, StartParameterIsTheFirstTriggeredStepTime)
{
    Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    const int32_t savedZone = zones->GetCurrentZone();
    zones->SetCurrentZone(1);
    FlowAsm started;
    started.Op(FlowAsm::kAddTriggerZone, {9});
    started.Op(FlowAsm::kArmTrigger);
    started.Op(Probe::kStepTime);
    started.Op(Probe::kStepTime);
    started.Op(FlowAsm::kHalt);
    m_codes.Add(2, started.Bytes());
    FlowAsm starter;
    starter.Op(Probe::kMarkYield, {1});
    starter.Op(FlowAsm::kRunEvent, {2});
    starter.Op(FlowAsm::kHalt);
    ASSERT_NE(Start(1, starter), nullptr);
    Update(0.75);
    ScriptThread* thread = testsupport::EventScriptControlRig::Control()->FindThread(2);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->GetStartParameter(), 0.75);
    EXPECT_TRUE(ProbeLog().stepTimes.empty());
    zones->SetCurrentZone(9);
    Update();
    EXPECT_EQ(ProbeLog().stepTimes, (std::vector<double>{0.75, 0.75}));
    EXPECT_EQ(thread->GetStartParameter(), -1.0);
    EXPECT_EQ(thread->GetClock(), 0.75);
    zones->SetCurrentZone(savedZone);
}

// Clocks are kept in double: half a tick still counts at 9,000,000.
TEST_F(ScriptFlowTest, ClockMovesAtLargeValues)
{
    FlowAsm code;
    code.Op(FlowAsm::kSetClock, {9000000});
    code.Op(FlowAsm::kHalt);
    ScriptThread* thread = Start(1, code);
    ASSERT_NE(thread, nullptr);
    Update();
    Update();
    EXPECT_EQ(thread->GetClock(), 9000001.0);
}

}  // namespace
