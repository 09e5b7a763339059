#include "system/memory/arenas.h"

#include <atomic>
#include <new>

#include "host/os/virtual_memory.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/logger.h"
#include "qmgl/core/thread_object.h"
#include "system/memory/allocator_holder.h"

namespace {

// Region sizes of the game's layout.
constexpr uint64_t kRegionDefaultSizes[System::kArenaRegionCount] = {
    134217728,   // region 0: 128 MiB, of which the first renderer arena uses 32 MiB
    2147483648,  // region 1: 2 GiB, every other arena but one
    134217728,   // region 2: 128 MiB, of which the second renderer arena uses 40 MiB
};

// Free-list parameters of every arena: 16-byte alignment, size classes of
// 16 bytes, 16 class lists.
constexpr uint32_t kArenaAlignmentShift = 4;
constexpr uint32_t kArenaClassShift = 4;
constexpr uint32_t kArenaClassCount = 16;
constexpr uint64_t kArenaAlignment = uint64_t{1} << kArenaAlignmentShift;

struct ArenaRow {
    uint64_t bytes;
    bool guarded;
    int32_t region;
    const char* name;  // as its accessor names it
};

// The layout, in set-up order (the order of System::ArenaIndex).
constexpr ArenaRow kArenaRows[System::kArenaCount] = {
    {130023424, true, 1, "movie"},           // movie: 124 MiB
    {3984588, true, 1, "streamset"},         // stream sets: 3.8 MiB
    {18350080, true, 1, "sound_safe"},       // sound (any thread): 17.5 MiB
    {14155776, true, 1, "se_bank"},          // sound-effect banks: 13.5 MiB
    {1048576, false, 1, "behavior"},         // behaviour-tree nodes: 1 MiB
    {6291456, false, 1, "character"},        // characters: 6 MiB
    {46137344, false, 1, "game"},            // general game objects: 44 MiB
    {32768, false, 1, "menu"},               // menu framework: 32 KiB
    {1048576, false, 1, "motion"},           // motions: 1 MiB
    {10485760, false, 1, "stage"},           // stages: 10 MiB
    {2097152, false, 1, "loadset"},          // load sets and loader records: 2 MiB
    {24117248, false, 1, "spare"},           // spare: 23 MiB
    {4194304, false, 1, "spare_small"},      // spare small: 4 MiB
    {174587904, true, 1, "texture"},         // textures and bank memory: 166.5 MiB
    {89128960, true, 1, "file_buffer"},      // whole-file images: 85 MiB
    {1048576, true, 1, "file_buffer_alt"},   // whole-file images of small-buffer jobs: 1 MiB
    {20971520, true, 1, "photo"},            // photographs: 20 MiB
    {11534336, true, 1, "collision"},        // collision: 11 MiB
    {1048576, true, 1, "spare_safe"},        // spare (any thread): 1 MiB
    {1310720, true, 1, "file_handle"},       // file handles, resource objects, setup queue: 1.25 MiB
    {519045120, true, 1, "graphics"},        // graphics objects: 495 MiB
    {15728640, true, 1, "effect"},           // game effects: 15 MiB
    {167772160, true, 1, "layout"},          // 2D layouts: 160 MiB
    {36700160, true, 1, "texture_alt"},      // HUD layout data and textures: 35 MiB
    {33554432, true, 1, "text"},             // layout text drawer: 32 MiB
    {33554432, true, 1, "font"},             // font data: 32 MiB
    {20971520, true, 1, "message"},          // message files: 20 MiB
    {52428800, true, 1, "layout_data"},      // layout data resources: 50 MiB
    {33554356, true, 0, "renderer_extra"},   // renderer extra: 32 MiB less 76 bytes
    {41942964, true, 2, "renderer_extra2"},  // renderer extra 2: 40 MiB less 76 bytes
};

// The plain arenas whose owner follows the program's phases (behaviour to
// spare); spare-small keeps the owner recorded at set-up.
constexpr int32_t kFirstClaimedArena = System::kArenaBehavior;
constexpr int32_t kLastClaimedArena = System::kArenaSpare;

// The published manager: written by set-up and teardown on the main thread,
// read by the accessors on every thread (after the start-up hand-over).
std::atomic<AllocatorManager*> g_allocatorManager{nullptr};

// The manager's static storage. Its exit-time destructor tears down a
// manager that is still published.
struct ManagerStorage {
    alignas(AllocatorManager) unsigned char bytes[sizeof(AllocatorManager)];
    ~ManagerStorage() { System::DestroyArenas(); }
};

ManagerStorage& Storage()
{
    static ManagerStorage storage;
    return storage;
}

unsigned char* AlignUp(unsigned char* pointer)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    return reinterpret_cast<unsigned char*>((value + kArenaAlignment - 1) & ~(kArenaAlignment - 1));
}

}  // namespace

AllocatorManager::AllocatorManager(qmgl::CEngineContext* context,
                                   const System::ArenaSizing& sizing)
{
    const uint64_t divisor = sizing.divisor == 0 ? 1 : sizing.divisor;
    for (int32_t r = 0; r < System::kArenaRegionCount; ++r) {
        uint64_t size = kRegionDefaultSizes[r] / divisor;
        if (sizing.regionBytes[r] != 0)
            size = sizing.regionBytes[r];
        m_regionSizes[r] = size;
        m_regions[r] = host::os::ReserveMemory(size);
        if (m_regions[r] == nullptr) {
            m_complete = false;
            QMGL_LOG(qmgl::kLogLevelErr1R,
                     "arena region %d (%llu bytes) could not be reserved; its arenas stay empty\n",
                     r, static_cast<unsigned long long>(size));
            m_cursors[r] = Cursor{};
        } else {
            m_cursors[r] = Cursor{static_cast<unsigned char*>(m_regions[r]), 0, size};
        }
    }

    int32_t plain = 0;
    int32_t guarded = 0;
    for (int32_t i = 0; i < System::kArenaCount; ++i) {
        const ArenaRow& row = kArenaRows[i];
        uint64_t bytes = row.bytes;
        if (divisor > 1)
            bytes = bytes / divisor / kArenaAlignment * kArenaAlignment;
        if (sizing.arenaBytes[i] != 0)
            bytes = sizing.arenaBytes[i];

        Cursor& cursor = m_cursors[row.region];
        unsigned char* base = nullptr;
        if (cursor.size >= cursor.used && bytes <= cursor.size - cursor.used) {
            base = cursor.base + cursor.used;
            cursor.used += bytes;
        } else {
            if (cursor.base != nullptr) {
                QMGL_LOG(qmgl::kLogLevelErr1R,
                         "arena %d (%llu bytes) does not fit its region %d; it stays empty\n", i,
                         static_cast<unsigned long long>(bytes), row.region);
            }
            m_complete = false;
        }
        // Ranges follow each other byte for byte, and some sizes are not
        // multiples of 16: each arena starts at the first aligned byte of its
        // range, so its list heads are never misaligned.
        uint64_t usable = 0;
        if (base != nullptr) {
            unsigned char* aligned = AlignUp(base);
            const uint64_t pad = static_cast<uint64_t>(aligned - base);
            usable = bytes > pad ? bytes - pad : 0;
            base = usable != 0 ? aligned : nullptr;
        }

        if (row.guarded) {
            qmgl::CCriticalSectionObject* lock =
                context != nullptr ? context->CreateCriticalSection() : nullptr;
            GuardedHolder& holder = m_guarded[guarded++].emplace(lock);
            if (lock != nullptr) {
                qmgl::CSafeResource::Release(lock);  // the allocator holds its own
            } else {
                // Still safe (the allocator falls back to a process-wide
                // lock) but no longer free of contention with other arenas.
                QMGL_LOG(qmgl::kLogLevelErr1R, "arena %d got no lock of its own\n", i);
                m_complete = false;
            }
            holder.GetHeldAllocator().Initialize(base, usable, kArenaAlignmentShift,
                                                 kArenaClassShift, kArenaClassCount);
            m_arenas[i] = &holder;
        } else {
            PlainHolder& holder = m_plain[plain++].emplace();
            holder.GetHeldAllocator().Initialize(base, usable, kArenaAlignmentShift,
                                                 kArenaClassShift, kArenaClassCount);
            m_arenas[i] = &holder;
        }
    }
}

AllocatorManager::~AllocatorManager()
{
    // Reverse table order, so that the holders go in the opposite order of
    // their construction.
    int32_t plain = kPlainCount;
    int32_t guarded = kGuardedCount;
    for (int32_t i = System::kArenaCount - 1; i >= 0; --i) {
        if (kArenaRows[i].guarded)
            m_guarded[--guarded].reset();
        else
            m_plain[--plain].reset();
        m_arenas[i] = nullptr;
    }
    for (int32_t r = 0; r < System::kArenaRegionCount; ++r) {
        host::os::ReleaseMemory(m_regions[r], m_regionSizes[r]);
        m_regions[r] = nullptr;
        m_regionSizes[r] = 0;
    }
}

void AllocatorManager::ClaimUnguarded()
{
    for (int32_t i = kFirstClaimedArena; i <= kLastClaimedArena; ++i)
        static_cast<PlainHolder*>(m_arenas[i])->ClaimForCurrentThread();
}

namespace System {

uint64_t GetArenaDefaultSize(ArenaIndex index)
{
    return kArenaRows[index].bytes;
}

const char* GetArenaName(ArenaIndex index)
{
    return index >= 0 && index < kArenaCount ? kArenaRows[index].name : "";
}

bool IsArenaGuarded(ArenaIndex index)
{
    return kArenaRows[index].guarded;
}

int32_t GetArenaRegion(ArenaIndex index)
{
    return kArenaRows[index].region;
}

bool InitializeArenas(qmgl::CEngineContext* context)
{
    return InitializeArenas(context, ArenaSizing{});
}

bool InitializeArenas(qmgl::CEngineContext* context, const ArenaSizing& sizing)
{
    DestroyArenas();
    auto* manager = ::new (static_cast<void*>(Storage().bytes)) AllocatorManager(context, sizing);
    g_allocatorManager.store(manager, std::memory_order_release);
    return manager->IsComplete();
}

void DestroyArenas()
{
    AllocatorManager* manager = g_allocatorManager.exchange(nullptr, std::memory_order_acq_rel);
    if (manager != nullptr)
        manager->~AllocatorManager();
}

bool AreArenasInitialized()
{
    return g_allocatorManager.load(std::memory_order_acquire) != nullptr;
}

void ClaimUnguardedArenas()
{
    if (AllocatorManager* manager = g_allocatorManager.load(std::memory_order_acquire))
        manager->ClaimUnguarded();
}

qmgl::IMemoryAllocator* GetArena(ArenaIndex index)
{
    AllocatorManager* manager = g_allocatorManager.load(std::memory_order_acquire);
    if (manager == nullptr || index < 0 || index >= kArenaCount)
        return nullptr;
    return manager->GetArena(index);
}

qmgl::IMemoryAllocator* ReplaceArena(ArenaIndex index, qmgl::IMemoryAllocator* arena)
{
    AllocatorManager* manager = g_allocatorManager.load(std::memory_order_acquire);
    if (manager == nullptr || index < 0 || index >= kArenaCount)
        return nullptr;
    return manager->Substitute(index, arena);
}

bool GetArenaRegionState(int32_t region, ArenaRegionState* state)
{
    AllocatorManager* manager = g_allocatorManager.load(std::memory_order_acquire);
    if (manager == nullptr || region < 0 || region >= kArenaRegionCount || state == nullptr)
        return false;
    const AllocatorManager::Cursor& cursor = manager->GetCursor(region);
    *state = ArenaRegionState{cursor.base, cursor.used, cursor.size};
    return true;
}

qmgl::IMemoryAllocator* get_movie_allocator() { return GetArena(kArenaMovie); }
qmgl::IMemoryAllocator* get_streamset_allocator() { return GetArena(kArenaStreamSet); }
qmgl::IMemoryAllocator* get_sound_safe_allocator() { return GetArena(kArenaSoundSafe); }
qmgl::IMemoryAllocator* get_se_bank_allocator() { return GetArena(kArenaSeBank); }
qmgl::IMemoryAllocator* get_behavior_allocator() { return GetArena(kArenaBehavior); }
qmgl::IMemoryAllocator* get_character_allocator() { return GetArena(kArenaCharacter); }
qmgl::IMemoryAllocator* get_game_allocator() { return GetArena(kArenaGame); }
qmgl::IMemoryAllocator* get_menu_allocator() { return GetArena(kArenaMenu); }
qmgl::IMemoryAllocator* get_motion_allocator() { return GetArena(kArenaMotion); }
qmgl::IMemoryAllocator* get_stage_allocator() { return GetArena(kArenaStage); }
qmgl::IMemoryAllocator* get_loadset_allocator() { return GetArena(kArenaLoadSet); }
qmgl::IMemoryAllocator* get_spare_allocator() { return GetArena(kArenaSpare); }
qmgl::IMemoryAllocator* get_spare_small_allocator() { return GetArena(kArenaSpareSmall); }
qmgl::IMemoryAllocator* get_texture_allocator() { return GetArena(kArenaTexture); }
qmgl::IMemoryAllocator* get_file_buffer_allocator() { return GetArena(kArenaFileBuffer); }
qmgl::IMemoryAllocator* get_file_buffer_alt_allocator() { return GetArena(kArenaFileBufferAlt); }
qmgl::IMemoryAllocator* get_photo_allocator() { return GetArena(kArenaPhoto); }
qmgl::IMemoryAllocator* get_collision_allocator() { return GetArena(kArenaCollision); }
qmgl::IMemoryAllocator* get_spare_safe_allocator() { return GetArena(kArenaSpareSafe); }
qmgl::IMemoryAllocator* get_file_handle_allocator() { return GetArena(kArenaFileHandle); }
qmgl::IMemoryAllocator* get_graphics_allocator() { return GetArena(kArenaGraphics); }
qmgl::IMemoryAllocator* get_effect_allocator() { return GetArena(kArenaEffect); }
qmgl::IMemoryAllocator* get_layout_allocator() { return GetArena(kArenaLayout); }
qmgl::IMemoryAllocator* get_texture_alt_allocator() { return GetArena(kArenaTextureAlt); }
qmgl::IMemoryAllocator* get_text_allocator() { return GetArena(kArenaText); }
qmgl::IMemoryAllocator* get_font_allocator() { return GetArena(kArenaFont); }
qmgl::IMemoryAllocator* get_message_allocator() { return GetArena(kArenaMessage); }
qmgl::IMemoryAllocator* get_layout_data_allocator() { return GetArena(kArenaLayoutData); }
qmgl::IMemoryAllocator* get_renderer_extra_allocator() { return GetArena(kArenaRendererExtra); }
qmgl::IMemoryAllocator* get_renderer_extra2_allocator() { return GetArena(kArenaRendererExtra2); }

}  // namespace System
