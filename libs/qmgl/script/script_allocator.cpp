#include "qmgl/script/script_allocator.h"

#include <atomic>

namespace qmgl {
namespace {

std::atomic<IMemoryAllocator*> g_allocator{nullptr};

}  // namespace

bool SetScriptAllocator(IMemoryAllocator* const& allocator)
{
    g_allocator.store(allocator, std::memory_order_release);
    return allocator != nullptr;
}

void ClearScriptAllocator()
{
    g_allocator.store(nullptr, std::memory_order_release);
}

IMemoryAllocator* GetScriptAllocator()
{
    return g_allocator.load(std::memory_order_acquire);
}

}  // namespace qmgl
