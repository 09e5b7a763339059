#include "qmgl/script/script_allocator.h"

#include <atomic>

#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

// Written at start-up and shutdown only, while no script object is in use.
std::atomic<IMemoryAllocator*> g_scriptAllocator{nullptr};

}  // namespace

bool SetScriptAllocator(IMemoryAllocator* const& allocator)
{
    g_scriptAllocator.store(allocator, std::memory_order_release);
    return allocator != nullptr;
}

void ResetScriptAllocator()
{
    g_scriptAllocator.store(nullptr, std::memory_order_release);
}

IMemoryAllocator* GetScriptAllocator()
{
    return g_scriptAllocator.load(std::memory_order_acquire);
}

void* ScriptAllocate(uint64_t size)
{
    return ScriptAllocate(GetScriptAllocator(), size);
}

void ScriptFree(void* block)
{
    ScriptFree(GetScriptAllocator(), block);
}

void* ScriptAllocate(IMemoryAllocator* allocator, uint64_t size)
{
    return allocator != nullptr ? allocator->Allocate(size, &kScriptAllocationTag) : nullptr;
}

void* ScriptAllocateAligned(IMemoryAllocator* allocator, uint64_t size, uint64_t alignment)
{
    return allocator != nullptr ? allocator->AllocateAligned(size, alignment, &kScriptAllocationTag)
                                : nullptr;
}

void ScriptFree(IMemoryAllocator* allocator, void* block)
{
    if (allocator != nullptr && block != nullptr)
        allocator->Free(block);
}

}  // namespace qmgl
