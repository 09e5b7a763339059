// The middle floors' services as the application installs them: what the
// option record drives reaches the cameras and the player only through
// them, and without them a setting stays in the record.
#include "app/game_floor_hookup.h"

#include <gtest/gtest.h>

#include "character/option/option_manager.h"
#include "game/camera/camera_options.h"
#include "game/player/player_aim.h"
#include "prg/character/option/applied_options_reset.h"

namespace {

class GameFloorHookupTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Game::RemoveGameFloorServices();
        menutest::ResetAppliedOptions();
    }
};

TEST_F(GameFloorHookupTest, OptionsReachTheCamerasAndThePlayerOnlyOnceInstalled)
{
    Game::RemoveGameFloorServices();
    menutest::ResetAppliedOptions();
    Menu::OptionManager options;
    options.SetInvertCameraY(1);
    options.SetCameraSpeedY(40);
    options.SetControlType(0);
    EXPECT_EQ(options.GetInvertCameraY(), 1) << "kept in the record";
    EXPECT_FALSE(Game::Camera::GetThirdPersonInvertVertical()) << "no camera service: nothing handed on";
    EXPECT_EQ(Game::Camera::GetThirdPersonVerticalSpeed(), 0.0f);
    EXPECT_EQ(Game::Player::GetControlTypeOption(), 0);

    Game::InstallGameFloorServices();
    options.ApplyInvertSwitches();
    options.ApplyCameraSpeeds();
    options.ApplyControlType();
    EXPECT_TRUE(Game::Camera::GetThirdPersonInvertVertical());
    EXPECT_EQ(Game::Camera::GetThirdPersonVerticalSpeed(), 1.0f) << "speed 40 is the top setting";
    EXPECT_EQ(Game::Player::GetControlTypeOption(), 1) << "control type 0 is the alternative controls";
}

}  // namespace
