// The game window and its procedure. The window is made on the main thread,
// which also runs the procedure (from the message pump); the procedure
// writes the window-state flags the render and update threads read.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"

namespace qmgl {
class CEngineContext;
}

namespace Game {

// The window's title.
constexpr const char* kMainWindowTitle = "MORROWVANE_QRVN";
// The client size the window is made with.
constexpr int32_t kInitialClientWidth = 1280;
constexpr int32_t kInitialClientHeight = 720;
// A message of the game's own, answered with 0.
constexpr uint32_t kPrivateMessage = 0x5FF;

// Makes and shows the window with a 1280x720 client area, keeps its handle
// (GetMainWindow), reads the monitor rectangle, and creates the engine
// context at the end of `block`. Null when the window or the context cannot
// be made (a window already made is destroyed again).
qmgl::CEngineContext* CreateMainWindow(void* block, uint64_t blockSize);

// The window procedure.
intptr_t MainWindowProc(host::os::WindowHandle window, uint32_t message, uintptr_t wParam,
                        intptr_t lParam);

// Destroys the window if it still exists and forgets its handle.
void DestroyMainWindow();

}  // namespace Game
