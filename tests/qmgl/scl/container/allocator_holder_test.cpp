#include "qmgl/scl/container/allocator_holder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "qmgl/core/free_list_allocator.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::AllocatorRef;
using qmgl::scl::CAllocatorHolder;
using testsupport::RecordingAllocator;

// A pool that holds one block of up to 64 bytes besides its bookkeeping:
// 16 bytes of list heads and a 32-byte block header in front of each block.
constexpr uint64_t kSmallPool = 128;

class AllocatorRefTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        qmgl::scl::SetGlobalAllocator(nullptr);
        EXPECT_EQ(heap.LiveCount(), 0);
        EXPECT_EQ(shared.LiveCount(), 0);
    }
    // The fallback holder over `shared`, installed globally (the global
    // slot keeps the only count).
    void InstallFallback()
    {
        CAllocatorHolder* fallback = CAllocatorHolder::Create(&shared, &shared);
        ASSERT_NE(fallback, nullptr);
        qmgl::scl::SetGlobalAllocator(fallback);
        CAllocatorHolder::Drop(fallback);
    }

    RecordingAllocator heap;
    RecordingAllocator shared;
};

TEST_F(AllocatorRefTest, PoolOfOneByteIsA144ByteBlockAndFreesAtOnce)
{
    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(&heap, 1);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(heap.LiveCount(), 1);
    EXPECT_EQ(heap.GetAllocationSize(pool), 144);
    EXPECT_EQ(pool->GetOwnerAllocator(), &heap);
    EXPECT_EQ(pool->GetReferenceCount(), 1);
    // The pool's allocator lives in the head, right behind the holder.
    EXPECT_EQ(static_cast<void*>(pool->GetAllocator()), reinterpret_cast<unsigned char*>(pool) + sizeof(CAllocatorHolder));
    CAllocatorHolder::Drop(pool);
    EXPECT_EQ(heap.LiveCount(), 0);

    heap.FailNext(1);
    EXPECT_EQ(CAllocatorHolder::CreatePool(&heap, 64), nullptr);
    heap.FailNext(1);
    EXPECT_EQ(CAllocatorHolder::Create(&heap, &heap), nullptr);
}

TEST_F(AllocatorRefTest, FirstBlockIsZeroedAndGrowthKeepsContents)
{
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    AllocatorRef ref;
    ref.Set(holder);
    CAllocatorHolder::Drop(holder);
    EXPECT_EQ(holder->GetReferenceCount(), 1);

    auto* block = static_cast<unsigned char*>(ref.Reallocate(nullptr, 40));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(block[i], 0) << i;
    std::memset(block, 0x5A, 40);
    block = static_cast<unsigned char*>(ref.Reallocate(block, 400));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(block[i], 0x5A) << i;
    ref.Free(block);
    ref.Release();
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST_F(AllocatorRefTest, FullPoolWithoutFallbackFailsAndChangesNothing)
{
    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(&heap, kSmallPool);
    AllocatorRef ref;
    ref.Set(pool);
    CAllocatorHolder::Drop(pool);
    void* block = ref.Reallocate(nullptr, 48);
    ASSERT_NE(block, nullptr);
    std::memset(block, 7, 48);
    EXPECT_EQ(ref.Reallocate(block, 200), nullptr);
    EXPECT_EQ(ref.GetCurrent(), pool);
    EXPECT_EQ(static_cast<unsigned char*>(block)[47], 7);
    ref.Free(block);
}

TEST_F(AllocatorRefTest, FullPoolMovesToFallbackAndBackWhenRoomReturns)
{
    InstallFallback();
    CAllocatorHolder* pool = CAllocatorHolder::CreatePool(&heap, kSmallPool);
    AllocatorRef ref;
    ref.Set(pool);
    CAllocatorHolder::Drop(pool);

    // Another user of the pool keeps it full for a while.
    AllocatorRef other(ref);
    void* squatter = other.Reallocate(nullptr, 48);
    ASSERT_NE(squatter, nullptr);

    void* block = ref.Reallocate(nullptr, 32);
    EXPECT_EQ(ref.GetCurrent(), qmgl::scl::GetGlobalAllocator()) << "a first block that does not fit goes to the fallback";
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x33, 32);
    EXPECT_EQ(shared.LiveCount(), 2);  // the fallback holder and the block

    other.Free(squatter);
    void* back = ref.Reallocate(block, 40);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ref.GetCurrent(), pool);
    EXPECT_TRUE(pool->GetAllocator()->Contains(back));
    EXPECT_EQ(shared.LiveCount(), 1) << "the old block was freed in the fallback";
    EXPECT_EQ(static_cast<unsigned char*>(back)[31], 0x33);

    // Grown past the pool: moves out with its contents, the pool block freed.
    void* out = ref.Reallocate(back, 100);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ref.GetCurrent(), qmgl::scl::GetGlobalAllocator());
    EXPECT_EQ(static_cast<unsigned char*>(out)[31], 0x33);
    EXPECT_EQ(pool->GetAllocator()->GetAllocationCount(), 0);

    // The fallback cleared while the block lives there: the reference keeps
    // the old fallback alive until the block is gone.
    qmgl::scl::SetGlobalAllocator(nullptr);
    EXPECT_EQ(shared.LiveCount(), 2);
    ref.Free(out);
    ref.Release();
    other.Release();
    EXPECT_EQ(heap.LiveCount(), 0);
}

// Containers of two threads move their blocks to the one fallback (menus
// made on the update thread while layouts load on the render thread): its
// count is taken and dropped on both at once and comes back to the global
// slot's alone. A plain count loses updates here (ThreadSanitizer reports it).
TEST_F(AllocatorRefTest, TheFallbackKeepsItsCountWhenContainersOfTwoThreadsUseIt)
{
    InstallFallback();
    CAllocatorHolder* fallback = qmgl::scl::GetGlobalAllocator();
    constexpr int kRounds = 2000;
    auto use = [this, fallback] {
        CAllocatorHolder* pool = CAllocatorHolder::CreatePool(&heap, kSmallPool);
        for (int round = 0; round < kRounds; ++round) {
            AllocatorRef ref;
            ref.Set(pool);
            // Too big for the pool: the block lives in the fallback, which
            // the reference counts until it ends.
            void* block = ref.Reallocate(nullptr, 100);
            if (block == nullptr || ref.GetCurrent() != fallback) {
                ADD_FAILURE() << "round " << round << " did not move to the fallback";
                break;
            }
            ref.Free(block);
        }
        CAllocatorHolder::Drop(pool);
    };
    std::thread other(use);
    use();
    other.join();
    EXPECT_EQ(fallback->GetReferenceCount(), 1);
}

TEST_F(AllocatorRefTest, SetWithTheSameHolderKeepsItsCount)
{
    CAllocatorHolder* holder = CAllocatorHolder::Create(&heap, &heap);
    AllocatorRef ref;
    ref.Set(holder);
    EXPECT_EQ(holder->GetReferenceCount(), 2);
    ref.Set(holder);
    EXPECT_EQ(holder->GetReferenceCount(), 2);
    {
        AllocatorRef copy(ref);
        EXPECT_EQ(holder->GetReferenceCount(), 3);
    }
    CAllocatorHolder::Drop(holder);
    EXPECT_EQ(heap.LiveCount(), 1);
    ref.Set(nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
    EXPECT_EQ(ref.Reallocate(nullptr, 16), nullptr) << "no preferred holder, no block";
}

}  // namespace
