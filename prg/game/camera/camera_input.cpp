#include "game/camera/camera_input.h"

#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"

namespace Game::Camera {

bool IsCameraActionHeld(int32_t action)
{
    return System::Input::IsActionInMask(System::Input::GetPad(0), action, System::Input::kQueryHeld);
}

bool IsCameraActionPressed(int32_t action)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (pad == nullptr || pad->pad == nullptr || !System::Input::IsActionEnabled(pad, action))
        return false;
    return System::Input::IsButtonInMask(pad->pad->GetTriggeredMask(), System::Input::GetActionButton(pad, action));
}

System::Input::StickVector GetCameraRawStick(int32_t stick)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (System::Input::IsAnyInputLocked() || pad == nullptr || pad->pad == nullptr)
        return System::Input::StickVector{0.0f, 0.0f};
    const qmx::io::S_PAD_STATE& state = pad->pad->GetCurrentState();
    return stick == 0 ? System::Input::StickVector{state.leftStickX, state.leftStickY}
                      : System::Input::StickVector{state.rightStickX, state.rightStickY};
}

System::Input::StickVector GetCameraStick(int32_t stick)
{
    if (System::Input::IsAnyInputLocked())
        return System::Input::StickVector{0.0f, 0.0f};
    return System::Input::GetStickVector(System::Input::GetPad(0), stick);
}

}  // namespace Game::Camera
