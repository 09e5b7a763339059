#include "qmgl/model/draw/command_arena.h"

#include "qmgl/core/memory_allocator.h"

namespace qmgl {

CCommandArena::CCommandArena(IMemoryAllocator* allocator, uint8_t* start, uint64_t bytes)
    : m_allocator(allocator), m_start(start), m_front(start), m_backEnd(start + bytes), m_end(start + bytes)
{
}

uint8_t* CCommandArena::TakeBackRecord()
{
    if (m_backEnd - m_front < static_cast<intptr_t>(kCommandArenaBackRecordBytes))
        return nullptr;
    m_backEnd -= kCommandArenaBackRecordBytes;
    ++m_backCount;
    return m_backEnd;
}

void CCommandArena::Destroy()
{
    m_front = m_start;
    m_backEnd += uint64_t{m_backCount} * kCommandArenaBackRecordBytes;
    m_backCount = 0;
    IMemoryAllocator* allocator = m_allocator;
    this->~CCommandArena();
    allocator->Free(this);
}

}  // namespace qmgl
