#include "host/os/monitor.h"

#include <cstdint>
#include <limits>

#include "host/gpu/display/display_setup.h"

namespace host::os {
namespace {

// The desktop of a machine without any monitor scripted.
constexpr ScreenRect kFallbackDesktop{0, 0, 1920, 1080};

// Squared distance from the point to the rectangle (0 inside). In double:
// two squared 32-bit spans overflow 64-bit integers.
double DistanceSquared(const ScreenRect& rect, int32_t x, int32_t y)
{
    int64_t dx = 0;
    if (x < rect.left)
        dx = static_cast<int64_t>(rect.left) - x;
    else if (x >= rect.right)
        dx = static_cast<int64_t>(x) - rect.right + 1;
    int64_t dy = 0;
    if (y < rect.top)
        dy = static_cast<int64_t>(rect.top) - y;
    else if (y >= rect.bottom)
        dy = static_cast<int64_t>(y) - rect.bottom + 1;
    const double x2 = static_cast<double>(dx);
    const double y2 = static_cast<double>(dy);
    return x2 * x2 + y2 * y2;
}

}  // namespace

bool GetNearestMonitorRect(int32_t x, int32_t y, ScreenRect* rect)
{
    const gpu::SystemSetup setup = gpu::GetSystemSetup();
    bool found = false;
    double best = std::numeric_limits<double>::infinity();
    for (const gpu::OutputSetup& output : setup.outputs) {
        const ScreenRect candidate{output.desktop.left, output.desktop.top, output.desktop.right,
                                   output.desktop.bottom};
        if (candidate.Width() <= 0 || candidate.Height() <= 0)
            continue;
        const double distance = DistanceSquared(candidate, x, y);
        if (distance < best) {
            best = distance;
            *rect = candidate;
            found = true;
        }
    }
    return found;
}

bool GetMonitorRectOfWindow(const ScreenRect& window, ScreenRect* rect)
{
    const int64_t middleX = (static_cast<int64_t>(window.left) + window.right) / 2;
    const int64_t middleY = (static_cast<int64_t>(window.top) + window.bottom) / 2;
    return GetNearestMonitorRect(static_cast<int32_t>(middleX), static_cast<int32_t>(middleY),
                                 rect);
}

ScreenRect GetDesktopRect()
{
    ScreenRect rect;
    if (GetNearestMonitorRect(0, 0, &rect))
        return rect;
    return kFallbackDesktop;
}

}  // namespace host::os
