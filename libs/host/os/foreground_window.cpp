#include "host/os/foreground_window.h"

#include <atomic>

namespace host::os {
namespace {
// Written by the window's owner, read by the input thread before each poll;
// only the handle value travels, so relaxed ordering is enough.
std::atomic<WindowHandle> g_foreground{nullptr};
}  // namespace

WindowHandle GetForegroundWindow()
{
    return g_foreground.load(std::memory_order_relaxed);
}

WindowHandle SetForegroundWindow(WindowHandle window)
{
    return g_foreground.exchange(window, std::memory_order_relaxed);
}

}  // namespace host::os
