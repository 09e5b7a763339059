#include "host/pad/headless_backend.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace host::pad {
namespace {

// Most devices one enumeration offers; more attached ones are not offered.
constexpr size_t kMaxEnumeratedDevices = 64;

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

DataFormat FormatOf(DeviceClass deviceClass)
{
    switch (deviceClass) {
    case DeviceClass::kGameController:
        return DataFormat::kController;
    case DeviceClass::kPointer:
        return DataFormat::kMouse;
    case DeviceClass::kKeyboard:
        return DataFormat::kKeyboard;
    }
    return DataFormat::kNone;
}

uint32_t SizeOf(DataFormat format)
{
    switch (format) {
    case DataFormat::kController:
        return sizeof(ControllerState);
    case DataFormat::kMouse:
        return sizeof(MouseState);
    case DataFormat::kKeyboard:
        return kKeyboardStateSize;
    case DataFormat::kNone:
        break;
    }
    return 0;
}

class HeadlessDevice;

}  // namespace

struct HeadlessBackend::State {
    mutable std::mutex mutex;
    std::vector<AttachedDevice> devices;  // attached devices, in attachment order
    std::vector<HeadlessDevice*> live;    // created and not released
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

namespace {

class HeadlessDevice final : public IDevice {
public:
    HeadlessDevice(HeadlessBackend::State* state, const AttachedDevice& device)
        : m_state(state), m_info(device.info), m_attachment(device.attachment)
    {
    }

    const DeviceInfo& GetInfo() const override { return m_info; }
    bool IsAcquired() const { return m_acquired; }

    Result GetCapabilities() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        return device->faults.failCapabilities ? kErrorGeneric : kOk;
    }

    Result SetDataFormat(DataFormat format) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        if (device->faults.failSetup)
            return kErrorGeneric;
        if (format != FormatOf(m_info.deviceClass))
            return kErrorInvalidParameter;
        m_format = format;
        return kOk;
    }

    Result SetCooperativeLevel(host::os::WindowHandle /*window*/, uint32_t flags) override
    {
        // Exactly one of exclusive / non-exclusive and of foreground / background.
        const bool oneMode = ((flags & kCooperativeExclusive) != 0) != ((flags & kCooperativeNonExclusive) != 0);
        const bool oneScope = ((flags & kCooperativeForeground) != 0) != ((flags & kCooperativeBackground) != 0);
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (Attached() == nullptr)
            return kErrorInputLost;
        return oneMode && oneScope ? kOk : kErrorInvalidParameter;
    }

    Result SetAxisRange(int32_t minimum, int32_t maximum) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (Attached() == nullptr)
            return kErrorInputLost;
        return minimum < maximum ? kOk : kErrorInvalidParameter;
    }

    Result SetAxisMode(AxisMode /*mode*/) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        return Attached() != nullptr ? kOk : kErrorInputLost;
    }

    Result Acquire() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (Attached() == nullptr)
            return kErrorInputLost;
        if (m_format == DataFormat::kNone)
            return kErrorInvalidParameter;
        if (m_acquired)
            return kNoEffect;
        m_acquired = true;
        return kOk;
    }

    Result Unacquire() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        if (!m_acquired)
            return kNoEffect;
        m_acquired = false;
        return kOk;
    }

    Result Poll() override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        if (!m_acquired)
            return kErrorNotAcquired;
        if (device->faults.failPoll)
            return kErrorGeneric;
        return m_info.deviceClass == DeviceClass::kGameController ? kOk : kNoEffect;
    }

    Result GetDeviceState(void* state, uint32_t size) override
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* device = Attached();
        if (device == nullptr)
            return kErrorInputLost;
        if (!m_acquired)
            return kErrorNotAcquired;
        if (state == nullptr || size != SizeOf(m_format))
            return kErrorInvalidParameter;
        switch (m_format) {
        case DataFormat::kController:
            std::memcpy(state, &device->controller, size);
            break;
        case DataFormat::kMouse:
            std::memcpy(state, &device->mouse, size);
            // Movement is reported once.
            device->mouse.x = device->mouse.y = device->mouse.z = 0;
            break;
        case DataFormat::kKeyboard:
            std::memcpy(state, m_state->keys, size);
            break;
        case DataFormat::kNone:
            return kErrorInvalidParameter;
        }
        return kOk;
    }

    void Release() override
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            auto& live = m_state->live;
            live.erase(std::remove(live.begin(), live.end(), this), live.end());
        }
        delete this;
    }

private:
    ~HeadlessDevice() override = default;

    // The attachment this device was created for, or null once it is gone.
    AttachedDevice* Attached() { return m_state->Find(m_info.instance, m_attachment); }

    HeadlessBackend::State* m_state;
    DeviceInfo m_info;
    uint32_t m_attachment;
    DataFormat m_format = DataFormat::kNone;
    bool m_acquired = false;
};

class HeadlessDeviceSystem final : public IDeviceSystem {
public:
    explicit HeadlessDeviceSystem(HeadlessBackend::State* state) : m_state(state) {}

    Result EnumDevices(DeviceClass deviceClass, EnumDevicesCallback callback,
                       void* context) override
    {
        if (callback == nullptr)
            return kErrorInvalidParameter;
        // Copied out first: the callback creates devices, which takes the lock.
        DeviceInfo offered[kMaxEnumeratedDevices];
        size_t count = 0;
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            for (const AttachedDevice& device : m_state->devices) {
                if (device.info.deviceClass == deviceClass && count < kMaxEnumeratedDevices)
                    offered[count++] = device.info;
            }
        }
        for (size_t i = 0; i < count; ++i) {
            if (!callback(offered[i], context))
                break;
        }
        return kOk;
    }

    Result CreateDevice(const Guid& instance, IDevice** device) override
    {
        if (device == nullptr)
            return kErrorInvalidParameter;
        *device = nullptr;
        std::lock_guard<std::mutex> lock(m_state->mutex);
        AttachedDevice* attached = m_state->Find(instance);
        if (attached == nullptr)
            return kErrorNotFound;
        auto* created = new (std::nothrow) HeadlessDevice(m_state, *attached);
        if (created == nullptr)
            return kErrorGeneric;
        m_state->live.push_back(created);
        *device = created;
        return kOk;
    }

    void Release() override
    {
        {
            std::lock_guard<std::mutex> lock(m_state->mutex);
            --m_state->liveSystems;
        }
        delete this;
    }

private:
    ~HeadlessDeviceSystem() override = default;

    HeadlessBackend::State* m_state;
};

}  // namespace

HeadlessBackend::HeadlessBackend() : m_state(std::make_unique<State>())
{
    DeviceInfo keyboard;
    keyboard.instance = kSystemKeyboardGuid;
    keyboard.product = kSystemKeyboardGuid;
    keyboard.deviceClass = DeviceClass::kKeyboard;
    keyboard.type = DeviceType::kKeyboard;
    m_state->Attach(keyboard, DeviceFaults{});
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::ConnectGamepad(uint32_t user, const GamepadState& state)
{
    if (user >= kGamepadUserCount)
        return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->gamepads[user].connected = true;
    m_state->gamepads[user].state = state;
}

void HeadlessBackend::SetGamepadInput(uint32_t user, const GamepadState& state)
{
    if (user >= kGamepadUserCount)
        return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->gamepads[user].state = state;
}

void HeadlessBackend::DisconnectGamepad(uint32_t user)
{
    if (user >= kGamepadUserCount)
        return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->gamepads[user].connected = false;
}

void HeadlessBackend::GetGamepadMotors(uint32_t user, uint16_t* leftMotor, uint16_t* rightMotor,
                                       uint32_t* setCount) const
{
    GamepadSlot slot;
    if (user < kGamepadUserCount) {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        slot = m_state->gamepads[user];
    }
    if (leftMotor != nullptr)
        *leftMotor = slot.leftMotor;
    if (rightMotor != nullptr)
        *rightMotor = slot.rightMotor;
    if (setCount != nullptr)
        *setCount = slot.setCount;
}

void HeadlessBackend::AttachDevice(const DeviceInfo& info, const DeviceFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->Attach(info, faults);
}

void HeadlessBackend::DetachDevice(const Guid& instance)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->Detach(instance);
}

void HeadlessBackend::SetDeviceFaults(const Guid& instance, const DeviceFaults& faults)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (AttachedDevice* device = m_state->Find(instance))
        device->faults = faults;
}

void HeadlessBackend::SetControllerInput(const Guid& instance, const ControllerState& state)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (AttachedDevice* device = m_state->Find(instance))
        device->controller = state;
}

void HeadlessBackend::MoveMouse(const Guid& instance, int32_t dx, int32_t dy, int32_t dz)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (AttachedDevice* device = m_state->Find(instance)) {
        device->mouse.x += dx;
        device->mouse.y += dy;
        device->mouse.z += dz;
    }
}

void HeadlessBackend::SetMouseButton(const Guid& instance, uint32_t button, bool down)
{
    if (button >= sizeof(MouseState::buttons))
        return;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (AttachedDevice* device = m_state->Find(instance))
        device->mouse.buttons[button] = down ? kKeyStateDown : 0;
}

void HeadlessBackend::SetKeyboardAttached(bool attached)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    AttachedDevice* keyboard = m_state->Find(kSystemKeyboardGuid);
    if (!attached) {
        m_state->Detach(kSystemKeyboardGuid);
    } else if (keyboard == nullptr) {
        DeviceInfo info;
        info.instance = kSystemKeyboardGuid;
        info.product = kSystemKeyboardGuid;
        info.deviceClass = DeviceClass::kKeyboard;
        info.type = DeviceType::kKeyboard;
        m_state->Attach(info, DeviceFaults{});
    }
}

void HeadlessBackend::SetKeyboardFaults(const DeviceFaults& faults)
{
    SetDeviceFaults(kSystemKeyboardGuid, faults);
}

void HeadlessBackend::SetKey(uint8_t scanCode, bool down)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->keys[scanCode] = down ? kKeyStateDown : 0;
}

void HeadlessBackend::SetDeviceSystemAvailable(bool available)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->deviceSystemAvailable = available;
}

int32_t HeadlessBackend::GetLiveDeviceCount() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return static_cast<int32_t>(m_state->live.size());
}

int32_t HeadlessBackend::GetLiveDeviceSystemCount() const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->liveSystems;
}

bool HeadlessBackend::IsAcquired(const Guid& instance) const
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    for (const HeadlessDevice* device : m_state->live) {
        if (device->GetInfo().instance == instance && device->IsAcquired())
            return true;
    }
    return false;
}

IDeviceSystem* HeadlessBackend::CreateDeviceSystem()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->deviceSystemAvailable)
        return nullptr;
    auto* system = new (std::nothrow) HeadlessDeviceSystem(m_state.get());
    if (system != nullptr)
        ++m_state->liveSystems;
    return system;
}

uint32_t HeadlessBackend::GetGamepadState(uint32_t user, GamepadState* state)
{
    if (user >= kGamepadUserCount || state == nullptr)
        return kGamepadBadArguments;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const GamepadSlot& slot = m_state->gamepads[user];
    if (!slot.connected)
        return kGamepadNotConnected;
    *state = slot.state;
    return kGamepadSuccess;
}

uint32_t HeadlessBackend::SetGamepadVibration(uint32_t user, uint16_t leftMotor,
                                              uint16_t rightMotor)
{
    if (user >= kGamepadUserCount)
        return kGamepadBadArguments;
    std::lock_guard<std::mutex> lock(m_state->mutex);
    GamepadSlot& slot = m_state->gamepads[user];
    if (!slot.connected)
        return kGamepadNotConnected;
    slot.leftMotor = leftMotor;
    slot.rightMotor = rightMotor;
    ++slot.setCount;
    return kGamepadSuccess;
}

DeviceInfo MakeControllerInfo(uint32_t serial, uint32_t model, DeviceType type)
{
    DeviceInfo info;
    info.instance = Guid{serial, 0x4A53, 0x0001, {'H', 'E', 'A', 'D', 'L', 'E', 'S', 'S'}};
    info.product = Guid{model, 0x0000, 0x0000, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
    info.deviceClass = DeviceClass::kGameController;
    info.type = type;
    return info;
}

DeviceInfo MakeMouseInfo(uint32_t serial, DeviceType type)
{
    DeviceInfo info;
    info.instance = Guid{serial, 0x4D53, 0x0002, {'H', 'E', 'A', 'D', 'L', 'E', 'S', 'S'}};
    info.product = Guid{0x00010000u | serial, 0, 0, {0, 0, 'P', 'I', 'D', 'V', 'I', 'D'}};
    info.deviceClass = DeviceClass::kPointer;
    info.type = type;
    return info;
}

}  // namespace host::pad
