// AllocatorManager: the owner of the game's thirty named arenas, and
// AllocatorManager::AllocatorHolder<T>, one named arena.
//
// A holder keeps its free-list allocator T by value (qmgl::CMemoryAllocator
// for a plain arena that belongs to one thread at a time,
// qmgl::CExclusiveSafeMemoryAllocator for a guarded one that any thread may
// use) and forwards every allocator operation to it unchanged. A holder never
// claims a pointer (SupportsContains and Contains answer false), so freeing
// into the wrong arena goes unnoticed here, and it adds an untagged aligned
// allocation that carries the default tag {48, 0}.
//
// Thread rules are those of T. The owner thread id follows the program's
// phases (System::ClaimUnguardedArenas); checked builds report every use of
// a plain arena from a thread other than its owner.
//
// The manager is private to the arena module (system/arenas.cpp): game code
// reaches an arena only through its accessor in system/arenas.h.
#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

#include "qmgl/core/safe_memory_allocator.h"
#include "system/memory/arenas.h"

namespace qmgl {
class CEngineContext;
}

class AllocatorManager {
public:
    template <class T>
    class AllocatorHolder final : public qmgl::IMemoryAllocator {
    public:
        // Builds the held allocator from `args` and records the calling
        // thread as the owner.
        template <class... Args>
        explicit AllocatorHolder(Args&&... args) : m_allocator(std::forward<Args>(args)...)
        {
            ClaimForCurrentThread();
        }

        T& GetHeldAllocator() { return m_allocator; }
        uint32_t GetOwnerThreadId() const
        {
            return m_ownerThreadId.load(std::memory_order_relaxed);
        }
        void ClaimForCurrentThread();

        int64_t GetMaxFreeBlockSize() override;
        int64_t GetUsedSizeOfCategory(uint16_t category) override;
        int64_t GetUsedSize() override;
        int64_t GetTotalSize() override;
        void* Allocate(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
        void* AllocateCleared(uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
        void* AllocateAligned(uint64_t size, uint64_t alignment,
                              const qmgl::S_ALLOCATION_TAG* tag) override;
        void* AllocateAlignedCleared(uint64_t size, uint64_t alignment,
                                     const qmgl::S_ALLOCATION_TAG* tag) override;
        void* Reallocate(void* pointer, uint64_t size, const qmgl::S_ALLOCATION_TAG* tag) override;
        void* ReallocateAligned(void* pointer, uint64_t size, uint64_t alignment,
                                const qmgl::S_ALLOCATION_TAG* tag) override;
        void Free(void* pointer) override;
        int32_t GetAllocationCount() override;
        int64_t GetPeakUsedSize() override;
        int64_t ResetPeakUsedSize() override;
        int64_t GetAllocationSize(void* pointer) override;
        bool IsThreadSafe() override;
        const qmgl::S_ALLOCATION_TAG* GetAllocationTag(void* pointer) override;
        qmgl::CMemoryAllocator* GetMemoryAllocator() override;

        // Aligned allocation from the held allocator with the default tag.
        virtual void* AllocateAlignedDefault(uint64_t size, uint32_t alignment);

    private:
        // Checked builds: reports a plain arena used off its owner thread.
        void CheckOwner() const;

        T m_allocator;
        // Written by the thread that claims the arena; read by the checked
        // build's owner test on whatever thread uses it. The claim itself is
        // ordered by the phase hand-over (thread start, events), so relaxed.
        std::atomic<uint32_t> m_ownerThreadId{0};
    };

    using PlainHolder = AllocatorHolder<qmgl::CMemoryAllocator>;
    using GuardedHolder = AllocatorHolder<qmgl::CExclusiveSafeMemoryAllocator>;

    // A region's carving state: ranges are handed out front to back.
    struct Cursor {
        unsigned char* base = nullptr;
        uint64_t used = 0;
        uint64_t size = 0;  // 0 when the region could not be reserved
    };

    // Reserves the regions and lays every arena over its range. Call
    // IsComplete to learn whether every region and range could be had.
    AllocatorManager(qmgl::CEngineContext* context, const System::ArenaSizing& sizing);
    ~AllocatorManager();
    AllocatorManager(const AllocatorManager&) = delete;
    AllocatorManager& operator=(const AllocatorManager&) = delete;

    qmgl::IMemoryAllocator* GetArena(int32_t index) const
    {
        return m_substitutes[index] != nullptr ? m_substitutes[index] : m_arenas[index];
    }
    // Publishes `arena` in place of the built one (null: the built one
    // again); answers what was published before.
    qmgl::IMemoryAllocator* Substitute(int32_t index, qmgl::IMemoryAllocator* arena)
    {
        qmgl::IMemoryAllocator* before = GetArena(index);
        m_substitutes[index] = arena;
        return before;
    }
    const Cursor& GetCursor(int32_t region) const { return m_cursors[region]; }
    // True when every region was reserved and every arena has its range.
    bool IsComplete() const { return m_complete; }
    // Records the calling thread as owner of the plain arenas that follow
    // the program's phases.
    void ClaimUnguarded();

private:
    static constexpr int32_t kPlainCount = 9;
    static constexpr int32_t kGuardedCount = 21;

    void* m_regions[System::kArenaRegionCount] = {};
    uint64_t m_regionSizes[System::kArenaRegionCount] = {};
    Cursor m_cursors[System::kArenaRegionCount];
    // The holders by kind; m_arenas lists them in table order.
    std::optional<PlainHolder> m_plain[kPlainCount];
    std::optional<GuardedHolder> m_guarded[kGuardedCount];
    qmgl::IMemoryAllocator* m_arenas[System::kArenaCount] = {};
    // Allocators published in place of built arenas (tests); null: none.
    qmgl::IMemoryAllocator* m_substitutes[System::kArenaCount] = {};
    bool m_complete = true;
};

// The two kinds of arena; their members are compiled once, in
// allocator_holder.cpp.
extern template class AllocatorManager::AllocatorHolder<qmgl::CMemoryAllocator>;
extern template class AllocatorManager::AllocatorHolder<qmgl::CExclusiveSafeMemoryAllocator>;
