#include "qmgl/core/input/mouse_device.h"

#include <new>

#include "host/pad/backend.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/input/device_registry_lock.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

// The process-wide mouse list, guarded by the device registry lock.
struct MouseRegistry {
    CMouseDevice* head = nullptr;
    uint32_t count = 0;
    uint32_t slotMask = 0;
};

MouseRegistry& MiceRegistry()
{
    static MouseRegistry registry;
    return registry;
}

struct MouseDeviceSearch {
    host::pad::IDeviceSystem* system = nullptr;
    host::pad::IDevice* taken = nullptr;
};

bool IsDown(uint8_t button)
{
    return (button & host::pad::kKeyStateDown) != 0;
}

// No movement and buttons 0-2 up.
bool IsIdle(const host::pad::MouseState& state)
{
    if (state.x != 0 || state.y != 0 || state.z != 0)
        return false;
    for (uint32_t i = 0; i < kMouseButtonCount; ++i) {
        if (IsDown(state.buttons[i]))
            return false;
    }
    return true;
}

}  // namespace

CMouseDevice::CMouseDevice(host::pad::IDevice* device, IMemoryAllocator* allocator)
    : m_device(device), m_instance(device->GetInfo().instance),
      m_product(device->GetInfo().product), m_allocator(allocator)
{
}

uint32_t CMouseDevice::GetOpenCount()
{
    DeviceRegistryLock lock;
    return MiceRegistry().count;
}

bool CMouseDevice::IsInstanceOpen(const host::pad::Guid& instance)
{
    for (const CMouseDevice* m = MiceRegistry().head; m != nullptr; m = m->m_next) {
        if (m->m_instance == instance)
            return true;
    }
    return false;
}

bool CMouseDevice::OfferDevice(const host::pad::DeviceInfo& info, void* context)
{
    auto* search = static_cast<MouseDeviceSearch*>(context);
    if (info.type != host::pad::DeviceType::kMouse || IsInstanceOpen(info.instance))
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

CMouseDevice* CMouseDevice::Open(const S_INPUT_DEVICE_PARAM* params)
{
    CEngineContext* context = GetEngineContext();
    if (params == nullptr || params->deviceSystem == nullptr || context == nullptr)
        return nullptr;
    DeviceRegistryLock lock;
    MouseRegistry& registry = MiceRegistry();
    if (registry.count >= kMaxMouseDevices)
        return nullptr;
    MouseDeviceSearch search;
    search.system = params->deviceSystem;
    params->deviceSystem->EnumDevices(host::pad::DeviceClass::kPointer, &OfferDevice, &search);
    host::pad::IDevice* device = search.taken;
    if (device == nullptr)
        return nullptr;
    const bool setUp =
        host::pad::Succeeded(device->SetDataFormat(host::pad::DataFormat::kMouse)) &&
        host::pad::Succeeded(device->SetCooperativeLevel(params->window, params->cooperativeFlags)) &&
        host::pad::Succeeded(device->SetAxisMode(host::pad::AxisMode::kRelative));
    IMemoryAllocator* allocator = context->GetAllocator();
    void* memory = setUp ? allocator->AllocateAligned(sizeof(CMouseDevice), alignof(CMouseDevice),
                                                      &kEngineTag)
                         : nullptr;
    if (memory == nullptr) {
        device->Release();
        return nullptr;
    }
    auto* mouse = new (memory) CMouseDevice(device, allocator);
    mouse->m_next = registry.head;
    if (registry.head != nullptr)
        registry.head->m_previousLink = mouse;
    registry.head = mouse;
    mouse->m_deviceSlot = LowestClearBit(registry.slotMask, kMaxMouseDevices);
    registry.slotMask |= 1u << mouse->m_deviceSlot;
    ++registry.count;
    AddRef(mouse);
    device->Acquire();
    return mouse;
}

void CMouseDevice::Destroy()
{
    DeviceRegistryLock lock;
    m_device->Unacquire();
    m_device->Release();
    m_device = nullptr;
    MouseRegistry& registry = MiceRegistry();
    if (m_previousLink != nullptr)
        m_previousLink->m_next = m_next;
    else if (registry.head == this)
        registry.head = m_next;
    if (m_next != nullptr)
        m_next->m_previousLink = m_previousLink;
    if (m_deviceSlot >= 0) {
        registry.slotMask &= ~(1u << m_deviceSlot);
        --registry.count;
    }
    IMemoryAllocator* allocator = m_allocator;
    this->~CMouseDevice();
    allocator->Free(this);
}

bool CMouseDevice::Poll()
{
    const host::pad::Result polled = m_device->Poll();
    bool valid = false;
    if (host::pad::Succeeded(polled)) {
        const Sample before = m_current;
        host::pad::MouseState read;
        const bool readOk =
            host::pad::Succeeded(m_device->GetDeviceState(&read, sizeof(read)));
        if (readOk)
            m_current.state = read;
        // An idle mouse reporting "nothing new" counts only if something moved.
        if (polled == host::pad::kNoEffect && IsIdle(m_previous.state))
            valid = readOk && !IsIdle(read);
        else
            valid = readOk;
        m_current.valid = valid;
        if (valid)
            m_previous = before;
    }
    if (!valid)
        m_device->Acquire();
    UpdateActiveButtons();
    return valid;
}

void CMouseDevice::UpdateActiveButtons()
{
    uint32_t active = 0;
    for (uint32_t i = 0; i < kMouseButtonCount; ++i) {
        if (IsDown(m_previous.state.buttons[i]) || IsDown(m_current.state.buttons[i]))
            active |= 1u << i;
    }
    m_activeButtons.store(active, std::memory_order_relaxed);
}

bool CMouseDevice::IsButtonActive(uint32_t button) const
{
    return button < kMouseButtonCount &&
           (m_activeButtons.load(std::memory_order_relaxed) & (1u << button)) != 0;
}

}  // namespace qmgl
