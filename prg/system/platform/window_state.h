// The process-wide state of the game window: its handle, the minimised,
// exclusive-full-screen and swap-chain-refresh-pending flags, the quit flag
// and the monitor rectangle.
//
// Thread rules: the window procedure (main thread) writes the minimised and
// refresh flags, the render thread the full-screen flag and the monitor
// rectangle (the main thread too, at window creation); the update and render
// threads read them. Every flag is an atomic word; the monitor rectangle is
// guarded by its own spin lock.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"
#include "host/os/monitor.h"

namespace Game {

// The game window, or null before it is made and after it is destroyed.
host::os::WindowHandle GetMainWindow();
void SetMainWindow(host::os::WindowHandle window);

// Stores `value` as the quit flag; the menu's quit command passes 1. The
// update thread begins the orderly end when it sees a value other than 0.
void RequestQuit(int32_t value);
int32_t GetQuitFlag();

bool IsMinimized();
void SetMinimized(bool minimized);

// Set while the display settings are those of exclusive full screen.
bool IsExclusiveFullScreen();
void SetExclusiveFullScreen(bool exclusive);

// Set when the window comes back from minimised in exclusive full screen:
// the swap chain must be reconfigured on the next render loop pass.
bool IsSwapChainRefreshPending();
void SetSwapChainRefreshPending(bool pending);

// Under the spin lock: clears the found mark, then stores the rectangle of the
// monitor nearest to the screen origin and sets the mark when there is one.
void ReadMonitorRect();
// The stored rectangle; false (rect untouched) when none was found.
bool GetMonitorRect(host::os::ScreenRect* rect);
// The monitor's size when one was found, otherwise the desktop's.
void GetMonitorSize(int32_t* width, int32_t* height);

// Everything back to its start value (tests).
void ResetWindowState();

}  // namespace Game
