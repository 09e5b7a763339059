// Headless windows. A window has a procedure, a style, an outer rectangle on
// the screen (its client area is that minus the frame its style draws), a
// shown/minimised state, a title and an in-memory surface: the picture a
// swap chain made for the window presents into (host/gpu/present_surface.h),
// which tests and screen captures read. Nothing is drawn on a real screen.
//
// Messages reach a procedure either at once (SendWindowMessage, and the
// create, destroy and size messages the calls below send) or through the
// queue of message_queue.h. A procedure runs on the thread that sends or
// dispatches, without any lock of this module held, so it may call back in.
//
// Thread rules: any thread may call anything; windows are meant to be made,
// shown, moved and destroyed by the main thread, which also pumps.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"
#include "host/os/monitor.h"

namespace host::gpu {
class PresentSurface;
}

namespace host::os {

// Message numbers, as the window procedures of the game compare them.
enum WindowMessage : uint32_t {
    kMessageCreate = 0x0001,
    kMessageDestroy = 0x0002,
    kMessageSize = 0x0005,  // wParam: a SizeKind; lParam: client width | height << 16
    kMessageClose = 0x0010,
    kMessageActivateApp = 0x001C,  // wParam: nonzero when the application becomes active
    kMessageQuit = 0x0012,  // never sent to a procedure; wParam: the exit code
    kMessageFirstPrivate = 0x0400,
};

enum SizeKind : uintptr_t { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

// Style bits; the frame a window gets follows from them.
enum WindowStyle : uint32_t {
    kStylePopup = 0x80000000u,
    kStyleVisible = 0x10000000u,
    kStyleClipChildren = 0x02000000u,
    kStyleCaption = 0x00C00000u,  // title bar and thin border
    kStyleSysMenu = 0x00080000u,
    kStyleMinimizeBox = 0x00020000u,
};
enum WindowExStyle : uint32_t { kExStyleClientEdge = 0x00000200u };

// The frame drawn around the client area, in pixels.
constexpr int32_t kCaptionBorder = 3;       // each side, with kStyleCaption
constexpr int32_t kCaptionBarHeight = 23;   // above the client, with kStyleCaption
constexpr int32_t kClientEdgeBorder = 2;    // each side, with kExStyleClientEdge

// Show commands.
enum ShowCommand : int32_t { kShowHide = 0, kShowNormal = 1, kShowMinimize = 6, kShowRestore = 9 };

using WindowProcedure = intptr_t (*)(WindowHandle window, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam);

// What every procedure falls back on: a close message destroys the window;
// everything else answers 0.
intptr_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uintptr_t wParam,
                                intptr_t lParam);

// The outer rectangle given to a window made with kDefaultPosition.
constexpr ScreenRect kDefaultWindowRect{32, 32, 32 + 800, 32 + 600};

struct WindowDesc {
    WindowProcedure procedure = nullptr;  // required
    const char* title = "";
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool defaultPosition = true;  // false: `rect` is the outer rectangle
    ScreenRect rect;
};

// Makes a window, hidden unless its style has kStyleVisible, sends it the
// create message and answers it; null without a procedure, or when the
// procedure answers -1 to the create message (the window is then destroyed).
WindowHandle CreateNativeWindow(const WindowDesc& desc);

// Replaces the window's procedure and answers the previous one; null (and
// no change) for a handle that names no window or a null procedure.
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
// The window's procedure, or null.
WindowProcedure GetWindowProcedure(WindowHandle window);

// Sends the destroy message, then forgets the window; its surface lives on
// for whoever still holds a reference. False for a handle that names no window.
bool DestroyNativeWindow(WindowHandle window);

// True while the handle names a window.
bool IsLiveWindow(WindowHandle window);
// The number of live windows.
uint32_t GetLiveWindowCount();

// Calls the window's procedure at once; 0 for a handle that names no window.
intptr_t SendWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam,
                           intptr_t lParam);

// Shows, hides, minimises or restores. A change into or out of the minimised
// state sends the size message (kSizeMinimized with 0x0, or kSizeRestored
// with the client size). Answers whether the window was visible before.
bool ShowNativeWindow(WindowHandle window, int32_t command);

// Moves and sizes the outer rectangle; sends the size message when the
// client size changes. False for a handle that names no window or a
// negative size.
bool MoveNativeWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);

// Replace a style and answer the old one (0 for a handle that names no
// window). The outer rectangle stays; the client area follows the new frame.
uint32_t SetWindowStyle(WindowHandle window, uint32_t style);
uint32_t SetWindowExStyle(WindowHandle window, uint32_t exStyle);

struct WindowInfo {
    ScreenRect outer;    // screen coordinates
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    bool visible = false;
    bool minimized = false;
    char title[128] = {};
};
// False for a handle that names no window.
bool GetWindowInfo(WindowHandle window, WindowInfo* info);

// Replaces the title (cut to fit WindowInfo::title).
bool SetWindowTitle(WindowHandle window, const char* title);

// The window's surface with a reference for the caller, or null.
gpu::PresentSurface* GetWindowSurface(WindowHandle window);

}  // namespace host::os
