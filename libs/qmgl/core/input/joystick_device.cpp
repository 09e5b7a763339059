#include "qmgl/core/input/joystick_device.h"

#include <cstring>
#include <new>

#include "host/pad/backend.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/input/device_registry_lock.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

// The process-wide controller list, guarded by the device registry lock.
struct JoystickRegistry {
    CJoystickDevice* head = nullptr;
    uint32_t count = 0;
    uint32_t slotMask = 0;  // one bit per device slot 0-15
    uint32_t userMask = 0;  // one bit per gamepad user slot in use
};

JoystickRegistry& Registry()
{
    static JoystickRegistry registry;
    return registry;
}

struct DeviceSearch {
    host::pad::IDeviceSystem* system = nullptr;
    host::pad::IDevice* taken = nullptr;
};

uint8_t ButtonByte(bool down)
{
    return down ? kJoystickButtonDown : 0;
}

}  // namespace

CJoystickDevice::CJoystickDevice(host::pad::IDevice* device, const host::pad::Guid& instance,
                                 const host::pad::Guid& product, int32_t userIndex,
                                 IMemoryAllocator* allocator)
    : m_device(device), m_instance(instance), m_product(product), m_userIndex(userIndex),
      m_allocator(allocator)
{
    m_state.pov[0] = 0xFFFFFFFFu;
}

uint32_t CJoystickDevice::GetOpenCount()
{
    DeviceRegistryLock lock;
    return Registry().count;
}

bool CJoystickDevice::IsInstanceOpen(const host::pad::Guid& instance)
{
    for (const CJoystickDevice* d = Registry().head; d != nullptr; d = d->m_next) {
        if (d->m_device != nullptr && d->m_instance == instance)
            return true;
    }
    return false;
}

bool CJoystickDevice::OfferDevice(const host::pad::DeviceInfo& info, void* context)
{
    auto* search = static_cast<DeviceSearch*>(context);
    if (IsInstanceOpen(info.instance))
        return true;
    host::pad::IDevice* device = nullptr;
    if (!host::pad::Succeeded(search->system->CreateDevice(info.instance, &device)) ||
        device == nullptr)
        return true;
    if (host::pad::Succeeded(device->GetCapabilities())) {
        search->taken = device;
        return false;
    }
    device->Release();
    return true;
}

CJoystickDevice* CJoystickDevice::Open(const S_INPUT_DEVICE_PARAM* params)
{
    CEngineContext* context = GetEngineContext();
    if (params == nullptr || context == nullptr)
        return nullptr;
    DeviceRegistryLock lock;
    if (Registry().count >= kMaxJoystickDevices)
        return nullptr;
    if (params->deviceSystem == nullptr)
        return OpenGamepad(context->GetAllocator());
    return OpenFromDeviceSystem(*params, context->GetAllocator());
}

CJoystickDevice* CJoystickDevice::OpenGamepad(IMemoryAllocator* allocator)
{
    // Only the lowest free user slot is probed: a gamepad on a higher slot
    // waits until the ones below it are taken.
    const int32_t user = LowestClearBit(Registry().userMask, host::pad::kGamepadUserCount);
    if (user < 0)
        return nullptr;
    host::pad::GamepadState probe;
    if (host::pad::GetGamepadState(static_cast<uint32_t>(user), &probe) ==
        host::pad::kGamepadNotConnected)
        return nullptr;
    void* memory = allocator->AllocateAligned(sizeof(CJoystickDevice), alignof(CJoystickDevice),
                                              &kEngineTag);
    if (memory == nullptr)
        return nullptr;
    auto* joystick = new (memory) CJoystickDevice(nullptr, host::pad::Guid{}, host::pad::Guid{},
                                                  user, allocator);
    joystick->Register();
    AddRef(joystick);
    return joystick;
}

CJoystickDevice* CJoystickDevice::OpenFromDeviceSystem(const S_INPUT_DEVICE_PARAM& params,
                                                       IMemoryAllocator* allocator)
{
    DeviceSearch search;
    search.system = params.deviceSystem;
    params.deviceSystem->EnumDevices(host::pad::DeviceClass::kGameController, &OfferDevice,
                                     &search);
    host::pad::IDevice* device = search.taken;
    if (device == nullptr)
        return nullptr;
    const bool setUp =
        host::pad::Succeeded(device->SetDataFormat(host::pad::DataFormat::kController)) &&
        host::pad::Succeeded(device->SetCooperativeLevel(params.window, params.cooperativeFlags)) &&
        host::pad::Succeeded(device->SetAxisRange(kJoystickAxisMinimum, kJoystickAxisMaximum)) &&
        host::pad::Succeeded(device->SetAxisMode(host::pad::AxisMode::kAbsolute));
    void* memory = setUp ? allocator->AllocateAligned(sizeof(CJoystickDevice),
                                                      alignof(CJoystickDevice), &kEngineTag)
                         : nullptr;
    if (memory == nullptr) {
        device->Release();
        return nullptr;
    }
    const host::pad::DeviceInfo& info = device->GetInfo();
    auto* joystick = new (memory) CJoystickDevice(device, info.instance, info.product, -1, allocator);
    joystick->Register();
    AddRef(joystick);
    device->Acquire();
    return joystick;
}

void CJoystickDevice::Register()
{
    JoystickRegistry& registry = Registry();
    m_next = registry.head;
    if (registry.head != nullptr)
        registry.head->m_previous = this;
    registry.head = this;
    m_deviceSlot = LowestClearBit(registry.slotMask, kMaxJoystickDevices);
    if (m_deviceSlot >= 0) {
        registry.slotMask |= 1u << m_deviceSlot;
        ++registry.count;
    }
    if (m_userIndex >= 0)
        registry.userMask |= 1u << m_userIndex;
}

void CJoystickDevice::Destroy()
{
    DeviceRegistryLock lock;
    if (m_device != nullptr) {
        m_device->Unacquire();
        m_device->Release();
        m_device = nullptr;
    }
    JoystickRegistry& registry = Registry();
    if (m_previous != nullptr)
        m_previous->m_next = m_next;
    else if (registry.head == this)
        registry.head = m_next;
    if (m_next != nullptr)
        m_next->m_previous = m_previous;
    if (m_deviceSlot >= 0) {
        registry.slotMask &= ~(1u << m_deviceSlot);
        --registry.count;
    }
    if (m_userIndex >= 0)
        registry.userMask &= ~(1u << m_userIndex);
    IMemoryAllocator* allocator = m_allocator;
    this->~CJoystickDevice();
    allocator->Free(this);
}

void CJoystickDevice::SetMotorSpeeds(uint16_t left, uint16_t right)
{
    m_leftMotor = left;
    m_rightMotor = right;
}

bool CJoystickDevice::Poll()
{
    m_valid = false;
    if (m_device != nullptr) {
        if (host::pad::Succeeded(m_device->Poll()) &&
            host::pad::Succeeded(m_device->GetDeviceState(&m_state, sizeof(m_state)))) {
            m_valid = true;
            if (m_mapping != nullptr)
                m_mapping(&m_state, m_horizontalLow, m_verticalLow, m_horizontalHigh,
                          m_verticalHigh);
        } else {
            m_device->Acquire();
        }
        return m_valid;
    }

    const auto user = static_cast<uint32_t>(m_userIndex);
    host::pad::SetGamepadVibration(user, m_leftMotor, m_rightMotor);
    host::pad::GamepadState pad;
    if (host::pad::GetGamepadState(user, &pad) != host::pad::kGamepadSuccess) {
        std::memset(m_state.buttons, 0, sizeof(m_state.buttons));
        m_state.x = m_state.y = m_state.z = m_state.rz = 0;
        return false;
    }
    m_valid = true;
    FillFromGamepad(pad);
    return true;
}

void CJoystickDevice::FillFromGamepad(const host::pad::GamepadState& pad)
{
    auto down = [&](uint16_t bit) { return ButtonByte((pad.buttons & bit) != 0); };
    uint8_t* b = m_state.buttons;
    b[0] = down(host::pad::kGamepadX);
    b[1] = down(host::pad::kGamepadY);
    b[2] = down(host::pad::kGamepadA);
    b[3] = down(host::pad::kGamepadB);
    b[4] = down(host::pad::kGamepadLeftShoulder);
    b[5] = down(host::pad::kGamepadRightShoulder);
    b[6] = ButtonByte(pad.leftTrigger > kJoystickTriggerThreshold);
    b[7] = ButtonByte(pad.rightTrigger > kJoystickTriggerThreshold);
    b[8] = down(host::pad::kGamepadLeftThumb);
    b[9] = down(host::pad::kGamepadRightThumb);
    b[10] = down(host::pad::kGamepadBack);
    b[11] = down(host::pad::kGamepadStart);
    b[kJoystickButtonDpadUp] = down(host::pad::kGamepadDpadUp);
    b[kJoystickButtonDpadRight] = down(host::pad::kGamepadDpadRight);
    b[kJoystickButtonDpadDown] = down(host::pad::kGamepadDpadDown);
    b[kJoystickButtonDpadLeft] = down(host::pad::kGamepadDpadLeft);
    // Thumb sticks to -128..127; vertical axes flipped so that down is positive.
    m_state.x = pad.thumbLeftX >> 8;
    m_state.y = ~(pad.thumbLeftY >> 8);
    m_state.z = pad.thumbRightX >> 8;
    m_state.rz = ~(pad.thumbRightY >> 8);
}

}  // namespace qmgl
