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

}  // namespace host::os
