#include "system/input/stick_shake_detector.h"

#include <gtest/gtest.h>

#include "host/pad/pad_types.h"
#include "support/input/game_input_rig.h"

namespace {

using System::Input::StickShakeDetector;
using System::Input::StickVector;

constexpr StickVector kCentre{0.0f, 0.0f};
constexpr StickVector kRight{1.0f, 0.0f};
constexpr StickVector kLeft{-1.0f, 0.0f};
constexpr StickVector kUp{0.0f, 1.0f};

// Alternates full pushes right and left on one stick, switching every
// `period` frames; returns the 1-based number of the counted push on whose
// frame the gesture is first recognised, or 0 when it never is.
int32_t PushOfFirstShake(StickShakeDetector& detector, int32_t period, int32_t pushes, bool rightStick)
{
    for (int32_t push = 0; push < pushes; ++push) {
        const StickVector stick = (push % 2 == 0) ? kRight : kLeft;
        for (int32_t f = 0; f < period; ++f) {
            detector.UpdateSticks(rightStick ? kCentre : stick, rightStick ? stick : kCentre);
            if (detector.IsShaken())
                return push + 1;
        }
    }
    return 0;
}

TEST(StickShakeDetector, AlternatingPushesReportAfterTheRequiredCount)
{
    struct Case {
        const char* name;
        int32_t required;
        int32_t period;
        bool rightStick;
        int32_t expectedPush;  // 0: never
    };
    const Case cases[] = {
        {"default settings, left stick", StickShakeDetector::kDefaultRequiredCount, 8, false, 11},
        {"default settings, right stick", StickShakeDetector::kDefaultRequiredCount, 8, true, 11},
        {"player settings", StickShakeDetector::kPlayerRequiredCount, 8, false, 6},
        {"window of 9 runs out at a period of 9", StickShakeDetector::kDefaultRequiredCount, 9, false, 0},
    };
    for (const Case& c : cases) {
        StickShakeDetector detector;
        detector.Init(c.required, StickShakeDetector::kDefaultThreshold, StickShakeDetector::kDefaultWindow);
        EXPECT_EQ(PushOfFirstShake(detector, c.period, 30, c.rightStick), c.expectedPush) << c.name;
    }
}

TEST(StickShakeDetector, PushesThatDoNotCount)
{
    struct Case {
        const char* name;
        StickVector first;
        StickVector second;
        uint32_t expectedCount;
    };
    const Case cases[] = {
        {"deflection equal to the threshold", {0.8f, 0.0f}, {-0.8f, 0.0f}, 0},
        {"right angle to the last push", kRight, kUp, 1},
        {"same half-plane as the last push", kRight, {0.6f, 0.7f}, 1},
        {"opposite half-plane", kRight, {-0.6f, 0.7f}, 2},
        {"centre", kCentre, kCentre, 0},
    };
    for (const Case& c : cases) {
        StickShakeDetector detector;
        detector.InitDefault();
        detector.UpdateSticks(c.first, kCentre);
        detector.UpdateSticks(c.second, kCentre);
        EXPECT_EQ(detector.count[0], c.expectedCount) << c.name;
        EXPECT_EQ(detector.count[1], 0u) << c.name;
    }
}

TEST(StickShakeDetector, APushFallsBackToZeroAfterTheWindow)
{
    StickShakeDetector detector;
    detector.InitDefault();
    detector.UpdateSticks(kCentre, kUp);
    EXPECT_EQ(detector.count[1], 1u);
    EXPECT_FLOAT_EQ(detector.direction[1][2], 1.0f);
    for (int32_t f = 1; f < StickShakeDetector::kDefaultWindow; ++f) {
        detector.UpdateSticks(kCentre, kCentre);
        EXPECT_EQ(detector.count[1], 1u) << "frame " << f;
    }
    detector.UpdateSticks(kCentre, kCentre);
    EXPECT_EQ(detector.count[1], 0u) << "the window ran out on the 9th frame after the push";
    EXPECT_EQ(detector.timer[1], 0u);
}

TEST(StickShakeDetector, AHeldStickNeverShakes)
{
    // Held in one direction the count runs out each window and the same
    // frame counts the held push afresh: it never climbs past 1.
    StickShakeDetector detector;
    detector.Init(0, StickShakeDetector::kDefaultThreshold, StickShakeDetector::kDefaultWindow);
    detector.UpdateSticks(kCentre, kUp);
    for (int32_t f = 1; f < 5 * StickShakeDetector::kDefaultWindow; ++f) {
        detector.UpdateSticks(kCentre, kUp);
        ASSERT_EQ(detector.count[1], 1u) << "frame " << f;
    }
    EXPECT_TRUE(detector.IsShaken()) << "a required count of 0 is passed by one push";
    detector.Init(1, StickShakeDetector::kDefaultThreshold, StickShakeDetector::kDefaultWindow);
    for (int32_t f = 0; f < 5 * StickShakeDetector::kDefaultWindow; ++f)
        detector.UpdateSticks(kUp, kUp);
    EXPECT_FALSE(detector.IsShaken());
}

TEST(StickShakeDetector, ResetClearsBothTracksButKeepsTheSettings)
{
    StickShakeDetector detector;
    detector.Init(3, 0.5f, 4);
    detector.UpdateSticks(kRight, kLeft);
    detector.UpdateSticks(kLeft, kRight);
    EXPECT_EQ(detector.count[0], 2u);
    EXPECT_EQ(detector.count[1], 2u);
    detector.Reset();
    for (int32_t t = 0; t < 2; ++t) {
        EXPECT_EQ(detector.count[t], 0u);
        EXPECT_EQ(detector.timer[t], 0u);
        for (float c : detector.direction[t])
            EXPECT_EQ(c, 0.0f);
    }
    EXPECT_EQ(detector.requiredCount, 3);
    EXPECT_EQ(detector.threshold, 0.5f);
    EXPECT_EQ(detector.window, 4);
}

TEST(StickShakeDetector, UpdateWithoutAPadCountsNothing)
{
    System::Input::Shutdown();
    StickShakeDetector& detector = System::Input::GetStickShakeDetector();
    detector.InitDefault();
    detector.Update();
    EXPECT_EQ(detector.count[0], 0u);
    EXPECT_FALSE(detector.IsShaken());
}

class StickShakeDetectorPad : public testsupport::GameInputRig {};

TEST_F(StickShakeDetectorPad, UpdateReadsBothSticksOfPadZero)
{
    env.backend.ConnectGamepad(0);
    Frame();
    ASSERT_TRUE(System::Input::IsControllerConnected(0));
    StickShakeDetector detector;
    detector.InitDefault();
    host::pad::GamepadState state;
    state.thumbRightX = 32767;
    env.backend.SetGamepadInput(0, state);
    Frame();
    detector.Update();
    EXPECT_EQ(detector.count[0], 0u) << "left stick at rest";
    EXPECT_EQ(detector.count[1], 1u);
    EXPECT_GT(detector.direction[1][0], 0.99f);

    state.thumbRightX = -32767;
    state.thumbLeftY = 32767;
    env.backend.SetGamepadInput(0, state);
    Frame();
    detector.Update();
    EXPECT_EQ(detector.count[0], 1u);
    EXPECT_EQ(detector.count[1], 2u);
    EXPECT_LT(detector.direction[1][0], -0.99f);
}

}  // namespace
