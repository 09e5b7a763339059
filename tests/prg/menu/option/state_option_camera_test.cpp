// The camera page over a recording option layout: a decided speed kept
// through a later cancelled change, and cancel while browsing closing it.
#include "menu/option/state_option_camera.h"

#include <gtest/gtest.h>

#include "prg/menu/option/option_state_rig.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using menutest::kButtonDown;
using menutest::kButtonRight;

class StateOptionCameraTest : public menutest::OptionStateRig {};

TEST_F(StateOptionCameraTest, ADecidedSpeedSurvivesALaterCancel)
{
    OpenOver(Menu::kStateOptionCamera);
    EXPECT_TRUE(LayoutSaw("OpenCameraPage 0"));
    ASSERT_EQ(Options()->GetCameraSpeedY(), 20);
    Press(kButtonDecide);
    for (int32_t i = 0; i < 5; ++i)
        Press(kButtonRight);
    EXPECT_EQ(Options()->GetCameraSpeedY(), 25);
    Press(kButtonDecide);
    Press(kButtonDecide);
    for (int32_t i = 0; i < 5; ++i)
        Press(kButtonRight);
    EXPECT_EQ(Options()->GetCameraSpeedY(), 30);
    Press(kButtonCancel);
    EXPECT_EQ(Options()->GetCameraSpeedY(), 25);
    EXPECT_EQ(camera.GetMenu().GetSelectedValue(0), 25);
    EXPECT_TRUE(LayoutSaw("EndCameraChange 0"));
}

TEST_F(StateOptionCameraTest, CancelWhileBrowsingClosesTheCameraPage)
{
    OpenOver(Menu::kStateOptionCamera);
    Press(kButtonDown);
    EXPECT_TRUE(LayoutSaw("SelectCameraRow 1"));
    Press(kButtonCancel);
    EXPECT_TRUE(LayoutSaw("CloseCameraPage"));
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
}

}  // namespace
