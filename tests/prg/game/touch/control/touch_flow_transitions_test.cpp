#include "game/touch/control/touch_flow_transitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_allocator.h"

namespace {

using namespace Game::Touchmode;
using Needle::Callback;

// A fifteen-state machine whose callbacks log their name; each guard
// answers what the test set for it.
class LogMachine : public Needle::StateMachine<LogMachine, GameArenaBytes> {
public:
    LogMachine()
    {
        if (CreateStates(kFlowStateCount, m_tails))
            return;
        ADD_FAILURE() << "no state table";
    }
    bool Add(Needle::TransitionRecord& record) { return AddTransition(record, m_tails); }

    bool GuardA(int*) { return Log("guard A", answerA); }
    bool GuardB(int*) { return Log("guard B", answerB); }
    void One(int*) { Log("one", true); }
    void Two(int*) { Log("two", true); }
    void Three(int*) { Log("three", true); }

    bool answerA = true;
    bool answerB = true;
    std::vector<std::string> log;

private:
    bool Log(const char* name, bool answer)
    {
        log.emplace_back(name);
        return answer;
    }
    Node** m_tails[kFlowStateCount];
};

int Tick(LogMachine& machine)
{
    int payload = 0;
    return machine.ProcessEvent(Needle::Event{&payload, &kTickEvent}, true);
}

class TouchFlowTransitionsTest : public ::testing::Test {
protected:
    void SetUp() override { GameArenaBytes::SetArena(&m_arena); }
    void TearDown() override
    {
        GameArenaBytes::SetArena(nullptr);
        EXPECT_EQ(m_arena.LiveCount(), 0) << "every record and node went back";
    }
    testsupport::RecordingAllocator m_arena;
};

TEST_F(TouchFlowTransitionsTest, StateNamesAreTheScriptNames)
{
    EXPECT_STREQ(kFlowStateNames[kFlowPreAct], "PREACT");
    EXPECT_STREQ(kFlowStateNames[kFlowSuccess], "SUCCESS");
    EXPECT_STREQ(kFlowStateNames[kFlowGhostDisp], "GHOSTDISP");
    EXPECT_STREQ(kFlowStateNames[kFlowPostAct], "POSTACT");
    EXPECT_STREQ(kFlowStateNames[kFlowGhostOut], "GHOST_OUT");
    EXPECT_STREQ(kFlowStateNames[kFlowEnd], "END");
}

TEST_F(TouchFlowTransitionsTest, TheThreeBuildersRunOnAFlowMachine)
{
    LogMachine machine;
    const Callback guard = Callback::Bind(&LogMachine::GuardA);
    const Callback one = Callback::Bind(&LogMachine::One);
    const Callback two = Callback::Bind(&LogMachine::Two);
    const Callback three = Callback::Bind(&LogMachine::Three);
    Needle::TransitionRecord built[] = {
        MakeTransitionPreActToSuccess(guard, one, two, three),
        MakeTransitionSuccessToPostAct(guard, three, two, one),
        MakeTransitionGhostDispToCancel(guard, two, three, one),
    };
    const int32_t expected[3][2] = {{0, 5}, {5, 10}, {8, 13}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(built[i].from, expected[i][0]);
        EXPECT_EQ(built[i].to, expected[i][1]);
        EXPECT_EQ(built[i].trigger, &kTickEvent);
        EXPECT_EQ(built[i].guardCount, 1u) << "the guard is kept apart";
        EXPECT_EQ(built[i].actionCount, 3u);
        ASSERT_TRUE(machine.Add(built[i]));
        EXPECT_EQ(built[i].guards, nullptr) << "the node took the arrays";
        EXPECT_EQ(built[i].actions, nullptr);
    }
    ASSERT_TRUE(machine.Start());
    EXPECT_EQ(Tick(machine), kFlowSuccess);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"guard A", "one", "two", "three"}));
    machine.log.clear();
    EXPECT_EQ(Tick(machine), kFlowPostAct);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"guard A", "three", "two", "one"}));
    machine.log.clear();
    EXPECT_EQ(Tick(machine), -1) << "POSTACT has no transition here";
    EXPECT_TRUE(machine.log.empty());
}

TEST_F(TouchFlowTransitionsTest, TransitionsOfAStateAreTriedInInsertionOrder)
{
    LogMachine machine;
    const Callback one = Callback::Bind(&LogMachine::One);
    Needle::TransitionRecord early = MakeTransitionPreActToSuccess(Callback::Bind(&LogMachine::GuardA), one, one, one);
    Needle::TransitionRecord late = MakeTransitionPreActToSuccess(Callback::Bind(&LogMachine::GuardB), one, one, one);
    ASSERT_TRUE(machine.Add(early));
    ASSERT_TRUE(machine.Add(late));
    ASSERT_TRUE(machine.Start());
    machine.answerA = false;
    EXPECT_EQ(Tick(machine), kFlowSuccess);
    EXPECT_EQ(machine.log, (std::vector<std::string>{"guard A", "guard B", "one", "one", "one"}))
        << "the earlier transition is tried first; the later one fires";
}

TEST_F(TouchFlowTransitionsTest, ASourceOutsideTheStatesIsRefused)
{
    LogMachine machine;
    const Callback one = Callback::Bind(&LogMachine::One);
    for (int32_t from : {kFlowStateCount, -1, 1000}) {
        Needle::TransitionRecord record = MakeTransitionPreActToSuccess(Callback::Bind(&LogMachine::GuardA), one, one, one);
        record.from = from;
        EXPECT_FALSE(machine.Add(record)) << from;
        EXPECT_NE(record.guards, nullptr) << "the record keeps its arrays";
        EXPECT_NE(record.actions, nullptr);
        EXPECT_EQ(record.actionCount, 3u);
        FlowMachineBase::ReleaseRecord(record);
    }
    Needle::TransitionRecord empty;
    empty.from = kFlowPreAct;
    EXPECT_FALSE(machine.Add(empty));
    ASSERT_TRUE(machine.Start());
    EXPECT_EQ(Tick(machine), -1) << "PREACT got no transition";
}

TEST_F(TouchFlowTransitionsTest, ARecordWhoseGuardCannotBeAllocatedHoldsNothing)
{
    // A guarded transition must not come back unguarded: either array
    // failing leaves the record empty.
    const Callback one = Callback::Bind(&LogMachine::One);
    for (int32_t passes : {0, 1}) {
        m_arena.FailAfter(passes, 1);
        Needle::TransitionRecord record = MakeTransitionPreActToSuccess(Callback::Bind(&LogMachine::GuardA), one, one, one);
        EXPECT_EQ(record.guards, nullptr) << passes;
        EXPECT_EQ(record.actions, nullptr) << passes;
        EXPECT_EQ(record.guardCount + record.actionCount, 0u) << passes;
        EXPECT_EQ(m_arena.LiveCount(), 0) << passes;
    }
}

}  // namespace
