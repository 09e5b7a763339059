#include "system/bank/bank_memory.h"

#include <gtest/gtest.h>

#include "support/arena_scope.h"
#include "support/expect_debug_checks.h"
#include "support/recording_allocator.h"

namespace {

using System::BankMemory;
using System::QuickAllocator;

constexpr uint64_t kMiB = 1 << 20;

unsigned char* BaseOf(QuickAllocator* allocator)
{
    return static_cast<unsigned char*>(allocator->GetBase());
}

TEST(BankMemory, RunsOfSlotsBecomeBumpAllocatorsOverTheirPartOfTheBlock)
{
    testsupport::ArenaScope arenas;
    qmgl::IMemoryAllocator* texture = System::get_texture_allocator();
    BankMemory bank;
    EXPECT_EQ(bank.GetSlotCount(), -1);
    bank.Initialize(kMiB, 4, texture);
    EXPECT_EQ(bank.GetSlotCount(), 4);
    auto* block = static_cast<unsigned char*>(bank.GetBlock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 32, 0u);
    EXPECT_GE(texture->GetAllocationSize(block), static_cast<int64_t>(4 * kMiB));

    QuickAllocator* run = bank.AcquireSlots(1, 2);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(BaseOf(run), block + kMiB);
    EXPECT_EQ(run->GetCapacity(), 2 * kMiB);
    EXPECT_EQ(run->GetUsed(), 0u);
    EXPECT_EQ(bank.FindSlot(1), run);
    EXPECT_EQ(bank.FindSlot(0), nullptr);
    EXPECT_EQ(bank.FindSlot(2), nullptr);  // inside the run, but no run starts there

    // The run takes exactly its slots: a run beside it starts where it ends.
    ASSERT_NE(run->Allocate(2 * kMiB, &qmgl::kDefaultTag), nullptr);
    EXPECT_EQ(run->Allocate(1, &qmgl::kDefaultTag), nullptr);
    QuickAllocator* last = bank.AcquireSlots(3, 1);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(BaseOf(last), BaseOf(run) + run->GetCapacity());

    // Acquiring again hands back the same allocator as it stands.
    EXPECT_EQ(bank.AcquireSlots(1, 1), run);
    EXPECT_EQ(run->GetUsed(), 2 * kMiB);

    bank.ReleaseSlot(1);
    EXPECT_EQ(bank.FindSlot(1), nullptr);
    EXPECT_EQ(run->GetUsed(), 0u);
    bank.ReleaseSlot(1);  // not in use: nothing
    run = bank.AcquireSlots(1, 1);
    EXPECT_EQ(run->GetCapacity(), kMiB);
    EXPECT_EQ(run->GetUsed(), 0u);

    const int32_t gameBlocks = System::get_game_allocator()->GetAllocationCount();
    bank.Reset();
    EXPECT_EQ(bank.GetSlotCount(), -1);
    EXPECT_EQ(bank.GetBlock(), nullptr);
    EXPECT_EQ(bank.FindSlot(1), nullptr);
    EXPECT_EQ(texture->GetAllocationCount(), 0);
    EXPECT_EQ(System::get_game_allocator()->GetAllocationCount(), gameBlocks - 1);
}

TEST(BankMemory, MissingBlockLeavesEveryRunWithoutRoom)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator blocks;
    blocks.FailNext(1);
    BankMemory bank;
    bank.Initialize(kMiB, 4, &blocks);
    EXPECT_EQ(bank.GetBlock(), nullptr);
    QuickAllocator* run = bank.AcquireSlots(0, 2);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->GetCapacity(), 0u);
    EXPECT_EQ(run->Allocate(16, &qmgl::kDefaultTag), nullptr);

    // A size that does not fit in 64 bits is no block either.
    bank.Initialize(uint64_t{1} << 62, 8, &blocks);
    EXPECT_EQ(bank.GetBlock(), nullptr);
    EXPECT_EQ(blocks.LiveCount(), 0);
}

TEST(BankMemory, LayingOutAgainGivesTheEarlierBlockBack)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator blocks;
    const int32_t gameBlocks = System::get_game_allocator()->GetAllocationCount();
    {
        BankMemory bank;
        bank.Initialize(4096, 4, &blocks);
        bank.AcquireSlots(0, 1);
        bank.Initialize(8192, 2, &blocks);
        EXPECT_EQ(blocks.LiveCount(), 1);
        EXPECT_EQ(System::get_game_allocator()->GetAllocationCount(), gameBlocks + 1);
        EXPECT_EQ(bank.FindSlot(0), nullptr);  // every slot forgotten
        EXPECT_EQ(bank.AcquireSlots(1, 1)->GetCapacity(), 8192u);
    }
    // The destructor resets.
    EXPECT_EQ(blocks.LiveCount(), 0);
    EXPECT_EQ(System::get_game_allocator()->GetAllocationCount(), gameBlocks);
}

TEST(BankMemory, RunsOutsideTheSlotsNeverReachPastTheBlock)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator blocks;
    BankMemory bank;
    bank.Initialize(4096, 4, &blocks);
    testsupport::ExpectDebugChecks checks;
    struct Case {
        const char* name;
        int32_t index;
        int32_t count;
        bool handedOut;
        uint64_t capacity;
    };
    const Case cases[] = {
        {"negative index", -1, 1, false, 0},
        {"index past the last slot", 4, 1, false, 0},
        {"run past the last slot is cut at the block's end", 2, 5, true, 2 * 4096},
    };
    for (const Case& c : cases) {
        QuickAllocator* run = bank.AcquireSlots(c.index, c.count);
        EXPECT_EQ(run != nullptr, c.handedOut) << c.name;
        if (run != nullptr) {
            EXPECT_EQ(run->GetCapacity(), c.capacity) << c.name;
        }
    }
    EXPECT_EQ(checks.Count(), 3u);
    bank.ReleaseSlot(17);  // outside: nothing
    EXPECT_EQ(bank.FindSlot(-3), nullptr);
    bank.Reset();
    EXPECT_EQ(bank.AcquireSlots(0, 1), nullptr);  // not laid out
}

}  // namespace
