#include "qmgl/model/draw/command_arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>

#include "qmgl/effect/effect_tags.h"
#include "support/recording_allocator.h"

namespace {

// What the destructor saw of the arena: Destroy has given everything back
// by then.
struct ArenaAtDestruction {
    bool frontAtStart = false;
    bool backAtEnd = false;
    uint32_t backCount = 99;
};

class TestArena final : public qmgl::CCommandArena {
public:
    static TestArena* Make(qmgl::IMemoryAllocator* allocator, uint32_t bytes, ArenaAtDestruction* seen)
    {
        void* block = allocator->AllocateCleared(sizeof(TestArena) + bytes, &qmgl::kEffectTag);
        return new (block) TestArena(allocator, static_cast<uint8_t*>(block) + sizeof(TestArena), bytes, seen);
    }
    using CCommandArena::SetFrontCursor;
    using CCommandArena::TakeBackRecord;

private:
    TestArena(qmgl::IMemoryAllocator* allocator, uint8_t* start, uint32_t bytes, ArenaAtDestruction* seen)
        : CCommandArena(allocator, start, bytes), m_seen(seen)
    {
    }
    ~TestArena() override
    {
        m_seen->frontAtStart = FrontCursor() == ArenaStart();
        m_seen->backAtEnd = BackEnd() == ArenaEnd();
        m_seen->backCount = BackRecordCount();
    }
    ArenaAtDestruction* m_seen;
};

TEST(CommandArenaTest, BackRecordsStopAtTheFrontAndDestroyGivesEverythingBack)
{
    testsupport::RecordingAllocator allocator;
    ArenaAtDestruction seen;
    TestArena* arena = TestArena::Make(&allocator, 100, &seen);
    arena->SetFrontCursor(arena->ArenaStart() + 40);
    uint8_t* first = arena->TakeBackRecord();
    uint8_t* second = arena->TakeBackRecord();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, arena->ArenaEnd() - 24);
    EXPECT_EQ(second, first - 24);
    EXPECT_EQ(arena->TakeBackRecord(), nullptr) << "only 12 bytes are left above the front";
    EXPECT_EQ(arena->BackRecordCount(), 2u);
    arena->Destroy();
    EXPECT_TRUE(seen.frontAtStart);
    EXPECT_TRUE(seen.backAtEnd);
    EXPECT_EQ(seen.backCount, 0u);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
