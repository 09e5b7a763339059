// Button numbers of text tags to icon codes and button images: the pad or
// the assigned key, the key-configuration page, the swap option and the
// keyboard layouts; and how far a tall icon is raised.
#include "layout/text/button_icons.h"

#include <gtest/gtest.h>

#include "host/os/keyboard_layout.h"
#include "character/option/option_manager.h"
#include "support/input/game_input_rig.h"

namespace {

using Layout::ResolveButtonIconImage;

class ButtonIconsTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        options = Menu::OptionManager::GetInstance();
        Frame();
    }
    void TearDown() override
    {
        host::os::SetKeyboardLayout(host::os::kKeyboardLayoutUnitedStates);
        options->SetKeyConfigScreenOpen(false);
        GameInputRig::TearDown();
    }
    void ConnectPad()
    {
        env.backend.ConnectGamepad(0);
        Frame();
        ASSERT_TRUE(System::Input::IsPadConnected(0));
    }
    Menu::OptionManager* options = nullptr;
};

TEST_F(ButtonIconsTest, WithoutAPadTheAssignedKeyIsShownUnderTheKeyboardLayout)
{
    ASSERT_FALSE(System::Input::IsPadConnected(0));
    options->SetKeyAssignment(0, 13);
    // "5" is exchanged to 6, whose action is 0: key 13 has code 142.
    EXPECT_EQ(Layout::MapButtonIcon(6), 142);
    EXPECT_EQ(ResolveButtonIconImage(5), 212);
    host::os::SetKeyboardLayout(host::os::kKeyboardLayoutFrench);
    EXPECT_EQ(ResolveButtonIconImage(5), 42) << "code 208";
    host::os::SetKeyboardLayout(host::os::kKeyboardLayoutJapanese);
    EXPECT_EQ(ResolveButtonIconImage(5), 212);
    EXPECT_EQ(Layout::MapButtonIcon(9), 9) << "a number without an action";
}

TEST_F(ButtonIconsTest, WithAPadButtonsStayAndFiveAndSixSwap)
{
    ConnectPad();
    EXPECT_EQ(ResolveButtonIconImage(5), 6 + 70);
    EXPECT_EQ(ResolveButtonIconImage(6), 5 + 70);
    EXPECT_EQ(ResolveButtonIconImage(594), 40 + 70) << "594 stands for 40";
    EXPECT_EQ(ResolveButtonIconImage(238), -1);
    EXPECT_EQ(ResolveButtonIconImage(-5), -1);
    options->SetButtonLayout(1);
    EXPECT_EQ(ResolveButtonIconImage(33), 13 + 70) << "decide and cancel swapped";
    EXPECT_EQ(ResolveButtonIconImage(36), 17 + 70);
    options->SetButtonLayout(0);
}

TEST_F(ButtonIconsTest, TheKeyConfigurationPageShowsItsOwnPictures)
{
    options->SetKeyConfigScreenOpen(true);
    options->SetKeyAssignment(3, 0);
    EXPECT_EQ(Layout::MapButtonIcon(25), 84) << "action 3's key 0";
    EXPECT_EQ(Layout::MapButtonIcon(30), 5);
    EXPECT_EQ(Layout::MapButtonIcon(42), 161);
    EXPECT_EQ(Layout::MapButtonIcon(6), 6) << "no action lookup on this page";
    ConnectPad();
    EXPECT_EQ(Layout::MapButtonIcon(25), 3);
    EXPECT_EQ(Layout::MapButtonIcon(26), 6);
    EXPECT_EQ(Layout::MapButtonIcon(27), 5);
}

TEST(ButtonIconMathTest, CodesImagesLayoutsAndRaise)
{
    struct Case {
        const char* name;
        int32_t value;
        int32_t expected;
    };
    const Case cases[] = {
        {"pad code", Layout::GetButtonIconImageIndex(165), 235},
        {"key code", Layout::GetButtonIconImageIndex(166), 0},
        {"last key code", Layout::GetButtonIconImageIndex(235), 69},
        {"past the codes", Layout::GetButtonIconImageIndex(236), 236},
        {"German", Layout::TranslateIconForKeyboard(142, host::os::kKeyboardLayoutGerman), 229},
        {"United Kingdom", Layout::TranslateIconForKeyboard(104, host::os::kKeyboardLayoutUnitedKingdom), 230},
        {"other layouts", Layout::TranslateIconForKeyboard(74, host::os::kKeyboardLayoutUnitedStates), 81},
        {"other layouts keep 104", Layout::TranslateIconForKeyboard(104, 0x04090409), 104},
        {"Japanese keeps 74", Layout::TranslateIconForKeyboard(74, host::os::kKeyboardLayoutJapanese), 74},
        {"French first match", Layout::TranslateIconForKeyboard(144, host::os::kKeyboardLayoutFrench), 65},
        {"raise of an odd excess", Layout::GetButtonIconRaise(33, 24), 5},
        {"raise of an even excess", Layout::GetButtonIconRaise(32, 24), 4},
        {"equal height", Layout::GetButtonIconRaise(24, 24), 0},
        {"shorter icon", Layout::GetButtonIconRaise(20, 24), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, c.expected) << c.name;
}

}  // namespace
