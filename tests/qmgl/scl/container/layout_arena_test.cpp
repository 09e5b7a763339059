#include "qmgl/scl/container/layout_arena.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CLayoutMemoryBlock;
using qmgl::scl::kLayoutTag;
using qmgl::scl::LayoutArena;
using testsupport::RecordingAllocator;

TEST(LayoutArena, CarvesAlignedObjectsThenFallsBackForGood)
{
    RecordingAllocator heap;
    CLayoutMemoryBlock* block = CLayoutMemoryBlock::Create(&heap, 1000, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetDataSize(), 1008u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block->GetData()) % 16, 0u);

    LayoutArena arena;
    arena.Bind(block, &heap);
    block->ReleaseReference();  // the arena keeps the block
    EXPECT_EQ(arena.mode, 0);
    EXPECT_EQ(arena.GetFreeBytes(), 1008u);

    const struct {
        uint64_t size;
        int64_t offset;  // -1: from the allocator
    } requests[] = {{104, 0}, {240, 112}, {240, 352}, {240, 592}, {240, -1}, {16, -1}};
    LayoutArena records[6];
    void* objects[6] = {};
    int32_t sources[6] = {};
    for (int i = 0; i < 6; ++i) {
        objects[i] = arena.AllocateAligned(requests[i].size, 16, &kLayoutTag);
        ASSERT_NE(objects[i], nullptr) << i;
        sources[i] = arena.mode;
        records[i] = arena;
        if (requests[i].offset >= 0) {
            EXPECT_EQ(static_cast<unsigned char*>(objects[i]) - block->GetData(), requests[i].offset) << i;
            EXPECT_EQ(sources[i], 0) << i;
        } else {
            EXPECT_EQ(sources[i], 1) << i;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(objects[i]) % 16, 0u) << i;
        }
    }
    EXPECT_EQ(block->GetReferenceCount(), 5);  // the arena and four objects

    // Freeing an earlier object does not bring the block back.
    records[1].Free(objects[1], sources[1]);
    EXPECT_EQ(arena.AllocateAligned(16, 16, &kLayoutTag) != nullptr, true);
    EXPECT_EQ(arena.mode, 1);
    EXPECT_EQ(heap.LiveCount(), 4);  // block, two fallback objects, and that one

    // A pointer outside the block releases nothing with source 0.
    int outside = 0;
    records[0].Free(&outside, 0);
    EXPECT_EQ(block->GetReferenceCount(), 4);

    // The layout goes; the block stays while its objects do.
    arena.Release();
    EXPECT_EQ(block->GetReferenceCount(), 3);
    records[0].Free(objects[0], sources[0]);
    records[2].Free(objects[2], sources[2]);
    EXPECT_EQ(heap.LiveCount(), 4);
    records[3].Free(objects[3], sources[3]);
    records[4].Free(objects[4], sources[4]);
    records[5].Free(objects[5], sources[5]);
    EXPECT_EQ(heap.LiveCount(), 1);  // the extra fallback object
}

TEST(LayoutArena, BlockCreationAndDetach)
{
    RecordingAllocator heap;
    EXPECT_EQ(CLayoutMemoryBlock::Create(&heap, 0, 16), nullptr);
    EXPECT_EQ(CLayoutMemoryBlock::Create(&heap, 100, 12), nullptr);
    EXPECT_EQ(CLayoutMemoryBlock::Create(&heap, UINT64_MAX - 4, 16), nullptr);
    heap.FailNext(1);
    EXPECT_EQ(CLayoutMemoryBlock::Create(&heap, 100, 16), nullptr);

    CLayoutMemoryBlock* block = CLayoutMemoryBlock::Create(&heap, 64, 1);
    ASSERT_NE(block, nullptr);
    LayoutArena arena;
    arena.Bind(block, &heap);
    void* a = arena.Allocate(10, &kLayoutTag);
    void* b = arena.Allocate(10, &kLayoutTag);
    EXPECT_EQ(static_cast<unsigned char*>(b) - static_cast<unsigned char*>(a), 10);
    block->Detach();
    arena.Free(a, 0);  // no longer recognised
    EXPECT_EQ(block->GetReferenceCount(), 4);

    LayoutArena unbound;
    unbound.Bind(nullptr, &heap);
    EXPECT_EQ(unbound.mode, 1);
    void* c = unbound.Allocate(8, &kLayoutTag);
    ASSERT_NE(c, nullptr);
    unbound.Free(c, 1);
    unbound.Free(c, 7);  // other sources do nothing
    EXPECT_EQ(heap.LiveCount(), 1);
    block->SetReferenceCount(1);
    block->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
