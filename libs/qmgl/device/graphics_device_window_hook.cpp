// The window hook that keeps exclusive full screen in step with activation.
#include "host/gpu/display/swap_chain.h"
#include "host/os/window.h"
#include "qmgl/core/thread_object.h"
#include "qmgl/device/graphics_device.h"

namespace qmgl {
namespace {

intptr_t HookThunk(host::os::WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return CGraphicsDevice::WindowProcHook(window, message, wParam, lParam);
}

}  // namespace

void CGraphicsDevice::InstallWindowHook()
{
    void* window = m_params.hookWindow != nullptr ? m_params.hookWindow : m_displaySettings.window;
    if (window == nullptr || m_previousWindowProc.load(std::memory_order_relaxed) != nullptr)
        return;
    auto* handle = static_cast<host::os::WindowHandle>(window);
    // The window's procedure is known to the hook before the hook is in
    // place: another thread pumps the window's messages, and one that the
    // hook took before would not reach the window's own procedure.
    const host::os::WindowProcedure own = host::os::GetWindowProcedure(handle);
    if (own == nullptr)
        return;
    m_hookedWindow = window;
    m_previousWindowProc.store(reinterpret_cast<void*>(own), std::memory_order_release);
    const host::os::WindowProcedure previous = host::os::SetWindowProcedure(handle, &HookThunk);
    if (previous == nullptr) {
        m_previousWindowProc.store(nullptr, std::memory_order_relaxed);
        m_hookedWindow = nullptr;
    } else if (previous != own) {
        m_previousWindowProc.store(reinterpret_cast<void*>(previous), std::memory_order_release);
    }
}

void CGraphicsDevice::RemoveWindowHook()
{
    void* previous = m_previousWindowProc.load(std::memory_order_relaxed);
    if (previous == nullptr)
        return;
    host::os::SetWindowProcedure(static_cast<host::os::WindowHandle>(m_hookedWindow),
                                 reinterpret_cast<host::os::WindowProcedure>(previous));
    m_previousWindowProc.store(nullptr, std::memory_order_relaxed);
    m_hookedWindow = nullptr;
}

intptr_t CGraphicsDevice::WindowProcHook(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    auto* handle = static_cast<host::os::WindowHandle>(window);
    CGraphicsDevice* device = GetProcessDevice();
    // Read once: the hook may be taken away meanwhile, and the procedure it
    // had passes the message on all the same.
    void* own = device != nullptr ? device->m_previousWindowProc.load(std::memory_order_acquire) : nullptr;
    if (own == nullptr)
        return host::os::DefaultWindowProcedure(handle, message, wParam, lParam);
    if (message == host::os::kMessageActivateApp && (device->m_params.flags & 1) != 0 && device->IsFullscreen()) {
        if ((wParam & 0xFFFF) != 0) {
            host::os::ShowNativeWindow(handle, host::os::kShowRestore);
            // The render thread may be replacing the output: hold it meanwhile.
            device->m_deviceLock->Enter();
            if (device->m_swapChain != nullptr)
                device->m_swapChain->SetFullscreenState(true, device->m_targetOutput);
            device->m_deviceLock->Leave();
        } else {
            host::os::ShowNativeWindow(handle, host::os::kShowMinimize);
        }
    }
    return reinterpret_cast<host::os::WindowProcedure>(own)(handle, message, wParam, lParam);
}

}  // namespace qmgl
