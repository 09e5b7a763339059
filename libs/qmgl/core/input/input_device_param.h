// What a device needs to be opened: the window it reports to, the device
// system it comes from (null: gamepad user slots only), and how it shares
// the device with other programs.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"

namespace host::pad {
class IDeviceSystem;
}

namespace qmgl {

struct S_INPUT_DEVICE_PARAM {
    host::os::WindowHandle window = nullptr;
    host::pad::IDeviceSystem* deviceSystem = nullptr;
    uint32_t cooperativeFlags = 0;
};

// Non-exclusive use while the window is in front: what every pad asks for.
constexpr uint32_t kInputCooperativeFlags = 6;

}  // namespace qmgl
