// The program's start on the main thread: the single instance, the platform
// layer, the launch record, "RenderThread", the message pump, the bounded
// wait for the application's end, and the release of everything.
#pragma once
#include <cstdint>

namespace Game {

class IApplicationShell;
struct ApplicationOptions;

// How long the main thread waits for the application object to be destroyed
// once the pump has ended.
constexpr uint32_t kAppDoneWaitMilliseconds = 5000;
// The exit code of a process whose application never reported its end.
constexpr int kAppDoneTimeoutExitCode = -1;
// The exit code of a process whose start-up failed: the single-instance
// lock could not be taken, the platform, the launch record or the render
// thread could not be started, or the application could not be started
// (each prints the reason or the failed step).
constexpr int kStartFailedExitCode = 1;
// The exit code of a second copy, which ends at once: another process of
// this user holds the single-instance lock. Not 0, since this copy ran no
// game; not a failure of start-up, since nothing is wrong.
constexpr int kAlreadyRunningExitCode = 4;

struct EntryOptions {
    // The application the render thread runs; null: the game's application object.
    IApplicationShell* application = nullptr;
    // How the game's application object is built; null: the defaults.
    const ApplicationOptions* gameOptions = nullptr;
    uint32_t appDoneWaitMilliseconds = kAppDoneWaitMilliseconds;
    // Whether Ctrl-C and SIGTERM post the quit message while the pump runs.
    bool quitOnSignals = true;
    // Tests: given to the launch record (LaunchState::arenasLaidOut).
    void (*arenasLaidOut)() = nullptr;
};

// Runs the program and returns 0 once it has shut down. A second instance
// returns kAlreadyRunningExitCode at once, without a window; a
// single-instance lock that cannot be taken, a platform or launch that
// cannot start, or an application whose start-up fails gives
// kStartFailedExitCode (each prints why). When the application does not
// report its end in time the process ends at once with exit code -1.
int WinMain(const EntryOptions& options);
int WinMain();

}  // namespace Game
