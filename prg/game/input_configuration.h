// Game::GetInputConfiguration: the game's input-configuration value. It is
// the constant 2, under which the camera manager does not drive its viewer
// camera from the pad.
#pragma once
#include <cstdint>

namespace Game {

int32_t GetInputConfiguration();

}  // namespace Game
