// The monitors of the desktop. Headless, they are the outputs of the scripted
// display system (host/gpu/display_setup.h): each output's desktop rectangle
// is one monitor, so the window code and the GPU stand-in see one screen.
//
// Any thread; answers follow the display setup as it is at the call.
#pragma once
#include <cstdint>

namespace host::os {

struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

// The monitor that holds the point, else the one nearest to it. False when
// the display setup has no output with a non-empty rectangle.
bool GetNearestMonitorRect(int32_t x, int32_t y, ScreenRect* rect);

// The monitor nearest to the middle of `window` (a screen rectangle).
bool GetMonitorRectOfWindow(const ScreenRect& window, ScreenRect* rect);

// The desktop window's rectangle: the monitor at the screen origin, or
// 1920x1080 when there is no monitor at all.
ScreenRect GetDesktopRect();

}  // namespace host::os
