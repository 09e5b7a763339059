#include "game/touch/control/flow_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/touch/touch_request.h"
#include "game/touch/touchmode_manager.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::Touchmode;

// A control whose path guards answer what the test sets and whose actions
// log their names (the base's effects run too).
class RecordingControl : public FlowControl {
public:
    RecordingControl() : FlowControl(nullptr) {}
    const TouchRequest* GetParams() const override { return &request; }

    bool IsFailedAtStart(TickContext*) override { return Guard("IsFailedAtStart", failedAtStart); }
    bool IsImmediateSuccess() override { return Guard("IsImmediateSuccess", immediateSuccess); }
    bool CanPreOut(TickContext*) override { return Guard("CanPreOut", preOut); }
    bool CanEnterIn(TickContext*) override { return Guard("CanEnterIn", enterIn); }
    bool IsInDone(TickContext*) override { return inDone; }
    bool ShouldStartMove(TickContext*) override { return startMove; }
    bool ShouldGhostDisp(TickContext*) override { return ghostDisp; }
    bool ShouldFail(TickContext*) override { return fail; }
    bool IsTouchReleased(TickContext*) override { return released; }
    bool ShouldGhostHold(TickContext*) override { return ghostHold; }
    bool IsMoveDone(TickContext*) override { return moveDone; }

    void BeginFlow(TickContext* c) override { Act("BeginFlow", [&] { FlowControl::BeginFlow(c); }); }
    void EnterFailed(TickContext* c) override { Act("EnterFailed", [&] { FlowControl::EnterFailed(c); }); }
    void EnterImmediateSuccess(TickContext*) override { Act("EnterImmediateSuccess", [] {}); }
    void EnterSuccess(TickContext* c) override { Act("EnterSuccess", [&] { FlowControl::EnterSuccess(c); }); }
    void EnterPreOut(TickContext* c) override { Act("EnterPreOut", [&] { FlowControl::EnterPreOut(c); }); }
    void EnterIn1(TickContext*) override { Act("EnterIn1", [] {}); }
    void EnterIn(TickContext* c) override { Act("EnterIn", [&] { FlowControl::EnterIn(c); }); }
    void EnterWait(TickContext*) override { Act("EnterWait", [] {}); }
    void EnterMove(TickContext* c) override { Act("EnterMove", [&] { FlowControl::EnterMove(c); }); }
    void UpdateMove(TickContext* c) override { Act("UpdateMove", [&] { FlowControl::UpdateMove(c); }); }
    void EnterGhostDisp(TickContext* c) override { Act("EnterGhostDisp", [&] { FlowControl::EnterGhostDisp(c); }); }
    void EnterOut(TickContext* c) override
    {
        Act("EnterOut", [&] {
            FlowControl::EnterOut(c);
            if (postFromAction)
                reentrantResult = Tick(*c);
        });
    }

    bool failedAtStart = false, immediateSuccess = false, preOut = false, enterIn = false;
    bool inDone = true, startMove = true;
    bool ghostDisp = false, fail = false, released = false, ghostHold = false, moveDone = false;
    bool postFromAction = false;
    int32_t reentrantResult = 0;
    TouchRequest request;
    std::vector<std::string> log;

private:
    bool Guard(const char*, bool answer) { return answer; }
    template <class Body>
    void Act(const char* name, Body body)
    {
        log.emplace_back(name);
        body();
    }
};

class FlowControlTest : public ::testing::Test {
protected:
    void SetUp() override { GameArenaBytes::SetArena(&m_arena); }
    void TearDown() override
    {
        GameArenaBytes::SetArena(nullptr);
        EXPECT_EQ(m_arena.LiveCount(), 0) << "the machine went back to its arena";
    }
    int32_t Tick(FlowControl& control) { return control.Tick(m_context); }
    // Runs the first tick and the way to MOVE (IN, WAIT).
    void RunToMove(RecordingControl& control)
    {
        control.enterIn = true;
        ASSERT_TRUE(control.Start());
        ASSERT_EQ(Tick(control), -2);
        ASSERT_EQ(Tick(control), kFlowIn);
        ASSERT_EQ(Tick(control), kFlowWait);
        ASSERT_EQ(Tick(control), kFlowMove);
        control.log.clear();
    }

    testsupport::RecordingAllocator m_arena;
    TickContext m_context{1.0f / 60.0f, nullptr, {}};
};

TEST_F(FlowControlTest, TheFirstTickStartsTheFlowAndStays)
{
    RecordingControl control;
    control.failedAtStart = true;
    ASSERT_TRUE(control.Start());
    EXPECT_EQ(control.GetCurrentState(), kFlowPreAct);
    EXPECT_TRUE(control.log.empty()) << "Start runs no action";
    EXPECT_EQ(Tick(control), -2);
    EXPECT_EQ(control.log, (std::vector<std::string>{"BeginFlow"}));
    EXPECT_TRUE(control.IsStarted());
    EXPECT_FLOAT_EQ(control.GetStateTime(), 1.0f / 60.0f) << "UpdateScript ran";
    EXPECT_EQ(control.GetCurrentState(), kFlowPreAct);
    EXPECT_EQ(Tick(control), kFlowFailed) << "failing at start shows from the second tick";
}

TEST_F(FlowControlTest, TheSecondTickChoosesThePathInPrecedence)
{
    struct Case {
        bool failed, immediate, preOut, enterIn;
        int32_t expected;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {true, true, true, true, kFlowFailed, {"EnterFailed"}},
        {false, true, true, true, kFlowSuccess, {"EnterImmediateSuccess", "EnterSuccess"}},
        {false, false, true, true, kFlowPreOut, {"EnterPreOut"}},
        {false, false, false, true, kFlowIn, {"EnterIn1", "EnterIn"}},
        {false, false, false, false, -2, {}},
    };
    for (const Case& c : cases) {
        RecordingControl control;
        control.failedAtStart = c.failed;
        control.immediateSuccess = c.immediate;
        control.preOut = c.preOut;
        control.enterIn = c.enterIn;
        ASSERT_TRUE(control.Start());
        ASSERT_EQ(Tick(control), -2);
        control.log.clear();
        EXPECT_EQ(Tick(control), c.expected) << c.expected;
        EXPECT_EQ(control.log, c.actions) << c.expected;
    }
}

TEST_F(FlowControlTest, MoveTriesGhostDispFirstAndReleaseBeforeDone)
{
    {
        RecordingControl control;
        RunToMove(control);
        control.ghostDisp = control.fail = control.released = control.ghostHold = control.moveDone = true;
        EXPECT_EQ(Tick(control), kFlowGhostDisp);
        EXPECT_EQ(control.log, (std::vector<std::string>{"EnterGhostDisp"})) << "no stay action of either state";
    }
    {
        RecordingControl control;
        RunToMove(control);
        control.released = control.moveDone = true;
        EXPECT_EQ(Tick(control), kFlowOut);
        EXPECT_EQ(control.log, (std::vector<std::string>{"EnterOut"}));
    }
    {
        RecordingControl control;
        RunToMove(control);
        EXPECT_EQ(Tick(control), -2);
        EXPECT_EQ(control.log, (std::vector<std::string>{"UpdateMove"})) << "nothing fires: MOVE's stay";
    }
}

TEST_F(FlowControlTest, OnlyTicksReachTheTableAndNotFromInsideIt)
{
    RecordingControl control;
    RunToMove(control);
    ASSERT_FALSE(control.Start()) << "a second start";
    EXPECT_EQ(control.GetCurrentState(), kFlowMove);
    static const Needle::EventTypeId kOtherEvent{&kOtherEvent};
    EXPECT_EQ(control.ProcessEvent(Needle::Event{&m_context, &kOtherEvent}, true), -1);
    EXPECT_EQ(control.ProcessEvent(Needle::Event{nullptr, &kTickEvent}, true), -1) << "a tick without payload";
    EXPECT_TRUE(control.log.empty());
    control.released = true;
    control.postFromAction = true;
    EXPECT_EQ(Tick(control), kFlowOut);
    EXPECT_EQ(control.reentrantResult, -1) << "the event posted from EnterOut is dropped";
    EXPECT_EQ(control.log, (std::vector<std::string>{"EnterOut"}));
}

TEST_F(FlowControlTest, ASuccessEndsHalfASecondAfterThePauseEnd)
{
    TouchmodeManager::GetInstance()->SetPlayerFree(false);
    RecordingControl control;
    control.immediateSuccess = true;
    ASSERT_TRUE(control.Start());
    ASSERT_EQ(Tick(control), -2);
    ASSERT_EQ(Tick(control), kFlowSuccess);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Tick(control), -2) << "SUCCESS waits for the pause end";
    control.PauseEnd();
    ASSERT_EQ(Tick(control), kFlowPostAct);
    EXPECT_EQ(control.GetStateTime(), 0.0f);
    int32_t ticks = 0;
    while (Tick(control) == -2 && ticks < 100)
        ++ticks;
    EXPECT_EQ(ticks, 30) << "30 stays reach 0.5 s; the next tick ends";
    EXPECT_EQ(control.GetCurrentState(), kFlowEnd);
    EXPECT_EQ(control.GetResult(), kFlowSucceeded);
    EXPECT_TRUE(TouchmodeManager::GetInstance()->GetCapsuleFlag()) << "Finish frees the player";
    EXPECT_EQ(Tick(control), -1) << "END has no transitions";
    TouchmodeManager::GetInstance()->SetPlayerFree(false);
}

TEST_F(FlowControlTest, AFailedAllocationDropsTheTableOrOneTransition)
{
    int32_t total = 0;
    {
        RecordingControl control;
        total = m_arena.LiveCount();
        EXPECT_EQ(control.CountTransitions(), kFlowTransitionCount);
    }
    ASSERT_GT(total, kFlowTransitionCount);
    for (int32_t k = 1; k <= total; ++k) {
        m_arena.FailAfter(k - 1, 1);
        RecordingControl control;
        m_arena.FailAfter(0, 0);
        if (k == 1) {
            EXPECT_EQ(control.CountTransitions(), 0);
            EXPECT_EQ(control.GetStateCount(), 0u);
            EXPECT_FALSE(control.Start());
            EXPECT_EQ(Tick(control), -1);
            EXPECT_EQ(control.ProcessEvent(Needle::Event{&m_context, &kTickEvent}, false), -1);
            continue;
        }
        EXPECT_EQ(control.CountTransitions(), kFlowTransitionCount - 1) << k;
        const int32_t live = m_arena.LiveCount();
        ASSERT_TRUE(control.Start());
        for (int i = 0; i < 5; ++i)
            Tick(control);
        EXPECT_EQ(m_arena.LiveCount(), live) << "no allocation while ticking, k " << k;
    }
}

}  // namespace
