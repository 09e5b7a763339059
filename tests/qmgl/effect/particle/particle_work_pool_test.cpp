#include "qmgl/effect/particle/particle_work_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "qmgl/effect/effect_tags.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::CParticleWorkPool;
using qmgl::S_PARTICLE_POOL_BLOCK;

uintptr_t Offset(const S_PARTICLE_POOL_BLOCK* block, const S_PARTICLE_POOL_BLOCK* root)
{
    return reinterpret_cast<uintptr_t>(block) - reinterpret_cast<uintptr_t>(root);
}

class PoolTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (S_PARTICLE_POOL_BLOCK* root : m_roots)
            CParticleWorkPool::DestroyPool(root);
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    S_PARTICLE_POOL_BLOCK* Make(uint64_t bytes)
    {
        S_PARTICLE_POOL_BLOCK* root = CParticleWorkPool::Create(&m_allocator, bytes);
        if (root != nullptr)
            m_roots.push_back(root);
        return root;
    }

    testsupport::RecordingAllocator m_allocator;
    std::vector<S_PARTICLE_POOL_BLOCK*> m_roots;
};

TEST_F(PoolTest, CreateRoundsTheRequestUpToAPowerOfTwoOfAtLeastOneKiB)
{
    const struct {
        uint64_t bytes;
        uint32_t order;
    } cases[] = {{1, 10}, {1024, 10}, {1025, 11}, {2u << 20, 21}};
    for (const auto& c : cases) {
        S_PARTICLE_POOL_BLOCK* root = Make(c.bytes);
        ASSERT_NE(root, nullptr) << c.bytes;
        EXPECT_EQ(root->order, c.order) << c.bytes;
        EXPECT_EQ(root->depth, 0);
        EXPECT_EQ(root->flags, qmgl::kPoolBlockRoot);
        EXPECT_EQ(root->freeBytes, 1u << c.order);
        EXPECT_EQ(root->size, 1u << c.order);
        void* allocation = reinterpret_cast<uint8_t*>(root) - qmgl::kPoolHeaderBytes;
        EXPECT_EQ(m_allocator.GetAllocationSize(allocation), (int64_t{1} << c.order) + 64);
        EXPECT_EQ(m_allocator.GetAllocationTag(allocation)->category, qmgl::kTagCategoryEffect);
        EXPECT_EQ(CParticleWorkPool::FindPoolHeader(root)->allocator, &m_allocator);
    }
}

TEST_F(PoolTest, CreateFailsCleanlyWhenTheAllocatorFailsOrTheRequestIsTooLarge)
{
    m_allocator.FailNext(1);
    EXPECT_EQ(Make(4096), nullptr);
    EXPECT_EQ(Make((uint64_t{1} << 31) + 1), nullptr);
    EXPECT_EQ(CParticleWorkPool::Create(nullptr, 4096), nullptr);
    EXPECT_EQ(m_allocator.LiveCount(), 0);
}

TEST_F(PoolTest, WholeArenaRequestReturnsTheRootAndLeavesNothing)
{
    S_PARTICLE_POOL_BLOCK* root = Make(4096);
    EXPECT_EQ(CParticleWorkPool::AllocateBlock(root, 12), root);
    EXPECT_EQ(root->freeBytes, 0u);
    for (uint32_t order : {10u, 11u, 12u})
        EXPECT_EQ(CParticleWorkPool::AllocateBlock(root, order), nullptr) << order;
    // Orders outside the tree or below the minimum are refused outright.
    CParticleWorkPool::FreeBlock(root);
    EXPECT_EQ(CParticleWorkPool::AllocateBlock(root, 9), nullptr);
    EXPECT_EQ(CParticleWorkPool::AllocateBlock(root, 13), nullptr);
    EXPECT_TRUE(CParticleWorkPool::Validate(root));
}

TEST_F(PoolTest, TwoSmallestBlocksSplitSmallestBuddyFirstAndMergeBack)
{
    S_PARTICLE_POOL_BLOCK* root = Make(4096);
    ASSERT_TRUE(CParticleWorkPool::Validate(root));
    S_PARTICLE_POOL_BLOCK* a = CParticleWorkPool::AllocateBlock(root, 10);
    S_PARTICLE_POOL_BLOCK* b = CParticleWorkPool::AllocateBlock(root, 10);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Offset(a, root), 0u);
    EXPECT_EQ(Offset(b, root), 1024u);
    EXPECT_EQ(root->depth, 2);
    const auto* middle = reinterpret_cast<const S_PARTICLE_POOL_BLOCK*>(reinterpret_cast<uint8_t*>(root) + 2048);
    EXPECT_EQ(middle->order, 11);
    EXPECT_EQ(middle->depth, 0);
    EXPECT_EQ(middle->flags, 0);
    EXPECT_EQ(root->freeBytes, 2048u);
    EXPECT_EQ(CParticleWorkPool::CountBlocks(root), 3u);
    EXPECT_TRUE(CParticleWorkPool::Validate(root));

    // The head goes first while its buddy is still out: it stays split.
    CParticleWorkPool::FreeBlock(a);
    EXPECT_EQ(root->depth, 2);
    EXPECT_EQ(root->freeBytes, 3072u);
    EXPECT_TRUE(CParticleWorkPool::Validate(root));
    CParticleWorkPool::FreeBlock(b);
    EXPECT_EQ(root->depth, 0);
    EXPECT_EQ(root->freeBytes, 4096u);
    EXPECT_EQ(CParticleWorkPool::CountBlocks(root), 1u);
    EXPECT_TRUE(CParticleWorkPool::ValidateLocked(root));
}

TEST_F(PoolTest, FreedBlockBesideAnAllocatedBuddyRaisesEveryAncestor)
{
    S_PARTICLE_POOL_BLOCK* root = Make(8192);
    S_PARTICLE_POOL_BLOCK* big = CParticleWorkPool::AllocateBlock(root, 12);  // head, +0
    S_PARTICLE_POOL_BLOCK* x = CParticleWorkPool::AllocateBlock(root, 10);    // inside the +4K buddy
    S_PARTICLE_POOL_BLOCK* y = CParticleWorkPool::AllocateBlock(root, 10);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(Offset(x, root), 4096u);
    EXPECT_EQ(Offset(y, root), 5120u);
    const uint32_t before = root->freeBytes;
    CParticleWorkPool::FreeBlock(y);
    EXPECT_EQ(y->depth, 0);
    EXPECT_EQ(x->depth, 2) << "x's buddy went back, but x is still out";
    EXPECT_EQ(root->freeBytes, before + 1024);
    EXPECT_EQ(x->freeBytes, 3072u);
    EXPECT_TRUE(CParticleWorkPool::Validate(root));
    CParticleWorkPool::FreeBlock(x);
    CParticleWorkPool::FreeBlock(big);
    EXPECT_EQ(root->depth, 0);
    EXPECT_EQ(root->freeBytes, 8192u);
}

// Seeded allocate and free calls against a model of the handed-out
// intervals: blocks never overlap, lie in the arena, are aligned to their
// size, and the tree's counts agree with the model after every call.
TEST_F(PoolTest, RandomAllocateAndFreeAgreeWithAnIntervalModel)
{
    constexpr uint32_t kOrder = 16;
    S_PARTICLE_POOL_BLOCK* root = Make(uint64_t{1} << kOrder);
    std::mt19937 random(51);
    std::map<uintptr_t, std::pair<uintptr_t, S_PARTICLE_POOL_BLOCK*>> live;  // start -> (end, block)
    uint64_t used = 0;
    int successes = 0;
    for (int step = 0; step < 10000; ++step) {
        const bool allocate = live.empty() || random() % 100 < 55;
        if (allocate) {
            const uint32_t order = 10 + random() % 5;
            S_PARTICLE_POOL_BLOCK* block = CParticleWorkPool::AllocateBlock(root, order);
            if (block != nullptr) {
                ++successes;
                const uintptr_t start = Offset(block, root);
                const uintptr_t end = start + (uintptr_t{1} << order);
                ASSERT_LE(end, uintptr_t{1} << kOrder);
                ASSERT_EQ(start % (uintptr_t{1} << order), 0u);
                auto next = live.lower_bound(start);
                if (next != live.end()) {
                    ASSERT_LE(end, next->first) << "overlaps the next block";
                }
                if (next != live.begin()) {
                    ASSERT_LE(std::prev(next)->second.first, start) << "overlaps the previous block";
                }
                live[start] = {end, block};
                used += end - start;
            } else {
                // Refused only for want of room: never from an empty arena.
                ASSERT_FALSE(live.empty());
            }
        } else {
            auto it = live.begin();
            std::advance(it, random() % live.size());
            used -= it->second.first - it->first;
            CParticleWorkPool::FreeBlock(it->second.second);
            live.erase(it);
        }
        ASSERT_TRUE(CParticleWorkPool::Validate(root)) << "step " << step;
        ASSERT_EQ(root->freeBytes, (uint64_t{1} << kOrder) - used) << "step " << step;
    }
    EXPECT_GT(successes, 3000);
    for (auto& entry : live)
        CParticleWorkPool::FreeBlock(entry.second.second);
    EXPECT_EQ(root->depth, 0);
    EXPECT_EQ(root->freeBytes, 1u << kOrder);
}

TEST_F(PoolTest, LockedWrapperRoundsRequestsPastTheChunkHeader)
{
    S_PARTICLE_POOL_BLOCK* root = Make(1 << 14);
    S_PARTICLE_POOL_BLOCK* small = CParticleWorkPool::AllocateBlockLocked(root, 1024 - 48);
    S_PARTICLE_POOL_BLOCK* larger = CParticleWorkPool::AllocateBlockLocked(root, 1024 - 47);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(small->order - small->depth, 10);
    EXPECT_EQ(root->freeBytes, (1u << 14) - 1024 - 2048);
    EXPECT_EQ(CParticleWorkPool::AllocateBlockLocked(root, UINT64_MAX - 8), nullptr) << "no wrap to a small order";
    CParticleWorkPool::FreeBlock(small);
    CParticleWorkPool::FreeBlock(larger);
    EXPECT_EQ(root->freeBytes, 1u << 14);
}

// Four threads take and return blocks of one pool at once; the pool lock
// keeps the tree whole (run under ThreadSanitizer too).
TEST_F(PoolTest, FourThreadsAllocatingAndFreeingLeaveTheTreeWhole)
{
    S_PARTICLE_POOL_BLOCK* root = Make(1 << 20);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([root, t] {
            std::mt19937 random(static_cast<uint32_t>(100 + t));
            std::vector<S_PARTICLE_POOL_BLOCK*> mine;
            for (int i = 0; i < 2000; ++i) {
                if (mine.size() < 16 && random() % 2 == 0) {
                    S_PARTICLE_POOL_BLOCK* block = CParticleWorkPool::AllocateBlockLocked(root, 500 + random() % 4000);
                    if (block != nullptr) {
                        // The memory is this thread's alone until it goes back.
                        reinterpret_cast<uint8_t*>(block)[100] = static_cast<uint8_t>(t);
                        mine.push_back(block);
                    }
                } else if (!mine.empty()) {
                    CParticleWorkPool::FreeBlock(mine.back());
                    mine.pop_back();
                }
            }
            for (S_PARTICLE_POOL_BLOCK* block : mine)
                CParticleWorkPool::FreeBlock(block);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_TRUE(CParticleWorkPool::ValidateLocked(root));
    EXPECT_EQ(root->freeBytes, 1u << 20);
    EXPECT_EQ(root->depth, 0);
}

}  // namespace
