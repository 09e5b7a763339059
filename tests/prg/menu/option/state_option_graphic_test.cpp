// The graphics page over a recording option layout: the preset driving the
// three quality rows and a quality change making it custom, what a close
// hands to the display (nothing unchanged, a new resolution once, both
// post-effect switches always), an empty resolution row, and the reset
// question.
#include "menu/option/state_option_graphic.h"

#include <gtest/gtest.h>

#include "prg/menu/option/option_state_rig.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using menutest::kButtonDown;
using menutest::kButtonLeft;
using menutest::kButtonRight;

class StateOptionGraphicTest : public menutest::OptionStateRig {
protected:
    void Down(int32_t rows)
    {
        for (int32_t i = 0; i < rows; ++i)
            Press(kButtonDown);
    }
    std::vector<int32_t> Rows()
    {
        std::vector<int32_t> values;
        for (int32_t row = 0; row < Menu::MenuOptionGraphic::kRows; ++row)
            values.push_back(graphic.GetMenu().GetSelectedValue(row));
        return values;
    }
};

TEST_F(StateOptionGraphicTest, APresetDrivesTheQualityRows)
{
    OpenOver(Menu::kStateOptionGraphic);
    Down(2);
    Press(kButtonDecide);
    Press(kButtonLeft);
    Press(kButtonLeft);
    EXPECT_EQ(Options()->GetGraphicsPreset(), 0);
    EXPECT_EQ(Options()->GetTextureQuality(), 0);
    EXPECT_EQ(Options()->GetHdrEffect(), 0);
    EXPECT_EQ(Options()->GetPostEffectSwitch(), 0);
    EXPECT_EQ(Rows(), (std::vector<int32_t>{2, 0, 0, 0, 0, 0}));
    Press(kButtonDecide);
    Down(1);
    Press(kButtonDecide);
    Press(kButtonRight);
    EXPECT_EQ(Options()->GetTextureQuality(), 1);
    EXPECT_EQ(Options()->GetGraphicsPreset(), 3);
    EXPECT_EQ(graphic.GetMenu().GetSelectedValue(2), 3);
}

TEST_F(StateOptionGraphicTest, ACloseHandsOnOnlyWhatChanged)
{
    OpenOver(Menu::kStateOptionGraphic);
    Press(kButtonCancel);
    EXPECT_FALSE(Logged("resolution 2"));
    EXPECT_FALSE(Logged("display mode 0"));
    EXPECT_TRUE(Logged("switches 11"));
    Step();
    ASSERT_EQ(machine.GetCurrentId(), Menu::kStateTitleMenu);
    services.log.clear();
    ASSERT_TRUE(machine.RequestPush(Menu::kStateOptionGraphic));
    machine.ApplyRequest();
    Step();
    Press(kButtonDecide);
    for (int32_t i = 0; i < 3; ++i)
        Press(kButtonRight);
    Press(kButtonDecide);
    Press(kButtonCancel);
    EXPECT_EQ(std::count(services.log.begin(), services.log.end(), "resolution 5"), 1);
    EXPECT_TRUE(Logged("switches 11"));
    EXPECT_FALSE(Logged("display mode 0"));
}

TEST_F(StateOptionGraphicTest, AnEmptyResolutionRowSendsNoRequest)
{
    services.highestResolution = -1;
    OpenOver(Menu::kStateOptionGraphic);
    EXPECT_EQ(graphic.GetMenu().GetInsideCount(0), 0);
    Press(kButtonDecide);
    Press(kButtonRight);
    Press(kButtonDecide);
    Press(kButtonCancel);
    EXPECT_EQ(Options()->GetResolution(), 2);
    for (const std::string& line : services.log)
        EXPECT_NE(line.rfind("resolution", 0), 0u) << line;
}

TEST_F(StateOptionGraphicTest, ResetRestoresTheDefaultsOnThePageOnly)
{
    Options()->SetResolution(5);
    Options()->SetDisplayMode(1);
    Options()->SetGraphicsPreset(0);
    Options()->SetTextureQuality(0);
    Options()->SetHdrEffect(0);
    Options()->SetPostEffectSwitch(0);
    OpenOver(Menu::kStateOptionGraphic);
    HoldActions({Menu::kOptionActionExtraCommand});
    machine.Update();
    HoldActions({});
    ASSERT_EQ(Answer(true), Menu::kOptionRestoreQuestion);
    Step();
    Step();
    EXPECT_EQ(Rows(), (std::vector<int32_t>{2, 0, 2, 2, 1, 1}));
    EXPECT_TRUE(LayoutSaw("ShowGraphicValues"));
    EXPECT_FALSE(Logged("resolution 2"));
    Press(kButtonCancel);
    EXPECT_TRUE(Logged("resolution 2"));
    EXPECT_TRUE(Logged("display mode 0"));
    EXPECT_TRUE(Logged("switches 11"));
}

}  // namespace
