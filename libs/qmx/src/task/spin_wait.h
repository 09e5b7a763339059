// The short poll a thread of the task system makes before it blocks. A
// hand-off between the submitter, the controller and the workers takes a
// few hundred nanoseconds while the waiter is awake, and ten to twenty
// microseconds once it sleeps (the wake goes through the kernel and the
// scheduler), and a task run, a barrier or a WaitAll chains four to six of
// them. So a waiter that expects its hand-off soon polls its word with a
// pause instruction for about as long as one wake would cost, and only then
// blocks as before: a hand-off that comes within the spin costs no system
// call on either side, and one that comes later has cost the waiter at most
// one wake's worth of processor time.
#pragma once
#include <chrono>
#include <cstdint>

namespace qmx::task::detail {

// How long a waiter polls before it blocks: of the order of one wake of a
// sleeping thread (measured at 10 to 20 microseconds here), so that a
// missed hand-off costs at most about twice what it cost before.
constexpr int64_t kSpinNanoseconds = 20000;
// Polls between two looks at the clock: a clock read costs some tens of
// nanoseconds, a poll a few.
constexpr uint32_t kPollsPerClockRead = 32;

inline void PauseOnce()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Calls `ready` until it answers true, with a pause between calls, for at
// most `limitNanoseconds`; true as soon as it did, false when the time ran
// out (at once for a limit of 0). Never blocks, never yields.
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

}  // namespace qmx::task::detail
