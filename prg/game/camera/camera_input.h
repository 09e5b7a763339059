// What the cameras read of pad 0: whether a game action is held (a
// disabled action never is) and a stick that reads centred while the
// direction, layout or touch-mode lock is set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "system/input/input_actions.h"

namespace Game::Camera {

bool IsCameraActionHeld(int32_t action);
// Pressed in this frame (the triggered mask), and enabled.
bool IsCameraActionPressed(int32_t action);
// Stick 0 left, 1 right, with the pad's dead zone.
System::Input::StickVector GetCameraStick(int32_t stick);
// The stick without the pad's dead zone, also centred under the locks.
System::Input::StickVector GetCameraRawStick(int32_t stick);

}  // namespace Game::Camera
