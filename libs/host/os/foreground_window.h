// Which window has the keyboard focus. Input devices deliver state only to
// the foreground window, so the pads ask before every poll.
//
// Headless: there is no window manager; whoever owns the window (the window
// module, or a test) says which window is in front. Any thread may ask.
#pragma once

namespace host::os {

// An opaque window of the host; null is "no window".
struct NativeWindow;
using WindowHandle = NativeWindow*;

// The window now in front, or null.
WindowHandle GetForegroundWindow();

// Brings `window` to the front (null: no window is in front). Returns the
// window that was in front before.
WindowHandle SetForegroundWindow(WindowHandle window);

}  // namespace host::os
