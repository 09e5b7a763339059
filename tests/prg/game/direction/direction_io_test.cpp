// The after-photo directions' confirm action read from a scripted pad.
#include "game/direction/direction_io.h"

#include <gtest/gtest.h>

#include "support/input/game_input_rig.h"

namespace {

class DirectionPadTest : public testsupport::GameInputRig {
protected:
    bool PadFrame(uint16_t buttons)
    {
        host::pad::GamepadState state;
        state.buttons = buttons;
        env.backend.SetGamepadInput(0, state);
        Frame();
        return Game::Direction::GetDirectionIo().IsActionTriggered(Game::Direction::kConfirmAction);
    }
};

TEST_F(DirectionPadTest, TheConfirmCountsOnceWhenNewlyPressed)
{
    EXPECT_FALSE(Game::Direction::GetDirectionIo().IsActionTriggered(Game::Direction::kConfirmAction))
        << "no pad yet";
    env.backend.ConnectGamepad(0);
    Frame();
    int32_t confirming = 0;
    for (int32_t bit = 0; bit < 16; ++bit) {
        const uint16_t button = static_cast<uint16_t>(1u << bit);
        if (!PadFrame(button)) {
            PadFrame(0);
            continue;
        }
        ++confirming;
        EXPECT_FALSE(PadFrame(button)) << "held on: not new";
        PadFrame(0);
    }
    EXPECT_EQ(confirming, 1) << "one button confirms";
}

}  // namespace
