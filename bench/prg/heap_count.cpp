// The counting global operator new of the game benchmarks (heap_count.h).
#include "prg/heap_count.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<uint64_t> g_heapNews{0};

}  // namespace

namespace gamebench {

uint64_t HeapNewCount() { return g_heapNews.load(std::memory_order_relaxed); }

}  // namespace gamebench

// The replacement hands out malloc memory, so its deletes free it; the
// compiler cannot see that they pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    g_heapNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size != 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
