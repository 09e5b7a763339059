#include "qmgl/core/safe_memory_allocator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/thread_object.h"
#include "support/aligned_buffer.h"
#include "support/engine_context_scope.h"

namespace {

using qmgl::CCriticalSectionObject;
using qmgl::CExclusiveSafeMemoryAllocator;
using qmgl::CGuardedMemoryAllocator;
using qmgl::CMemoryAllocator;
using qmgl::CSafeMemoryAllocator;
using qmgl::NativeCriticalSection;
using testsupport::AlignedBuffer;
using testsupport::EngineContextScope;

constexpr uint32_t kSafeMemoryAllocatorShift = 4;
constexpr uint32_t kSafeMemoryAllocatorClasses = 16;

// True when another thread cannot enter `section` right now, i.e. someone
// holds it (the lock is recursive, so the holder itself could enter again).
bool HeldElsewhere(NativeCriticalSection& section)
{
    bool entered = false;
    std::thread probe([&] {
        entered = section.TryEnter();
        if (entered)
            section.Leave();
    });
    probe.join();
    return !entered;
}

// Fails the allocation under test and probes the guard from inside it.
class GuardProbe : public qmgl::IAllocationFailureHandler {
public:
    explicit GuardProbe(NativeCriticalSection& section)
        : m_section(section), m_previous(qmgl::SetAllocationFailureHandler(nullptr, true))
    {
        qmgl::SetAllocationFailureHandler(this, false);
    }
    ~GuardProbe() override { qmgl::SetAllocationFailureHandler(m_previous, false); }

    void OnAllocateFailed(uint64_t, const qmgl::S_ALLOCATION_TAG*, qmgl::IMemoryAllocator*) override
    {
        heldDuringHandler = HeldElsewhere(m_section);
    }
    void OnAllocateAlignedFailed(uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override {}
    void OnReallocateFailed(void*, uint64_t, const qmgl::S_ALLOCATION_TAG*) override {}
    void OnReallocateAlignedFailed(void*, uint64_t, uint64_t, const qmgl::S_ALLOCATION_TAG*) override {}

    bool heldDuringHandler = false;

private:
    NativeCriticalSection& m_section;
    qmgl::IAllocationFailureHandler* m_previous;
};

void ExpectForwardsToInner(CGuardedMemoryAllocator& guarded, NativeCriticalSection& lock)
{
    AlignedBuffer buffer(16 * 1024);
    guarded.Initialize(buffer.data(), buffer.size(), kSafeMemoryAllocatorShift, kSafeMemoryAllocatorShift, kSafeMemoryAllocatorClasses);
    CMemoryAllocator* inner = guarded.GetMemoryAllocator();
    ASSERT_NE(inner, nullptr);
    EXPECT_NE(static_cast<qmgl::IMemoryAllocator*>(inner), &guarded);
    EXPECT_TRUE(guarded.IsThreadSafe());
    EXPECT_TRUE(guarded.SupportsContains());
    EXPECT_EQ(guarded.GetTotalSize(), inner->GetTotalSize());

    const qmgl::S_ALLOCATION_TAG tag{9, 0};
    void* p = guarded.AllocateAlignedCleared(100, 64, &tag);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(guarded.Contains(p));
    EXPECT_EQ(inner->GetAllocationCount(), 1);
    EXPECT_EQ(guarded.GetAllocationSize(p), 112);
    EXPECT_EQ(guarded.GetAllocationTag(p)->category, 9);
    EXPECT_EQ(guarded.GetUsedSizeOfCategory(9), 112);
    p = guarded.Reallocate(p, 500, &tag);
    EXPECT_EQ(guarded.GetUsedSize(), 512);
    EXPECT_EQ(guarded.GetPeakUsedSize(), 624);
    EXPECT_EQ(guarded.ResetPeakUsedSize(), 512);
    guarded.Free(p);
    EXPECT_EQ(guarded.GetAllocationCount(), 0);
    EXPECT_EQ(guarded.GetMaxFreeBlockSize(), inner->GetMaxFreeBlockSize());

    {
        GuardProbe probe(lock);
        EXPECT_EQ(guarded.Allocate(1u << 20, &tag), nullptr);
        EXPECT_TRUE(probe.heldDuringHandler);
    }
    EXPECT_FALSE(HeldElsewhere(lock));

    ASSERT_NE(guarded.Allocate(16, &tag), nullptr);
    guarded.Reset();
    EXPECT_EQ(inner->GetAllocationCount(), 0);
    EXPECT_TRUE(inner->CheckConsistency());
    guarded.Finalize();
    EXPECT_FALSE(inner->IsSetUp());
    EXPECT_EQ(guarded.Allocate(16, &tag), nullptr);
    EXPECT_EQ(guarded.GetAllocationCount(), -1);
}

TEST(SafeMemoryAllocator, GuardedByTheLockItWasGiven)
{
    NativeCriticalSection lock;
    CSafeMemoryAllocator guarded(&lock);
    ExpectForwardsToInner(guarded, lock);
}

TEST(SafeMemoryAllocator, GuardedByTheEngineContextAllocatorLock)
{
    EngineContextScope context;
    ASSERT_NE(context.Get(), nullptr);
    CSafeMemoryAllocator guarded;
    ExpectForwardsToInner(guarded, context->GetAllocatorLock());
}

TEST(ExclusiveSafeMemoryAllocator, GuardedByItsCriticalSectionObject)
{
    EngineContextScope context;
    CCriticalSectionObject* lock = context->CreateCriticalSection();
    ASSERT_NE(lock, nullptr);
    {
        CExclusiveSafeMemoryAllocator guarded(lock);
        ExpectForwardsToInner(guarded, lock->Section());
    }
    qmgl::CSafeResource::Release(lock);
}

TEST(ExclusiveSafeMemoryAllocator, HoldsAReferenceToItsLockUntilDestroyed)
{
    EngineContextScope context;
    CCriticalSectionObject* lock = context->CreateCriticalSection();
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->GetReferenceCount(), 1);
    {
        CExclusiveSafeMemoryAllocator first(lock);
        CExclusiveSafeMemoryAllocator second(lock);  // allocators may share one lock
        EXPECT_EQ(lock->GetReferenceCount(), 3);
    }
    EXPECT_EQ(lock->GetReferenceCount(), 1);
    // The allocator's reference keeps the lock alive after its creator lets go.
    auto* allocator = new CExclusiveSafeMemoryAllocator(lock);
    const int32_t liveBefore = context->GetAllocator()->GetAllocationCount();
    qmgl::CSafeResource::Release(lock);
    EXPECT_EQ(context->GetAllocator()->GetAllocationCount(), liveBefore);
    delete allocator;
    EXPECT_EQ(context->GetAllocator()->GetAllocationCount(), liveBefore - 1);
}

TEST(ExclusiveSafeMemoryAllocator, ThreadsHammeringOneAllocatorStayConsistent)
{
    EngineContextScope context;
    CCriticalSectionObject* lock = context->CreateCriticalSection();
    ASSERT_NE(lock, nullptr);
    CExclusiveSafeMemoryAllocator allocator(lock);
    qmgl::CSafeResource::Release(lock);
    AlignedBuffer buffer(1u << 20);
    allocator.Initialize(buffer.data(), buffer.size(), kSafeMemoryAllocatorShift, kSafeMemoryAllocatorShift, kSafeMemoryAllocatorClasses);
    CMemoryAllocator& inner = *allocator.GetMemoryAllocator();

    constexpr int kThreads = 6;
    constexpr int kOperations = 4000;
    std::atomic<int> corrupted{0};     // workers report, the test reads after join
    std::atomic<int> inconsistent{0};  // the checker reports, the test reads after join
    std::atomic<int> running{kThreads};  // workers count down; the checker stops at 0

    auto worker = [&](int index) {
        std::mt19937 random(1000u + static_cast<uint32_t>(index));
        const auto pattern = static_cast<unsigned char>(index + 1);
        const qmgl::S_ALLOCATION_TAG tag{index, 0};
        struct Block {
            void* p;
            uint64_t size;
        };
        std::vector<Block> live;
        for (int op = 0; op < kOperations; ++op) {
            const uint32_t kind = random() % 10;
            if (!live.empty() && (kind < 4 || live.size() >= 24)) {
                const size_t at = random() % live.size();
                const Block block = live[at];
                for (uint64_t i = 0; i < block.size; ++i)
                    corrupted += static_cast<unsigned char*>(block.p)[i] != pattern ? 1 : 0;
                if (kind == 0) {
                    void* grown = allocator.Reallocate(block.p, block.size * 2 + 16, &tag);
                    if (grown != nullptr) {
                        std::memset(grown, pattern, block.size * 2 + 16);
                        live[at] = {grown, block.size * 2 + 16};
                    }
                    continue;
                }
                allocator.Free(block.p);
                live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
                continue;
            }
            const uint64_t size = 1 + random() % 600;
            void* p = kind < 8 ? allocator.Allocate(size, &tag)
                               : allocator.AllocateAligned(size, 64, &tag);
            if (p != nullptr) {
                std::memset(p, pattern, size);
                live.push_back({p, size});
            }
            if (op % 100 == 0)
                (void)allocator.GetUsedSizeOfCategory(static_cast<uint16_t>(index));
        }
        for (const Block& block : live)
            allocator.Free(block.p);
        running.fetch_sub(1, std::memory_order_release);
    };
    std::thread checker([&] {
        while (running.load(std::memory_order_acquire) > 0) {
            lock->Enter();
            inconsistent += inner.CheckConsistency() ? 0 : 1;
            lock->Leave();
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(worker, i);
    for (std::thread& thread : threads)
        thread.join();
    checker.join();

    EXPECT_EQ(corrupted.load(), 0);
    EXPECT_EQ(inconsistent.load(), 0);
    EXPECT_TRUE(inner.CheckConsistency());
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetMaxFreeBlockSize(), allocator.GetTotalSize() - 32);
}

}  // namespace
