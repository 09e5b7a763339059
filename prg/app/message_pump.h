// The main thread's message pump: dispatches window messages until the
// render thread reports that its loop has ended. A quit message (the window
// was closed, or Ctrl-C / SIGTERM arrived) sets the launch record's stop
// event once and then waits, without a limit, for render-done.
//
// Main thread only, after the render thread has started.
#pragma once
#include <cstdint>

namespace Game {

class LaunchState;

// Pause after each dispatched message.
constexpr uint32_t kMessageSleepMilliseconds = 10;
// Longest wait of an idle pass for the next message before render-done is
// tested again.
constexpr uint32_t kIdleWaitMilliseconds = 10;

// Returns once render-done has been seen (its signal is consumed).
void PumpMessages(LaunchState& launch);

}  // namespace Game
