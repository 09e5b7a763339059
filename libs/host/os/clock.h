// Monotonic high-resolution counter of the host: the time base under every
// engine timer. Never CPU time.
#pragma once
#include <cstdint>

namespace host::os {

// Ticks of the monotonic counter (nanoseconds since an arbitrary origin).
int64_t QueryCounter();

// Counter ticks per second.
int64_t QueryCounterFrequency();

// Milliseconds of the monotonic clock since the process first asked.
int64_t MonotonicMilliseconds();

void SleepMilliseconds(uint32_t milliseconds);

// The 32-bit millisecond tick count that timed engine loops run on (it wraps
// after about 49 days; callers subtract ticks as unsigned). While a scripted
// clock is on, it answers the scripted value instead, so tests can step time
// by hand.
uint32_t TickCount();
// Blocks the caller for `milliseconds` of real time: a scripted clock does not
// move while a thread sleeps, so a loop that sleeps never spins.
void Sleep(uint32_t milliseconds);

// Test clock: on with the given tick, moved only by AdvanceScriptedClock;
// off returns TickCount to the monotonic clock.
void SetScriptedClock(bool on, uint32_t tick = 0);
void AdvanceScriptedClock(uint32_t milliseconds);

}  // namespace host::os
