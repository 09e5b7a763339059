// qmx::io::CKeyboardDevice: the system keyboard, read as 256 key bytes by
// scan code (bit 7 set while the key is down) and as the keys newly pressed
// since the poll before.
//
// Thread rules: Open, Poll and Close belong to the thread that polls the
// keyboard; IsKeyDown and IsKeyNewlyPressed may be asked from any thread.
#pragma once
#include <atomic>
#include <cstdint>

#include "host/os/foreground_window.h"

namespace host::pad {
class IDevice;
class IDeviceSystem;
}

namespace qmx::io {

constexpr uint32_t kKeyboardKeyCount = 256;

class CKeyboardDevice {
public:
    CKeyboardDevice();
    ~CKeyboardDevice() { Close(); }
    CKeyboardDevice(const CKeyboardDevice&) = delete;
    CKeyboardDevice& operator=(const CKeyboardDevice&) = delete;

    // Creates the system keyboard from `deviceSystem`; false (and closed)
    // when it cannot be created or set up.
    bool Open(host::pad::IDeviceSystem* deviceSystem, host::os::WindowHandle window,
              uint32_t cooperativeFlags);
    // Reads the keys; on failure every key reads up (the newly-pressed keys
    // keep their values) and false is returned. A closed keyboard fails.
    bool Poll();
    void Close();

    bool IsOpen() const { return m_device != nullptr; }
    bool IsKeyDown(uint32_t scanCode) const;
    bool IsKeyNewlyPressed(uint32_t scanCode) const;

private:
    host::pad::IDevice* m_device = nullptr;
    // Polling thread -> readers: one byte per key, taken one at a time.
    std::atomic<uint8_t> m_keys[kKeyboardKeyCount];
    std::atomic<uint8_t> m_newlyPressed[kKeyboardKeyCount];
};

}  // namespace qmx::io
