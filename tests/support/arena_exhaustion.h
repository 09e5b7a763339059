// Takes every block an arena can still give, so that its next allocation
// fails; FreeAll (or the destructor) gives them back. FreeLast returns the
// most recent (smallest) block, to let an operation get a little further.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/memory_allocator.h"

namespace testsupport {

class ArenaExhaustion {
public:
    explicit ArenaExhaustion(qmgl::IMemoryAllocator* arena) : m_arena(arena)
    {
        for (uint64_t size = uint64_t{1} << 32; size >= 8;) {
            if (void* block = arena->Allocate(size, &qmgl::kDefaultTag))
                m_blocks.push_back(block);
            else
                size /= 2;
        }
    }
    ~ArenaExhaustion() { FreeAll(); }
    ArenaExhaustion(const ArenaExhaustion&) = delete;
    ArenaExhaustion& operator=(const ArenaExhaustion&) = delete;

    void FreeAll()
    {
        for (void* block : m_blocks)
            m_arena->Free(block);
        m_blocks.clear();
    }
    // False when nothing is held any more.
    bool FreeLast()
    {
        if (m_blocks.empty())
            return false;
        m_arena->Free(m_blocks.back());
        m_blocks.pop_back();
        return true;
    }

private:
    qmgl::IMemoryAllocator* m_arena;
    std::vector<void*> m_blocks;
};

}  // namespace testsupport
