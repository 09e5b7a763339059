#include "host/pad/headless_backend.h"

#include "host/pad/headless_state.h"

namespace host::pad {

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
    for (const IDevice* device : m_state->live) {
        if (device->GetInfo().instance == instance && IsHeadlessDeviceAcquired(device))
            return true;
    }
    return false;
}

IDeviceSystem* HeadlessBackend::CreateDeviceSystem()
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    if (!m_state->deviceSystemAvailable)
        return nullptr;
    IDeviceSystem* system = NewHeadlessDeviceSystem(m_state.get());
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
