// A bounded poll for a waiter that expects its hand-off within microseconds:
// it looks at its word with a pause instruction between looks for at most a
// given time, and then the caller blocks as it would have. Never a wait
// without bound, never a yield: the time is read from the monotonic clock
// every few polls.
#pragma once
#include <chrono>
#include <cstdint>

namespace qmgl {

// Polls between two looks at the clock: a clock read costs some tens of
// nanoseconds, a poll about as much (the pause instruction's own time).
constexpr uint32_t kPollsPerClockRead = 16;

inline void PauseOnce()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Calls `ready` until it answers true, with a pause between calls, for at
// most `limitNanoseconds`; true as soon as it did, false when the time ran
// out (at once for a limit of 0 or less).
template <typename Ready>
bool SpinUntil(const Ready& ready, int64_t limitNanoseconds)
{
    if (ready())
        return true;
    if (limitNanoseconds <= 0)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::nanoseconds(limitNanoseconds);
    for (;;) {
        for (uint32_t i = 0; i < kPollsPerClockRead; ++i) {
            PauseOnce();
            if (ready())
                return true;
        }
        if (Clock::now() >= deadline)
            return false;
    }
}

}  // namespace qmgl
