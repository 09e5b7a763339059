// The player-following cameras' rig: the game input over the scripted pad
// (pad 0 connected), fresh arenas and character manager, a player character
// of a playable kind with its player object, and the camera manager and
// options back at their start around each test. Tests drive frames with
// Frame() (the pad) and Game::Camera::CameraManager::ApplyPendingRequest.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "character/character_manager.h"
#include "game/camera/camera_game_camera.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "game/player/player_object.h"
#include "support/arena_scope.h"
#include "support/input/game_input_rig.h"
#include "qmx/io/virtual_pad.h"
#include "support/game/recording_camera.h"

namespace cameratest {

// Pad 0's stick range: a deflection in [-1, 1] as a thumb value.
inline int16_t ThumbOf(float deflection)
{
    return static_cast<int16_t>(std::lround(deflection * 32767.0f));
}

class CameraPlayerTest : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        Restore();
        Character::CharacterManager::Initialize();
        env.backend.ConnectGamepad(0);
        Frame();
    }
    void TearDown() override
    {
        Restore();
        Game::Player::ClearPlayerCharacter();
        Character::SetPlayerCharacter(nullptr);
        Character::CharacterManager::Shutdown();
        GameInputRig::TearDown();
    }
    static void Restore()
    {
        Game::Camera::CameraManager::Reset();
        Game::Camera::CameraShake::StopAll();
        Game::Camera::ResetCameraOptions();
    }

    // A player character of `kind` standing at `position` facing `forward`
    // (horizontal), with its player object.
    Game::Player::PlayerObject* MakePlayer(int32_t kind, const Math::Vector4& position,
                                           const Math::Vector4& forward = Math::Vector4{0, 0, 1, 0})
    {
        player = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(kind), 1, 0);
        EXPECT_NE(player, nullptr);
        if (player == nullptr)
            return nullptr;
        object = Game::Player::CreatePlayerObject(kind, player);
        Character::SetPlayerCharacter(player);
        Place(position, forward);
        if (object != nullptr)
            object->SetTurnTarget(forward);
        return object;
    }
    // Moves the player character; its axes follow `forward` with y up.
    void Place(const Math::Vector4& position, const Math::Vector4& forward)
    {
        const Math::Vector4 x{forward.z, 0.0f, -forward.x, 0.0f};
        player->SetWorldMatrix(Math::Matrix44{{x, Math::Vector4{0, 1, 0, 0}, forward,
                                               Math::Vector4{position.x, position.y, position.z, 1.0f}}});
    }

    // The right stick (and optionally the buttons) of the next frames.
    void Pad(float rightX, float rightY, uint16_t buttons = 0, uint8_t leftTrigger = 0)
    {
        host::pad::GamepadState state;
        state.thumbRightX = ThumbOf(rightX);
        state.thumbRightY = ThumbOf(rightY);
        state.buttons = buttons;
        state.leftTrigger = leftTrigger;
        env.backend.SetGamepadInput(0, state);
        Frame();
    }
    void PadLeft(float leftX, float leftY, uint16_t buttons = 0)
    {
        host::pad::GamepadState state;
        state.thumbLeftX = ThumbOf(leftX);
        state.thumbLeftY = ThumbOf(leftY);
        state.buttons = buttons;
        env.backend.SetGamepadInput(0, state);
        Frame();
    }
    // The raw right stick as the cameras read it.
    float RightX() { return System::Input::GetPad(0)->pad->GetCurrentState().rightStickX; }

    static void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            Game::Camera::CameraManager::ApplyPendingRequest(false);
    }

    testsupport::ArenaScope m_arenas;
    Character::CharacterObject* player = nullptr;
    Game::Player::PlayerObject* object = nullptr;
};

}  // namespace cameratest
