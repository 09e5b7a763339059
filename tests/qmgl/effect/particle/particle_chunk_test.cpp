#include "qmgl/effect/particle/particle_chunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/recording_allocator.h"

namespace {

using qmgl::CParticleWorkPool;
using qmgl::S_PARTICLE_CHUNK;
using qmgl::S_PARTICLE_RECORD_LINKS;

// A 32-byte record template declaring `size` bytes per record.
std::vector<uint8_t> ParticleChunkTemplate(int32_t size)
{
    std::vector<uint8_t> bytes(32, 0xAB);
    std::memcpy(bytes.data(), &size, 4);
    const uint16_t kind = 2;
    std::memcpy(bytes.data() + 4, &kind, 2);
    const uint16_t flags = 0x10;
    std::memcpy(bytes.data() + 6, &flags, 2);
    return bytes;
}

class ChunkTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = CParticleWorkPool::Create(&m_allocator, 1 << 16); }
    void TearDown() override
    {
        CParticleWorkPool::DestroyPool(m_root);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    S_PARTICLE_CHUNK* NewChunk(const std::vector<uint8_t>& recordTemplate, uint64_t bytes)
    {
        auto* chunk = reinterpret_cast<S_PARTICLE_CHUNK*>(CParticleWorkPool::AllocateBlockLocked(m_root, bytes));
        if (chunk != nullptr && !qmgl::InitChunkFill(chunk, recordTemplate.data())) {
            CParticleWorkPool::FreeBlock(&chunk->block);
            return nullptr;
        }
        return chunk;
    }

    testsupport::RecordingAllocator m_allocator;
    qmgl::S_PARTICLE_POOL_BLOCK* m_root = nullptr;
};

TEST_F(ChunkTest, FillCountsRecordsAndChainsThemInAddressOrder)
{
    const std::vector<uint8_t> recordTemplate = ParticleChunkTemplate(96);
    S_PARTICLE_CHUNK* chunk = NewChunk(recordTemplate, 900);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->capacity, (1024 - 48) / 96);
    EXPECT_EQ(chunk->liveCount, 0);
    EXPECT_EQ(chunk->liveHead, nullptr);
    const uint8_t* first = reinterpret_cast<uint8_t*>(chunk) + 48;
    int count = 0;
    for (S_PARTICLE_RECORD_LINKS* r = chunk->freeHead; r != nullptr; r = r->next, ++count) {
        EXPECT_EQ(reinterpret_cast<uint8_t*>(r), first + count * 96);
        EXPECT_EQ(r->recordSize, 96);
        EXPECT_EQ(r->flags, 0x10);
        EXPECT_EQ(r->templateTail[7], 0xAB);
        EXPECT_FALSE(qmgl::IsRecordLive(chunk, r));
    }
    EXPECT_EQ(count, chunk->capacity);
    qmgl::FreeChunkChain(chunk);
    EXPECT_EQ(m_root->freeBytes, 1u << 16);
}

TEST_F(ChunkTest, TakeAndReleaseMoveRecordsBetweenTheListsAndKeepTheFlagsWord)
{
    const std::vector<uint8_t> recordTemplate = ParticleChunkTemplate(64);
    S_PARTICLE_CHUNK* chunk = NewChunk(recordTemplate, 400);
    ASSERT_NE(chunk, nullptr);
    S_PARTICLE_CHUNK* from = nullptr;
    S_PARTICLE_RECORD_LINKS* a = qmgl::TakeRecord(chunk, &from);
    S_PARTICLE_RECORD_LINKS* b = qmgl::TakeRecord(chunk, &from);
    S_PARTICLE_RECORD_LINKS* c = qmgl::TakeRecord(chunk, &from);
    EXPECT_EQ(from, chunk);
    EXPECT_EQ(chunk->liveCount, 3);
    EXPECT_EQ(chunk->liveHead, c);
    EXPECT_EQ(c->next, b);
    EXPECT_EQ(b->previous, c);
    EXPECT_TRUE(qmgl::IsRecordLive(chunk, a));
    // The particle's own flags word belongs to the particle types.
    b->flags = 0x13;
    qmgl::ReleaseRecord(chunk, b);
    EXPECT_EQ(b->flags, 0x13);
    EXPECT_FALSE(qmgl::IsRecordLive(chunk, b));
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->previous, c);
    EXPECT_EQ(chunk->liveCount, 2);
    EXPECT_EQ(chunk->freeHead, b);
    // A second release of the same record changes nothing.
    qmgl::ReleaseRecord(chunk, b);
    EXPECT_EQ(chunk->liveCount, 2);
    EXPECT_EQ(chunk->freeHead, b);
    EXPECT_NE(b->next, b);
    // Releasing the live head moves the head on.
    qmgl::ReleaseRecord(chunk, c);
    EXPECT_EQ(chunk->liveHead, a);
    EXPECT_EQ(a->previous, nullptr);
    EXPECT_EQ(qmgl::TakeRecord(chunk, nullptr), c) << "the last released is taken first";
    qmgl::ResetChunkChain(chunk, 64);
    EXPECT_EQ(chunk->liveCount, 0);
    EXPECT_EQ(chunk->freeHead, reinterpret_cast<S_PARTICLE_RECORD_LINKS*>(reinterpret_cast<uint8_t*>(chunk) + 48));
    qmgl::FreeChunkChain(chunk);
}

TEST_F(ChunkTest, TakeRecordSkipsAFullFirstChunkAndReportsTheNext)
{
    const std::vector<uint8_t> recordTemplate = ParticleChunkTemplate(320);
    S_PARTICLE_CHUNK* first = NewChunk(recordTemplate, 900);
    S_PARTICLE_CHUNK* second = NewChunk(recordTemplate, 900);
    ASSERT_NE(second, nullptr);
    first->next = second;
    second->previous = first;
    for (int i = 0; i < first->capacity; ++i)
        ASSERT_NE(qmgl::TakeRecord(first, nullptr), nullptr);
    S_PARTICLE_CHUNK* from = nullptr;
    S_PARTICLE_RECORD_LINKS* record = qmgl::TakeRecord(first, &from);
    EXPECT_EQ(from, second);
    EXPECT_EQ(second->liveHead, record);
    for (int i = 1; i < second->capacity; ++i)
        ASSERT_NE(qmgl::TakeRecord(first, nullptr), nullptr);
    EXPECT_EQ(qmgl::TakeRecord(first, &from), nullptr);
    qmgl::FreeChunkChain(first);
    EXPECT_EQ(m_root->freeBytes, 1u << 16);
    EXPECT_TRUE(CParticleWorkPool::Validate(m_root));
}

TEST_F(ChunkTest, RefusesUnusableRecordSizesAndCapacities)
{
    // Sizes of 0, below the template, or not 8-aligned are refused; a block
    // that would hold more records than the 16-bit capacity counts is filled
    // to 65535; an exact count above that is refused.
    for (int32_t size : {0, -64, 24, 33}) {
        EXPECT_EQ(NewChunk(ParticleChunkTemplate(size), 900), nullptr) << size;
        EXPECT_EQ(qmgl::CreateStandaloneChunk(&m_allocator, ParticleChunkTemplate(size).data(), 4), nullptr) << size;
    }
    testsupport::RecordingAllocator big;
    qmgl::S_PARTICLE_POOL_BLOCK* root = CParticleWorkPool::Create(&big, uint64_t{1} << 22);
    auto* chunk = reinterpret_cast<S_PARTICLE_CHUNK*>(CParticleWorkPool::AllocateBlock(root, 22));
    EXPECT_TRUE(qmgl::InitChunkFill(chunk, ParticleChunkTemplate(32).data())) << "131070 records fit: capped";
    EXPECT_EQ(chunk->capacity, 65535);
    EXPECT_TRUE(qmgl::InitChunkFill(chunk, ParticleChunkTemplate(64).data())) << "65535 records";
    EXPECT_EQ(chunk->capacity, 65535);
    EXPECT_FALSE(qmgl::InitChunkExact(chunk, ParticleChunkTemplate(64).data(), 0, 64));
    EXPECT_FALSE(qmgl::InitChunkExact(chunk, ParticleChunkTemplate(64).data(), 65536, 64));
    EXPECT_TRUE(qmgl::InitChunkExact(chunk, ParticleChunkTemplate(64).data(), 10, 64));
    CParticleWorkPool::DestroyPool(root);
    EXPECT_EQ(big.LiveCount(), 0);
    EXPECT_EQ(qmgl::CreateStandaloneChunk(&m_allocator, ParticleChunkTemplate(64).data(), 0), nullptr);
    EXPECT_EQ(qmgl::CreateStandaloneChunk(&m_allocator, ParticleChunkTemplate(64).data(), 65536), nullptr);
    EXPECT_EQ(qmgl::CreateStandaloneChunk(nullptr, ParticleChunkTemplate(64).data(), 4), nullptr);
}

TEST_F(ChunkTest, StandaloneChunkIsItsOwnRootAndFreeingReturnsItsMemory)
{
    const std::vector<uint8_t> recordTemplate = ParticleChunkTemplate(48);
    S_PARTICLE_CHUNK* chunk = qmgl::CreateStandaloneChunk(&m_allocator, recordTemplate.data(), 5);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(m_allocator.LiveCount(), 2);
    void* allocation = reinterpret_cast<uint8_t*>(chunk) - 64;
    EXPECT_EQ(m_allocator.GetAllocationSize(allocation), 5 * 48 + 112);
    EXPECT_EQ(chunk->block.flags, 7);
    EXPECT_EQ(chunk->block.order, 10);
    EXPECT_EQ(chunk->block.size, 5u * 48 + 48);
    EXPECT_EQ(chunk->capacity, 5);
    EXPECT_EQ(CParticleWorkPool::GetLock(CParticleWorkPool::FindPoolHeader(&chunk->block)), nullptr);
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(qmgl::TakeRecord(chunk, nullptr), nullptr);
    EXPECT_EQ(qmgl::TakeRecord(chunk, nullptr), nullptr);

    // A pool chunk followed by the standalone one: freeing the chain gives
    // the pool block back to the pool and the standalone memory back to the
    // allocator.
    S_PARTICLE_CHUNK* pooled = NewChunk(recordTemplate, 500);
    pooled->next = chunk;
    chunk->previous = pooled;
    qmgl::FreeChunkChain(pooled);
    EXPECT_EQ(m_allocator.LiveCount(), 1);
    EXPECT_EQ(m_root->freeBytes, 1u << 16);

    m_allocator.FailNext(1);
    EXPECT_EQ(qmgl::CreateStandaloneChunk(&m_allocator, recordTemplate.data(), 5), nullptr);
}

TEST_F(ChunkTest, SortMovesFullerChunksForwardBehindAStandaloneHead)
{
    const std::vector<uint8_t> recordTemplate = ParticleChunkTemplate(64);
    S_PARTICLE_CHUNK* standalone = qmgl::CreateStandaloneChunk(&m_allocator, recordTemplate.data(), 2);
    std::vector<S_PARTICLE_CHUNK*> chain{standalone};
    for (int live : {1, 3, 2}) {
        S_PARTICLE_CHUNK* chunk = NewChunk(recordTemplate, 900);
        for (int i = 0; i < live; ++i)
            qmgl::TakeRecord(chunk, nullptr);
        chain.back()->next = chunk;
        chunk->previous = chain.back();
        chain.push_back(chunk);
    }
    S_PARTICLE_CHUNK* first = qmgl::SortChunkChain(standalone);
    EXPECT_EQ(first, standalone);
    std::vector<int> order;
    S_PARTICLE_CHUNK* previous = nullptr;
    for (S_PARTICLE_CHUNK* c = first; c != nullptr; previous = c, c = c->next) {
        EXPECT_EQ(c->previous, previous);
        order.push_back(c->liveCount);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 3, 2, 1}));
    qmgl::FreeChunkChain(first);
    EXPECT_EQ(m_root->freeBytes, 1u << 16);
}

}  // namespace
