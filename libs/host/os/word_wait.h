// Sleeping on a 32-bit word until another thread changes it and wakes the
// word's sleepers: the kernel's own wait on an address where the host has
// one, so that a wake costs one system call on each side and nothing else.
// Neither call spins or yields; callers count their sleepers themselves and
// wake only when one may sleep.
#pragma once
#include <atomic>
#include <cstdint>

namespace host::os {

// Sleeps while `word` holds `expected` (returns at once when it does not).
// May return without a wake: callers look at the word again.
void WaitOnWord(const std::atomic<int32_t>& word, int32_t expected);

// Wakes up to `count` threads sleeping on `word` (every one for a count of
// INT32_MAX).
void WakeOnWord(const std::atomic<int32_t>& word, int32_t count);

}  // namespace host::os
