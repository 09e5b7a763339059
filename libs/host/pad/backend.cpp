#include "host/pad/backend.h"

#include <atomic>
#include <cstring>

#include "host/pad/headless_backend.h"

namespace host::pad {
namespace {

// Installed at start-up (or by a test) before devices are made; read by every
// device call.
std::atomic<IBackend*> g_backend{nullptr};

IBackend* DefaultBackend()
{
    // Never destroyed: devices released during static destruction still find it.
    static IBackend* backend = new HeadlessBackend;
    return backend;
}

}  // namespace

// Any fixed value no attached device carries.
const Guid kSystemKeyboardGuid{0x4B455942u, 0x0001, 0x0001, {'S', 'Y', 'S', 'K', 'E', 'Y', 0, 1}};

bool operator==(const Guid& a, const Guid& b)
{
    return a.data1 == b.data1 && a.data2 == b.data2 && a.data3 == b.data3 &&
           std::memcmp(a.data4, b.data4, sizeof(a.data4)) == 0;
}

IBackend* GetBackend()
{
    IBackend* backend = g_backend.load(std::memory_order_acquire);
    return backend != nullptr ? backend : DefaultBackend();
}

IBackend* SetBackend(IBackend* backend)
{
    IBackend* previous = g_backend.exchange(backend, std::memory_order_acq_rel);
    return previous != nullptr ? previous : DefaultBackend();
}

IDeviceSystem* CreateDeviceSystem()
{
    return GetBackend()->CreateDeviceSystem();
}

uint32_t GetGamepadState(uint32_t user, GamepadState* state)
{
    return GetBackend()->GetGamepadState(user, state);
}

uint32_t SetGamepadVibration(uint32_t user, uint16_t leftMotor, uint16_t rightMotor)
{
    return GetBackend()->SetGamepadVibration(user, leftMotor, rightMotor);
}

}  // namespace host::pad
