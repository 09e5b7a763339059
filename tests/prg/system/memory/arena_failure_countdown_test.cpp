#include "system/memory/arena_failure_countdown.h"

#include <gtest/gtest.h>

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

class ArenaFailureCountdownTest : public ::testing::Test {
protected:
    ArenaFailureCountdownTest() { System::ReplaceArena(System::kArenaBehavior, &recording); }
    ~ArenaFailureCountdownTest() override { System::ReplaceArena(System::kArenaBehavior, nullptr); }

    static void* AllocateBehavior(uint64_t size) { return System::get_behavior_allocator()->Allocate(size, &qmgl::kDefaultTag); }

    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator recording;
};

TEST_F(ArenaFailureCountdownTest, TheKthAllocationFromNowFailsAndTheOthersReachTheArena)
{
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaBehavior, k));
        std::vector<void*> blocks;
        for (int32_t i = 0; i < 4; ++i) {
            void* block = AllocateBehavior(16);
            EXPECT_EQ(block == nullptr, i == k) << "allocation " << i;
            blocks.push_back(block);
            EXPECT_EQ(System::HasArenaFailureFired(System::kArenaBehavior), i >= k);
        }
        EXPECT_EQ(System::GetArenaCountdownAllocations(System::kArenaBehavior), 4);
        EXPECT_EQ(recording.LiveCount(), 3);
        for (void* block : blocks)
            System::get_behavior_allocator()->Free(block);
        EXPECT_EQ(recording.LiveCount(), 0);
    }
}

TEST_F(ArenaFailureCountdownTest, DisarmedTheArenaAnswersEveryAllocationAndOwnersStillFreeThroughIt)
{
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaBehavior, 5));
    qmgl::IMemoryAllocator* kept = System::get_behavior_allocator();
    void* before = kept->Allocate(8, &qmgl::kDefaultTag);
    ASSERT_TRUE(System::SetArenaFailureCountdown(System::kArenaBehavior, -1));
    for (int32_t i = 0; i < 10; ++i) {
        void* block = AllocateBehavior(8);
        ASSERT_NE(block, nullptr);
        System::get_behavior_allocator()->Free(block);
    }
    EXPECT_FALSE(System::HasArenaFailureFired(System::kArenaBehavior));
    kept->Free(before);
    EXPECT_EQ(recording.LiveCount(), 0);
    // An arena index outside the layout is refused.
    EXPECT_FALSE(System::SetArenaFailureCountdown(System::kArenaCount, 0));
}

}  // namespace
