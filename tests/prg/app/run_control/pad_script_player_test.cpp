#include "app/run_control/pad_script_player.h"

#include <gtest/gtest.h>

#include <string>

#include "host/pad/backend.h"

namespace {

Game::PadScript Read(const char* text)
{
    Game::PadScript script;
    std::string error;
    EXPECT_TRUE(Game::ReadPadScript(text, "test.pad", &script, &error)) << error;
    return script;
}

uint16_t HeldButtons()
{
    host::pad::GamepadState state;
    EXPECT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadSuccess);
    return state.buttons;
}

TEST(PadScriptPlayer, ThePadHoldsTheStepInForceAtEveryPass)
{
    Game::PadScriptPlayer player(Read("2 a\n5 b lx=1\n6 -\n9 x\n"));
    player.Install();
    struct Case {
        uint64_t pass;
        uint16_t buttons;
    };
    // Passes 7 and 8 are skipped, as a slow pass may skip them: the pad
    // then has the last step that came due, never an earlier one.
    const Case passes[] = {
        {0, 0}, {1, 0}, {2, host::pad::kGamepadA}, {3, host::pad::kGamepadA},
        {5, host::pad::kGamepadB}, {9, host::pad::kGamepadX}, {40, host::pad::kGamepadX},
    };
    for (const Case& c : passes) {
        EXPECT_FALSE(player.Advance(c.pass)) << "pass " << c.pass;
        EXPECT_EQ(HeldButtons(), c.buttons) << "pass " << c.pass;
    }
    EXPECT_TRUE(player.IsFinished());
    player.Uninstall();
}

TEST(PadScriptPlayer, AStepSkippedOverStillReleasesWhatItReleased)
{
    Game::PadScriptPlayer player(Read("0 a lx=1\n1 -\n"));
    player.Install();
    player.Advance(0);
    player.Advance(3);
    host::pad::GamepadState state;
    ASSERT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadSuccess);
    EXPECT_EQ(state.buttons, 0);
    EXPECT_EQ(state.thumbLeftX, 0);
}

TEST(PadScriptPlayer, ACloseIsAskedForOnceEvenWhenItsPassIsSkipped)
{
    Game::PadScriptPlayer player(Read("3 close\n4 a\n"));
    player.Install();
    EXPECT_FALSE(player.Advance(2));
    EXPECT_TRUE(player.Advance(4));
    EXPECT_FALSE(player.Advance(5));
}

TEST(PadScriptPlayer, TheScriptedPadIsThereOnlyWhileInstalled)
{
    host::pad::GamepadState state;
    ASSERT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadNotConnected);
    {
        Game::PadScriptPlayer player(Read("0 start\n"));
        player.Install();
        player.Advance(0);
        EXPECT_EQ(HeldButtons(), host::pad::kGamepadStart);
    }
    // The player's end gives the pads back.
    EXPECT_EQ(host::pad::GetGamepadState(0, &state), host::pad::kGamepadNotConnected);
}

}  // namespace
