#include "game/touch/control/touch_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/character_manager.h"
#include "support/game/touch_rig.h"
#include "system/input/input_actions.h"

namespace {

using namespace Game::Touchmode;

// The generic control with its state time open to the test.
class TimedControl : public TouchControl {
public:
    using TouchControl::TouchControl;
    void SetStateTime(float seconds) { m_stateTime = seconds; }
    float GetMoveInput(TickContext*) override { return moveInput; }
    float moveInput = 0.0f;
};

class TouchControlTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        request.times[0] = 0.0f;  // IN is done at once
    }
    // Start, first tick and IN: the control waits in WAIT.
    void RunToWait(TimedControl& control)
    {
        ASSERT_TRUE(control.Start());
        TickContext tick = Tick();
        ASSERT_EQ(control.Tick(tick), -2);
        ASSERT_EQ(control.Tick(tick), kFlowIn);
        EXPECT_EQ(control.GetLookAtCountdown(), 3);
        ASSERT_EQ(control.Tick(tick), kFlowWait);
    }
    TouchRequest request;
};

TEST_F(TouchControlTest, TheFreshPlayerIsStillInItsMotion)
{
    TimedControl control(nullptr, request);
    TickContext tick = Tick();
    EXPECT_FALSE(control.IsPreOutDone(&tick)) << "the rig's player must not count as settled";
}

TEST_F(TouchControlTest, HeldWaitsReleasedCancelsAfterHalfASecond)
{
    HoldTouch(true);
    // A running touch holds the touch-mode lock; the touch button still counts.
    System::Input::SetTouchModeInputLock(true);
    TimedControl control(nullptr, request);
    RunToWait(control);
    TickContext tick = Tick();
    const float waited = control.GetStateTime();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(control.Tick(tick), -1) << "WAIT has no stay";
    EXPECT_EQ(control.GetStateTime(), waited);
    EXPECT_EQ(control.GetPhase(), 1);

    HoldTouch(false);
    tick = Tick();
    ASSERT_EQ(control.Tick(tick), kFlowOut);
    // 30 additions of 1/60 reach 0.50000018: the 31st OUT tick cancels.
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(control.Tick(tick), -2) << i;
    EXPECT_EQ(control.Tick(tick), kFlowCancel);
    EXPECT_EQ(control.GetResult(), kFlowCancelled);
    EXPECT_EQ(control.Tick(tick), kFlowEnd);
    EXPECT_EQ(control.GetResult(), 2);
    EXPECT_TRUE(control.IsFinished());
    EXPECT_EQ(control.GetPhase(), 6);
}

TEST_F(TouchControlTest, WithoutCancelAReleaseKeepsWaitAndMove)
{
    HoldTouch(false);
    {
        TimedControl control(nullptr, request);
        control.SetCancelAllowed(false);
        RunToWait(control);
        TickContext tick = Tick();
        control.moveInput = -1.0f;
        EXPECT_EQ(control.Tick(tick), -1) << "WAIT kept";
    }
    {
        TimedControl control(nullptr, request);
        control.SetCancelAllowed(false);
        RunToWait(control);
        TickContext tick = Tick();
        control.moveInput = 0.5f;
        ASSERT_EQ(control.Tick(tick), kFlowMove);
        control.moveInput = -1.0f;
        EXPECT_EQ(control.Tick(tick), -2) << "MOVE kept";
        EXPECT_EQ(control.GetRate(), 0.0f) << "a negative input is no rate";
        control.moveInput = std::nanf("");
        EXPECT_EQ(control.Tick(tick), -2);
        EXPECT_EQ(control.GetRate(), 0.0f) << "NaN is no rate";
    }
}

TEST_F(TouchControlTest, StateTimeThresholds)
{
    TimedControl control(nullptr, request);
    TickContext tick = Tick();
    struct Case {
        float time;
        bool ghostHold, out, postAct;
    };
    const Case cases[] = {
        {1.5f, false, true, true},
        {1.5000001f, true, true, true},
        {0.5f, false, true, true},
        {0.49999997f, false, false, true},
        // The generic control's POSTACT lasts one script frame.
        {1.0f / 30.0f, false, false, true},
        {0.0333333f, false, false, false},
    };
    for (const Case& c : cases) {
        control.SetStateTime(c.time);
        EXPECT_EQ(control.IsGhostHoldDone(&tick), c.ghostHold) << c.time;
        EXPECT_EQ(control.IsOutDone(&tick), c.out) << c.time;
        EXPECT_EQ(control.IsPostActDone(&tick), c.postAct) << c.time;
    }
}

TEST(TouchControlPhaseTest, PhasesByState)
{
    const int32_t expected[kFlowStateCount] = {0, 0, 1, 1, 1, 2, 4, 5, 5, 3, 6, 6, 5, 6, 6};
    for (int32_t s = 0; s < kFlowStateCount; ++s)
        EXPECT_EQ(GetPhaseOfFlowState(s), expected[s]) << s;
    EXPECT_EQ(GetPhaseOfFlowState(-1), 6);
    EXPECT_EQ(GetPhaseOfFlowState(15), 6);
}

}  // namespace
