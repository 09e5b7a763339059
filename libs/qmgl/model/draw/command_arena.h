// qmgl::CCommandArena: a resource that owns a two-ended arena lying right
// behind the object in the same allocation. Records of any size grow from
// the front; 24-byte records are taken from the back. The derived class is
// constructed in place over that allocation and made by its own Create.
//
// Thread rules: one thread at a time.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class IMemoryAllocator;

constexpr uint32_t kCommandArenaBackRecordBytes = 24;

class CCommandArena : public CResource {
public:
    // Resets the front cursor, gives the back records back, runs the
    // destructor and returns the memory to the allocator.
    void Destroy() override;

    uint8_t* ArenaStart() const { return m_start; }
    uint8_t* ArenaEnd() const { return m_end; }
    uint8_t* FrontCursor() const { return m_front; }
    uint8_t* BackEnd() const { return m_backEnd; }
    uint32_t BackRecordCount() const { return m_backCount; }

protected:
    CCommandArena(IMemoryAllocator* allocator, uint8_t* start, uint64_t bytes);
    ~CCommandArena() override = default;

    void SetFrontCursor(uint8_t* cursor) { m_front = cursor; }
    // A 24-byte record from the back, or null when it would reach the front
    // cursor.
    uint8_t* TakeBackRecord();
    IMemoryAllocator* ArenaAllocator() const { return m_allocator; }

private:
    IMemoryAllocator* m_allocator;
    uint8_t* m_start;
    uint8_t* m_front;
    uint8_t* m_backEnd;
    uint8_t* m_end;
    uint32_t m_backCount = 0;
};

}  // namespace qmgl
