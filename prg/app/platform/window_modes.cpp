#include "app/platform/window_modes.h"

#include <algorithm>

#include "app/platform/display_mode_search.h"
#include "system/platform/window_state.h"
#include "host/os/window.h"

namespace Game {
namespace {

constexpr uint32_t kBorderlessStyle = host::os::kStylePopup | host::os::kStyleVisible;
constexpr uint32_t kFramedStyle = host::os::kStyleClipChildren | host::os::kStyleCaption |
                                  host::os::kStyleSysMenu | host::os::kStyleMinimizeBox;
constexpr uint32_t kFramedExStyle = host::os::kExStyleClientEdge;

DisplaySize SizeOf(const host::os::ScreenRect& rect)
{
    return {rect.Width(), rect.Height()};
}

}  // namespace

bool IsExactly16By9(DisplaySize size)
{
    // In 64 bits: the products of large sizes do not fit in 32.
    const int64_t width = size.width;
    const int64_t height = size.height;
    return width == 16 * height / 9 && 16 * height == 9 * width;
}

DisplaySize ChooseFullScreenSize(int32_t mode, DisplaySize resolution, DisplaySize monitor)
{
    switch (mode) {
    case kWindowModeBorderless:
        return monitor == resolution ? resolution : monitor;
    case kWindowModeExclusive:
        return IsExactly16By9(monitor) ? resolution : monitor;
    default:
        return resolution;
    }
}

void ComputeDisplaySize(int32_t mode, DisplaySize resolution, host::gpu::Format format,
                        WindowDisplaySettings* settings)
{
    settings->windowed = mode != kWindowModeExclusive;
    DisplaySize monitor = resolution;
    if (mode == kWindowModeBorderless || mode == kWindowModeExclusive)
        GetMonitorSize(&monitor.width, &monitor.height);
    settings->fullScreen = ChooseFullScreenSize(mode, resolution, monitor);
    if (mode == kWindowModeExclusive) {
        host::gpu::DisplayMode found;
        if (resolution.width > 0 && resolution.height > 0 &&
            FindDisplayMode(format, static_cast<uint32_t>(resolution.width),
                            static_cast<uint32_t>(resolution.height), &found))
            settings->exclusiveMode = found;
    }
    SetExclusiveFullScreen(mode == kWindowModeExclusive);
}

host::os::ScreenRect ComputeWindowRect(int32_t mode, DisplaySize backBuffer, DisplaySize frame,
                                       DisplaySize screen, const host::os::ScreenRect& monitor,
                                       DisplaySize windowMonitor)
{
    if (mode == kWindowModeBorderless)
        return monitor;
    int32_t width = backBuffer.width + frame.width;
    int32_t height = backBuffer.height + frame.height;
    const int32_t x = std::max(0, (screen.width - width) / 2);
    const int32_t y = std::max(0, (screen.height - height) / 2);
    if (mode == kWindowModeExclusive) {
        width = std::min(width, windowMonitor.width);
        height = std::min(height, windowMonitor.height);
    }
    return {x, y, x + width, y + height};
}

void PlaceWindow(int32_t mode, DisplaySize backBuffer)
{
    host::os::WindowHandle window = GetMainWindow();
    host::os::WindowInfo info;
    if (window == nullptr || !host::os::GetWindowInfo(window, &info))
        return;
    host::os::ScreenRect monitor;
    if (!GetMonitorRect(&monitor))
        monitor = host::os::GetDesktopRect();
    const DisplaySize frame{info.outer.Width() - info.clientWidth,
                            info.outer.Height() - info.clientHeight};
    host::os::ScreenRect windowMonitor;
    if (!host::os::GetMonitorRectOfWindow(info.outer, &windowMonitor))
        windowMonitor = host::os::GetDesktopRect();
    const host::os::ScreenRect rect =
        ComputeWindowRect(mode, backBuffer, frame, SizeOf(host::os::GetDesktopRect()), monitor,
                          SizeOf(windowMonitor));
    host::os::MoveNativeWindow(window, rect.left, rect.top, rect.Width(), rect.Height());
}

bool ApplyWindowStyle(int32_t mode, DisplaySize backBuffer)
{
    host::os::WindowHandle window = GetMainWindow();
    if (window == nullptr || !host::os::IsLiveWindow(window))
        return false;
    const bool borderless = mode == kWindowModeBorderless;
    host::os::SetWindowStyle(window, borderless ? kBorderlessStyle : kFramedStyle);
    host::os::SetWindowExStyle(window, borderless ? 0u : kFramedExStyle);
    PlaceWindow(mode, backBuffer);
    host::os::ShowNativeWindow(window, host::os::kShowNormal);
    return true;
}

}  // namespace Game
