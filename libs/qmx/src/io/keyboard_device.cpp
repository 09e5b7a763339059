#include "qmx/io/keyboard_device.h"

#include "host/pad/backend.h"

namespace qmx::io {
namespace {

bool IsDown(uint8_t key)
{
    return (key & host::pad::kKeyStateDown) != 0;
}

}  // namespace

CKeyboardDevice::CKeyboardDevice()
{
    for (uint32_t i = 0; i < kKeyboardKeyCount; ++i) {
        m_keys[i].store(0, std::memory_order_relaxed);
        m_newlyPressed[i].store(0, std::memory_order_relaxed);
    }
}

bool CKeyboardDevice::Open(host::pad::IDeviceSystem* deviceSystem, host::os::WindowHandle window,
                           uint32_t cooperativeFlags)
{
    Close();
    if (deviceSystem == nullptr)
        return false;
    host::pad::IDevice* device = nullptr;
    if (!host::pad::Succeeded(deviceSystem->CreateDevice(host::pad::kSystemKeyboardGuid, &device)) ||
        device == nullptr)
        return false;
    if (!host::pad::Succeeded(device->SetDataFormat(host::pad::DataFormat::kKeyboard)) ||
        !host::pad::Succeeded(device->SetCooperativeLevel(window, cooperativeFlags))) {
        device->Release();
        return false;
    }
    m_device = device;
    return true;
}

void CKeyboardDevice::Close()
{
    if (m_device == nullptr)
        return;
    m_device->Unacquire();
    m_device->Release();
    m_device = nullptr;
}

bool CKeyboardDevice::Poll()
{
    uint8_t keys[kKeyboardKeyCount];
    bool read = false;
    if (m_device != nullptr) {
        m_device->Acquire();
        read = host::pad::Succeeded(m_device->GetDeviceState(keys, sizeof(keys)));
    }
    if (!read) {
        for (auto& key : m_keys)
            key.store(0, std::memory_order_relaxed);
        return false;
    }
    for (uint32_t i = 0; i < kKeyboardKeyCount; ++i) {
        const uint8_t before = m_keys[i].load(std::memory_order_relaxed);
        m_newlyPressed[i].store(IsDown(keys[i]) && !IsDown(before) ? 1 : 0,
                                std::memory_order_relaxed);
        m_keys[i].store(keys[i], std::memory_order_relaxed);
    }
    return true;
}

bool CKeyboardDevice::IsKeyDown(uint32_t scanCode) const
{
    return scanCode < kKeyboardKeyCount && IsDown(m_keys[scanCode].load(std::memory_order_relaxed));
}

bool CKeyboardDevice::IsKeyNewlyPressed(uint32_t scanCode) const
{
    return scanCode < kKeyboardKeyCount &&
           m_newlyPressed[scanCode].load(std::memory_order_relaxed) != 0;
}

}  // namespace qmx::io
