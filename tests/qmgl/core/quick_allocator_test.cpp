#include "qmgl/core/quick_allocator.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/aligned_buffer.h"

namespace {

using qmgl::CQuickAllocator;
using testsupport::AlignedBuffer;

TEST(QuickAllocatorState, BumpsAlignedToTheAddress)
{
    constexpr int64_t kNull = -1;
    struct Case {
        const char* name;
        uint64_t baseOffset;  // from a 4096-aligned buffer
        uint64_t capacity;
        uint64_t usedBefore;
        uint64_t size;
        uint64_t alignment;
        int64_t expected;  // offset of the block from the allocator's base, or kNull
        uint64_t usedAfter;
    };
    const Case cases[] = {
        {"fresh", 0, 256, 0, 10, 16, 0, 10},
        {"gap to the next 16", 0, 256, 10, 16, 16, 16, 32},
        {"size 0 still aligns", 0, 256, 10, 0, 16, 16, 16},
        {"exact fit", 0, 64, 16, 48, 16, 16, 64},
        {"gap fits, block does not: gap stays used", 0, 64, 10, 60, 16, kNull, 16},
        {"gap alone too large: nothing moves", 0, 64, 10, 1, 128, kNull, 10},
        {"huge size does not wrap", 0, 256, 16, UINT64_MAX - 8, 16, kNull, 16},
        {"alignment 0 means none", 0, 256, 3, 5, 0, 3, 8},
        {"alignment 1", 0, 256, 3, 5, 1, 3, 8},
        {"base off the alignment", 8, 256, 0, 1, 16, 8, 9},
        {"large alignment", 0, 8192, 1, 1, 4096, 4096, 4097},
        {"alignment not a power of two still aligns", 0, 256, 5, 1, 12, 12, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AlignedBuffer buffer(c.baseOffset + c.capacity + c.alignment);
        uint64_t offset = c.baseOffset;
        if (c.alignment != 0 && (c.alignment & (c.alignment - 1)) != 0) {
            // A 4096-aligned buffer need not lie on a multiple of this
            // alignment: start the allocator on one, as the case assumes.
            const uint64_t at = reinterpret_cast<uintptr_t>(buffer.data());
            offset += (c.alignment - at % c.alignment) % c.alignment;
        }
        unsigned char* base = buffer.data() + offset;
        CQuickAllocator allocator(base, c.capacity);
        if (c.usedBefore != 0) {
            ASSERT_EQ(allocator.Bump(c.usedBefore, 1), base);
        }
        void* block = allocator.Bump(c.size, c.alignment);
        if (c.expected == kNull)
            EXPECT_EQ(block, nullptr);
        else
            EXPECT_EQ(static_cast<unsigned char*>(block) - base, c.expected);
        EXPECT_EQ(allocator.GetUsed(), c.usedAfter);
        EXPECT_LE(allocator.GetUsed(), allocator.GetCapacity());
        EXPECT_EQ(allocator.GetFree(), c.capacity - c.usedAfter);
    }
}

TEST(QuickAllocatorState, SetBufferAndResetStartOver)
{
    AlignedBuffer buffer(1024);
    CQuickAllocator allocator;
    EXPECT_EQ(allocator.GetCapacity(), 0u);
    EXPECT_EQ(allocator.Bump(0, 16), nullptr);  // no buffer: nothing, not even 0 bytes

    allocator.SetBuffer(buffer.data(), 1024);
    ASSERT_NE(allocator.Bump(100, 16), nullptr);
    allocator.Reset();
    EXPECT_EQ(allocator.GetUsed(), 0u);
    EXPECT_EQ(allocator.GetBase(), buffer.data());
    EXPECT_EQ(allocator.Bump(16, 16), buffer.data());

    allocator.SetBuffer(nullptr, 1024);  // a missing block gives no capacity
    EXPECT_EQ(allocator.GetCapacity(), 0u);
    EXPECT_EQ(allocator.GetUsed(), 0u);
    EXPECT_EQ(allocator.Bump(1, 1), nullptr);
}

}  // namespace
