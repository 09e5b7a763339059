// Conditions on touch mode and on pad 0's buttons.
#include <gtest/gtest.h>

#include "game/touch/touchmode_manager.h"
#include "support/game/story_rig.h"
#include "system/input/input_actions.h"

namespace {

using Game::Touchmode::TouchmodeManager;

class TouchInputConditionsTest : public testsupport::StoryRig {};

// While the layout lock is on, its actions (21 here) are refused even while
// held; the others (44 here, and 20, which no pad button carries) are still
// read from the pad.
TEST_F(TouchInputConditionsTest, LayoutLockRefusesItsActions)
{
    HoldAction(21, true);
    EXPECT_TRUE(Test(53, {21})) << "pressed in this frame";
    EXPECT_TRUE(Test(52, {21}));
    System::Input::SetLayoutInputLock(true);
    EXPECT_FALSE(Test(52, {21}));
    EXPECT_FALSE(Test(53, {21}));
    EXPECT_FALSE(Test(52, {20}));
    HoldAction(44, true);
    EXPECT_TRUE(Test(52, {44}));
    EXPECT_TRUE(Test(53, {44}));
    Frame();
    EXPECT_TRUE(Test(52, {44}));
    EXPECT_FALSE(Test(53, {44})) << "held on, not pressed again";
    HoldAction(44, false);
    EXPECT_FALSE(Test(52, {44}));
    EXPECT_FALSE(Test(52, {62})) << "no such action";
    System::Input::SetLayoutInputLock(false);
}

// Operand 4 is never read; a running flow makes the test false.
TEST_F(TouchInputConditionsTest, TouchTimeComparesTheRecordedTouch)
{
    TouchmodeManager* touch = TouchmodeManager::GetInstance();
    EXPECT_FALSE(Test(49, {-1})) << "nothing recorded";
    touch->RecordTouch(5, 1.0f);  // 29 ticks: 1.0 / 0.033333335 truncated
    EXPECT_TRUE(Test(49, {5}));
    EXPECT_FALSE(Test(49, {6}));
    EXPECT_TRUE(Test(48, {2, 5, 12345, 29}));
    EXPECT_TRUE(Test(48, {2, 5, -7, 29}));
    EXPECT_FALSE(Test(48, {2, 6, 0, 29})) << "another touch";
    EXPECT_FALSE(Test(48, {0, 5, 0, 29}));
    EXPECT_TRUE(Test(48, {1, 5, 0, 29}));
    EXPECT_FALSE(Test(48, {7, 5, 0, 29})) << "no such code";
    EXPECT_TRUE(Test(46, {5})) << "no flow runs";
    EXPECT_FALSE(Test(47, {-1}));
    {
        testsupport::RunningTouchScope running;
        EXPECT_FALSE(Test(48, {2, 5, 0, 29}));
        EXPECT_TRUE(Test(47, {-1}));
    }
    touch->RecordTouch(-1, 0.0f);
}

TEST_F(TouchInputConditionsTest, TouchInputLock)
{
    EXPECT_FALSE(Test(23));
    System::Input::SetTouchModeInputLock(true);
    EXPECT_TRUE(Test(23));
    System::Input::SetTouchModeInputLock(false);
}

}  // namespace
