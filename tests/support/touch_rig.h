// The touch interactions' rig: fresh arenas and character manager, the
// game input over the scripted pad (pad 0 connected) and a player character
// of a playable kind with its player object, all put back around each test.
// HoldTouch presses or lets go of the pad button that carries the touch
// action; Tick() is a tick context of 1/60 s reading pad 0.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/touch/flow_control.h"
#include "qmx/io/virtual_pad.h"
#include "support/arena_scope.h"
#include "support/game_input_rig.h"
#include "system/input/input_actions.h"

namespace testsupport {

class TouchRig : public GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        Character::CharacterManager::Initialize();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        Game::Player::ClearPlayerCharacter();
        Character::SetPlayerCharacter(nullptr);
        Character::CharacterManager::Shutdown();
        GameInputRig::TearDown();
    }

    // A player character of `kind` with its player object.
    Character::CharacterObject* MakePlayer(int32_t kind = 0)
    {
        player = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(kind), 1, 0);
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return nullptr;
        Game::Player::CreatePlayerObject(kind, player);
        Character::SetPlayerCharacter(player);
        return player;
    }

    // Presses (or releases) the gamepad button whose virtual button carries
    // the touch action, and runs the input frame.
    void HoldTouch(bool held)
    {
        const int32_t button = System::Input::GetActionButton(Entry(), Game::Touchmode::kTouchAction);
        // The sixteen button bits, then the two triggers.
        for (uint32_t candidate = 0; candidate < 18; ++candidate) {
            host::pad::GamepadState state;
            if (candidate < 16)
                state.buttons = static_cast<uint16_t>(1u << candidate);
            else if (candidate == 16)
                state.leftTrigger = 255;
            else
                state.rightTrigger = 255;
            env.backend.SetGamepadInput(0, state);
            Frame();
            if (System::Input::IsButtonInMask(Entry()->pad->GetHeldMask(), button)) {
                if (!held) {
                    env.backend.SetGamepadInput(0, host::pad::GamepadState{});
                    Frame();
                }
                return;
            }
        }
        ADD_FAILURE() << "no pad button carries the touch action";
    }

    Game::Touchmode::TickContext Tick() { return Game::Touchmode::TickContext{1.0f / 60.0f, Entry(), {}}; }

    Character::CharacterObject* player = nullptr;

private:
    ArenaScope m_arenas;
};

}  // namespace testsupport
