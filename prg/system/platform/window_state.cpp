#include "system/platform/window_state.h"

#include <atomic>

#include "qmgl/core/spin_lock.h"

namespace Game {
namespace {

// Written by the main thread at window creation and destruction, read by
// input and save data on the other threads: only the value travels.
std::atomic<host::os::WindowHandle> g_mainWindow{nullptr};
// Menu (update thread) or main thread -> update and render threads. Release
// and acquire: what led to the request is visible to the thread that ends
// the game.
std::atomic<int32_t> g_quitFlag{0};
// Window procedure -> update thread (frame limiter while minimised).
std::atomic<bool> g_minimized{false};
// Render thread -> window procedure.
std::atomic<bool> g_exclusiveFullScreen{false};
// Window procedure -> render thread, which clears it after the refresh.
std::atomic<bool> g_refreshPending{false};

struct MonitorState {
    MonitorState() { lock.Initialize(0, 1); }
    qmgl::CSpinLock lock;
    host::os::ScreenRect rect;
    bool found = false;
};

MonitorState& Monitor()
{
    static MonitorState state;
    return state;
}

}  // namespace

host::os::WindowHandle GetMainWindow()
{
    return g_mainWindow.load(std::memory_order_relaxed);
}

void SetMainWindow(host::os::WindowHandle window)
{
    g_mainWindow.store(window, std::memory_order_relaxed);
}

void RequestQuit(int32_t value)
{
    g_quitFlag.store(value, std::memory_order_release);
}

int32_t GetQuitFlag()
{
    return g_quitFlag.load(std::memory_order_acquire);
}

bool IsMinimized()
{
    return g_minimized.load(std::memory_order_relaxed);
}

void SetMinimized(bool minimized)
{
    g_minimized.store(minimized, std::memory_order_relaxed);
}

bool IsExclusiveFullScreen()
{
    return g_exclusiveFullScreen.load(std::memory_order_relaxed);
}

void SetExclusiveFullScreen(bool exclusive)
{
    g_exclusiveFullScreen.store(exclusive, std::memory_order_relaxed);
}

bool IsSwapChainRefreshPending()
{
    return g_refreshPending.load(std::memory_order_acquire);
}

void SetSwapChainRefreshPending(bool pending)
{
    g_refreshPending.store(pending, std::memory_order_release);
}

void ReadMonitorRect()
{
    MonitorState& monitor = Monitor();
    monitor.lock.Lock();
    monitor.found = false;
    host::os::ScreenRect rect;
    if (host::os::GetNearestMonitorRect(0, 0, &rect)) {
        monitor.rect = rect;
        monitor.found = true;
    }
    monitor.lock.Unlock();
}

bool GetMonitorRect(host::os::ScreenRect* rect)
{
    MonitorState& monitor = Monitor();
    monitor.lock.Lock();
    const bool found = monitor.found;
    if (found)
        *rect = monitor.rect;
    monitor.lock.Unlock();
    return found;
}

void GetMonitorSize(int32_t* width, int32_t* height)
{
    host::os::ScreenRect rect;
    if (!GetMonitorRect(&rect))
        rect = host::os::GetDesktopRect();
    *width = rect.Width();
    *height = rect.Height();
}

void ResetWindowState()
{
    SetMainWindow(nullptr);
    RequestQuit(0);
    SetMinimized(false);
    SetExclusiveFullScreen(false);
    SetSwapChainRefreshPending(false);
    MonitorState& monitor = Monitor();
    monitor.lock.Lock();
    monitor.found = false;
    monitor.rect = {};
    monitor.lock.Unlock();
}

}  // namespace Game
