// Starting, killing, restoring and stepping threads in the control.
#include <gtest/gtest.h>

#include <vector>

#include "game/story/event_script/event_script_control.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_probes.h"
#include "support/game/event_script_rig.h"

namespace {

using Game::Story::EventScript::EventScriptControl;
using Game::Story::EventScript::ScriptThread;
using testsupport::EventScriptAssembler;
using testsupport::EventScriptProbes;
using testsupport::ProbeLog;

class EventScriptControlTest : public ::testing::Test {
protected:
    static EventScriptControl* Control() { return testsupport::EventScriptControlRig::Control(); }
    void Add(int32_t eventId, const EventScriptAssembler& code) { m_codes.Add(eventId, code.Bytes()); }
    static EventScriptAssembler Code(std::initializer_list<uint16_t> opcodes)
    {
        EventScriptAssembler code;
        for (uint16_t opcode : opcodes)
            code.Op(opcode);
        return code;
    }
    // Marks 1 and yields, marks 2 and yields, then halts.
    static EventScriptAssembler MarksOneThenTwo()
    {
        EventScriptAssembler code;
        code.Op(EventScriptProbes::kMarkYield, {1});
        code.Op(EventScriptProbes::kMarkYield, {2});
        code.Op(EventScriptAssembler::kHalt);
        return code;
    }
    // Event `eventId` starts `started` in a loop that never yields.
    void AddStarterLoop(int32_t eventId, int32_t started)
    {
        EventScriptAssembler starter;
        starter.Op(EventScriptAssembler::kWhile);
        starter.Test(EventScriptProbes::kLiteral, {1, 1});
        starter.Op(EventScriptAssembler::kRunEvent, {started});
        starter.Op(EventScriptAssembler::kEndWhile);
        Add(eventId, starter);
    }
    std::vector<int32_t> ThreadIds() const
    {
        std::vector<int32_t> ids;
        for (const ScriptThread& thread : Control()->GetThreads())
            ids.push_back(thread.GetEventId());
        return ids;
    }

    testsupport::EventCodeTable m_codes;
    testsupport::EventScriptControlRig m_rig{&m_codes};
    EventScriptProbes m_probes;
};

TEST_F(EventScriptControlTest, SecondStartOfAnActiveEventIsRefused)
{
    const EventScriptAssembler code = MarksOneThenTwo();
    Add(4, code);
    ScriptThread* first = Control()->StartEvent(4, -1.0, nullptr);
    ASSERT_NE(first, nullptr);
    const uint8_t* pc = first->GetProgramCounter();
    EXPECT_EQ(Control()->StartEvent(4, -1.0, nullptr), nullptr);
    EXPECT_EQ(first->GetProgramCounter(), pc);
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{4}));
    // No code, and the id -1, are refused too.
    EXPECT_EQ(Control()->StartEvent(5, -1.0, nullptr), nullptr);
    EXPECT_EQ(Control()->StartEvent(-1, -1.0, nullptr), nullptr);
}

// A thread that ended but is still listed does not block a new start.
TEST_F(EventScriptControlTest, EndedThreadDoesNotBlockANewStart)
{
    Add(4, Code({EventScriptAssembler::kEnd}));
    ScriptThread* first = Control()->StartEvent(4, -1.0, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsActive());
    EXPECT_NE(Control()->StartEvent(4, -1.0, nullptr), nullptr);
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{4, 4}));
}

// A thread killed by another thread's handler is not stepped again in that
// update, nor is one that kills itself; the loop goes on after it.
TEST_F(EventScriptControlTest, KilledThreadIsNotSteppedAgainInThatUpdate)
{
    EventScriptAssembler killer;
    killer.Op(EventScriptProbes::kMarkYield, {10});
    killer.Op(EventScriptAssembler::kStopEvent, {2});
    killer.Op(EventScriptAssembler::kStopEvent, {1});
    killer.Op(EventScriptProbes::kMark, {11});
    killer.Op(EventScriptAssembler::kHalt);
    EventScriptAssembler repeater;
    repeater.Op(EventScriptProbes::kMarkYield, {20});
    repeater.Op(EventScriptAssembler::kRestart);
    EventScriptAssembler last;
    last.Op(EventScriptProbes::kMarkYield, {30});
    last.Op(EventScriptAssembler::kRestart);
    Add(1, killer);
    Add(2, repeater);
    Add(3, last);
    Control()->StartMissionEvents(1, 0);
    ASSERT_NE(Control()->StartEvent(2, -1.0, nullptr), nullptr);
    ASSERT_NE(Control()->StartEvent(3, -1.0, nullptr), nullptr);
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_TRUE(Control()->Update(0.5));
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{10, 20, 30, 30}));
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{3}));
    EXPECT_EQ(Control()->FindThread(2), nullptr);
}

// A first step (outside any update) that kills its own thread and another
// one: both are taken out once the step ends and the start gives null.
TEST_F(EventScriptControlTest, ThreadKilledInItsFirstStepIsGone)
{
    EventScriptAssembler other;
    other.Op(EventScriptAssembler::kHalt);
    EventScriptAssembler self;
    self.Op(EventScriptAssembler::kStopEvent, {2});
    self.Op(EventScriptAssembler::kStopEvent, {1});
    self.Op(EventScriptProbes::kMark, {11});
    self.Op(EventScriptAssembler::kHalt);
    Add(1, self);
    Add(2, other);
    ASSERT_NE(Control()->StartEvent(2, -1.0, nullptr), nullptr);
    EXPECT_EQ(Control()->StartEvent(1, -1.0, nullptr), nullptr);
    EXPECT_TRUE(ProbeLog().marks.empty());
    EXPECT_TRUE(Control()->GetThreads().empty());
}

// A script that starts an event in a loop without yielding, the event
// ending in its first step: the list fills with ended threads up to its cap,
// then further starts are refused; the update takes them all out.
TEST_F(EventScriptControlTest, StartsInALoopStopAtTheListCap)
{
    using Game::Story::EventScript::kMaxThreads;
    Add(2, Code({EventScriptAssembler::kEnd}));
    AddStarterLoop(1, 2);
    Control()->StartMissionEvents(1, 0);
    EXPECT_EQ(Control()->GetThreads().size(), kMaxThreads);
    EXPECT_EQ(Control()->StartEvent(2, -1.0, nullptr), nullptr);
    EXPECT_FALSE(Control()->Update(0.5));
    EXPECT_TRUE(Control()->GetThreads().empty());
}

// A loop that keeps starting an event that itself never yields: each
// started thread ends at its step's limit of 100,000 instructions, and once
// the update's budget of 1,000,000 is spent the starter ends too, after
// about ten starts instead of one endless thread after another up to the
// list's cap.
TEST_F(EventScriptControlTest, DispatchBudgetEndsLoopsThatStartLoops)
{
    Add(2, Code({EventScriptAssembler::kRestart}));
    AddStarterLoop(1, 2);
    Control()->StartMissionEvents(1, 0);
    const std::vector<int32_t> ids = ThreadIds();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_LE(ids.size(), 12u);
    EXPECT_EQ(ids.front(), 1);
    for (const ScriptThread& thread : Control()->GetThreads())
        EXPECT_FALSE(thread.IsActive()) << thread.GetEventId();
    EXPECT_FALSE(Control()->Update(0.5));
}

TEST_F(EventScriptControlTest, RestoreStartsAtMostTheFirst1024Events)
{
    std::vector<int32_t> ids;
    for (int32_t id = 0; id < 1025; ++id) {
        Add(id, Code({EventScriptAssembler::kHalt}));
        ids.push_back(id);
    }
    ids.push_back(-1);
    Control()->SetMissionMark2(true);
    Control()->RestoreEvents(ids.data());
    EXPECT_TRUE(Control()->IsRunning());
    EXPECT_FALSE(Control()->GetMissionMark2());
    const std::vector<int32_t> listed = ThreadIds();
    ASSERT_EQ(listed.size(), 1024u);
    EXPECT_EQ(listed.front(), 0);
    EXPECT_EQ(listed.back(), 1023);
    std::vector<int32_t> saved(1100, -1);
    EXPECT_EQ(Control()->CollectEventIds(saved.data(), 1024), 1024);
    EXPECT_EQ(saved[1023], 1023);
    EXPECT_EQ(saved[1024], -1);
}

// Mission events: the list is replaced, the marks cleared; once the last
// thread ends the control stops running and forgets its main event.
TEST_F(EventScriptControlTest, MissionEventsRunUntilTheListEmpties)
{
    EventScriptAssembler main;
    main.Op(EventScriptProbes::kMarkYield, {1});
    main.Op(EventScriptAssembler::kWait, {1});
    main.Op(EventScriptAssembler::kEnd);
    Add(100, main);
    Add(5, Code({EventScriptAssembler::kHalt}));
    ASSERT_NE(Control()->StartEvent(5, -1.0, nullptr), nullptr);
    Control()->SetMissionMark(true);
    Control()->SetMissionMark2(true);
    Control()->StartMissionEvents(-1, 3);  // ignored
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{5}));
    Control()->StartMissionEvents(100, 3);
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{100}));
    EXPECT_FALSE(Control()->GetMissionMark());
    EXPECT_FALSE(Control()->GetMissionMark2());
    EXPECT_EQ(Control()->GetMainEventId(), 100);
    EXPECT_EQ(Control()->GetStartPoint(), 3);
    EXPECT_TRUE(Control()->Update(0.5));   // runs the wait
    EXPECT_EQ(Control()->GetTotalTime(), 0.5);
    EXPECT_EQ(Control()->GetLastStepTime(), 0.5);
    EXPECT_FALSE(Control()->Update(0.5));  // the wait is over: ends
    EXPECT_FALSE(Control()->IsRunning());
    EXPECT_EQ(Control()->GetMainEventId(), -1);
    EXPECT_EQ(Control()->GetTotalTime(), 0.0);
    EXPECT_TRUE(Control()->GetThreads().empty());
    EXPECT_FALSE(Control()->Update(0.5));
}

TEST_F(EventScriptControlTest, PauseHoldsAThreadUntilResumed)
{
    const EventScriptAssembler code = MarksOneThenTwo();
    Add(8, code);
    Control()->StartMissionEvents(8, 0);
    const int32_t ids[] = {8, -1};
    Control()->PauseEvents(ids);
    Control()->Update(0.5);
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1}));
    Control()->ResumeEvents(ids);
    Control()->Update(0.5);
    EXPECT_EQ(ProbeLog().marks, (std::vector<int32_t>{1, 2}));
}

TEST_F(EventScriptControlTest, RangeAndListRemovals)
{
    for (int32_t id : {1, 2, 3, 10, 11})
        Add(id, Code({EventScriptAssembler::kHalt}));
    const int32_t all[] = {1, 2, 3, 10, 11, -1};
    Control()->StartEvents(all);
    Control()->KillEventsInRange(2, 11);
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{1, 11}));
    const int32_t some[] = {1, 11, -1};
    Control()->KillEventsExcept(some, 11);
    EXPECT_EQ(ThreadIds(), (std::vector<int32_t>{11}));
}

// Hint points are cleared by Stop and Reset through the hook.
TEST_F(EventScriptControlTest, StopAndResetClearTheHintPoints)
{
    static int32_t clears = 0;
    clears = 0;
    Game::Story::EventScript::ControlHooks hooks;
    hooks.clearHintPoints = [] { ++clears; };
    Control()->SetHooks(hooks);
    Add(1, Code({EventScriptAssembler::kHalt}));
    Control()->StartMissionEvents(1, 0);
    Control()->SetCompanionMark(true);
    Control()->Stop();
    EXPECT_FALSE(Control()->IsRunning());
    EXPECT_TRUE(Control()->GetThreads().empty());
    Control()->Reset();
    EXPECT_FALSE(Control()->GetCompanionMark());
    EXPECT_EQ(Control()->GetLastStepTime(), 1.0);
    EXPECT_EQ(clears, 2);
}

// The mission marks end with the events that set them: a start without a
// first event (ignored) after the stop still reads both clear.
TEST_F(EventScriptControlTest, StopTakesTheMissionMarksAlong)
{
    Add(1, Code({EventScriptAssembler::kHalt}));
    Control()->StartMissionEvents(1, 0);
    Control()->SetMissionMark(true);
    Control()->SetMissionMark2(true);
    Control()->Stop();
    Control()->StartMissionEvents(Game::Story::EventScript::kNoEvent, 10);
    EXPECT_FALSE(Control()->GetMissionMark());
    EXPECT_FALSE(Control()->GetMissionMark2());
}

}  // namespace
