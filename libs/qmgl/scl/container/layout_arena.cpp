#include "qmgl/scl/container/layout_arena.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {
namespace {

bool IsPowerOfTwo(uint64_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Null when the rounding would overflow.
bool RoundUp(uint64_t value, uint64_t alignment, uint64_t* out)
{
    if (value > UINT64_MAX - (alignment - 1))
        return false;
    *out = (value + alignment - 1) & ~(alignment - 1);
    return true;
}

}  // namespace

CLayoutMemoryBlock* CLayoutMemoryBlock::Create(IMemoryAllocator* allocator, uint64_t size, uint64_t alignment)
{
    if (allocator == nullptr || !IsPowerOfTwo(alignment))
        return nullptr;
    uint64_t header = 0;
    uint64_t data = 0;
    if (!RoundUp(sizeof(CLayoutMemoryBlock), alignment, &header) || !RoundUp(size, alignment, &data) ||
        data > UINT64_MAX - header || size == 0)
        return nullptr;
    void* memory = allocator->AllocateAlignedCleared(header + data, std::max<uint64_t>(alignment, alignof(CLayoutMemoryBlock)), &kLayoutTag);
    if (memory == nullptr)
        return nullptr;
    auto* block = new (memory) CLayoutMemoryBlock();
    block->m_data = static_cast<unsigned char*>(memory) + header;
    block->m_dataSize = data;
    block->m_allocator = allocator;
    block->m_origin = block->m_data;
    // The ownership test covers what a 32-bit size can name.
    block->m_originSize = static_cast<uint32_t>(std::min<uint64_t>(data, UINT32_MAX));
    block->SetReferenceCount(1);
    return block;
}

CLayoutMemoryBlock::~CLayoutMemoryBlock()
{
    m_origin = nullptr;
    m_originSize = 0;
}

void CLayoutMemoryBlock::Detach()
{
    m_origin = nullptr;
    m_originSize = 0;
}

void CLayoutMemoryBlock::Destroy()
{
    IMemoryAllocator* allocator = m_allocator;
    this->~CLayoutMemoryBlock();
    allocator->Free(this);
}

void* CLayoutMemoryBlock::Carve(uint64_t size, uint64_t alignment)
{
    uint64_t used = m_used;
    if (alignment > 1 && IsPowerOfTwo(alignment)) {
        const auto free = reinterpret_cast<uintptr_t>(m_data) + used;
        const uint64_t gap = (alignment - (free & (alignment - 1))) & (alignment - 1);
        // The gap counts as used only when it fits at all.
        if (gap <= m_dataSize - used)
            used += gap;
    }
    if (size > m_dataSize - used)
        return nullptr;
    m_used = used + size;
    return m_data + used;
}

bool CLayoutMemoryBlock::Owns(const void* pointer) const
{
    const auto address = reinterpret_cast<uintptr_t>(pointer);
    const auto origin = reinterpret_cast<uintptr_t>(m_origin);
    return m_origin != nullptr && address >= origin && address - origin < m_originSize;
}

void LayoutArena::Bind(CLayoutMemoryBlock* newBlock, IMemoryAllocator* newAllocator)
{
    if (newBlock != nullptr)
        newBlock->AddReference();
    block = newBlock;
    allocator = newAllocator;
    mode = newBlock != nullptr ? kArenaFromBlock : kArenaFromAllocator;
}

void LayoutArena::Clear()
{
    block = nullptr;
    allocator = nullptr;
    mode = kArenaFromBlock;
}

void LayoutArena::Release()
{
    if (block != nullptr)
        block->ReleaseReference();
    Clear();
}

void* LayoutArena::AllocateAligned(uint64_t size, uint64_t alignment, const S_ALLOCATION_TAG* tag)
{
    if (mode == kArenaFromBlock && block != nullptr && block->GetData() != nullptr) {
        if (void* memory = block->Carve(size, alignment)) {
            block->AddReference();
            return memory;
        }
    }
    mode = kArenaFromAllocator;
    if (allocator == nullptr)
        return nullptr;
    // The allocator keeps the alignment too: objects that need it would
    // otherwise be misaligned once the block is exhausted.
    return allocator->AllocateAlignedCleared(size, std::max<uint64_t>(alignment, 1), tag);
}

void* LayoutArena::Allocate(uint64_t size, const S_ALLOCATION_TAG* tag)
{
    if (mode == kArenaFromBlock && block != nullptr && block->GetData() != nullptr) {
        if (void* memory = block->Carve(size, 1)) {
            block->AddReference();
            return memory;
        }
    }
    mode = kArenaFromAllocator;
    return allocator != nullptr ? allocator->AllocateCleared(size, tag) : nullptr;
}

void LayoutArena::Free(void* pointer, int32_t source)
{
    if (pointer == nullptr)
        return;
    if (source == kArenaFromBlock) {
        if (block != nullptr && block->Owns(pointer))
            block->ReleaseReference();
    } else if (source == kArenaFromAllocator && allocator != nullptr) {
        allocator->Free(pointer);
    }
}

uint64_t LayoutArena::GetFreeBytes() const
{
    if (mode == kArenaFromBlock)
        return block != nullptr ? static_cast<uint32_t>(block->GetDataSize() - block->GetUsedBytes()) : 0;
    if (allocator == nullptr)
        return 0;
    return static_cast<uint64_t>(std::max<int64_t>(allocator->GetMaxFreeBlockSize(), 0));
}

}  // namespace qmgl::scl
