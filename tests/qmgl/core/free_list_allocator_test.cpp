#include "qmgl/core/free_list_allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "support/aligned_buffer.h"
#include "support/allocation_failure_counter.h"
#include "support/expect_debug_checks.h"

namespace {

using qmgl::CMemoryAllocator;
using qmgl::S_ALLOCATION_TAG;
using testsupport::AlignedBuffer;
using testsupport::AllocationFailureCounter;
using Counts = AllocationFailureCounter::Counts;

// The parameters every engine allocator uses: 16-byte alignment, classes of
// 16 bytes, 16 classes (the last holds every payload from 240 bytes up).
constexpr uint32_t kShift = 4;
constexpr uint32_t kClasses = 16;
constexpr int64_t kHeader = 32;
// The class heads take 16 * 8 bytes in front of the first block.
constexpr int64_t kHeadsBytes = 128;

void SetUpOver(CMemoryAllocator& allocator, const AlignedBuffer& buffer)
{
    allocator.Initialize(buffer.data(), buffer.size(), kShift, kShift, kClasses);
}

S_ALLOCATION_TAG Tag(int32_t category)
{
    return S_ALLOCATION_TAG{category, 0};
}

unsigned char* FreeListAllocatorBytes(void* p)
{
    return static_cast<unsigned char*>(p);
}

// One free block covering the whole range: what a fresh or emptied allocator
// looks like.
void ExpectSingleFreeBlock(CMemoryAllocator& allocator)
{
    EXPECT_TRUE(allocator.CheckConsistency());
    EXPECT_EQ(allocator.GetAllocationCount(), 0);
    EXPECT_EQ(allocator.GetUsedSize(), 0);
    EXPECT_EQ(allocator.GetMaxFreeBlockSize(), allocator.GetTotalSize() - kHeader);
}

TEST(FreeListAllocator, InitializeLaysOutHeadsThenBlocks)
{
    struct Case {
        const char* name;
        uint64_t size;
        uint32_t classes;
        bool usable;
        int64_t total;  // bytes from the first block to the end
    };
    const Case cases[] = {
        {"16 classes", 4096, 16, true, 4096 - 128},
        {"odd size rounds down", 4096 + 15, 16, true, 4096 - 128},
        {"one class", 4096, 1, true, 4096 - 16},
        {"heads not a multiple of 16", 4096, 3, true, 4096 - 32},
        {"room for a header only", 128 + 32, 16, false, 0},
        {"smaller than the heads", 64, 16, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlignedBuffer buffer(c.size);
        CMemoryAllocator allocator;
        allocator.Initialize(buffer.data(), c.size, kShift, kShift, c.classes);
        EXPECT_EQ(allocator.IsSetUp(), c.usable);
        EXPECT_EQ(allocator.GetTotalSize(), c.total);
        if (!c.usable)
            continue;
        ExpectSingleFreeBlock(allocator);
        void* p = allocator.Allocate(16, nullptr);
        ASSERT_NE(p, nullptr);
        const int64_t firstBlock = static_cast<int64_t>(c.size - (c.size % 16)) - c.total;
        EXPECT_EQ(FreeListAllocatorBytes(p) - buffer.data(), firstBlock + kHeader);
    }
}

TEST(FreeListAllocator, StatisticsAndTagsAreExact)
{
    AlignedBuffer buffer(64 * 1024);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    const int64_t total = allocator.GetTotalSize();

    const S_ALLOCATION_TAG seven = Tag(7);
    const S_ALLOCATION_TAG sevenHigh = Tag(0x30007);  // same low 16 bits
    const S_ALLOCATION_TAG nine = Tag(9);
    void* a = allocator.Allocate(0, &seven);       // one alignment unit
    void* b = allocator.Allocate(40, &sevenHigh);  // rounds to 48
    void* c = allocator.Allocate(100, &nine);      // rounds to 112
    ASSERT_TRUE(a && b && c);

    EXPECT_EQ(allocator.GetAllocationSize(a), 16);
    EXPECT_EQ(allocator.GetAllocationSize(b), 48);
    EXPECT_EQ(allocator.GetAllocationSize(c), 112);
    EXPECT_EQ(allocator.GetAllocationTag(b)->category, 0x30007);
    EXPECT_EQ(allocator.GetAllocationTag(c)->reserved, 0u);
    EXPECT_EQ(allocator.GetUsedSize(), 176);
    EXPECT_EQ(allocator.GetPeakUsedSize(), 176);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(7), 64);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(9), 112);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(3), 0);
    EXPECT_EQ(allocator.GetAllocationCount(), 3);
    EXPECT_EQ(allocator.GetMaxFreeBlockSize(), total - 4 * kHeader - 176);

    allocator.Free(b);
    EXPECT_EQ(allocator.GetUsedSize(), 128);
    EXPECT_EQ(allocator.GetPeakUsedSize(), 176);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(7), 16);
    EXPECT_EQ(allocator.GetAllocationCount(), 2);
    EXPECT_EQ(allocator.ResetPeakUsedSize(), 128);
    EXPECT_EQ(allocator.GetPeakUsedSize(), 128);
    EXPECT_TRUE(allocator.CheckConsistency());

    allocator.Free(nullptr);  // ignored
    allocator.Free(a);
    allocator.Free(c);
    ExpectSingleFreeBlock(allocator);
    EXPECT_EQ(allocator.GetPeakUsedSize(), 128);
}

TEST(FreeListAllocator, AllocationsComeFromTheHighestNonEmptyClass)
{
    // One free block of 768 bytes: three 64-byte blocks (96 with their
    // headers) leave a remainder of 480 in the last class.
    AlignedBuffer buffer(kHeadsBytes + kHeader + 768);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    AllocationFailureCounter handler;

    void* a = allocator.Allocate(64, nullptr);
    void* b = allocator.Allocate(64, nullptr);
    void* c = allocator.Allocate(64, nullptr);
    ASSERT_TRUE(a && b && c);
    allocator.Free(b);  // a 64-byte free block (class 4) between two live ones
    ASSERT_EQ(allocator.GetMaxFreeBlockSize(), 480);

    // The freed block would fit exactly, but the remainder (class 15) is used.
    void* d = allocator.Allocate(64, nullptr);
    EXPECT_GT(FreeListAllocatorBytes(d), FreeListAllocatorBytes(c));
    // A request that no block of class 15 satisfies fails, whatever lies below.
    EXPECT_EQ(allocator.Allocate(512, nullptr), nullptr);
    EXPECT_EQ(handler.counts, (Counts{1, 0, 0, 0}));

    // Take the rest of the remainder whole; then class 4 is the highest one.
    void* e = allocator.Allocate(384, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(allocator.GetAllocationSize(e), 384);
    EXPECT_EQ(allocator.GetMaxFreeBlockSize(), 64);
    EXPECT_EQ(allocator.Allocate(64, nullptr), b);
    EXPECT_EQ(allocator.GetMaxFreeBlockSize(), 0);
    EXPECT_EQ(allocator.Allocate(16, nullptr), nullptr);
    EXPECT_TRUE(allocator.CheckConsistency());

    for (void* p : {e, a, d, b, c})
        allocator.Free(p);
    ExpectSingleFreeBlock(allocator);
}

TEST(FreeListAllocator, SmallAlignmentBehavesAsAllocate)
{
    for (uint64_t alignment : {0u, 1u, 8u, 16u}) {
        SCOPED_TRACE(alignment);
        AlignedBuffer plainBuffer(8192), alignedBuffer(8192);
        CMemoryAllocator plain, aligned;
        SetUpOver(plain, plainBuffer);
        SetUpOver(aligned, alignedBuffer);
        for (uint64_t size : {24u, 0u, 300u, 16u}) {
            void* p = plain.Allocate(size, nullptr);
            void* q = aligned.AllocateAligned(size, alignment, nullptr);
            ASSERT_TRUE(p && q);
            EXPECT_EQ(FreeListAllocatorBytes(p) - plainBuffer.data(), FreeListAllocatorBytes(q) - alignedBuffer.data());
            EXPECT_EQ(plain.GetAllocationSize(p), aligned.GetAllocationSize(q));
        }
        EXPECT_EQ(plain.GetMaxFreeBlockSize(), aligned.GetMaxFreeBlockSize());
    }
}

TEST(FreeListAllocator, LargeAlignmentLeavesMergeableGaps)
{
    // The buffer starts on 4096, so the first payload sits at offset 160:
    // 160 mod 64 = 32 (a gap exactly one header wide), 160 mod 128 = 32
    // (gap 96), 160 mod 32 = 0 (no gap), 160 mod 256 = 160 (gap 96).
    for (uint64_t alignment : {32u, 64u, 128u, 256u, 4096u}) {
        SCOPED_TRACE(alignment);
        AlignedBuffer buffer(64 * 1024);
        CMemoryAllocator allocator;
        SetUpOver(allocator, buffer);
        std::vector<void*> blocks;
        for (uint64_t size : {1u, 48u, 200u, 1000u}) {
            void* p = allocator.AllocateAligned(size, alignment, nullptr);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
            EXPECT_TRUE(allocator.CheckConsistency());
            blocks.push_back(p);
        }
        // Free in an order that merges through the gap blocks from both sides.
        for (size_t i : {1u, 3u, 0u, 2u})
            allocator.Free(blocks[i]);
        ExpectSingleFreeBlock(allocator);
    }
}

TEST(FreeListAllocator, ReallocateGrowsOrRetags)
{
    AlignedBuffer buffer(16 * 1024);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    const S_ALLOCATION_TAG one = Tag(1), two = Tag(2);

    void* p = allocator.Reallocate(nullptr, 100, &one);  // null: a plain Allocate
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5A, 100);

    // Smaller (or equal to the rounded size): same block, new tag only.
    EXPECT_EQ(allocator.Reallocate(p, 112, &two), p);
    EXPECT_EQ(allocator.Reallocate(p, 10, &two), p);
    EXPECT_EQ(allocator.GetAllocationSize(p), 112);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(1), 0);
    EXPECT_EQ(allocator.GetUsedSizeOfCategory(2), 112);

    // Larger: moved, contents kept, the old block freed.
    void* q = allocator.Reallocate(p, 1000, &one);
    ASSERT_NE(q, nullptr);
    EXPECT_NE(q, p);
    EXPECT_EQ(allocator.GetAllocationCount(), 1);
    EXPECT_EQ(allocator.GetUsedSize(), 1008);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(FreeListAllocatorBytes(q)[i], 0x5A) << i;

    // ReallocateAligned stays only when aligned and large enough.
    const uintptr_t address = reinterpret_cast<uintptr_t>(q);
    const uint64_t met = address & (~address + 1);  // largest power of two dividing it
    EXPECT_EQ(allocator.ReallocateAligned(q, 500, met, &two), q);
    EXPECT_EQ(allocator.GetAllocationTag(q)->category, 2);
    void* r = allocator.ReallocateAligned(q, 500, met * 2, &one);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r) % (met * 2), 0u);
    EXPECT_EQ(allocator.GetAllocationSize(r), 512);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(FreeListAllocatorBytes(r)[i], 0x5A) << i;
    EXPECT_EQ(allocator.GetAllocationCount(), 1);

    allocator.Free(r);
    ExpectSingleFreeBlock(allocator);
}

TEST(FreeListAllocator, ClearedFormsZeroThePayload)
{
    AlignedBuffer buffer(8192, 4096, 0xEE);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    void* p = allocator.AllocateCleared(200, nullptr);
    void* q = allocator.AllocateAlignedCleared(300, 256, nullptr);
    ASSERT_TRUE(p && q);
    EXPECT_TRUE(std::all_of(FreeListAllocatorBytes(p), FreeListAllocatorBytes(p) + 200, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(FreeListAllocatorBytes(q), FreeListAllocatorBytes(q) + 300, [](unsigned char b) { return b == 0; }));
}

TEST(FreeListAllocator, ExhaustionTellsTheHandlerAtEachLevel)
{
    AlignedBuffer buffer(4096);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    const S_ALLOCATION_TAG tag = Tag(5);
    void* live = allocator.Allocate(64, &tag);
    ASSERT_NE(live, nullptr);
    std::memset(live, 0x77, 64);
    constexpr uint64_t kHuge = 1u << 20;

    struct Case {
        const char* name;
        void* (*call)(CMemoryAllocator&, void*, const S_ALLOCATION_TAG*);
        Counts expected;
    };
    const Case cases[] = {
        {"Allocate", [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) { return m.Allocate(kHuge, t); },
         {1, 0, 0, 0}},
        {"AllocateCleared",
         [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) { return m.AllocateCleared(kHuge, t); },
         {1, 0, 0, 0}},
        {"AllocateAligned, small alignment",
         [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) { return m.AllocateAligned(kHuge, 8, t); },
         {1, 1, 0, 0}},
        {"AllocateAligned, large alignment",
         [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) { return m.AllocateAligned(kHuge, 64, t); },
         {0, 1, 0, 0}},
        {"AllocateAligned, beyond every block",
         [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) { return m.AllocateAligned(16, 1u << 16, t); },
         {0, 1, 0, 0}},
        {"Reallocate null",
         [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) { return m.Reallocate(nullptr, kHuge, t); },
         {1, 0, 1, 0}},
        {"Reallocate live",
         [](CMemoryAllocator& m, void* p, const S_ALLOCATION_TAG* t) { return m.Reallocate(p, kHuge, t); },
         {1, 0, 1, 0}},
        {"ReallocateAligned null",
         [](CMemoryAllocator& m, void*, const S_ALLOCATION_TAG* t) {
             return m.ReallocateAligned(nullptr, kHuge, 64, t);
         },
         {0, 1, 0, 1}},
        {"ReallocateAligned live",
         [](CMemoryAllocator& m, void* p, const S_ALLOCATION_TAG* t) {
             return m.ReallocateAligned(p, kHuge, 64, t);
         },
         {0, 1, 0, 1}},
        {"ReallocateAligned live, small alignment",
         [](CMemoryAllocator& m, void* p, const S_ALLOCATION_TAG* t) {
             return m.ReallocateAligned(p, kHuge, 16, t);
         },
         {1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AllocationFailureCounter handler;
        EXPECT_EQ(c.call(allocator, live, &tag), nullptr);
        EXPECT_EQ(handler.counts, c.expected);
        EXPECT_EQ(handler.lastTag, &tag);
        if (c.expected.allocate != 0) {
            EXPECT_EQ(handler.lastAllocator, &allocator);
        }
        // The live block is kept, untouched.
        EXPECT_EQ(allocator.GetAllocationCount(), 1);
        EXPECT_EQ(FreeListAllocatorBytes(live)[63], 0x77);
        EXPECT_TRUE(allocator.CheckConsistency());
    }

    // Without a handler a failure is only a null result.
    AllocationFailureCounter none;
    qmgl::SetAllocationFailureHandler(nullptr, false);
    EXPECT_EQ(allocator.Allocate(kHuge, &tag), nullptr);
    EXPECT_EQ(allocator.Reallocate(live, kHuge, &tag), nullptr);
    EXPECT_EQ(none.counts, Counts{});
}

TEST(FreeListAllocator, WithoutARangeEveryCallFailsOrAnswersZero)
{
    AlignedBuffer buffer(4096);
    CMemoryAllocator finalized;
    SetUpOver(finalized, buffer);
    void* stale = finalized.Allocate(32, nullptr);
    ASSERT_NE(stale, nullptr);
    finalized.Finalize();
    CMemoryAllocator constructed;
    CMemoryAllocator nullBase;
    nullBase.Initialize(nullptr, 4096, kShift, kShift, kClasses);

    for (CMemoryAllocator* allocator : {&constructed, &finalized, &nullBase}) {
        AllocationFailureCounter handler;
        EXPECT_EQ(allocator->Allocate(16, nullptr), nullptr);
        EXPECT_EQ(allocator->AllocateAligned(16, 64, nullptr), nullptr);
        EXPECT_EQ(allocator->Reallocate(nullptr, 16, nullptr), nullptr);
        EXPECT_EQ(allocator->ReallocateAligned(nullptr, 16, 64, nullptr), nullptr);
        EXPECT_EQ(handler.counts, (Counts{1, 1, 1, 1}));
        EXPECT_EQ(handler.lastAllocator, allocator);
        EXPECT_EQ(allocator->GetAllocationCount(), -1);
        EXPECT_EQ(allocator->GetUsedSize(), 0);
        EXPECT_EQ(allocator->GetTotalSize(), 0);
        EXPECT_EQ(allocator->GetPeakUsedSize(), 0);
        EXPECT_EQ(allocator->GetMaxFreeBlockSize(), 0);
        EXPECT_EQ(allocator->GetUsedSizeOfCategory(0), 0);
        EXPECT_EQ(allocator->GetAllocationSize(stale), 0);
        EXPECT_EQ(allocator->GetAllocationTag(stale), nullptr);
        EXPECT_FALSE(allocator->Contains(stale));
        allocator->Free(stale);  // ignored
        allocator->Reset();      // nothing to reset
        EXPECT_FALSE(allocator->IsSetUp());
    }
}

TEST(FreeListAllocator, ContainsCoversFirstBlockToEnd)
{
    AlignedBuffer buffer(4096);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    unsigned char* base = buffer.data();
    EXPECT_TRUE(allocator.SupportsContains());
    EXPECT_FALSE(allocator.IsThreadSafe());
    EXPECT_EQ(allocator.GetMemoryAllocator(), &allocator);
    EXPECT_FALSE(allocator.Contains(nullptr));
    EXPECT_FALSE(allocator.Contains(base));                    // the class heads
    EXPECT_FALSE(allocator.Contains(base + kHeadsBytes - 1));
    EXPECT_TRUE(allocator.Contains(base + kHeadsBytes));       // first block
    EXPECT_TRUE(allocator.Contains(base + 4095));
    EXPECT_FALSE(allocator.Contains(base + 4096));             // end
}

TEST(FreeListAllocator, ResetFreesEverythingAtOnce)
{
    AlignedBuffer buffer(8192);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    for (uint64_t size : {10u, 300u, 40u})
        ASSERT_NE(allocator.Allocate(size, nullptr), nullptr);
    ASSERT_NE(allocator.AllocateAligned(100, 512, nullptr), nullptr);
    allocator.Reset();
    ExpectSingleFreeBlock(allocator);
    EXPECT_EQ(allocator.GetPeakUsedSize(), 0);
    EXPECT_EQ(allocator.GetTotalSize(), 8192 - kHeadsBytes);
}

#if defined(QM_CHECKED)
TEST(FreeListAllocator, ForeignOrFreedPointersAreRefused)
{
    AlignedBuffer buffer(8192);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    void* a = allocator.Allocate(64, nullptr);
    void* b = allocator.Allocate(64, nullptr);
    void* c = allocator.Allocate(64, nullptr);
    void* d = allocator.Allocate(64, nullptr);
    ASSERT_TRUE(a && b && c && d);
    allocator.Free(b);  // stays a block of its own
    allocator.Free(d);  // merges into the remainder: no longer a block start
    int local = 0;
    AlignedBuffer other(4096);

    struct Case {
        const char* name;
        void* pointer;
    };
    const Case cases[] = {
        {"freed block", b},
        {"freed and merged block", d},
        {"inside a live payload", FreeListAllocatorBytes(c) + 16},
        {"misaligned", FreeListAllocatorBytes(c) + 1},
        {"on the stack", &local},
        {"another buffer", other.data() + 160},
        {"the class heads", buffer.data()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        testsupport::ExpectDebugChecks checks;
        allocator.Free(test.pointer);
        EXPECT_EQ(allocator.Reallocate(test.pointer, 4096, nullptr), nullptr);
        EXPECT_EQ(allocator.ReallocateAligned(test.pointer, 32, 64, nullptr), nullptr);
        EXPECT_EQ(allocator.GetAllocationSize(test.pointer), 0);
        EXPECT_EQ(allocator.GetAllocationTag(test.pointer), nullptr);
        EXPECT_EQ(checks.Count(), 3u);
        EXPECT_TRUE(allocator.CheckConsistency());
        EXPECT_EQ(allocator.GetAllocationCount(), 2);
        EXPECT_EQ(allocator.GetUsedSize(), 128);
    }
    allocator.Free(a);
    allocator.Free(c);
    ExpectSingleFreeBlock(allocator);
}
#endif

// The block a request must take, read from the range through the documented
// layout alone (class heads at the base; a header's size at 8 and its list
// successor at 24): the first block of the highest non-empty class list that
// holds the request, as its aligned form would carve it. Null when none does.
int64_t FreeListAllocatorWord(const unsigned char* at)
{
    int64_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

unsigned char* TopListHead(const unsigned char* base, uint32_t classes)
{
    auto* heads = reinterpret_cast<unsigned char* const*>(base);
    int32_t top = static_cast<int32_t>(classes) - 1;
    while (top > 0 && heads[top] == nullptr)
        --top;
    return heads[top];
}

unsigned char* FirstFitOfTopList(const unsigned char* base, uint32_t classes, int64_t header,
                                 int64_t unit, uint64_t size, uint64_t alignment)
{
    const int64_t rounded = size == 0 ? unit : static_cast<int64_t>((size + unit - 1) / unit * unit);
    for (unsigned char* block = TopListHead(base, classes); block != nullptr;
         block = reinterpret_cast<unsigned char*>(FreeListAllocatorWord(block + 24))) {
        const int64_t payload = FreeListAllocatorWord(block + 8);
        if (payload < rounded)
            continue;
        const auto start = reinterpret_cast<uintptr_t>(block) + header;
        if (alignment <= static_cast<uint64_t>(unit))
            return block + header;
        uintptr_t aligned = (start + alignment - 1) & ~(alignment - 1);
        if (aligned != start && aligned - start <= static_cast<uint64_t>(header))
            aligned = (start + header + unit + alignment - 1) & ~(alignment - 1);
        if (payload - static_cast<int64_t>(aligned - start) >= header + rounded)
            return reinterpret_cast<unsigned char*>(aligned);
    }
    return nullptr;
}

// The largest free block, read the same way: the largest of the top list.
int64_t LargestOfTopList(const unsigned char* base, uint32_t classes)
{
    int64_t largest = 0;
    for (unsigned char* block = TopListHead(base, classes); block != nullptr;
         block = reinterpret_cast<unsigned char*>(FreeListAllocatorWord(block + 24)))
        largest = std::max(largest, FreeListAllocatorWord(block + 8));
    return largest;
}

// Large requests search a list of their own; every allocation must still be
// the first fit of the top class list (and the largest free block the
// largest of that list), whatever the shape of the classes, including
// aligned carves out of large blocks with an 8-byte unit (whose carved
// header lands on the large block's own list links).
TEST(FreeListAllocator, EveryRequestTakesTheFirstFitOfTheTopList)
{
    struct Case {
        const char* name;
        uint32_t alignmentShift;
        uint32_t minimumShift;
        uint32_t classes;
        uint64_t rangeBytes;
    };
    const Case cases[] = {
        {"engine classes", 4, 4, 16, 4u << 20},
        {"8-byte unit", 3, 4, 16, 4u << 20},
        {"one class", 4, 4, 1, 2u << 20},
        {"last class above the large floor", 4, 4, 8192, 4u << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlignedBuffer buffer(c.rangeBytes);
        CMemoryAllocator allocator;
        allocator.Initialize(buffer.data(), buffer.size(), c.alignmentShift, c.minimumShift, c.classes);
        ASSERT_TRUE(allocator.IsSetUp());
        const int64_t unit = int64_t{1} << c.alignmentShift;
        const int64_t header = std::max<int64_t>(kHeader, unit);
        AllocationFailureCounter handler;
        std::mt19937 random(1234u + c.classes);
        auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
        // The game's mix: mostly small objects, some of a few KiB, a few
        // from 16 to 256 KiB (on both sides of where the large list begins),
        // and now and then an aligned one.
        auto randomSize = [&]() -> uint64_t {
            const uint32_t kind = below(1000);
            if (kind < 700)
                return below(257);
            if (kind < 950)
                return 1024 + below(7 * 1024);
            return (16u << 10) + below(240u << 10);
        };
        const uint64_t alignments[] = {64, 256, 4096};
        std::vector<void*> live;
        int taken = 0;
        int refused = 0;
        for (int op = 0; op < 6000; ++op) {
            SCOPED_TRACE(op);
            if (!live.empty() && (below(100) < 45 || live.size() >= 400)) {
                const size_t i = below(static_cast<uint32_t>(live.size()));
                allocator.Free(live[i]);
                live[i] = live.back();
                live.pop_back();
            } else {
                const uint64_t size = randomSize();
                const uint64_t alignment = below(100) < 15 ? alignments[below(3)] : 0;
                unsigned char* const expected =
                    FirstFitOfTopList(buffer.data(), c.classes, header, unit, size, alignment);
                void* p = alignment != 0 ? allocator.AllocateAligned(size, alignment, nullptr)
                                         : allocator.Allocate(size, nullptr);
                ASSERT_EQ(p, expected) << "size " << size << " alignment " << alignment;
                if (p != nullptr) {
                    // The payload is the caller's: filling it must not
                    // disturb the lists.
                    std::memset(p, 0xA5, size);
                    live.push_back(p);
                }
                (p != nullptr ? taken : refused)++;
            }
            ASSERT_TRUE(allocator.CheckConsistency());
            ASSERT_EQ(allocator.GetMaxFreeBlockSize(), LargestOfTopList(buffer.data(), c.classes));
        }
        EXPECT_GT(taken, 2000);
        EXPECT_GT(refused, 0);
        for (void* p : live)
            allocator.Free(p);
        ExpectSingleFreeBlock(allocator);
    }
}

// What the random run knows of each live block.
struct LiveBlock {
    uint64_t requested;
    int64_t payload;
    int32_t category;
    unsigned char pattern;
};

void Fill(void* p, const LiveBlock& block)
{
    std::memset(p, block.pattern, block.requested);
}

bool Intact(void* p, uint64_t bytes, unsigned char pattern)
{
    return std::all_of(FreeListAllocatorBytes(p), FreeListAllocatorBytes(p) + bytes, [&](unsigned char b) { return b == pattern; });
}

// Allocate, AllocateAligned, Reallocate (plain and aligned) and Free in a
// seeded random mix, with the invariants checked after every operation.
TEST(FreeListAllocator, SeededRandomRunKeepsEveryInvariant)
{
    AlignedBuffer buffer(256 * 1024);
    CMemoryAllocator allocator;
    SetUpOver(allocator, buffer);
    AllocationFailureCounter handler;
    std::mt19937 random(20240611u);
    auto below = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
    auto randomSize = [&]() -> uint64_t {
        const uint32_t kind = below(100);
        if (kind < 70)
            return below(257);
        if (kind < 95)
            return 257 + below(4096 - 257);
        return 4096 + below(28 * 1024);
    };
    const uint64_t alignments[] = {16, 32, 64, 128, 256, 1024};

    std::map<void*, LiveBlock> live;
    std::vector<void*> order;  // for picking a random live block
    int64_t used = 0;
    int64_t peak = 0;
    int successes = 0;
    int failures = 0;
    auto handlerCalls = [&] {
        return handler.counts.allocate + handler.counts.allocateAligned + handler.counts.reallocate +
               handler.counts.reallocateAligned;
    };
    auto add = [&](void* p, uint64_t requested, int32_t category) {
        LiveBlock block{requested, allocator.GetAllocationSize(p), category,
                        static_cast<unsigned char>(below(255) + 1)};
        ASSERT_GE(block.payload, static_cast<int64_t>(std::max<uint64_t>(requested, 1)));
        ASSERT_EQ(block.payload % 16, 0);
        Fill(p, block);
        live[p] = block;
        order.push_back(p);
        used += block.payload;
        peak = std::max(peak, used);
    };
    auto remove = [&](void* p) {
        used -= live[p].payload;
        live.erase(p);
        order.erase(std::find(order.begin(), order.end(), p));
    };

    for (int op = 0; op < 10000; ++op) {
        SCOPED_TRACE(op);
        const uint32_t kind = below(100);
        const bool mustFree = live.size() >= 120;
        const int32_t category = static_cast<int32_t>(below(4) | (below(3) << 16));
        const S_ALLOCATION_TAG tag = Tag(category);
        const int callsBefore = handlerCalls();
        if (!live.empty() && (mustFree || kind < 35)) {
            void* p = order[below(static_cast<uint32_t>(order.size()))];
            ASSERT_TRUE(Intact(p, live[p].requested, live[p].pattern));
            allocator.Free(p);
            remove(p);
        } else if (kind < 70) {
            const uint64_t size = randomSize();
            void* p = allocator.Allocate(size, &tag);
            if (p != nullptr)
                add(p, size, category);
            else
                ASSERT_EQ(handlerCalls(), callsBefore + 1);
            (p != nullptr ? successes : failures)++;
        } else if (kind < 85) {
            const uint64_t size = randomSize();
            const uint64_t alignment = alignments[below(6)];
            void* p = allocator.AllocateAligned(size, alignment, &tag);
            if (p != nullptr) {
                ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignment, 0u);
                add(p, size, category);
            } else {
                ASSERT_GT(handlerCalls(), callsBefore);
            }
            (p != nullptr ? successes : failures)++;
        } else {
            void* p = live.empty() || below(10) == 0 ? nullptr : order[below(static_cast<uint32_t>(order.size()))];
            const uint64_t size = randomSize();
            const uint64_t alignment = below(3) == 0 ? alignments[below(6)] : 0;
            void* q = alignment != 0 ? allocator.ReallocateAligned(p, size, alignment, &tag)
                                     : allocator.Reallocate(p, size, &tag);
            if (alignment != 0) {
                ASSERT_EQ(reinterpret_cast<uintptr_t>(q) % alignment, 0u);
            }
            if (q == nullptr) {
                ASSERT_GT(handlerCalls(), callsBefore);
                if (p != nullptr) {
                    ASSERT_TRUE(Intact(p, live[p].requested, live[p].pattern));
                }
                failures++;
            } else if (p == nullptr) {
                add(q, size, category);
                successes++;
            } else {
                const LiveBlock old = live[p];
                const uint64_t kept = std::min(old.requested, size);
                ASSERT_TRUE(Intact(q, kept, old.pattern));
                if (q == p) {
                    ASSERT_GE(old.payload, static_cast<int64_t>(size));
                    remove(p);
                    add(q, size, category);
                } else {
                    // Both blocks are live for a moment: the peak sees both.
                    add(q, size, category);
                    remove(p);
                }
                successes++;
            }
        }
        ASSERT_TRUE(allocator.CheckConsistency());
        ASSERT_EQ(allocator.GetUsedSize(), used);
        ASSERT_EQ(allocator.GetPeakUsedSize(), peak);
        ASSERT_EQ(allocator.GetAllocationCount(), static_cast<int32_t>(live.size()));
        if (op % 64 == 0) {
            int64_t byCategory[4] = {};
            for (const auto& [p, block] : live) {
                byCategory[block.category & 0xFFFF] += block.payload;
                ASSERT_EQ(allocator.GetAllocationTag(p)->category, block.category);
                ASSERT_TRUE(allocator.Contains(p));
            }
            for (uint16_t c = 0; c < 4; ++c)
                ASSERT_EQ(allocator.GetUsedSizeOfCategory(c), byCategory[c]) << c;
        }
    }
    // The run must have exercised both outcomes.
    EXPECT_GT(successes, 3000);
    EXPECT_GT(failures, 0);

    std::shuffle(order.begin(), order.end(), random);
    for (void* p : std::vector<void*>(order)) {
        ASSERT_TRUE(Intact(p, live[p].requested, live[p].pattern));
        allocator.Free(p);
        ASSERT_TRUE(allocator.CheckConsistency());
    }
    ExpectSingleFreeBlock(allocator);
}

}  // namespace
