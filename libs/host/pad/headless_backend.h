// The backend used where no device input exists: every device, gamepad and
// key is what a test (or a tool) scripts. It keeps to the contract of
// backend.h as a platform would: devices are offered while attached, a
// device must be set up and acquired before it reports, a detached device
// fails every call from then on (attaching it again gives a new device),
// non-polled devices (mice, keyboards) answer kNoEffect to Poll, and mouse
// movement is consumed by each read.
//
// Thread rules: scripting calls and device calls may come from any thread;
// one lock guards the whole state. Devices and device systems created from a
// backend must be released before the backend is destroyed.
#pragma once
#include <cstdint>
#include <memory>

#include "host/pad/backend.h"

namespace host::pad {

// Failures a test can ask a device to show.
struct DeviceFaults {
    bool failCapabilities = false;  // GetCapabilities fails: the device is passed over
    bool failSetup = false;         // SetDataFormat fails
    bool failPoll = false;          // Poll fails
};

class HeadlessBackend final : public IBackend {
public:
    // The system keyboard is attached; nothing else is.
    HeadlessBackend();
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    // Gamepad user slots. A user outside 0-3 is ignored.
    void ConnectGamepad(uint32_t user, const GamepadState& state = GamepadState{});
    void SetGamepadInput(uint32_t user, const GamepadState& state);
    void DisconnectGamepad(uint32_t user);
    // The motor speeds last set on the user, and how often they were set.
    void GetGamepadMotors(uint32_t user, uint16_t* leftMotor, uint16_t* rightMotor,
                          uint32_t* setCount) const;

    // Attaches a controller or pointer with the given identity (a device
    // already attached under that instance is replaced).
    void AttachDevice(const DeviceInfo& info, const DeviceFaults& faults = DeviceFaults{});
    void DetachDevice(const Guid& instance);
    void SetDeviceFaults(const Guid& instance, const DeviceFaults& faults);
    // Raw state as the device reports it (axes in the range it was given).
    void SetControllerInput(const Guid& instance, const ControllerState& state);
    // Adds movement and sets the buttons (true: down).
    void MoveMouse(const Guid& instance, int32_t dx, int32_t dy, int32_t dz);
    void SetMouseButton(const Guid& instance, uint32_t button, bool down);

    // The system keyboard.
    void SetKeyboardAttached(bool attached);
    void SetKeyboardFaults(const DeviceFaults& faults);
    void SetKey(uint8_t scanCode, bool down);

    // Whether device systems can be created.
    void SetDeviceSystemAvailable(bool available);

    // Devices and device systems created and not yet released.
    int32_t GetLiveDeviceCount() const;
    int32_t GetLiveDeviceSystemCount() const;
    // Whether a live device of that instance is acquired.
    bool IsAcquired(const Guid& instance) const;

    IDeviceSystem* CreateDeviceSystem() override;
    uint32_t GetGamepadState(uint32_t user, GamepadState* state) override;
    uint32_t SetGamepadVibration(uint32_t user, uint16_t leftMotor, uint16_t rightMotor) override;

    struct State;

private:
    std::unique_ptr<State> m_state;
};

// Identities for scripted devices: instance `serial`, product `model`.
DeviceInfo MakeControllerInfo(uint32_t serial, uint32_t model,
                              DeviceType type = DeviceType::kGamepad);
DeviceInfo MakeMouseInfo(uint32_t serial, DeviceType type = DeviceType::kMouse);

}  // namespace host::pad
