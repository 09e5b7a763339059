// The game's thirty named memory arenas. Every long-lived allocation of the
// game comes from one of them, laid out once at start-up over three large
// regions of address space. An arena never grows: when its range is used up
// an allocation returns null, and the caller calls System::OnAllocationFailure
// and carries on with null.
//
// Guarded arenas take a lock of their own on every operation and serve any
// thread. Plain arenas have no lock and belong to one thread at a time; the
// owner follows the program's phases through System::ClaimUnguardedArenas
// (main thread at set-up, render thread while it builds the application,
// update thread while the game runs, render thread at shutdown, main thread
// at teardown). Checked builds report a plain arena used off its owner.
//
// Set-up and teardown run on the main thread while no other thread
// allocates. The accessors may be called from any thread; they answer null
// before System::InitializeArenas and after System::DestroyArenas.
#pragma once
#include <cstdint>

namespace qmgl {
class CEngineContext;
class IMemoryAllocator;
}  // namespace qmgl

namespace System {

// The arenas in set-up order, which is also the order of their ranges.
enum ArenaIndex : int32_t {
    kArenaMovie,
    kArenaStreamSet,
    kArenaSoundSafe,
    kArenaSeBank,
    kArenaBehavior,  // first plain arena
    kArenaCharacter,
    kArenaGame,
    kArenaMenu,
    kArenaMotion,
    kArenaStage,
    kArenaLoadSet,
    kArenaSpare,
    kArenaSpareSmall,  // last plain arena
    kArenaTexture,
    kArenaFileBuffer,
    kArenaFileBufferAlt,
    kArenaPhoto,
    kArenaCollision,
    kArenaSpareSafe,
    kArenaFileHandle,
    kArenaGraphics,
    kArenaEffect,
    kArenaLayout,
    kArenaTextureAlt,
    kArenaText,
    kArenaFont,
    kArenaMessage,
    kArenaLayoutData,
    kArenaRendererExtra,
    kArenaRendererExtra2,
    kArenaCount
};

// Regions the arenas are carved from.
constexpr int32_t kArenaRegionCount = 3;

// Sizes for a smaller layout (tests). Zero fields keep the game's sizes.
struct ArenaSizing {
    // Every region and arena size is divided by this (arena sizes rounded
    // down to 16 bytes), so the layout keeps its shape at a fraction.
    uint32_t divisor = 1;
    // Explicit sizes, applied after the divisor.
    uint64_t arenaBytes[kArenaCount] = {};
    uint64_t regionBytes[kArenaRegionCount] = {};
};

// Size, kind and region of an arena in the game's layout.
uint64_t GetArenaDefaultSize(ArenaIndex index);
bool IsArenaGuarded(ArenaIndex index);
// The arena's name as its accessor gives it ("game", "sound_safe"); empty
// outside the arenas.
const char* GetArenaName(ArenaIndex index);
int32_t GetArenaRegion(ArenaIndex index);

// Builds the arenas (destroying an earlier set first) and publishes them.
// Each guarded arena gets a critical-section object of its own from
// `context`. Answers false, after saying so on the debug output, when a
// region could not be reserved or an arena did not get its range; the
// arenas concerned then stay empty and answer every allocation with null.
bool InitializeArenas(qmgl::CEngineContext* context);
bool InitializeArenas(qmgl::CEngineContext* context, const ArenaSizing& sizing);

// Destroys the arenas and gives the regions back; nothing when none exist.
// Guarded arenas release their locks, so the engine context must still live.
void DestroyArenas();

// True between InitializeArenas and DestroyArenas.
bool AreArenasInitialized();

// Records the calling thread as owner of the plain arenas from behaviour to
// spare (not spare-small); nothing before set-up.
void ClaimUnguardedArenas();

// The arena of that index, null when none is published.
qmgl::IMemoryAllocator* GetArena(ArenaIndex index);

// Publishes `arena` as the arena of that index in place of the built one,
// until it is replaced again (null puts the built arena back) or the arenas
// go; answers the allocator published before (null without arenas, and
// nothing changes then). For tests that watch or fail one arena's
// allocations: replace before anything allocates from it and put back once
// all of it is freed. Set-up only, while no other thread allocates.
qmgl::IMemoryAllocator* ReplaceArena(ArenaIndex index, qmgl::IMemoryAllocator* arena);

// Where a region's carving stands; false when no arenas are published.
struct ArenaRegionState {
    void* base = nullptr;  // null when the region could not be reserved
    uint64_t used = 0;
    uint64_t size = 0;
};
bool GetArenaRegionState(int32_t region, ArenaRegionState* state);

// The accessors of the named arenas.
qmgl::IMemoryAllocator* get_movie_allocator();
qmgl::IMemoryAllocator* get_streamset_allocator();
qmgl::IMemoryAllocator* get_sound_safe_allocator();
qmgl::IMemoryAllocator* get_se_bank_allocator();
qmgl::IMemoryAllocator* get_behavior_allocator();
qmgl::IMemoryAllocator* get_character_allocator();
qmgl::IMemoryAllocator* get_game_allocator();
qmgl::IMemoryAllocator* get_menu_allocator();
qmgl::IMemoryAllocator* get_motion_allocator();
qmgl::IMemoryAllocator* get_stage_allocator();
qmgl::IMemoryAllocator* get_loadset_allocator();
qmgl::IMemoryAllocator* get_spare_allocator();
qmgl::IMemoryAllocator* get_spare_small_allocator();
qmgl::IMemoryAllocator* get_texture_allocator();
qmgl::IMemoryAllocator* get_file_buffer_allocator();
qmgl::IMemoryAllocator* get_file_buffer_alt_allocator();
qmgl::IMemoryAllocator* get_photo_allocator();
qmgl::IMemoryAllocator* get_collision_allocator();
qmgl::IMemoryAllocator* get_spare_safe_allocator();
qmgl::IMemoryAllocator* get_file_handle_allocator();
qmgl::IMemoryAllocator* get_graphics_allocator();
qmgl::IMemoryAllocator* get_effect_allocator();
qmgl::IMemoryAllocator* get_layout_allocator();
qmgl::IMemoryAllocator* get_texture_alt_allocator();
qmgl::IMemoryAllocator* get_text_allocator();
qmgl::IMemoryAllocator* get_font_allocator();
qmgl::IMemoryAllocator* get_message_allocator();
qmgl::IMemoryAllocator* get_layout_data_allocator();
qmgl::IMemoryAllocator* get_renderer_extra_allocator();
qmgl::IMemoryAllocator* get_renderer_extra2_allocator();

// An accessor, as containers over a fixed arena take it.
using ArenaGetter = qmgl::IMemoryAllocator* (*)();

}  // namespace System
