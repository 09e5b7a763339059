// The basic page over a recording option layout: a change applied at once
// and restored on cancel (the camera sink sees both), the first row on
// every opening, and up or down on the button layout row switching the pad
// picture's tab.
#include "menu/option/state_option_basic.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/option/camera_option_sink.h"
#include "prg/menu/option/option_state_rig.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using menutest::kButtonDown;
using menutest::kButtonLeft;
using menutest::kButtonRight;
using menutest::kButtonUp;

class InvertSink final : public Menu::CameraOptionSink {
public:
    void SetOptionA(bool invert) override { invertY.push_back(invert ? 1 : 0); }
    void SetOptionB(bool) override {}
    void SetInvertFinderY(bool) override {}
    void SetInvertFinderX(bool) override {}
    void SetCameraSpeedY(float) override {}
    void SetCameraSpeedX(float) override {}
    void SetFinderSpeedY(float) override {}
    void SetFinderSpeedX(float) override {}
    void SetFinderSpeedFactor(float) override {}
    std::vector<int32_t> invertY;
};

class StateOptionBasicTest : public menutest::OptionStateRig {
protected:
    void TearDown() override
    {
        Options()->SetCameraOptionSink(nullptr);
        OptionStateRig::TearDown();
    }
};

TEST_F(StateOptionBasicTest, ACancelledChangeRestoresTheValue)
{
    InvertSink sink;
    Options()->SetCameraOptionSink(&sink);
    OpenOver(Menu::kStateOptionBasic);
    Press(kButtonDown);
    Press(kButtonDown);
    ASSERT_EQ(basic.GetMenu().GetCursorY(), 2);
    Press(kButtonDecide);
    EXPECT_TRUE(LayoutSaw("StartBasicChange"));
    sink.invertY.clear();
    Press(kButtonRight);
    EXPECT_EQ(Options()->GetInvertCameraY(), 1);
    Press(kButtonCancel);
    EXPECT_EQ(Options()->GetInvertCameraY(), 0);
    ASSERT_FALSE(sink.invertY.empty());
    EXPECT_EQ(sink.invertY.front(), 1);
    EXPECT_EQ(sink.invertY.back(), 0);
    EXPECT_EQ(basic.GetMenu().GetSelectedValue(2), 0);
    EXPECT_TRUE(LayoutSaw("EndBasicChange 0"));
    EXPECT_EQ(CountSounds(Menu::kOptionSoundBack), 1);
}

TEST_F(StateOptionBasicTest, APageOpensOnItsFirstRow)
{
    OpenOver(Menu::kStateOptionBasic);
    Press(kButtonDown);
    Press(kButtonDown);
    Press(kButtonCancel);
    Step();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
    layout.Take();
    ASSERT_TRUE(machine.RequestPush(Menu::kStateOptionBasic));
    machine.ApplyRequest();
    Step();
    EXPECT_EQ(basic.GetMenu().GetCursorY(), 0);
    EXPECT_TRUE(LayoutSaw("OpenBasicPage 0 0"));
}

TEST_F(StateOptionBasicTest, UpAndDownOnTheButtonLayoutSwitchThePadTab)
{
    OpenOver(Menu::kStateOptionBasic);
    Press(kButtonDecide);
    EXPECT_TRUE(LayoutSaw("StartPadSettings"));
    layout.Take();
    Press(kButtonDown);
    Press(kButtonUp);
    EXPECT_EQ(layout.Take(), (std::vector<std::string>{"TogglePadTab", "TogglePadTab"}));
    EXPECT_EQ(basic.GetMenu().GetCursorY(), 0);
    Press(kButtonRight);
    EXPECT_EQ(Options()->GetButtonLayout(), 1);
    EXPECT_TRUE(LayoutSaw("ChangePadSetting 0"));
    Press(kButtonDecide);
    EXPECT_TRUE(LayoutSaw("ClosePadSettings"));
    EXPECT_EQ(Options()->GetButtonLayout(), 1);
}

}  // namespace
