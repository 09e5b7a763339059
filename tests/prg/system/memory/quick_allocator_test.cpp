#include "system/memory/quick_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "support/aligned_buffer.h"
#include "support/allocation_failure_counter.h"

namespace {

using testsupport::AlignedBuffer;
using testsupport::AllocationFailureCounter;

unsigned char* BlockBytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

TEST(QuickAllocator, AnswersEveryQueryAsABumpAllocator)
{
    AlignedBuffer buffer(1024);
    System::QuickAllocator allocator(buffer.data(), 1024);
    qmgl::IMemoryAllocator& memory = allocator;
    const qmgl::S_ALLOCATION_TAG tag{6, 0};
    void* p = memory.Allocate(100, &tag);
    ASSERT_EQ(p, buffer.data());

    EXPECT_EQ(memory.GetUsedSize(), 100);
    EXPECT_EQ(memory.GetTotalSize(), 1024);
    EXPECT_EQ(memory.GetMaxFreeBlockSize(), 924);
    EXPECT_EQ(memory.GetUsedSizeOfCategory(6), 0);
    EXPECT_EQ(memory.GetAllocationCount(), 0);
    EXPECT_EQ(memory.GetPeakUsedSize(), 0);
    EXPECT_EQ(memory.ResetPeakUsedSize(), 0);
    EXPECT_EQ(memory.GetAllocationSize(p), 0);
    EXPECT_FALSE(memory.IsThreadSafe());
    EXPECT_EQ(memory.GetMemoryAllocator(), nullptr);
    EXPECT_FALSE(memory.SupportsContains());
    EXPECT_FALSE(memory.Contains(p));
    // One static default tag, whatever the pointer and whatever tag was given.
    const qmgl::S_ALLOCATION_TAG* stored = memory.GetAllocationTag(p);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->category, 48);
    EXPECT_EQ(stored->reserved, 0u);
    EXPECT_EQ(memory.GetAllocationTag(nullptr), stored);

    memory.Free(p);  // nothing is freed singly
    EXPECT_EQ(memory.GetUsedSize(), 100);
}

TEST(QuickAllocator, AllocationsAlignTo16OrAsAsked)
{
    AlignedBuffer buffer(4096, 4096, 0xEE);
    System::QuickAllocator allocator(buffer.data(), 4096);
    ASSERT_EQ(allocator.Allocate(1, nullptr), buffer.data());

    struct Case {
        const char* name;
        void* (*call)(System::QuickAllocator&);
        int64_t offset;
        bool cleared;
    };
    const Case cases[] = {
        {"Allocate", [](System::QuickAllocator& a) { return a.Allocate(20, nullptr); }, 16, false},
        {"AllocateCleared", [](System::QuickAllocator& a) { return a.AllocateCleared(20, nullptr); }, 48,
         true},
        {"AllocateAligned", [](System::QuickAllocator& a) { return a.AllocateAligned(20, 128, nullptr); },
         128, false},
        {"AllocateAlignedCleared",
         [](System::QuickAllocator& a) { return a.AllocateAlignedCleared(20, 64, nullptr); }, 192, true},
        {"AllocateAlignedDefault",
         [](System::QuickAllocator& a) { return a.AllocateAlignedDefault(20, 256); }, 256, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        void* p = c.call(allocator);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(BlockBytes(p) - buffer.data(), c.offset);
        EXPECT_EQ(BlockBytes(p)[19], c.cleared ? 0 : 0xEE);
        EXPECT_EQ(BlockBytes(p)[20], 0xEE);  // only the block is cleared
    }
}

TEST(QuickAllocator, ExhaustionReturnsNullAndTellsNoHandler)
{
    AlignedBuffer buffer(256, 4096, 0xEE);
    System::QuickAllocator allocator(buffer.data(), 64);
    AllocationFailureCounter handler;
    ASSERT_NE(allocator.Allocate(40, nullptr), nullptr);
    EXPECT_EQ(allocator.AllocateCleared(32, nullptr), nullptr);
    EXPECT_EQ(allocator.GetUsedSize(), 48);  // the alignment gap stays used
    EXPECT_EQ(buffer.data()[48], 0xEE);     // nothing cleared on failure
    EXPECT_EQ(allocator.AllocateAligned(1, 128, nullptr), nullptr);
    EXPECT_EQ(allocator.AllocateAlignedDefault(1, 128), nullptr);
    EXPECT_EQ(allocator.Reallocate(buffer.data(), 17, nullptr), nullptr);
    EXPECT_EQ(allocator.GetUsedSize(), 48);
    EXPECT_EQ(handler.counts, AllocationFailureCounter::Counts{});

    System::QuickAllocator empty;
    EXPECT_EQ(empty.Allocate(0, nullptr), nullptr);
    EXPECT_EQ(empty.GetMaxFreeBlockSize(), 0);
}

TEST(QuickAllocator, ReallocateCopiesIntoANewBlockAndKeepsTheOld)
{
    AlignedBuffer buffer(1024, 4096, 0);
    System::QuickAllocator allocator(buffer.data(), 1024);
    void* first = allocator.Allocate(16, nullptr);
    std::memset(first, 0x11, 16);

    // Growing the latest block: the new block follows it directly, and the
    // copy stops at the old cursor instead of running into the new block.
    void* grown = allocator.Reallocate(first, 64, nullptr);
    ASSERT_EQ(BlockBytes(grown) - buffer.data(), 16);
    EXPECT_TRUE(std::all_of(BlockBytes(grown), BlockBytes(grown) + 16, [](unsigned char b) { return b == 0x11; }));
    EXPECT_TRUE(std::all_of(BlockBytes(first), BlockBytes(first) + 16, [](unsigned char b) { return b == 0x11; }));
    EXPECT_EQ(allocator.GetUsedSize(), 80);

    // Shrinking still moves; only the requested bytes are copied.
    std::memset(grown, 0x22, 64);
    void* shrunk = allocator.ReallocateAligned(grown, 8, 64, nullptr);
    ASSERT_EQ(BlockBytes(shrunk) - buffer.data(), 128);
    EXPECT_EQ(BlockBytes(shrunk)[7], 0x22);
    EXPECT_EQ(BlockBytes(shrunk)[8], 0);

    // A null block is a plain allocation; a block from elsewhere is copied whole.
    void* fresh = allocator.Reallocate(nullptr, 32, nullptr);
    ASSERT_EQ(BlockBytes(fresh) - buffer.data(), 144);
    EXPECT_EQ(BlockBytes(fresh)[0], 0);
    std::array<unsigned char, 40> outside;
    outside.fill(0x33);
    void* copied = allocator.Reallocate(outside.data(), 40, nullptr);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(std::memcmp(copied, outside.data(), 40), 0);
}

TEST(QuickAllocator, AGapThatDoesNotFitTakesNothing)
{
    AlignedBuffer buffer(64, 4096, 0xEE);
    System::QuickAllocator allocator(buffer.data(), 60);
    ASSERT_EQ(allocator.AllocateAligned(56, 4, nullptr), buffer.data());
    // 4 bytes remain; a 64-byte alignment needs a gap of 8.
    EXPECT_EQ(allocator.AllocateAligned(1, 64, nullptr), nullptr);
    EXPECT_EQ(allocator.GetUsedSize(), 56);
    EXPECT_EQ(allocator.AllocateAligned(4, 4, nullptr), buffer.data() + 56);
    EXPECT_EQ(allocator.GetUsedSize(), 60);
}

TEST(QuickAllocator, ResetGivesTheWholeBufferBack)
{
    AlignedBuffer buffer(512);
    System::QuickAllocator allocator;
    EXPECT_EQ(allocator.GetTotalSize(), 0);
    allocator.SetBuffer(buffer.data(), 512);
    for (int i = 0; i < 8; ++i)
        ASSERT_NE(allocator.Allocate(64, nullptr), nullptr);
    EXPECT_EQ(allocator.Allocate(1, nullptr), nullptr);
    allocator.Reset();
    EXPECT_EQ(allocator.GetUsedSize(), 0);
    EXPECT_EQ(allocator.Allocate(512, nullptr), buffer.data());
}

}  // namespace
