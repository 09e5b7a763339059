#include "game/touch/touch_flow_transitions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Game::Touchmode;

// A minimal flow machine over the transition lists: a tick walks the current
// state's list, fires the first transition whose test answers true (leave
// action, state change, enter action) and gives the new state, or -1.
struct MiniFlowMachine {
    FlowTransitionLists lists{kFlowStateCount};
    int32_t current = kFlowPreAct;

    int32_t Tick(void* payload)
    {
        for (const FlowTransitionNode& node : lists.GetList(current)) {
            FlowCallableBlock& block = *node.callables;
            if (!block[kFlowTest] || !block[kFlowTest](payload))
                continue;
            if (block[kFlowLeaveAction])
                block[kFlowLeaveAction](payload);
            current = node.to;
            if (block[kFlowEnterAction])
                block[kFlowEnterAction](payload);
            return current;
        }
        return -1;
    }
};

// Callables that log their name (and the payload they saw) and answer `answer`.
FlowCallable Logging(std::vector<std::string>& log, const char* name, bool answer = true)
{
    return [&log, name, answer](void* payload) {
        log.push_back(std::string(name) + (payload != nullptr ? " with payload" : ""));
        return answer;
    };
}

TEST(TouchFlowTransitionsTest, StateNamesAreTheScriptNames)
{
    EXPECT_STREQ(kFlowStateNames[kFlowPreAct], "PREACT");
    EXPECT_STREQ(kFlowStateNames[kFlowSuccess], "SUCCESS");
    EXPECT_STREQ(kFlowStateNames[kFlowGhostDisp], "GHOSTDISP");
    EXPECT_STREQ(kFlowStateNames[kFlowPostAct], "POSTACT");
    EXPECT_STREQ(kFlowStateNames[kFlowGhostOut], "GHOST_OUT");
    EXPECT_STREQ(kFlowStateNames[kFlowEnd], "END");
}

TEST(TouchFlowTransitionsTest, TheThreeBuildersRunOnAFlowMachine)
{
    std::vector<std::string> log;
    MiniFlowMachine machine;
    FlowTransition built[] = {
        MakeTransitionPreActToSuccess(Logging(log, "test 0-5"), Logging(log, "leave 0"), Logging(log, "enter 5")),
        MakeTransitionSuccessToPostAct(Logging(log, "test 5-10"), Logging(log, "leave 5"), Logging(log, "enter 10")),
        MakeTransitionGhostDispToCancel(Logging(log, "test 8-13"), Logging(log, "leave 8"), Logging(log, "enter 13")),
    };
    const int32_t expected[3][2] = {{0, 5}, {5, 10}, {8, 13}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(built[i].from, expected[i][0]);
        EXPECT_EQ(built[i].to, expected[i][1]);
        EXPECT_EQ(built[i].callableCount, 3u);
        ASSERT_TRUE(AddTransition(built[i], machine.lists));
        EXPECT_EQ(built[i].callables, nullptr) << "the node took the block";
    }
    int payload = 0;
    EXPECT_EQ(machine.Tick(&payload), kFlowSuccess);
    EXPECT_EQ(machine.Tick(&payload), kFlowPostAct);
    EXPECT_EQ(machine.Tick(&payload), -1) << "POSTACT has no transition here";
    EXPECT_EQ(log, (std::vector<std::string>{"test 0-5 with payload", "leave 0 with payload", "enter 5 with payload",
                                             "test 5-10 with payload", "leave 5 with payload",
                                             "enter 10 with payload"}));
    machine.current = kFlowGhostDisp;
    EXPECT_EQ(machine.Tick(nullptr), kFlowCancel);
}

TEST(TouchFlowTransitionsTest, LaterTransitionsOfAStateAreTriedFirst)
{
    std::vector<std::string> log;
    MiniFlowMachine machine;
    FlowTransition early = MakeTransitionPreActToSuccess(Logging(log, "early"), nullptr, nullptr);
    FlowTransition late = MakeTransitionPreActToSuccess(Logging(log, "late", false), nullptr, nullptr);
    ASSERT_TRUE(AddTransition(early, machine.lists));
    ASSERT_TRUE(AddTransition(late, machine.lists));
    EXPECT_EQ(machine.Tick(nullptr), kFlowSuccess);
    EXPECT_EQ(log, (std::vector<std::string>{"late", "early"}));
}

TEST(TouchFlowTransitionsTest, ASourceOutsideTheStatesIsRefused)
{
    std::vector<std::string> log;
    FlowTransitionLists lists(kFlowStateCount);
    for (int32_t from : {kFlowStateCount, -1, 1000}) {
        FlowTransition t = MakeTransitionPreActToSuccess(Logging(log, "test"), nullptr, nullptr);
        t.from = from;
        EXPECT_FALSE(AddTransition(t, lists)) << from;
        EXPECT_NE(t.callables, nullptr) << "the record keeps its block";
        EXPECT_EQ(t.callableCount, 3u);
    }
    FlowTransition empty;
    empty.from = kFlowPreAct;
    EXPECT_FALSE(AddTransition(empty, lists));
    EXPECT_TRUE(lists.GetList(kFlowPreAct).empty());
    EXPECT_TRUE(lists.GetList(-1).empty());
}

}  // namespace
