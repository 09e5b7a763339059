#include "game/photo_mode/photo_mode_io.h"

#include "layout/layout_input.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Game::PhotoMode {
namespace {

PhotoModeIo g_defaultIo;
PhotoModeIo* g_io = nullptr;

}  // namespace

bool PhotoModeIo::IsActionPressed(int32_t action)
{
    return Layout::IsActionTriggered(System::Input::GetPad(0), action);
}

void PhotoModeIo::PlaySound(int32_t id) { Layout::PlayScreenSound(id); }

bool PhotoModeIo::IsActionRepeated(int32_t action)
{
    return Layout::IsActionRepeated(System::Input::GetPad(0), action);
}

bool PhotoModeIo::HasInputDevice() { return System::Input::HasInputDevice(0); }
bool PhotoModeIo::IsActionHeld(int32_t action)
{
    return System::Input::IsActionInMask(System::Input::GetPad(0), action, System::Input::kQueryHeld);
}

void PhotoModeIo::GetStick(int32_t stick, float* x, float* y)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    const System::Input::StickVector v =
        pad != nullptr ? System::Input::GetStickVector(pad, stick) : System::Input::StickVector{0.0f, 0.0f};
    *x = v.x;
    *y = v.y;
}

PhotoModeIo& GetPhotoModeIo() { return g_io != nullptr ? *g_io : g_defaultIo; }

void SetPhotoModeIo(PhotoModeIo* io) { g_io = io; }

}  // namespace Game::PhotoMode
