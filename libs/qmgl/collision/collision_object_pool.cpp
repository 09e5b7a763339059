#include "qmgl/collision/collision_object_pool.h"

#include <cstring>

#include "qmgl/collision/collision_memory.h"
#include "qmgl/core/memory_allocator.h"

namespace qmgl {
namespace {

constexpr uint64_t kHeaderSpan = (sizeof(CCollisionObjectPool::S_BLOCK) + 15) & ~uint64_t{15};

}  // namespace

bool CCollisionObjectPool::Initialize(IMemoryAllocator* allocator, uint32_t elementSize, uint64_t elementsPerBlock)
{
    if (m_elementSize != 0)
        return true;
    m_allocator = allocator;
    m_elementSize = elementSize;
    m_elementsPerBlock = elementsPerBlock == 0 ? 1 : elementsPerBlock;
    return AddBlock() != nullptr;
}

CCollisionObjectPool::S_BLOCK* CCollisionObjectPool::AddBlock()
{
    // Counts are 32 bits inside a block.
    if (m_elementsPerBlock > UINT32_MAX)
        return nullptr;
    const uint64_t size = kHeaderSpan + m_elementsPerBlock * m_elementSize;
    void* memory = m_allocator->AllocateAligned(size, 16, &kCollisionSystemTag);
    if (memory == nullptr)
        return nullptr;
    auto* block = static_cast<S_BLOCK*>(memory);
    block->previous = nullptr;
    block->next = m_head;
    block->elements = static_cast<uint8_t*>(memory) + kHeaderSpan;
    block->elementCount = static_cast<uint32_t>(m_elementsPerBlock);
    block->firstFree = 0;
    block->freeCount = block->elementCount;
    block->elementSize = m_elementSize;
    for (uint32_t i = 0; i < block->elementCount; ++i) {
        const uint32_t next = i + 1;
        std::memcpy(block->elements + uint64_t{i} * m_elementSize, &next, sizeof(next));
    }
    if (m_head != nullptr)
        m_head->previous = block;
    m_head = block;
    return block;
}

void* CCollisionObjectPool::Take()
{
    if (m_head == nullptr)
        return nullptr;
    S_BLOCK* block = m_head;
    while (block != nullptr && block->freeCount == 0)
        block = block->next;
    if (block == nullptr) {
        block = AddBlock();
        if (block == nullptr)
            return nullptr;
    } else if (block != m_head) {
        block->previous->next = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        block->previous = nullptr;
        block->next = m_head;
        m_head->previous = block;
        m_head = block;
    }
    uint8_t* slot = block->elements + uint64_t{block->firstFree} * block->elementSize;
    std::memcpy(&block->firstFree, slot, sizeof(uint32_t));
    --block->freeCount;
    return slot;
}

void CCollisionObjectPool::Give(void* slot)
{
    auto* address = static_cast<uint8_t*>(slot);
    for (S_BLOCK* block = m_head; block != nullptr; block = block->next) {
        const uint64_t span = uint64_t{block->elementCount} * block->elementSize;
        if (address < block->elements || address >= block->elements + span)
            continue;
        const uint64_t offset = static_cast<uint64_t>(address - block->elements);
        if (offset % block->elementSize != 0)
            return;
        std::memcpy(address, &block->firstFree, sizeof(uint32_t));
        block->firstFree = static_cast<uint32_t>(offset / block->elementSize);
        ++block->freeCount;
        return;
    }
}

void CCollisionObjectPool::Release()
{
    while (m_head != nullptr) {
        S_BLOCK* next = m_head->next;
        m_allocator->Free(m_head);
        m_head = next;
    }
    m_elementSize = 0;
}

uint64_t CCollisionObjectPool::CountUsed() const
{
    uint64_t used = 0;
    for (const S_BLOCK* block = m_head; block != nullptr; block = block->next)
        used += block->elementCount - block->freeCount;
    return used;
}

}  // namespace qmgl
