// The state a headless backend shares with the devices it creates. Private
// to the headless backend's own sources.
#pragma once
#include <algorithm>
#include <mutex>
#include <vector>

#include "host/pad/headless_backend.h"

namespace host::pad {

struct AttachedDevice {
    DeviceInfo info;
    DeviceFaults faults;
    uint32_t attachment = 0;  // a new number each time a device is attached
    ControllerState controller;
    MouseState mouse;
};

struct GamepadSlot {
    bool connected = false;
    GamepadState state;
    uint16_t leftMotor = 0;
    uint16_t rightMotor = 0;
    uint32_t setCount = 0;
};

struct HeadlessBackend::State {
    mutable std::mutex mutex;
    std::vector<AttachedDevice> devices;  // attached devices, in attachment order
    std::vector<IDevice*> live;          // created and not released
    GamepadSlot gamepads[kGamepadUserCount];
    uint8_t keys[kKeyboardStateSize] = {};
    uint32_t nextAttachment = 1;
    int32_t liveSystems = 0;
    bool deviceSystemAvailable = true;

    AttachedDevice* Find(const Guid& instance)
    {
        for (AttachedDevice& device : devices) {
            if (device.info.instance == instance)
                return &device;
        }
        return nullptr;
    }

    AttachedDevice* Find(const Guid& instance, uint32_t attachment)
    {
        AttachedDevice* device = Find(instance);
        return device != nullptr && device->attachment == attachment ? device : nullptr;
    }

    void Attach(const DeviceInfo& info, const DeviceFaults& faults)
    {
        AttachedDevice* device = Find(info.instance);
        if (device == nullptr) {
            devices.emplace_back();
            device = &devices.back();
        }
        *device = AttachedDevice{};
        device->info = info;
        device->faults = faults;
        device->attachment = nextAttachment++;
        device->controller.pov[0] = 0xFFFFFFFFu;
    }

    void Detach(const Guid& instance)
    {
        devices.erase(std::remove_if(devices.begin(), devices.end(),
                                     [&](const AttachedDevice& d) { return d.info.instance == instance; }),
                      devices.end());
    }
};

// A device system over `state`; null when it cannot be made.
IDeviceSystem* NewHeadlessDeviceSystem(HeadlessBackend::State* state);
// Whether a device created from a headless device system is acquired.
bool IsHeadlessDeviceAcquired(const IDevice* device);

}  // namespace host::pad
