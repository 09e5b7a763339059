// The one contract between the engine's input devices and whatever delivers
// device input on this host. Two families of calls, as the engine uses them:
//
// - gamepad user slots 0-3: read a gamepad's state, set its two motors;
// - a device system (created per input manager): enumerate attached devices
//   by class, create a device by instance identity, and on each device set
//   its format and cooperation, acquire it, poll it and read its state.
//
// A backend implements IBackend; one is installed process-wide. The default
// is the headless backend (headless_backend.h) with nothing attached; tests
// install their own scripted one. A real backend is added beside it and
// installed at start-up; the engine does not change.
//
// Thread rules: every call may come from any thread; a backend serialises
// its own state. A device and a device system are used by one thread at a
// time (the engine's input thread, or its creator before that thread runs).
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"
#include "host/pad/pad_types.h"

namespace host::pad {

// One created device: a controller, a mouse or the keyboard.
class IDevice {
public:
    virtual const DeviceInfo& GetInfo() const = 0;
    // Succeeds when the device can report its capabilities (it is usable).
    virtual Result GetCapabilities() = 0;
    virtual Result SetDataFormat(DataFormat format) = 0;
    virtual Result SetCooperativeLevel(host::os::WindowHandle window, uint32_t flags) = 0;
    // Sets the range of every axis.
    virtual Result SetAxisRange(int32_t minimum, int32_t maximum) = 0;
    virtual Result SetAxisMode(AxisMode mode) = 0;
    virtual Result Acquire() = 0;
    virtual Result Unacquire() = 0;
    // kOk for polled devices, kNoEffect for devices that need no polling.
    virtual Result Poll() = 0;
    // Copies the state in the data format set; `size` must be its size.
    virtual Result GetDeviceState(void* state, uint32_t size) = 0;
    // Ends the device; the object is gone afterwards.
    virtual void Release() = 0;

protected:
    virtual ~IDevice() = default;
};

// Called for each device offered; return false to stop the enumeration.
using EnumDevicesCallback = bool (*)(const DeviceInfo& info, void* context);

// The device system of one input manager.
class IDeviceSystem {
public:
    // Offers every attached device of `deviceClass`, in attachment order.
    virtual Result EnumDevices(DeviceClass deviceClass, EnumDevicesCallback callback,
                               void* context) = 0;
    // Creates the device with that instance identity; null with a failure.
    virtual Result CreateDevice(const Guid& instance, IDevice** device) = 0;
    virtual void Release() = 0;

protected:
    virtual ~IDeviceSystem() = default;
};

class IBackend {
public:
    virtual ~IBackend() = default;
    // Null when the backend offers no device system.
    virtual IDeviceSystem* CreateDeviceSystem() = 0;
    // kGamepadSuccess with the state, kGamepadNotConnected, or kGamepadBadArguments.
    virtual uint32_t GetGamepadState(uint32_t user, GamepadState* state) = 0;
    // Motor speeds 0-65535 (left: low frequency, right: high frequency).
    virtual uint32_t SetGamepadVibration(uint32_t user, uint16_t leftMotor,
                                         uint16_t rightMotor) = 0;
};

// The installed backend (never null).
IBackend* GetBackend();

// Installs `backend` (null: the default headless backend); returns the one
// installed before. Devices created through the old backend must be gone.
IBackend* SetBackend(IBackend* backend);

// The calls the engine makes, forwarded to the installed backend.
IDeviceSystem* CreateDeviceSystem();
uint32_t GetGamepadState(uint32_t user, GamepadState* state);
uint32_t SetGamepadVibration(uint32_t user, uint16_t leftMotor, uint16_t rightMotor);

// The identity under which the system keyboard is created.
extern const Guid kSystemKeyboardGuid;

}  // namespace host::pad
