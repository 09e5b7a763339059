#include "qmx/xml/xml_object_memory.h"

#include <atomic>
#include <cstdint>
#include <new>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/core/native_critical_section.h"

namespace qmx::xml::Detail {
namespace {

// Every block starts with this header, so that it goes back to the memory it
// came from; 16 bytes keep the payload 16-aligned.
struct alignas(16) BlockHeader {
    qmgl::IMemoryAllocator* allocator;  // null: the process heap
    qmgl::NativeCriticalSection* guard;
};
static_assert(sizeof(BlockHeader) == 16, "the header keeps payloads 16-aligned");

// Set at start-up and teardown, read by any thread that makes an XML object
// afterwards; acquire/release hands over the allocator's set-up state.
std::atomic<qmgl::IMemoryAllocator*> g_allocator{nullptr};
std::atomic<qmgl::NativeCriticalSection*> g_guard{nullptr};

}  // namespace

void SetObjectMemory(qmgl::IMemoryAllocator* allocator, qmgl::NativeCriticalSection* guard)
{
    g_guard.store(guard, std::memory_order_release);
    g_allocator.store(allocator, std::memory_order_release);
}

void* AllocateObject(size_t size)
{
    qmgl::IMemoryAllocator* allocator = g_allocator.load(std::memory_order_acquire);
    qmgl::NativeCriticalSection* guard = g_guard.load(std::memory_order_acquire);
    if (size > SIZE_MAX - sizeof(BlockHeader))
        return nullptr;
    const size_t total = size + sizeof(BlockHeader);
    void* block = nullptr;
    if (allocator == nullptr) {
        block = ::operator new(total, std::align_val_t{alignof(BlockHeader)}, std::nothrow);
    } else {
        if (guard != nullptr)
            guard->Enter();
        block = allocator->AllocateAligned(total, alignof(BlockHeader), &qmgl::kDefaultTag);
        if (guard != nullptr)
            guard->Leave();
    }
    if (block == nullptr)
        return nullptr;
    BlockHeader* header = ::new (block) BlockHeader{allocator, guard};
    return header + 1;
}

void FreeObject(void* payload)
{
    if (payload == nullptr)
        return;
    BlockHeader* header = static_cast<BlockHeader*>(payload) - 1;
    qmgl::IMemoryAllocator* allocator = header->allocator;
    qmgl::NativeCriticalSection* guard = header->guard;
    if (allocator == nullptr) {
        ::operator delete(header, std::align_val_t{alignof(BlockHeader)});
        return;
    }
    if (guard != nullptr)
        guard->Enter();
    allocator->Free(header);
    if (guard != nullptr)
        guard->Leave();
}

}  // namespace qmx::xml::Detail
