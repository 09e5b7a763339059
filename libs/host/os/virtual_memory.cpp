#include "host/os/virtual_memory.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace host::os {

void* ReserveMemory(uint64_t size)
{
    if (size == 0 || size > std::numeric_limits<size_t>::max())
        return nullptr;
    // No swap reservation: the kernel backs a page when it is first written,
    // which is what lets an arena layout of GiBs sit in a small process.
    void* base = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return base == MAP_FAILED ? nullptr : base;
}

void ReleaseMemory(void* base, uint64_t size)
{
    if (base != nullptr && size != 0)
        munmap(base, static_cast<size_t>(size));
}

void AdviseLargePages(void* base, uint64_t size)
{
    const auto start = reinterpret_cast<uintptr_t>(base);
    if (base == nullptr || size > UINTPTR_MAX - start)
        return;
    // Only whole large pages inside the range: the first boundary at or
    // after its start up to the last one at or before its end.
    const uintptr_t first = (start + (kLargePageSize - 1)) & ~uintptr_t{kLargePageSize - 1};
    const uintptr_t last = (start + size) & ~uintptr_t{kLargePageSize - 1};
    if (first < start || last <= first)
        return;
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(first), static_cast<size_t>(last - first), MADV_HUGEPAGE);
#endif
}

}  // namespace host::os
