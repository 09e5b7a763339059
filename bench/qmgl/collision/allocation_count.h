// The count of global allocations, kept by the counting replacements of the
// allocation functions in ray_cast_bench.cpp (one program links every
// collision benchmark), so that each benchmark can check that its queries
// allocate nothing.
#pragma once
#include <atomic>
#include <cstdint>

namespace bench {

extern std::atomic<uint64_t> g_allocations;

}  // namespace bench
