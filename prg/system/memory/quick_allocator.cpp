#include "system/memory/quick_allocator.h"

#include <algorithm>
#include <cstring>

namespace System {

int64_t QuickAllocator::GetMaxFreeBlockSize()
{
    return static_cast<int64_t>(GetFree());
}

int64_t QuickAllocator::GetUsedSizeOfCategory(uint16_t /*category*/)
{
    return 0;
}

int64_t QuickAllocator::GetUsedSize()
{
    return static_cast<int64_t>(GetUsed());
}

int64_t QuickAllocator::GetTotalSize()
{
    return static_cast<int64_t>(GetCapacity());
}

void* QuickAllocator::Move(void* pointer, uint64_t size, uint64_t alignment)
{
    const auto* base = static_cast<const unsigned char*>(GetBase());
    const auto* old = static_cast<const unsigned char*>(pointer);
    const uint64_t usedBefore = GetUsed();
    void* block = Bump(size, alignment);
    if (block == nullptr || old == nullptr)
        return block;
    // The old block's size is not recorded. A block of this buffer ends by
    // the old cursor at the latest, so the copy stops there: it never reads
    // past the buffer or into the new block. Other pointers are copied whole.
    uint64_t bytes = size;
    if (base != nullptr && old >= base && old < base + usedBefore)
        bytes = std::min<uint64_t>(size, static_cast<uint64_t>(base + usedBefore - old));
    std::memmove(block, old, bytes);
    return block;
}

void* QuickAllocator::Reallocate(void* pointer, uint64_t size,
                                 const qmgl::S_ALLOCATION_TAG* /*tag*/)
{
    return Move(pointer, size, kDefaultAlignment);
}

void* QuickAllocator::ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                                        const qmgl::S_ALLOCATION_TAG* /*tag*/)
{
    return Move(pointer, size, alignment);
}

void QuickAllocator::Free(void* /*pointer*/)
{
}

int32_t QuickAllocator::GetAllocationCount()
{
    return 0;
}

int64_t QuickAllocator::GetPeakUsedSize()
{
    return 0;
}

int64_t QuickAllocator::ResetPeakUsedSize()
{
    return 0;
}

int64_t QuickAllocator::GetAllocationSize(void* /*pointer*/)
{
    return 0;
}

const qmgl::S_ALLOCATION_TAG* QuickAllocator::GetAllocationTag(void* /*pointer*/)
{
    return &qmgl::kDefaultTag;
}

void* QuickAllocator::AllocateAlignedDefault(uint64_t size, uint32_t alignment)
{
    return Bump(size, alignment);
}

}  // namespace System
