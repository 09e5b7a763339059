// Heap allocations made through the global operator new since the program
// started, for the game benchmarks that count allocations per step (one
// replacement for the whole program: the difference over a loop is what
// that loop allocated, on every thread).
#pragma once
#include <cstdint>

namespace gamebench {

uint64_t HeapNewCount();

}  // namespace gamebench
