// The process's window-message queue and the quit signals. Any thread may
// post; the main thread takes messages out and dispatches them to the
// windows' procedures. The quit message comes out only once nothing else is
// queued, as a queue hands it out elsewhere.
//
// SIGINT and SIGTERM, once InstallQuitSignalHandlers has run, post the quit
// message (exit code 0): Ctrl-C ends the game as closing its window does.
// The handler only stores an atomic word and writes one byte to a pipe, the
// two things a signal handler may safely do; WaitForMessage wakes on that byte.
#pragma once
#include <cstdint>

#include "host/os/foreground_window.h"

namespace host::os {

struct WindowMessageRecord {
    WindowHandle window = nullptr;  // null: a message to the thread (the quit message)
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Queues a message for `window` (which must be live) or for no window (null).
// False when the window is gone.
bool PostWindowMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);

// Asks for the quit message; later requests before it is taken change nothing
// but the code.
void PostQuitMessage(int32_t exitCode);

// Takes the next message without waiting; false when there is none.
bool PeekWindowMessage(WindowMessageRecord* message);

// Waits until a message or a quit signal may be waiting, or `milliseconds`
// have passed. True when something arrived (or was already waiting); a
// post racing with the caller's last look may also wake it with nothing
// left to take, so callers look again rather than trust the answer.
bool WaitForMessage(uint32_t milliseconds);

// Hands the message to its window's procedure; 0 for a message to no window
// or to a window that has gone.
intptr_t DispatchWindowMessage(const WindowMessageRecord& message);

// Empties the queue and forgets a pending quit (tests).
void ResetMessageQueue();

// Installs the SIGINT and SIGTERM handlers (keeping the old ones to put
// back). False when the system refuses.
bool InstallQuitSignalHandlers();
void RemoveQuitSignalHandlers();

}  // namespace host::os
