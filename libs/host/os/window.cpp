#include "host/os/window.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "host/gpu/display/display_setup.h"
#include "host/gpu/display/present_surface.h"

struct host::os::NativeWindow {
    WindowProcedure procedure = nullptr;
    std::string title;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    ScreenRect outer;
    bool visible = false;
    bool minimized = false;
    gpu::PresentSurface* surface = nullptr;  // one reference
};

namespace host::os {
namespace {

// Guards the list and every window's fields. Never held while a procedure runs.
std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

std::vector<NativeWindow*>& Windows()
{
    static std::vector<NativeWindow*> windows;
    return windows;
}

bool IsListed(WindowHandle window)
{
    const std::vector<NativeWindow*>& windows = Windows();
    return window != nullptr && std::find(windows.begin(), windows.end(), window) != windows.end();
}

struct Frame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

Frame FrameOf(uint32_t style, uint32_t exStyle)
{
    Frame frame;
    if ((style & kStyleCaption) == kStyleCaption) {
        frame.left = frame.right = frame.bottom = kCaptionBorder;
        frame.top = kCaptionBorder + kCaptionBarHeight;
    }
    if ((exStyle & kExStyleClientEdge) != 0) {
        frame.left += kClientEdgeBorder;
        frame.top += kClientEdgeBorder;
        frame.right += kClientEdgeBorder;
        frame.bottom += kClientEdgeBorder;
    }
    return frame;
}

void ClientSize(const NativeWindow& window, int32_t* width, int32_t* height)
{
    const Frame frame = FrameOf(window.style, window.exStyle);
    *width = std::max(0, window.outer.Width() - frame.left - frame.right);
    *height = std::max(0, window.outer.Height() - frame.top - frame.bottom);
}

void UpdateSurfaceSize(const NativeWindow& window)
{
    int32_t width = 0;
    int32_t height = 0;
    ClientSize(window, &width, &height);
    window.surface->SetClientSize(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

intptr_t PackSize(int32_t width, int32_t height)
{
    return static_cast<intptr_t>((static_cast<uint32_t>(width) & 0xFFFFu) |
                                 ((static_cast<uint32_t>(height) & 0xFFFFu) << 16));
}

// Swap chains made for a window present into its surface.
gpu::PresentSurface* ResolveSurface(void* window)
{
    return GetWindowSurface(static_cast<WindowHandle>(window));
}

}  // namespace

intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t, intptr_t)
{
    if (message == kMessageClose)
        DestroyNativeWindow(window);
    return 0;
}

WindowHandle CreateNativeWindow(const WindowDesc& desc)
{
    if (desc.procedure == nullptr)
        return nullptr;
    gpu::PresentSurface* surface = gpu::PresentSurface::Create();
    if (surface == nullptr)
        return nullptr;
    auto* window = new NativeWindow;
    window->procedure = desc.procedure;
    window->title = desc.title != nullptr ? desc.title : "";
    window->style = desc.style;
    window->exStyle = desc.exStyle;
    window->outer = desc.defaultPosition ? kDefaultWindowRect : desc.rect;
    if (window->outer.Width() < 0 || window->outer.Height() < 0)
        window->outer = kDefaultWindowRect;
    window->visible = (desc.style & kStyleVisible) != 0;
    window->surface = surface;
    window->surface->SetOccluded(!window->visible);
    UpdateSurfaceSize(*window);
    {
        std::lock_guard<std::mutex> hold(Lock());
        Windows().push_back(window);
    }
    gpu::SetWindowSurfaceResolver(&ResolveSurface);
    if (SendWindowMessage(window, kMessageCreate, 0, 0) == -1) {
        DestroyNativeWindow(window);
        return nullptr;
    }
    return window;
}

bool DestroyNativeWindow(WindowHandle window)
{
    WindowProcedure procedure = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock());
        if (!IsListed(window))
            return false;
        procedure = window->procedure;
    }
    procedure(window, kMessageDestroy, 0, 0);
    gpu::PresentSurface* surface = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock());
        std::vector<NativeWindow*>& windows = Windows();
        const auto it = std::find(windows.begin(), windows.end(), window);
        // The procedure may have destroyed the window itself already.
        if (it == windows.end())
            return true;
        windows.erase(it);
        surface = window->surface;
    }
    // A destroyed window cannot stay in front (input asks which one is).
    if (GetForegroundWindow() == window)
        SetForegroundWindow(nullptr);
    surface->Release();
    delete window;
    return true;
}

WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure)
{
    std::lock_guard<std::mutex> hold(Lock());
    if (!IsListed(window) || procedure == nullptr)
        return nullptr;
    WindowProcedure previous = window->procedure;
    window->procedure = procedure;
    return previous;
}

WindowProcedure GetWindowProcedure(WindowHandle window)
{
    std::lock_guard<std::mutex> hold(Lock());
    return IsListed(window) ? window->procedure : nullptr;
}

bool IsLiveWindow(WindowHandle window)
{
    std::lock_guard<std::mutex> hold(Lock());
    return IsListed(window);
}

uint32_t GetLiveWindowCount()
{
    std::lock_guard<std::mutex> hold(Lock());
    return static_cast<uint32_t>(Windows().size());
}

intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam)
{
    WindowProcedure procedure = nullptr;
    {
        std::lock_guard<std::mutex> hold(Lock());
        if (!IsListed(window))
            return 0;
        procedure = window->procedure;
    }
    return procedure(window, message, wParam, lParam);
}

bool ShowNativeWindow(WindowHandle window, int32_t command)
{
    bool wasVisible = false;
    bool sendSize = false;
    uintptr_t kind = kSizeRestored;
    intptr_t size = 0;
    {
        std::lock_guard<std::mutex> hold(Lock());
        if (!IsListed(window))
            return false;
        wasVisible = window->visible;
        const bool wasMinimized = window->minimized;
        switch (command) {
        case kShowHide:
            window->visible = false;
            break;
        case kShowMinimize:
            window->visible = true;
            window->minimized = true;
            break;
        default:
            window->visible = true;
            window->minimized = false;
            break;
        }
        if (window->minimized != wasMinimized) {
            sendSize = true;
            kind = window->minimized ? kSizeMinimized : kSizeRestored;
            if (!window->minimized) {
                int32_t width = 0;
                int32_t height = 0;
                ClientSize(*window, &width, &height);
                size = PackSize(width, height);
            }
        }
    }
    {
        std::lock_guard<std::mutex> hold(Lock());
        if (IsListed(window))
            window->surface->SetOccluded(!window->visible || window->minimized);
    }
    // A shown window takes the keyboard, as a newly shown top-level window does.
    if (command == kShowNormal || command == kShowRestore)
        SetForegroundWindow(window);
    if (sendSize)
        SendWindowMessage(window, kMessageSize, kind, size);
    return wasVisible;
}

bool MoveNativeWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        return false;
    bool sendSize = false;
    intptr_t size = 0;
    {
        std::lock_guard<std::mutex> hold(Lock());
        if (!IsListed(window))
            return false;
        int32_t oldWidth = 0;
        int32_t oldHeight = 0;
        ClientSize(*window, &oldWidth, &oldHeight);
        // In 64 bits: a far-off position must not wrap the right edge.
        const int64_t right = static_cast<int64_t>(x) + width;
        const int64_t bottom = static_cast<int64_t>(y) + height;
        if (right > INT32_MAX || bottom > INT32_MAX)
            return false;
        window->outer = {x, y, static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
        int32_t newWidth = 0;
        int32_t newHeight = 0;
        ClientSize(*window, &newWidth, &newHeight);
        UpdateSurfaceSize(*window);
        sendSize = newWidth != oldWidth || newHeight != oldHeight;
        size = PackSize(newWidth, newHeight);
    }
    if (sendSize)
        SendWindowMessage(window, kMessageSize, kSizeRestored, size);
    return true;
}

uint32_t SetWindowStyle(WindowHandle window, uint32_t style)
{
    std::lock_guard<std::mutex> hold(Lock());
    if (!IsListed(window))
        return 0;
    const uint32_t old = window->style;
    window->style = style;
    window->visible = window->visible || (style & kStyleVisible) != 0;
    window->surface->SetOccluded(!window->visible || window->minimized);
    UpdateSurfaceSize(*window);
    return old;
}

uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle)
{
    std::lock_guard<std::mutex> hold(Lock());
    if (!IsListed(window))
        return 0;
    const uint32_t old = window->exStyle;
    window->exStyle = exStyle;
    UpdateSurfaceSize(*window);
    return old;
}

bool GetWindowInfo(WindowHandle window, WindowInfo* info)
{
    std::lock_guard<std::mutex> hold(Lock());
    if (!IsListed(window))
        return false;
    info->outer = window->outer;
    ClientSize(*window, &info->clientWidth, &info->clientHeight);
    info->style = window->style;
    info->exStyle = window->exStyle;
    info->visible = window->visible;
    info->minimized = window->minimized;
    const size_t length = std::min(window->title.size(), sizeof(info->title) - 1);
    std::memcpy(info->title, window->title.data(), length);
    info->title[length] = '\0';
    return true;
}

bool SetWindowTitle(WindowHandle window, const char* title)
{
    std::lock_guard<std::mutex> hold(Lock());
    if (!IsListed(window))
        return false;
    window->title = title != nullptr ? title : "";
    return true;
}

gpu::PresentSurface* GetWindowSurface(WindowHandle window)
{
    std::lock_guard<std::mutex> hold(Lock());
    if (!IsListed(window))
        return nullptr;
    window->surface->AddRef();
    return window->surface;
}

}  // namespace host::os
