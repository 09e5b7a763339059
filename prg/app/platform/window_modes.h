// The three window modes and the sizes that follow from them: the
// full-screen size for a mode, resolution and monitor, and where the window
// goes. The computations are pure functions; ComputeDisplaySize and
// PlaceWindow apply them to the game window's state.
//
// Thread rules: the pure functions anywhere; ComputeDisplaySize and
// PlaceWindow on the render thread while the update thread is held off.
#pragma once
#include <cstdint>

#include "host/gpu/display/display_setup.h"
#include "host/os/monitor.h"

namespace Game {

enum WindowMode : int32_t {
    kWindowModeWindowed = 0,
    kWindowModeBorderless = 1,  // a pop-up window over the whole monitor
    kWindowModeExclusive = 2,   // exclusive full screen
};

struct DisplaySize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const DisplaySize&) const = default;
};

// What ComputeDisplaySize writes into the renderer's display settings.
struct WindowDisplaySettings {
    DisplaySize backBuffer;           // the current pair
    DisplaySize requestedBackBuffer;  // the requested pair
    bool windowed = true;             // false only in exclusive full screen
    host::gpu::DisplayMode exclusiveMode;  // kept when no mode is found
    DisplaySize fullScreen;
    int32_t resetWord = 0;
};

// True when the size is exactly 16:9: w = 16h/9 in whole numbers and 16h = 9w.
bool IsExactly16By9(DisplaySize size);

// The full-screen size of a mode: windowed, the resolution; borderless, the
// resolution when the monitor has exactly that size, else the monitor; and
// exclusive, the resolution on an exactly 16:9 monitor, else the monitor.
// Modes other than 1 and 2 count as windowed.
DisplaySize ChooseFullScreenSize(int32_t mode, DisplaySize resolution, DisplaySize monitor);

// Fills the settings for the mode and the resolution's size: windowed flag,
// full-screen size (the monitor's size from the stored monitor rectangle, or
// the desktop's) and, in exclusive mode, the display mode FindDisplayMode
// picks for `format` (the settings keep the old one when none fits). Sets
// the process's exclusive-full-screen flag to (mode is 2).
void ComputeDisplaySize(int32_t mode, DisplaySize resolution, host::gpu::Format format,
                        WindowDisplaySettings* settings);

// Where a window of a mode goes, as a screen rectangle. Borderless: the
// monitor rectangle. Otherwise the back buffer plus the frame, centred on
// the screen (a negative position becomes 0); in exclusive mode the size is
// also limited to the monitor that holds the window.
host::os::ScreenRect ComputeWindowRect(int32_t mode, DisplaySize backBuffer, DisplaySize frame,
                                       DisplaySize screen, const host::os::ScreenRect& monitor,
                                       DisplaySize windowMonitor);

// Moves and sizes the game window for the mode; nothing without a window.
void PlaceWindow(int32_t mode, DisplaySize backBuffer);

// Restyles the game window for the mode (pop-up for borderless, a captioned
// window otherwise), then places and shows it. False without a window.
bool ApplyWindowStyle(int32_t mode, DisplaySize backBuffer);

}  // namespace Game
