#include "system/memory/allocator_holder.h"

#include <gtest/gtest.h>

#include "qmgl/core/thread_object.h"
#include "support/aligned_buffer.h"
#include "support/allocation_failure_counter.h"
#include "support/engine_context_scope.h"

namespace {

using testsupport::AlignedBuffer;
using testsupport::AllocationFailureCounter;
using Counts = AllocationFailureCounter::Counts;
using PlainArena = AllocatorManager::AllocatorHolder<qmgl::CMemoryAllocator>;
using GuardedArena = AllocatorManager::AllocatorHolder<qmgl::CExclusiveSafeMemoryAllocator>;

// Everything an arena answers is its held allocator's answer, except that it
// never claims a pointer.
template <class Holder>
void ExpectArenaForwards(Holder& holder, bool threadSafe)
{
    AlignedBuffer buffer(16 * 1024);
    holder.GetHeldAllocator().Initialize(buffer.data(), buffer.size(), 4, 4, 16);
    qmgl::IMemoryAllocator& arena = holder;
    auto& held = holder.GetHeldAllocator();
    qmgl::CMemoryAllocator* worker = held.GetMemoryAllocator();
    ASSERT_NE(worker, nullptr);

    EXPECT_EQ(arena.IsThreadSafe(), threadSafe);
    EXPECT_EQ(arena.GetMemoryAllocator(), worker);
    EXPECT_EQ(arena.GetTotalSize(), 16 * 1024 - 128);

    const qmgl::S_ALLOCATION_TAG tag{7, 0};
    void* p = arena.Allocate(100, &tag);
    void* q = arena.AllocateAlignedCleared(30, 64, &tag);
    ASSERT_TRUE(p && q);
    EXPECT_EQ(worker->GetAllocationCount(), 2);
    EXPECT_EQ(arena.GetAllocationCount(), 2);
    EXPECT_EQ(arena.GetUsedSizeOfCategory(7), 144);
    EXPECT_EQ(arena.GetAllocationSize(p), 112);
    EXPECT_EQ(arena.GetAllocationTag(p), worker->GetAllocationTag(p));
    EXPECT_EQ(arena.GetMaxFreeBlockSize(), worker->GetMaxFreeBlockSize());
    EXPECT_TRUE(worker->Contains(p));
    EXPECT_FALSE(arena.SupportsContains());
    EXPECT_FALSE(arena.Contains(p));

    // The untagged form carries the default tag.
    void* d = holder.AllocateAlignedDefault(100, 256);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(d) % 256, 0u);
    EXPECT_EQ(arena.GetAllocationTag(d)->category, 48);
    EXPECT_EQ(arena.GetUsedSizeOfCategory(48), 112);

    p = arena.Reallocate(p, 1000, &tag);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(arena.GetUsedSize(), worker->GetUsedSize());
    EXPECT_EQ(arena.GetPeakUsedSize(), worker->GetPeakUsedSize());
    EXPECT_EQ(arena.ResetPeakUsedSize(), arena.GetUsedSize());

    {
        AllocationFailureCounter handler;
        EXPECT_EQ(holder.AllocateAlignedDefault(1u << 20, 64), nullptr);
        EXPECT_EQ(handler.counts, (Counts{0, 1, 0, 0}));
        EXPECT_EQ(handler.lastTag->category, 48);
        EXPECT_EQ(holder.AllocateAlignedDefault(1u << 20, 16), nullptr);
        EXPECT_EQ(handler.counts, (Counts{1, 2, 0, 0}));
    }

    for (void* block : {p, q, d})
        arena.Free(block);
    EXPECT_EQ(arena.GetAllocationCount(), 0);
    EXPECT_TRUE(worker->CheckConsistency());
    held.Finalize();
}

TEST(AllocatorHolder, PlainArenaForwardsToItsAllocator)
{
    PlainArena arena;
    ExpectArenaForwards(arena, false);
}

TEST(AllocatorHolder, GuardedArenaForwardsToItsAllocator)
{
    testsupport::EngineContextScope context;
    qmgl::CCriticalSectionObject* lock = context->CreateCriticalSection();
    ASSERT_NE(lock, nullptr);
    {
        GuardedArena arena(lock);
        qmgl::CSafeResource::Release(lock);  // the arena keeps its own reference
        EXPECT_EQ(lock->GetReferenceCount(), 1);
        ExpectArenaForwards(arena, true);
    }
}

}  // namespace
