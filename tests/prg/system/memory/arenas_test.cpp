#include "system/memory/arenas.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "host/os/thread.h"
#include "qmgl/core/debug_check.h"
#include "qmgl/core/logger.h"
#include "support/arena_scope.h"
#include "support/expect_debug_checks.h"
#include "support/recording_allocator.h"
#include "system/memory/allocator_holder.h"
#include "system/memory/byte_allocator.h"

namespace {

using testsupport::ArenaScope;

struct ArenaCase {
    const char* name;
    System::ArenaGetter accessor;
    System::ArenaIndex index;
    uint64_t bytes;
    bool guarded;
    int32_t region;
};

// The game's layout, written out independently of the implementation.
const ArenaCase kLayout[] = {
    {"movie", System::get_movie_allocator, System::kArenaMovie, 130023424, true, 1},
    {"streamset", System::get_streamset_allocator, System::kArenaStreamSet, 3984588, true, 1},
    {"sound_safe", System::get_sound_safe_allocator, System::kArenaSoundSafe, 18350080, true, 1},
    {"se_bank", System::get_se_bank_allocator, System::kArenaSeBank, 14155776, true, 1},
    {"behavior", System::get_behavior_allocator, System::kArenaBehavior, 1048576, false, 1},
    {"character", System::get_character_allocator, System::kArenaCharacter, 6291456, false, 1},
    {"game", System::get_game_allocator, System::kArenaGame, 46137344, false, 1},
    {"menu", System::get_menu_allocator, System::kArenaMenu, 32768, false, 1},
    {"motion", System::get_motion_allocator, System::kArenaMotion, 1048576, false, 1},
    {"stage", System::get_stage_allocator, System::kArenaStage, 10485760, false, 1},
    {"loadset", System::get_loadset_allocator, System::kArenaLoadSet, 2097152, false, 1},
    {"spare", System::get_spare_allocator, System::kArenaSpare, 24117248, false, 1},
    {"spare_small", System::get_spare_small_allocator, System::kArenaSpareSmall, 4194304, false,
     1},
    {"texture", System::get_texture_allocator, System::kArenaTexture, 174587904, true, 1},
    {"file_buffer", System::get_file_buffer_allocator, System::kArenaFileBuffer, 89128960, true,
     1},
    {"file_buffer_alt", System::get_file_buffer_alt_allocator, System::kArenaFileBufferAlt,
     1048576, true, 1},
    {"photo", System::get_photo_allocator, System::kArenaPhoto, 20971520, true, 1},
    {"collision", System::get_collision_allocator, System::kArenaCollision, 11534336, true, 1},
    {"spare_safe", System::get_spare_safe_allocator, System::kArenaSpareSafe, 1048576, true, 1},
    {"file_handle", System::get_file_handle_allocator, System::kArenaFileHandle, 1310720, true,
     1},
    {"graphics", System::get_graphics_allocator, System::kArenaGraphics, 519045120, true, 1},
    {"effect", System::get_effect_allocator, System::kArenaEffect, 15728640, true, 1},
    {"layout", System::get_layout_allocator, System::kArenaLayout, 167772160, true, 1},
    {"texture_alt", System::get_texture_alt_allocator, System::kArenaTextureAlt, 36700160, true,
     1},
    {"text", System::get_text_allocator, System::kArenaText, 33554432, true, 1},
    {"font", System::get_font_allocator, System::kArenaFont, 33554432, true, 1},
    {"message", System::get_message_allocator, System::kArenaMessage, 20971520, true, 1},
    {"layout_data", System::get_layout_data_allocator, System::kArenaLayoutData, 52428800, true,
     1},
    {"renderer_extra", System::get_renderer_extra_allocator, System::kArenaRendererExtra,
     33554356, true, 0},
    {"renderer_extra2", System::get_renderer_extra2_allocator, System::kArenaRendererExtra2,
     41942964, true, 2},
};
static_assert(sizeof(kLayout) / sizeof(kLayout[0]) == System::kArenaCount);

// Collects the error lines the arena set-up writes.
class LogCapture final : public qmgl::ILogSink {
public:
    LogCapture() { qmgl::SetLogSink(this); }
    ~LogCapture() override { qmgl::SetLogSink(nullptr); }
    void Write(int32_t, int32_t, const char*, int32_t, const char*, const char* message) override
    {
        text += message;
    }
    std::string text;
};

uint32_t OwnerOf(System::ArenaIndex index)
{
    qmgl::IMemoryAllocator* arena = System::GetArena(index);
    if (auto* plain = dynamic_cast<AllocatorManager::PlainHolder*>(arena))
        return plain->GetOwnerThreadId();
    return dynamic_cast<AllocatorManager::GuardedHolder*>(arena)->GetOwnerThreadId();
}

uint32_t ThisThreadId()
{
    return static_cast<uint32_t>(host::os::CurrentThreadId());
}

TEST(Arenas, FullLayoutCarvesEveryArenaFromItsRegionInTableOrder)
{
    ArenaScope scope;
    ASSERT_TRUE(scope.IsComplete());

    const uint64_t expectedUsed[System::kArenaRegionCount] = {33554356, 1441352908, 41942964};
    const uint64_t expectedSize[System::kArenaRegionCount] = {134217728, 2147483648, 134217728};
    System::ArenaRegionState regions[System::kArenaRegionCount];
    for (int32_t r = 0; r < System::kArenaRegionCount; ++r) {
        ASSERT_TRUE(System::GetArenaRegionState(r, &regions[r]));
        EXPECT_NE(regions[r].base, nullptr) << r;
        EXPECT_EQ(regions[r].used, expectedUsed[r]) << r;
        EXPECT_EQ(regions[r].size, expectedSize[r]) << r;
    }

    // Every arena lies in its region after the ones before it: a block of
    // each comes after the previous arena's block of the same region.
    const unsigned char* previous[System::kArenaRegionCount] = {};
    for (const ArenaCase& row : kLayout) {
        SCOPED_TRACE(row.name);
        qmgl::IMemoryAllocator* arena = row.accessor();
        ASSERT_NE(arena, nullptr);
        EXPECT_EQ(arena, System::GetArena(row.index));
        EXPECT_EQ(System::GetArenaDefaultSize(row.index), row.bytes);
        EXPECT_EQ(arena->IsThreadSafe(), row.guarded);
        // The range less its list heads and alignment, never more than it.
        EXPECT_LE(arena->GetTotalSize(), static_cast<int64_t>(row.bytes) - 128);
        EXPECT_GT(arena->GetTotalSize(), static_cast<int64_t>(row.bytes) - 128 - 32);

        const auto* block = static_cast<unsigned char*>(arena->Allocate(64, &qmgl::kDefaultTag));
        ASSERT_NE(block, nullptr);
        const auto* base = static_cast<const unsigned char*>(regions[row.region].base);
        EXPECT_GE(block, base);
        EXPECT_LT(block, base + regions[row.region].used);
        EXPECT_GT(block, previous[row.region]);
        previous[row.region] = block + row.bytes - 256;  // past any block of this arena
        arena->Free(const_cast<unsigned char*>(block));
    }
}

TEST(Arenas, MenuArenaServesNoMoreThanItsRange)
{
    ArenaScope scope;
    qmgl::IMemoryAllocator* menu = System::get_menu_allocator();
    std::vector<void*> blocks;
    int64_t served = 0;
    while (void* block = menu->Allocate(1000, &qmgl::kDefaultTag)) {
        blocks.push_back(block);
        served += menu->GetAllocationSize(block) + 32;  // block headers included
    }
    EXPECT_LE(served, 32768);
    EXPECT_GE(blocks.size(), 25u);
    // The failed request left the arena as it was.
    const int64_t used = menu->GetUsedSize();
    EXPECT_EQ(menu->Allocate(1000, &qmgl::kDefaultTag), nullptr);
    EXPECT_EQ(menu->GetUsedSize(), used);
    EXPECT_EQ(menu->GetAllocationCount(), static_cast<int32_t>(blocks.size()));
    for (void* block : blocks)
        menu->Free(block);
    EXPECT_EQ(menu->GetUsedSize(), 0);
}

TEST(Arenas, UntaggedAlignedAllocationCarriesTheDefaultTag)
{
    ArenaScope scope;
    auto* plain = dynamic_cast<AllocatorManager::PlainHolder*>(System::get_game_allocator());
    auto* guarded = dynamic_cast<AllocatorManager::GuardedHolder*>(System::get_photo_allocator());
    ASSERT_TRUE(plain && guarded);
    for (qmgl::IMemoryAllocator* arena : {static_cast<qmgl::IMemoryAllocator*>(plain),
                                          static_cast<qmgl::IMemoryAllocator*>(guarded)}) {
        void* block = arena == plain ? plain->AllocateAlignedDefault(100, 128)
                                     : guarded->AllocateAlignedDefault(100, 128);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 128, 0u);
        EXPECT_EQ(arena->GetAllocationTag(block)->category, 48);
        EXPECT_EQ(arena->GetAllocationTag(block)->reserved, 0u);
        arena->Free(block);
    }
}

TEST(Arenas, ClaimRecordsTheCallerOnThePhasedPlainArenasOnly)
{
    System::ClaimUnguardedArenas();  // before set-up: nothing to claim
    ArenaScope scope;
    const uint32_t mainId = ThisThreadId();
    uint32_t otherId = 0;
    std::thread other([&] {
        otherId = ThisThreadId();
        System::ClaimUnguardedArenas();
    });
    other.join();
    ASSERT_NE(otherId, mainId);

    for (const ArenaCase& row : kLayout) {
        const bool claimed = row.index >= System::kArenaBehavior && row.index <= System::kArenaSpare;
        EXPECT_EQ(OwnerOf(row.index), claimed ? otherId : mainId) << row.name;
    }
}

TEST(Arenas, PlainArenaUsedOffItsOwnerThreadIsCaught)
{
#if !defined(QM_CHECKED)
    GTEST_SKIP() << "owner checks are part of the checked build";
#else
    ArenaScope scope;
    struct Use {
        const char* name;
        System::ArenaGetter accessor;
        bool caught;
    };
    const Use uses[] = {
        {"plain game arena", System::get_game_allocator, true},
        {"plain spare-small arena", System::get_spare_small_allocator, true},
        {"guarded file-handle arena", System::get_file_handle_allocator, false},
    };
    for (const Use& use : uses) {
        testsupport::ExpectDebugChecks checks;
        std::thread other([&] {
            void* block = use.accessor()->Allocate(32, &qmgl::kDefaultTag);
            use.accessor()->Free(block);
        });
        other.join();
        EXPECT_EQ(checks.Count(), use.caught ? 2u : 0u) << use.name;
    }

    // After a hand-over the new owner is fine and the old one is caught.
    std::thread updateThread([] {
        System::ClaimUnguardedArenas();
        const uint64_t before = qmgl::GetDebugFailureCount();
        System::get_game_allocator()->Free(
            System::get_game_allocator()->Allocate(32, &qmgl::kDefaultTag));
        EXPECT_EQ(qmgl::GetDebugFailureCount(), before);
    });
    updateThread.join();
    testsupport::ExpectDebugChecks checks;
    EXPECT_EQ(System::get_game_allocator()->GetUsedSize(), 0);
    EXPECT_EQ(checks.Count(), 1u);
    System::ClaimUnguardedArenas();
#endif
}

TEST(Arenas, FailedRegionIsReportedAndLeavesOnlyItsArenasEmpty)
{
    LogCapture log;
    System::ArenaSizing sizing;
    sizing.regionBytes[0] = uint64_t{1} << 62;  // no address space is that large
    ArenaScope scope(sizing);
    EXPECT_FALSE(scope.IsComplete());
    EXPECT_NE(log.text.find("region 0"), std::string::npos) << log.text;

    System::ArenaRegionState region;
    ASSERT_TRUE(System::GetArenaRegionState(0, &region));
    EXPECT_EQ(region.base, nullptr);
    EXPECT_EQ(region.size, 0u);
    EXPECT_EQ(System::get_renderer_extra_allocator()->Allocate(16, &qmgl::kDefaultTag), nullptr);
    void* block = System::get_renderer_extra2_allocator()->Allocate(16, &qmgl::kDefaultTag);
    EXPECT_NE(block, nullptr);
    System::get_renderer_extra2_allocator()->Free(block);
}

TEST(Arenas, RegionTooSmallForItsArenasIsReported)
{
    LogCapture log;
    System::ArenaSizing sizing;
    sizing.regionBytes[1] = 200u << 20;  // the movie arena fits, the texture arena does not
    ArenaScope scope(sizing);
    EXPECT_FALSE(scope.IsComplete());
    EXPECT_NE(log.text.find("does not fit"), std::string::npos) << log.text;
    EXPECT_GT(System::get_movie_allocator()->GetTotalSize(), 0);
    EXPECT_EQ(System::get_texture_allocator()->GetTotalSize(), 0);
    EXPECT_EQ(System::get_texture_allocator()->Allocate(16, &qmgl::kDefaultTag), nullptr);
}

TEST(Arenas, TestsCanShrinkTheLayout)
{
    System::ArenaSizing sizing;
    sizing.divisor = 256;
    sizing.arenaBytes[System::kArenaMenu] = 4096;
    ArenaScope scope(sizing);
    ASSERT_TRUE(scope.IsComplete());
    System::ArenaRegionState region;
    ASSERT_TRUE(System::GetArenaRegionState(1, &region));
    EXPECT_EQ(region.size, (uint64_t{2} << 30) / 256);
    EXPECT_LE(region.used, region.size);
    EXPECT_LE(System::get_graphics_allocator()->GetTotalSize(), 519045120 / 256);
    EXPECT_GT(System::get_graphics_allocator()->GetTotalSize(), 519045120 / 256 - 256);
    EXPECT_LE(System::get_menu_allocator()->GetTotalSize(), 4096);
    EXPECT_GT(System::get_menu_allocator()->GetTotalSize(), 4096 - 256);
}

TEST(Arenas, TeardownReleasesTheLocksAndUnpublishes)
{
    testsupport::EngineContextScope context;
    qmgl::IMemoryAllocator* contextAllocator = context->GetAllocator();
    const int32_t baseline = contextAllocator->GetAllocationCount();
    for (int round = 0; round < 2; ++round) {
        // A second set-up replaces the first without losing its locks.
        ASSERT_TRUE(System::InitializeArenas(context.Get()));
        EXPECT_TRUE(System::AreArenasInitialized());
        EXPECT_EQ(contextAllocator->GetAllocationCount(), baseline + 21);  // one per guarded arena
    }
    System::DestroyArenas();
    EXPECT_EQ(contextAllocator->GetAllocationCount(), baseline);
    EXPECT_FALSE(System::AreArenasInitialized());
    EXPECT_EQ(System::get_game_allocator(), nullptr);
    System::ArenaRegionState region;
    EXPECT_FALSE(System::GetArenaRegionState(1, &region));
    System::DestroyArenas();  // nothing published: nothing happens
}

TEST(Arenas, AReplacedArenaIsPublishedUntilItIsPutBack)
{
    EXPECT_EQ(System::ReplaceArena(System::kArenaCharacter, nullptr), nullptr);  // no arenas: nothing
    ArenaScope arenas;
    qmgl::IMemoryAllocator* built = System::get_character_allocator();
    testsupport::RecordingAllocator recording;
    EXPECT_EQ(System::ReplaceArena(System::kArenaCharacter, &recording), built);
    EXPECT_EQ(System::get_character_allocator(), &recording);
    EXPECT_EQ(System::GetArena(System::kArenaCharacter), &recording);
    EXPECT_NE(System::get_behavior_allocator(), &recording);  // the others keep theirs
    EXPECT_EQ(System::ReplaceArena(System::kArenaCharacter, nullptr), &recording);
    EXPECT_EQ(System::get_character_allocator(), built);
}

TEST(Arenas, ContainersOverAFixedArenaAllocateThereAndThrowWhenItIsFull)
{
    System::ArenaSizing sizing;
    sizing.arenaBytes[System::kArenaMenu] = 4096;
    ArenaScope scope(sizing);
    using MenuVector = std::vector<uint64_t, System::arena_allocator<uint64_t, System::get_menu_allocator>>;
    MenuVector values;
    for (uint64_t i = 0; i < 100; ++i)
        values.push_back(i);
    EXPECT_GE(System::get_menu_allocator()->GetUsedSize(), 800);
    EXPECT_EQ(values[99], 99u);
    EXPECT_THROW(values.reserve(1000), std::bad_alloc);
    EXPECT_EQ(values.size(), 100u);  // the vector kept its elements
    values = MenuVector();
    EXPECT_EQ(System::get_menu_allocator()->GetUsedSize(), 0);
}

}  // namespace
