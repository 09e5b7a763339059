// The window hook that keeps exclusive full screen in step with activation.
#include <mutex>

#include "host/gpu/display/swap_chain.h"
#include "host/os/window.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

// What the hook knows, kept apart from the device it serves: the main thread
// may run the hook while the render thread destroys that device, and the
// hook must learn that the device is going before it touches it.
//
// Thread rules: the render thread fills the state (InstallWindowHook, from
// Create) and takes the device out of it (RemoveWindowHook, the first step
// of Destroy); the hook runs on the thread that sends or dispatches the
// window's messages. Every field is read and written under `lock`, and the
// hook uses the device only while it holds the lock, so that removal waits
// out a call that is using the device. Nothing sends a window message under
// the lock: the window's own procedure and ShowNativeWindow (whose size
// message comes straight back through the hook) run outside it.
// Lock order: this lock, then the device lock or the window module's.
struct S_WINDOW_HOOK_STATE {
    std::mutex lock;
    host::os::WindowHandle window = nullptr;  // the hooked window
    // The window's own procedure; it stays once the hook is out, so that a
    // message that found the hook in the window before still reaches it.
    host::os::WindowProcedure ownProcedure = nullptr;
    CGraphicsDevice* device = nullptr;  // the device served; null: the hook is out
};

S_WINDOW_HOOK_STATE& HookState()
{
    static S_WINDOW_HOOK_STATE state;
    return state;
}

intptr_t HookThunk(host::os::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return CGraphicsDevice::WindowProcHook(window, message, wParam, lParam);
}

}  // namespace

void CGraphicsDevice::InstallWindowHook()
{
    void* window = m_params.hookWindow != nullptr ? m_params.hookWindow : m_displaySettings.window;
    if (window == nullptr)
        return;
    auto* handle = static_cast<host::os::WindowHandle>(window);
    S_WINDOW_HOOK_STATE& hook = HookState();
    std::lock_guard<std::mutex> hold(hook.lock);
    // One device at a time: the first keeps the hook until it is destroyed.
    if (hook.device != nullptr)
        return;
    // A message that meets the hook before the state is filled waits on the
    // lock, and then finds the window's own procedure.
    const host::os::WindowProcedure own = host::os::SetWindowProcedure(handle, &HookThunk);
    if (own == nullptr)
        return;
    hook.window = handle;
    hook.ownProcedure = own;
    hook.device = this;
}

void CGraphicsDevice::RemoveWindowHook()
{
    S_WINDOW_HOOK_STATE& hook = HookState();
    std::lock_guard<std::mutex> hold(hook.lock);
    if (hook.device != this)
        return;
    host::os::SetWindowProcedure(hook.window, hook.ownProcedure);
    hook.device = nullptr;
}

intptr_t CGraphicsDevice::WindowProcHook(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto* handle = static_cast<host::os::WindowHandle>(window);
    S_WINDOW_HOOK_STATE& hook = HookState();
    host::os::WindowProcedure own = nullptr;
    bool keepsFullScreen = false;
    {
        std::lock_guard<std::mutex> hold(hook.lock);
        own = hook.ownProcedure;
        keepsFullScreen = message == host::os::kMessageActivateApp && hook.device != nullptr &&
                          hook.device->IsFullscreen();
    }
    if (own == nullptr)
        return host::os::DefaultWindowProcedure(handle, message, wParam, lParam);
    if (keepsFullScreen) {
        const bool active = (wParam & 0xFFFF) != 0;
        host::os::ShowNativeWindow(handle, active ? host::os::kShowRestore : host::os::kShowMinimize);
        if (active) {
            std::lock_guard<std::mutex> hold(hook.lock);
            // The device may have gone, or left full screen, meanwhile.
            CGraphicsDevice* device = hook.device;
            if (device != nullptr && device->IsFullscreen()) {
                // The render thread may be replacing the output: hold it meanwhile.
                device->m_deviceLock->Enter();
                if (device->m_swapChain != nullptr)
                    device->m_swapChain->SetFullscreenState(true, device->m_targetOutput);
                device->m_deviceLock->Leave();
            }
        }
    }
    return own(handle, message, wParam, lParam);
}

}  // namespace qmgl
