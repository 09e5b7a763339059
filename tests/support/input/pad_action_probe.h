// The gamepad state that holds one game action alone on the scripted pad 0:
// the sixteen buttons and then the two triggers are each tried for one
// input frame (`frame` polls the devices and updates the game input), and
// the pad is let go after every try. An empty state, and a test failure,
// when none carries the action. Header-only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "host/pad/headless_backend.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace testsupport {

// The sixteen button bits, then the left and the right trigger.
constexpr uint32_t kPadProbeCandidates = 18;

template <class Frame>
host::pad::GamepadState FindActionPadState(host::pad::HeadlessBackend& backend, int32_t action, Frame frame)
{
    System::Input::PadEntry* entry = System::Input::GetPad(0);
    const int32_t button = System::Input::GetActionButton(entry, action);
    for (uint32_t candidate = 0; candidate < kPadProbeCandidates; ++candidate) {
        host::pad::GamepadState state;
        if (candidate < 16)
            state.buttons = static_cast<uint16_t>(1u << candidate);
        else if (candidate == 16)
            state.leftTrigger = 255;
        else
            state.rightTrigger = 255;
        backend.SetGamepadInput(0, state);
        frame();
        const bool held = entry != nullptr && entry->pad != nullptr &&
                          System::Input::IsButtonInMask(entry->pad->GetHeldMask(), button);
        backend.SetGamepadInput(0, host::pad::GamepadState{});
        frame();
        if (held)
            return state;
    }
    ADD_FAILURE() << "no pad button carries action " << action;
    return host::pad::GamepadState{};
}

}  // namespace testsupport
