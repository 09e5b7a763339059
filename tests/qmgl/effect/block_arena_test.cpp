#include "qmgl/effect/block_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "support/recording_allocator.h"

namespace {

using qmgl::CBlockArena;
using qmgl::S_BLOCK_ARENA_ENTRY;

struct alignas(64) Buffer {
    uint8_t bytes[4096];
};

// Fills a run with a byte pattern that names its key and block.
void Stamp(const S_BLOCK_ARENA_ENTRY* entry)
{
    for (uint32_t b = 0; b < entry->blockCount; ++b)
        std::memset(entry->blocks + b * 64, static_cast<int>(entry->key * 16 + b), 64);
}

bool HasStamp(const S_BLOCK_ARENA_ENTRY* entry)
{
    for (uint32_t b = 0; b < entry->blockCount; ++b) {
        for (uint32_t i = 0; i < 64; ++i) {
            if (entry->blocks[b * 64 + i] != static_cast<uint8_t>(entry->key * 16 + b))
                return false;
        }
    }
    return true;
}

TEST(BlockArena, FillsUntilBlocksAndEntriesWouldMeet)
{
    Buffer buffer;
    CBlockArena arena(nullptr, buffer.bytes, 1024);
    // 15 blocks and one entry take 984 of 1,024 bytes.
    S_BLOCK_ARENA_ENTRY* entry = arena.Push(7, 15, 0.5f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->blocks, buffer.bytes);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(entry), buffer.bytes + 1000);
    EXPECT_EQ(entry->blockCount, 15);
    EXPECT_EQ(entry->secondCount, 0);
    EXPECT_EQ(entry->value, 0.5f);
    EXPECT_EQ(arena.Push(8, 1, 0.0f), nullptr);
    EXPECT_EQ(arena.GetEntryCount(), 1u);
    EXPECT_EQ(arena.Find(7), entry);
    EXPECT_EQ(arena.Find(8), nullptr);
}

TEST(BlockArena, RefusesRunsTheEntryCannotCountOrTheBufferCannotHold)
{
    std::vector<uint8_t> big((70000u * 64u) + 64u);
    CBlockArena arena(nullptr, big.data(), big.size());
    // The count is kept in 16 bits; 65,536 blocks would be stored as 0.
    EXPECT_EQ(arena.Push(1, 65536, 0.0f), nullptr);
    EXPECT_EQ(arena.Push(1, 0xFFFFFFFFu, 0.0f), nullptr);
    EXPECT_EQ(arena.GetEntryCount(), 0u);
    S_BLOCK_ARENA_ENTRY* entry = arena.Push(1, 65535, 0.0f);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->blockCount, 65535);
    // A request far beyond the rest is refused without wrapping a pointer.
    EXPECT_EQ(arena.Push(2, 60000, 0.0f), nullptr);

    CBlockArena empty(nullptr, nullptr, 0);
    EXPECT_EQ(empty.Push(1, 0, 0.0f), nullptr);
}

TEST(BlockArena, RemovingAKeyMovesTheNewerRunsDownIntact)
{
    Buffer buffer;
    CBlockArena arena(nullptr, buffer.bytes, sizeof(buffer.bytes));
    for (uint64_t key = 1; key <= 3; ++key)
        Stamp(arena.Push(key, static_cast<uint32_t>(key), static_cast<float>(key)));
    uint8_t* secondRun = arena.Find(2)->blocks;
    uint8_t* cursor = arena.GetBlockCursor();

    arena.RemoveKey(2);
    ASSERT_EQ(arena.GetEntryCount(), 2u);
    EXPECT_EQ(arena.GetEntry(0)->key, 3u);
    EXPECT_EQ(arena.GetEntry(1)->key, 1u);
    EXPECT_EQ(arena.GetEntry(0)->blocks, secondRun);
    EXPECT_EQ(arena.GetEntry(0)->value, 3.0f);
    EXPECT_EQ(arena.GetBlockCursor(), cursor - 128);
    EXPECT_TRUE(HasStamp(arena.GetEntry(0)));
    EXPECT_TRUE(HasStamp(arena.GetEntry(1)));
    // The freed room is usable again.
    EXPECT_EQ(arena.GetFreeBytes(), sizeof(buffer.bytes) - 4 * 64 - 2 * 24);
}

TEST(BlockArena, RemoveKeyTakesEveryMatchIncludingNeighbours)
{
    Buffer buffer;
    CBlockArena arena(nullptr, buffer.bytes, sizeof(buffer.bytes));
    Stamp(arena.Push(1, 1, 0.0f));
    Stamp(arena.Push(5, 2, 0.0f));
    Stamp(arena.Push(5, 1, 0.0f));
    Stamp(arena.Push(4, 3, 0.0f));
    arena.RemoveKey(5);
    ASSERT_EQ(arena.GetEntryCount(), 2u);
    EXPECT_EQ(arena.Find(5), nullptr);
    EXPECT_EQ(arena.GetEntry(0)->key, 4u);
    EXPECT_EQ(arena.GetEntry(0)->blocks, buffer.bytes + 64);
    EXPECT_TRUE(HasStamp(arena.GetEntry(0)));
    EXPECT_EQ(arena.GetBlockCursor(), buffer.bytes + 4 * 64);
}

TEST(BlockArena, RemoveAtIgnoresIndicesPastTheCount)
{
    Buffer buffer;
    CBlockArena arena(nullptr, buffer.bytes, sizeof(buffer.bytes));
    arena.Push(1, 1, 0.0f);
    arena.Push(2, 1, 0.0f);
    arena.RemoveAt(2);
    arena.RemoveAt(0xFFFFFFFFu);
    EXPECT_EQ(arena.GetEntryCount(), 2u);
    arena.RemoveAt(0);
    EXPECT_EQ(arena.GetEntryCount(), 1u);
    EXPECT_EQ(arena.GetEntry(0)->key, 1u);
}

TEST(BlockArena, ResetReturnsTheCountAndFreesTheWholeBuffer)
{
    Buffer buffer;
    CBlockArena arena(nullptr, buffer.bytes, 1024);
    arena.Push(1, 1, 0.0f);
    arena.Push(2, 2, 0.0f);
    arena.Push(3, 3, 0.0f);
    EXPECT_EQ(arena.Reset(), 3u);
    EXPECT_EQ(arena.GetEntryCount(), 0u);
    EXPECT_EQ(arena.GetFreeBytes(), 1024u);
    EXPECT_NE(arena.Push(9, 15, 0.0f), nullptr);
}

TEST(BlockArena, DestroyFreesTheObjectThroughItsAllocator)
{
    testsupport::RecordingAllocator allocator;
    Buffer buffer;
    void* memory = allocator.Allocate(sizeof(CBlockArena), nullptr);
    ASSERT_NE(memory, nullptr);
    auto* arena = new (memory) CBlockArena(&allocator, buffer.bytes, 1024);
    arena->Push(1, 1, 0.0f);
    EXPECT_EQ(arena->GetReferenceCount(), 1);
    arena->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
