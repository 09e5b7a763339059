#include "qmgl/core/memory_allocator.h"

#include <atomic>
#include <cstring>

namespace qmgl {
namespace {
// Installed at start-up or by tests; read by every allocating thread.
std::atomic<IAllocationFailureHandler*> g_failureHandler{nullptr};
}  // namespace

void* IMemoryAllocator::AllocateCleared(uint64_t size, const S_ALLOCATION_TAG* tag)
{
    void* block = Allocate(size, tag);
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

void* IMemoryAllocator::AllocateAlignedCleared(uint64_t size, uint64_t alignment,
                                               const S_ALLOCATION_TAG* tag)
{
    void* block = AllocateAligned(size, alignment, tag);
    if (block != nullptr)
        std::memset(block, 0, size);
    return block;
}

IAllocationFailureHandler* SetAllocationFailureHandler(IAllocationFailureHandler* handler,
                                                       bool getOnly)
{
    if (getOnly)
        return g_failureHandler.load(std::memory_order_acquire);
    g_failureHandler.store(handler, std::memory_order_release);
    return handler;
}

}  // namespace qmgl
