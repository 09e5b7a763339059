// Conditions on touch mode and on pad 0's buttons.
#include <gtest/gtest.h>

#include "game/touch/touchmode_manager.h"
#include "support/story_rig.h"
#include "system/input/input_actions.h"

namespace {

using Game::Touchmode::TouchmodeManager;

class TouchInputConditionsTest : public testsupport::StoryRig {};

// While the layout lock is on, action 21 is refused even while held;
// action 20 is still tested.
TEST_F(TouchInputConditionsTest, LayoutLockRefusesItsActions)
{
    HoldAction(21, true);
    EXPECT_TRUE(Test(52, {21}));
    System::Input::SetLayoutInputLock(true);
    EXPECT_FALSE(Test(52, {21}));
    HoldAction(20, true);
    EXPECT_TRUE(Test(52, {20}));
    HoldAction(20, false);
    EXPECT_FALSE(Test(52, {20}));
    EXPECT_FALSE(Test(52, {62})) << "no such action";
    System::Input::SetLayoutInputLock(false);
}

TEST_F(TouchInputConditionsTest, PressedIsTheFrameOfThePress)
{
    const int32_t button = System::Input::GetActionButton(Entry(), 20);
    ASSERT_GE(button, 0);
    HoldAction(20, true);
    EXPECT_TRUE(Test(53, {20}));
    Frame();
    EXPECT_FALSE(Test(53, {20})) << "held on, not pressed again";
    EXPECT_TRUE(Test(52, {20}));
    System::Input::SetLayoutInputLock(true);
    EXPECT_FALSE(Test(53, {21}));
    System::Input::SetLayoutInputLock(false);
}

// Operand 4 is never read; a running flow makes the test false.
TEST_F(TouchInputConditionsTest, TouchTimeComparesTheRecordedTouch)
{
    TouchmodeManager* touch = TouchmodeManager::GetInstance();
    EXPECT_FALSE(Test(49, {-1})) << "nothing recorded";
    touch->RecordTouch(5, 1.0f);  // 30 ticks
    EXPECT_TRUE(Test(49, {5}));
    EXPECT_FALSE(Test(49, {6}));
    EXPECT_TRUE(Test(48, {2, 5, 12345, 30}));
    EXPECT_TRUE(Test(48, {2, 5, -7, 30}));
    EXPECT_FALSE(Test(48, {2, 6, 0, 30})) << "another touch";
    EXPECT_FALSE(Test(48, {0, 5, 0, 30}));
    EXPECT_TRUE(Test(48, {1, 5, 0, 30}));
    EXPECT_FALSE(Test(48, {7, 5, 0, 30})) << "no such code";
    EXPECT_TRUE(Test(46, {5})) << "no flow runs";
    EXPECT_FALSE(Test(47, {-1}));
    {
        testsupport::RunningTouchScope running;
        EXPECT_FALSE(Test(48, {2, 5, 0, 30}));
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
