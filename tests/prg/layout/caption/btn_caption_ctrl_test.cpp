// The caption control over the system event layout's panes: caption types
// and icon types, the bar's icons, plus sign and hold indicators, the
// Finder-raised offset, the picture rebinds on pad changes and the pause.
#include "layout/caption/btn_caption_ctrl.h"

#include <gtest/gtest.h>

#include <optional>

#include "system/pause_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/caption/caption_rig.h"
#include "support/input/pad_action_probe.h"

namespace {

using Layout::BtnCaptionCtrl;
using Layout::BtnCaptionLayout;

class BtnCaptionCtrlTest : public captiontest::CaptionRig {
protected:
    void TearDown() override
    {
        ctrl.reset();
        Menu::OptionManager::GetInstance()->SetDefaults();
        CaptionRig::TearDown();
    }
    BtnCaptionCtrl& Make()
    {
        ctrl.emplace(&instance);
        return *ctrl;
    }
    float BarY() const { return Pane("cmn_btn_caption")->GetTranslation().y; }

    std::optional<BtnCaptionCtrl> ctrl;
};

TEST_F(BtnCaptionCtrlTest, CaptionTypesGiveTheirIconsAndMessage)
{
    BtnCaptionCtrl& captions = Make();
    EXPECT_EQ(captions.GetCaptionType(), -1);
    EXPECT_EQ(captions.GetMessageId(), -1);
    struct Case {
        int32_t type;
        int32_t kinds[2];
        int32_t variants[2];
        int32_t message;
    };
    const Case cases[] = {
        {0, {3, -1}, {0, 0}, 6},  {1, {3, -1}, {0, 0}, 1},      {2, {3, -1}, {0, 0}, 2},
        {3, {3, -1}, {0, 0}, -1}, {4, {1, -1}, {0, 0}, -1},     {5, {3, 0}, {0, 1}, 1},
        {6, {3, 0}, {0, 2}, 1},   {7, {4, -1}, {0, 0}, -1},     {10, {7, 6}, {0, 0}, 19057},
        {11, {7, 6}, {0, 1}, 19057}, {-1, {-1, -1}, {0, 0}, -1}, {9, {5, -1}, {1, 0}, 13},
        {12, {5, -1}, {1, 0}, 13},  // an unknown type keeps the icons and the message
    };
    for (const Case& c : cases) {
        captions.SetCaptionType(c.type);
        EXPECT_EQ(captions.GetCaptionType(), c.type);
        for (int32_t slot = 0; slot < 2; ++slot) {
            EXPECT_EQ(captions.GetIconKind(slot), c.kinds[slot]) << c.type << " slot " << slot;
            EXPECT_EQ(captions.GetIconVariant(slot), c.variants[slot]) << c.type << " slot " << slot;
        }
        EXPECT_EQ(captions.GetMessageId(), c.message) << c.type;
    }
}

TEST_F(BtnCaptionCtrlTest, TheAlertTypeWaitsForNoCaptionAndTypeEightFollowsTheButtonLayout)
{
    BtnCaptionCtrl& captions = Make();
    captions.SetCaptionType(0);
    captions.SetCaptionType(9);
    EXPECT_EQ(captions.GetCaptionType(), 0);
    EXPECT_EQ(captions.GetIconKind(0), 3);
    EXPECT_EQ(captions.GetMessageId(), 6);
    captions.SetCaptionType(-1);
    captions.SetCaptionType(9);
    EXPECT_EQ(captions.GetIconKind(0), 5);
    EXPECT_EQ(captions.GetIconKind(1), -1);
    EXPECT_EQ(captions.GetIconVariant(0), 1);
    EXPECT_EQ(captions.GetIconVariant(1), 0);
    EXPECT_EQ(captions.GetMessageId(), 13);

    for (uint8_t layout : {0, 1}) {
        Menu::OptionManager::GetInstance()->SetButtonLayout(layout);
        captions.SetCaptionType(8);
        EXPECT_EQ(captions.GetIconKind(0), layout == 0 ? 2 : 8) << int{layout};
        EXPECT_EQ(captions.GetIconKind(1), -1);
        EXPECT_EQ(captions.GetIconVariant(0), 1);
        EXPECT_EQ(captions.GetMessageId(), 12);
    }
}

TEST_F(BtnCaptionCtrlTest, IconTypesGiveAKindAndAVariant)
{
    BtnCaptionCtrl& captions = Make();
    const int32_t expected[][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {3, 0}, {4, 0}, {2, 1}, {5, 1}, {-1, 0}};
    for (int32_t type = 0; type < 10; ++type) {
        captions.SetIcon(1, type);
        EXPECT_EQ(captions.GetIconKind(1), expected[type][0]) << type;
        EXPECT_EQ(captions.GetIconVariant(1), expected[type][1]) << type;
    }
    captions.SetIcon(2, 4);
    EXPECT_EQ(captions.GetIconKind(0), -1) << "no third slot";
    captions.ClearIcons();
    EXPECT_EQ(captions.GetIconKind(1), -1);
    EXPECT_EQ(captions.GetIconVariant(1), -1);
}

TEST_F(BtnCaptionCtrlTest, TypeFiveShowsTheTriggerTheStickAndThePlusSign)
{
    BtnCaptionCtrl& captions = Make();
    ASSERT_NE(captions.GetLayout(), nullptr);
    EXPECT_FALSE(Visible("plus_icon"));
    EXPECT_FALSE(Visible("00_icon_parts")) << "no icon before a type";
    captions.SetCaptionType(5);
    captions.Update();
    EXPECT_TRUE(Visible("plus_icon"));
    EXPECT_TRUE(Visible("00_cmn_button_zr_off"));
    EXPECT_FALSE(Visible("00_cmn_button_zr_on"));
    EXPECT_FALSE(Visible("00_cmn_button_maru_off")) << "another kind";
    EXPECT_TRUE(Visible("01_cmn_button_rstk_01"));
    EXPECT_FALSE(Visible("01_cmn_button_rstk_00"));
    EXPECT_TRUE(Visible("caption_text"));
    captions.SetCaptionType(3);
    captions.Update();
    EXPECT_FALSE(Visible("plus_icon"));
    EXPECT_FALSE(Visible("01_icon_parts"));
    EXPECT_FALSE(Visible("caption_text")) << "no message";
}

TEST_F(BtnCaptionCtrlTest, TheAlertBarRisesWhileTheFinderIsUp)
{
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    BtnCaptionCtrl& captions = Make();
    const float base = captions.GetLayout()->GetBaseY();
    EXPECT_FLOAT_EQ(base, testsupport::kCaptionBarY);
    ASSERT_NE(Menu::OptionManager::GetInstance()->GetBasicOptionWord(), 0) << "default word 1";
    captions.SetCaptionType(9);
    captions.Update();
    EXPECT_FLOAT_EQ(BarY(), base) << "Finder down";
    player->RaiseFinder();
    ASSERT_TRUE(player->IsFinderRaised());
    captions.Update();
    EXPECT_FLOAT_EQ(BarY(), base + BtnCaptionLayout::kFinderRaiseOffset);
    EXPECT_FLOAT_EQ(Pane("cmn_btn_caption")->GetTranslation().x, testsupport::kCaptionBarX);
    captions.SetMessageId(12);
    captions.Update();
    EXPECT_FLOAT_EQ(BarY(), base) << "another message";
}

TEST_F(BtnCaptionCtrlTest, APausedUpdateKeepsTheHeldVariants)
{
    BtnCaptionCtrl& captions = Make();
    captions.SetCaptionType(9);  // kind 5, variant 1
    Game::PauseManager* pause = Game::PauseManager::GetInstance();
    pause->ChangePauseCount(0, true);
    pause->Update();
    ASSERT_NE(pause->GetPauseLevel(), 0);
    captions.Update();
    EXPECT_EQ(captions.GetIconVariant(0), 1);
    EXPECT_EQ(captions.GetLayout()->GetIconVariant(0), 1) << "handed to the layout as it is";
    pause->ChangePauseCount(0, false);
    pause->Update();
    captions.Update();
    EXPECT_EQ(captions.GetIconVariant(0), 0) << "the button of action 14 is not held";
}

TEST_F(BtnCaptionCtrlTest, HeldActionButtonsSwitchTheVariantOn)
{
    ConnectPad(true);
    BtnCaptionCtrl& captions = Make();
    struct Case {
        int32_t type;
        int32_t action;
    };
    const Case cases[] = {{9, 14}, {8, 13}};  // kind 5, and kind 2 on button layout 0
    for (const Case& c : cases) {
        const host::pad::GamepadState held = testsupport::FindActionPadState(env.backend, c.action, [this] { Frame(); });
        captions.SetCaptionType(-1);
        captions.SetCaptionType(c.type);
        env.backend.SetGamepadInput(0, held);
        Frame();
        captions.Update();
        EXPECT_EQ(captions.GetIconVariant(0), 1) << c.type;
        EXPECT_TRUE(Visible("00_cmn_button_b_on") || c.type != 9);
        env.backend.SetGamepadInput(0, host::pad::GamepadState{});
        Frame();
        captions.Update();
        EXPECT_EQ(captions.GetIconVariant(0), 0) << c.type;
    }
}

TEST_F(BtnCaptionCtrlTest, PicturesRebindOnlyWhenThePadComesOrGoes)
{
    ConnectPad(true);
    BtnCaptionCtrl& captions = Make();
    const BtnCaptionLayout* layout = captions.GetLayout();
    EXPECT_FALSE(layout->IsPadPresent()) << "unset: the opposite of the pad";
    captions.SetCaptionType(0);
    captions.Update();
    EXPECT_EQ(layout->GetPictureBindCount(), 1) << "the first step binds";
    EXPECT_EQ(Picture("00_cmn_button_zr_off"), Entry("cmn_button_zr_off"));
    captions.Update();
    captions.Update();
    EXPECT_EQ(layout->GetPictureBindCount(), 1);

    // Action 7 on the key "Z".
    Menu::OptionManager::GetInstance()->SetKeyAssignment(7, 46);
    ConnectPad(false);
    captions.Update();
    EXPECT_EQ(layout->GetPictureBindCount(), 2);
    EXPECT_EQ(Picture("01_cmn_button_zr_on"), Entry("btn_PCKey_Z_on"));
    ConnectPad(true);
    captions.Update();
    EXPECT_EQ(layout->GetPictureBindCount(), 3);
    EXPECT_EQ(Picture("01_cmn_button_zr_on"), Entry("cmn_button_zr_on"));

    // The owner's SetPadState forces the next rebind.
    captions.SetPadState(false);
    captions.Update();
    EXPECT_EQ(layout->GetPictureBindCount(), 4);
}

TEST_F(BtnCaptionCtrlTest, HoldIndicatorsShowForHoldKindsOnTheKeyboard)
{
    BtnCaptionCtrl& captions = Make();
    BtnCaptionLayout* layout = captions.GetLayout();
    Layout::CaptionRecord record;
    record.messageId = -1;
    record.iconKinds[0] = 4;
    record.iconVariants[0] = 1;
    layout->Apply(record);
    EXPECT_TRUE(Visible("HOLD_ON"));
    EXPECT_FALSE(Visible("HOLD_OFF"));
    record.iconVariants[0] = 0;
    record.iconKinds[0] = 9;
    layout->Apply(record);
    EXPECT_FALSE(Visible("HOLD_ON"));
    EXPECT_TRUE(Visible("HOLD_OFF"));
    record.iconKinds[0] = 3;
    layout->Apply(record);
    EXPECT_FALSE(Visible("HOLD_ON") || Visible("HOLD_OFF")) << "not a hold kind";
    ConnectPad(true);
    record.iconKinds[0] = 4;
    layout->Apply(record);
    EXPECT_FALSE(Visible("HOLD_ON") || Visible("HOLD_OFF")) << "the pad shows its own hold pictures";
}

TEST_F(BtnCaptionCtrlTest, DestroyingTheControlTakesTheIconPartsOutOfTheirSlots)
{
    BtnCaptionCtrl& captions = Make();
    ASSERT_EQ(Pane("icon00")->GetChildCount(), 1u);
    EXPECT_FALSE(Visible("icon_parts")) << "the template is hidden";
    EXPECT_FALSE(Visible("Under_Word_panel"));
    EXPECT_FLOAT_EQ(Pane("Under_Word_panel")->GetTranslation().x, 80.0f);
    EXPECT_FALSE(Visible("cmn_fade"));
    captions.Destroy();
    EXPECT_EQ(captions.GetLayout(), nullptr);
    EXPECT_EQ(Pane("icon00")->GetChildCount(), 0u);
    EXPECT_EQ(Pane("icon01")->GetChildCount(), 0u);
    captions.Update();  // nothing to drive
}

}  // namespace
