#include "host/os/virtual_memory.h"

#include <sys/mman.h>

#include <cstddef>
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

}  // namespace host::os
