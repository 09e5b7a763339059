// qmgl::CJoystickDevice: one game controller, from a gamepad user slot or
// from a device system, presented in one canonical state (see below) so that
// its reader needs no knowledge of the model.
//
// Canonical state (host::pad::ControllerState): axes -128..127; x/y the left
// stick (right and down positive), z/rz the right stick; pov[0] the hat;
// buttons 0 left face, 1 top face, 2 bottom face, 3 right face, 4/5 left and
// right shoulder, 6/7 left and right trigger, 8/9 left and right stick
// click, 10 back, 11 start, 21-24 direction pad up, right, down, left; a
// button byte is nonzero while down.
//
// Thread rules: Open, Destroy and reference counts run inside the engine's
// reference-count lock (any thread); Poll and the motor speeds belong to the
// one thread that polls the device.
#pragma once
#include <cstdint>

#include "host/pad/pad_types.h"
#include "qmgl/core/input/input_device_param.h"
#include "qmgl/core/resource.h"

namespace host::pad {
class IDevice;
}

namespace qmgl {

class IMemoryAllocator;

// Most controllers open at once in the process.
constexpr uint32_t kMaxJoystickDevices = 16;
// Axis range of the canonical state.
constexpr int32_t kJoystickAxisMinimum = -128;
constexpr int32_t kJoystickAxisMaximum = 127;
// Trigger values above this press the trigger buttons.
constexpr uint8_t kJoystickTriggerThreshold = 30;
// Canonical button bytes.
constexpr uint32_t kJoystickButtonDpadUp = 21;
constexpr uint32_t kJoystickButtonDpadRight = 22;
constexpr uint32_t kJoystickButtonDpadDown = 23;
constexpr uint32_t kJoystickButtonDpadLeft = 24;
// The byte written for a pressed button.
constexpr uint8_t kJoystickButtonDown = 0x80;

class CJoystickDevice final : public CSafeResource {
public:
    // Rewrites a device system's raw state into the canonical one; called
    // after each successful read with the dead-zone bounds.
    using MappingFunction = void (*)(host::pad::ControllerState* state, int32_t horizontalLow,
                                     int32_t verticalLow, int32_t horizontalHigh,
                                     int32_t verticalHigh);

    // With no device system in `params`, probes only the lowest free gamepad
    // user slot; with one, takes the first usable attached controller not
    // already open. A new controller holding one reference, or null.
    static CJoystickDevice* Open(const S_INPUT_DEVICE_PARAM* params);

    // Controllers open now (read under the lock).
    static uint32_t GetOpenCount();

    // Refreshes the canonical state; returns the valid flag.
    bool Poll();

    bool IsValid() const { return m_valid; }
    const host::pad::ControllerState& GetState() const { return m_state; }
    bool IsGamepad() const { return m_userIndex >= 0; }
    int32_t GetUserIndex() const { return m_userIndex; }
    int32_t GetDeviceSlot() const { return m_deviceSlot; }
    const host::pad::Guid& GetInstanceGuid() const { return m_instance; }
    const host::pad::Guid& GetProductGuid() const { return m_product; }

    int32_t GetHorizontalLow() const { return m_horizontalLow; }
    int32_t GetHorizontalHigh() const { return m_horizontalHigh; }
    int32_t GetVerticalLow() const { return m_verticalLow; }
    int32_t GetVerticalHigh() const { return m_verticalHigh; }

    // Sent to a gamepad before every read; device-system controllers have none.
    void SetMotorSpeeds(uint16_t left, uint16_t right);
    uint16_t GetLeftMotor() const { return m_leftMotor; }
    uint16_t GetRightMotor() const { return m_rightMotor; }

    void SetMappingFunction(MappingFunction mapping) { m_mapping = mapping; }

    // Reached when the last reference goes: closes the device and frees it.
    void Destroy() override;

private:
    CJoystickDevice(host::pad::IDevice* device, const host::pad::Guid& instance,
                    const host::pad::Guid& product, int32_t userIndex,
                    IMemoryAllocator* allocator);
    ~CJoystickDevice() override = default;

    void FillFromGamepad(const host::pad::GamepadState& pad);
    // Under the lock: whether a device-system controller of that instance is open.
    static bool IsInstanceOpen(const host::pad::Guid& instance);
    // Enumeration callback: takes the first usable controller not open yet.
    static bool OfferDevice(const host::pad::DeviceInfo& info, void* context);
    static CJoystickDevice* OpenGamepad(IMemoryAllocator* allocator);
    static CJoystickDevice* OpenFromDeviceSystem(const S_INPUT_DEVICE_PARAM& params,
                                                 IMemoryAllocator* allocator);
    // Links a constructed device into the registry and takes its slots.
    void Register();

    host::pad::IDevice* m_device;  // null for a gamepad slot
    host::pad::Guid m_instance;
    host::pad::Guid m_product;
    CJoystickDevice* m_next = nullptr;  // the process-wide list, under the lock
    CJoystickDevice* m_previous = nullptr;
    bool m_valid = false;
    host::pad::ControllerState m_state;
    // Stick values within these bounds (inclusive) count as centred.
    int32_t m_horizontalLow = -38;
    int32_t m_horizontalHigh = 38;
    int32_t m_verticalLow = -37;
    int32_t m_verticalHigh = 39;
    int32_t m_deviceSlot = -1;
    int32_t m_userIndex;
    uint16_t m_leftMotor = 0;
    uint16_t m_rightMotor = 0;
    MappingFunction m_mapping = nullptr;
    IMemoryAllocator* m_allocator;
};

}  // namespace qmgl
