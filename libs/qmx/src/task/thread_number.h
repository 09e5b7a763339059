// A small process-wide number for the calling thread, so that a structure
// shared by many threads can give each of a few threads a word of its own
// (the index queue's per-thread spare node). Numbers are handed out lowest
// first and come back when their thread ends; a thread that finds none
// free, or asks after its number went back at its end, gets kNoThreadNumber
// and simply uses the shared path.
#pragma once
#include <cstdint>

namespace qmx::task::detail {

// How many threads can hold a number at once.
constexpr uint32_t kThreadNumberCount = 64;
constexpr uint32_t kNoThreadNumber = kThreadNumberCount;

// The thread's number plus one; 0 before its first CurrentThreadNumber.
extern constinit thread_local uint32_t t_threadNumberPlusOne;

// Takes a number for the calling thread (at its first call).
uint32_t FirstThreadNumber();

// The caller's number, taken at its first call; kNoThreadNumber when none.
// Later calls cost one thread-local load.
inline uint32_t CurrentThreadNumber()
{
    const uint32_t plusOne = t_threadNumberPlusOne;
    if (plusOne == 0) [[unlikely]]
        return FirstThreadNumber();
    return plusOne - 1 < kNoThreadNumber ? plusOne - 1 : kNoThreadNumber;
}

}  // namespace qmx::task::detail
