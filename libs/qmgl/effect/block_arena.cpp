#include "qmgl/effect/block_arena.h"

#include <cstring>

#include "qmgl/core/memory_allocator.h"

namespace qmgl {

CBlockArena::CBlockArena(IMemoryAllocator* allocator, void* buffer, uint64_t length)
    : m_allocator(allocator),
      m_buffer(static_cast<uint8_t*>(buffer)),
      m_blockCursor(static_cast<uint8_t*>(buffer)),
      m_entryTop(buffer != nullptr ? reinterpret_cast<S_BLOCK_ARENA_ENTRY*>(static_cast<uint8_t*>(buffer) + length)
                                   : nullptr)
{
    m_referenceCount = 1;
}

uint64_t CBlockArena::GetFreeBytes() const
{
    if (m_buffer == nullptr)
        return 0;
    return static_cast<uint64_t>(reinterpret_cast<const uint8_t*>(m_entryTop) - m_blockCursor);
}

S_BLOCK_ARENA_ENTRY* CBlockArena::Push(uint64_t key, uint32_t blockCount, float value)
{
    if (m_buffer == nullptr)
        return nullptr;
    // The count is kept in 16 bits: a larger run could not be moved or freed.
    if (blockCount > kBlockArenaMaxBlocks)
        return nullptr;
    // Room is compared in bytes, never by forming a pointer past the buffer.
    const uint64_t needed = uint64_t{blockCount} * kBlockArenaBlockBytes + sizeof(S_BLOCK_ARENA_ENTRY);
    if (needed >= GetFreeBytes())
        return nullptr;
    ++m_entryCount;
    --m_entryTop;
    InitEntry(m_entryTop, key, blockCount, value, m_blockCursor);
    m_blockCursor += uint64_t{blockCount} * kBlockArenaBlockBytes;
    return m_entryTop;
}

S_BLOCK_ARENA_ENTRY* CBlockArena::Find(uint64_t key) const
{
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        if (m_entryTop[i].key == key)
            return &m_entryTop[i];
    }
    return nullptr;
}

void CBlockArena::InitEntry(S_BLOCK_ARENA_ENTRY* entry, uint64_t key, uint32_t blockCount, float value,
                            uint8_t* blocks)
{
    entry->key = key;
    entry->blocks = blocks;
    entry->value = value;
    entry->blockCount = static_cast<uint16_t>(blockCount);
    entry->secondCount = 0;
}

void CBlockArena::RemoveAt(uint32_t index)
{
    if (index >= m_entryCount)
        return;
    uint8_t* target = m_entryTop[index].blocks;
    // Newer runs lie above the removed one: move each down in turn, oldest
    // first, together with its entry one slot up.
    for (uint32_t j = index; j > 0; --j) {
        S_BLOCK_ARENA_ENTRY moved = m_entryTop[j - 1];
        const uint64_t bytes = uint64_t{moved.blockCount} * kBlockArenaBlockBytes;
        if (bytes != 0 && moved.blocks != target)
            std::memmove(target, moved.blocks, bytes);
        moved.blocks = target;
        m_entryTop[j] = moved;
        target += bytes;
    }
    --m_entryCount;
    m_blockCursor = target;
    ++m_entryTop;
}

void CBlockArena::RemoveKey(uint64_t key)
{
    uint32_t i = 0;
    while (i < m_entryCount) {
        if (m_entryTop[i].key == key)
            RemoveAt(i);  // the next entry has moved into index i
        else
            ++i;
    }
}

uint32_t CBlockArena::Reset()
{
    const uint32_t count = m_entryCount;
    m_blockCursor = m_buffer;
    m_entryTop += count;
    m_reservedA = 0;
    m_reservedB = 0;
    m_entryCount = 0;
    return count;
}

void CBlockArena::Destroy()
{
    Reset();
    IMemoryAllocator* allocator = m_allocator;
    this->~CBlockArena();
    if (allocator != nullptr)
        allocator->Free(this);
}

}  // namespace qmgl
