// qmgl::CEffectBatchList: effects drawn many times per frame at different
// places. Each group is one effect handle with a list of placement matrices;
// DrawSorted culls every placement by a bounding sphere, sorts the visible
// ones front to back (clip w) and asks the handle's instances to queue their
// batches with the camera moved into the placement's space. The batches come
// back through the list's draw-command sink as 24-byte kind-11 wrappers
// {kind 11, the batch, the placement}, which go on to the render queue's
// depth buckets tagged with the handle's model data (its texture pack). A
// placement's element [1][3] is both its visibility test (> 0) and the
// wrapper's alpha factor.
//
// Memory: one allocation holds the list and its arena. Sorted entries (24
// bytes: key, group, placement) and then the draw commands grow from the
// front; group records (24 bytes: handle, placements, radius, count at 22)
// are taken from the back. A visible placement that does not fit into the
// entry array ends the call before anything is drawn (counted in the
// statistics); drawing stops when no further command fits.
//
// Thread rules: one thread at a time; DrawSorted on the thread that fills
// the render queue's open slot. The arena (and so the commands) must live
// until the queue has drawn that slot.
#pragma once
#include <cstdint>

#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/model/draw/command_arena.h"

namespace qmgl {

class CEffectHandle;
class CEffectRenderQueue;
class CEffectViewCamera;
class IMemoryAllocator;

constexpr uint32_t kEffectBatchEntryBytes = 24;
constexpr uint32_t kEffectBatchGroupBytes = 24;
constexpr uint32_t kEffectBatchCommandBytes = 24;
constexpr uint32_t kEffectPlacementBytes = 64;
constexpr int16_t kEffectBatchCommandKind = 11;
// CreateSized refuses a size above this.
constexpr uint64_t kEffectBatchListMaxBytes = uint64_t{1} << 31;

struct S_EFFECT_BATCH_ENTRY {
    float key;
    uint32_t reserved;
    const uint8_t* group;
    const float* placement;
};
static_assert(sizeof(S_EFFECT_BATCH_ENTRY) == kEffectBatchEntryBytes, "a sorted entry is 24 bytes");

struct S_EFFECT_BATCH_STATISTICS {
    uint32_t draws = 0;            // DrawSorted calls that drew
    uint32_t entriesOverflowed = 0;  // calls that drew nothing: one more visible placement did not fit
    uint32_t commandsRefused = 0;  // commands that found no room
};

class CEffectBatchList final : public CCommandArena {
public:
    // A null allocator means the engine context's; null for size 0 or a
    // refused allocation. One reference.
    static CEffectBatchList* Create(IMemoryAllocator* allocator, uint32_t size);
    // Room for `entries` sorted entries and draw commands, `placements`
    // placement matrices and `groups` group records: (entries + groups) x 24
    // + placements x 64, computed in 64 bits; null for a negative placement
    // count or a size above 2^31.
    static CEffectBatchList* CreateSized(IMemoryAllocator* allocator, uint32_t entries, int32_t placements,
                                         uint32_t groups);

    // A group record from the back: false when it does not fit. `placements`
    // (64-byte row-major matrices) must live as long as the list uses them.
    bool AddGroup(CEffectHandle* handle, const float* placements, uint16_t count, float radius);
    void DrawSorted(CEffectRenderQueue* queue, const CEffectViewCamera* camera);
    // Inserts before the first entry whose key is strictly greater; false
    // (nothing moved) when the entry does not fit below the group records.
    bool InsertSorted(float key, const uint8_t* group, const float* placement);
    // What DrawSorted does instead, with the same order: entries appended in
    // arrival order (false when one does not fit), then sorted by key, equal
    // keys in arrival order. A flat insertion of 1,000 placements moves
    // about 6 MB; the sort moves each entry a few times.
    bool AppendEntry(float key, const uint8_t* group, const float* placement);
    void SortEntries();
    // Writes a command at the cursor and hands it to the render queue, when
    // 24 bytes still fit below the group records; otherwise nothing.
    void AddDrawCommand(void* batch, float depth);

    uint32_t GetEntryCount() const { return m_entryCount; }
    uint32_t GetGroupCount() const { return BackRecordCount(); }
    const S_EFFECT_BATCH_ENTRY* GetEntries() const
    {
        return reinterpret_cast<const S_EFFECT_BATCH_ENTRY*>(ArenaStart());
    }
    const uint8_t* GetCommandCursor() const { return m_commandCursor; }
    const S_EFFECT_BATCH_STATISTICS& GetStatistics() const { return m_statistics; }

private:
    // The draw-command interface the instances' objects queue into.
    class CommandSink final : public ParticleDrawSink {
    public:
        explicit CommandSink(CEffectBatchList* list) : m_list(list) {}
        void Add(void* drawItem, float key, uint32_t) override { m_list->AddDrawCommand(drawItem, key); }

    private:
        CEffectBatchList* m_list;
    };

    CEffectBatchList(IMemoryAllocator* allocator, uint8_t* arena, uint64_t bytes);
    ~CEffectBatchList() override = default;
    void DrawEntries(const CEffectViewCamera* camera);

    CommandSink m_sink{this};
    uint8_t* m_commandCursor;
    const float* m_currentItem = nullptr;
    CEffectRenderQueue* m_queue = nullptr;
    uint64_t m_currentModelData = 0;
    uint32_t m_entryCount = 0;
    S_EFFECT_BATCH_STATISTICS m_statistics;
};

// The list drawn into the queue's open slot with the camera the queue
// hands its instances for this frame (the one its BeginFrame set).
void ForwardDepthSortedDraw(CEffectRenderQueue* queue, CEffectBatchList* list);

}  // namespace qmgl
