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

// The caller's number, taken at its first call; kNoThreadNumber when none.
// Later calls cost one thread-local load.
uint32_t CurrentThreadNumber();

}  // namespace qmx::task::detail
