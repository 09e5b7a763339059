#include "game/camera/camera_input.h"

#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"

namespace Game::Camera {

bool IsCameraActionHeld(int32_t action)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    if (pad == nullptr || pad->pad == nullptr || !System::Input::IsActionEnabled(pad, action))
        return false;
    return System::Input::IsButtonInMask(pad->pad->GetHeldMask(), System::Input::GetActionButton(pad, action));
}

System::Input::StickVector GetCameraStick(int32_t stick)
{
    if (System::Input::IsAnyInputLocked())
        return System::Input::StickVector{0.0f, 0.0f};
    return System::Input::GetStickVector(System::Input::GetPad(0), stick);
}

}  // namespace Game::Camera
