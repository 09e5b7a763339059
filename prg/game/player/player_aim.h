// Game::Player::PlayerAim: the aim angles of the raised Finder and the
// latches that tell the pad's aim code to start over.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Player {

struct PlayerAim {
    Math::Vector4 origin{};
    Math::Vector4 direction{};
    Math::Vector4 target{};
    float yaw = 0.0f;    // radians
    float roll = 0.0f;   // radians, kept in [-pi, pi)
    bool inputFlagA = false;
    bool inputFlagB = false;
    bool activity1 = false;
    bool activity2 = false;
    float savedYaw = 0.0f;
    int32_t count = 0;
    bool pending = false;

    // Adds and wraps once into [-pi, pi).
    void AddRoll(float angle);
    float GetRoll() const { return roll; }
    const Math::Vector4& GetOrigin() const { return origin; }
    const Math::Vector4& GetDirection() const { return direction; }
    void ClearTarget() { target = Math::Vector4{}; }
    // Starts the aim over and raises pad 0's aim-reset latch.
    void Reset();
    // Raises pad 0's aim-input latch and forgets the saved yaw.
    void ResetInput();
    // The flags count only while the control type option is set.
    bool GetInputFlagA() const;
    bool GetInputFlagB() const;
    bool IsInputActive() const { return activity1 && !activity2; }
};

// The Finder's control type option: 0 at start, 0 or 1 in use, written by
// the options. Setting it also puts the Finder layout in display mode 2.
uint8_t GetControlTypeOption();
void SetControlTypeOption(uint8_t option);
// What the options write: the negation of their control setting (0 gives
// 1, 1 gives 0); a setting of 2 or more leaves the option alone.
void ApplyControlSetting(uint8_t setting);

}  // namespace Game::Player
