// qmgl::CEffectRenderQueue: hands the effects of one game frame from the
// update thread to the render thread. It is a ring of frame slots: the update
// side opens a slot with the frame's camera and lights (BeginFrame), queues
// the started effects and the depth-sorted primitives their emitters submit
// (effect_render_submit.cpp), and closes it (EndFrame), which records the
// slot's primitives into its vertex memory; the render side uploads the
// slot's vertices once and draws it through an effect shader (Draw).
//
// Slot states cycle idle -> filling (BeginFrame) -> ready (EndFrame) ->
// drawing (Draw) -> idle. A slot stays the draw slot until a newer one
// replaces it, so an unchanged slot is drawn again. The waits are the
// hand-off: BeginFrame holds the update side while its next slot is filling
// or drawing, Draw holds the render side while its slot is filling. They
// block on the queue's state signal, never spin; with the watchdog set
// (SetEffectQueueWatchdog) a wait that lasts longer than its time is counted
// in the statistics and, in debug builds, reported.
//
// All memory of a queue is one allocation made by Create; per frame nothing
// is allocated.
//
// Thread rules: BeginFrame, QueueHandle and EndFrame on the update thread;
// Draw and the GPU walks on the render thread; AddSortedItem and
// AddEffectRecord from any thread while a slot is open (they take the
// queue's lock; a thread's sorted items wait in its batch until 256 have
// gathered or EndFrame comes, so the statistics count their evictions and
// drops from then). State changes take the state lock; the lock order is
// the queue's lock before the state lock, never the other way.
//
// Also here: the effect system's view of its services (the default shader
// and queue creators) and the draw-kind masks it fills.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "qmgl/core/resource.h"
#include "qmgl/effect/draw/blend_table.h"
#include "qmgl/effect/draw/effect_primitive_recorder.h"
#include "qmgl/effect/draw/effect_view_camera.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/shader/effect_technique_categories.h"

namespace qmgl {

class CDisplayListContext;
class CEffectDrawContext;
class CEffectHandle;
class CGraphicsDevice;
class CVertexBuffer;
class IEffectDefaultShader;
class IEffectShader;
class IMemoryAllocator;
struct S_CAMERA;
struct S_EFFECT_LAYER_DRAW;
struct S_EFFECT_LIGHT_TARGET;

// The mask record of the GPU emitter lists.
struct S_EFFECT_TARGET_MASK {
    uint32_t mask;
    uint32_t flags;
};

// Slot states.
constexpr int32_t kEffectSlotIdle = 0;
constexpr int32_t kEffectSlotFilling = 1;
constexpr int32_t kEffectSlotReady = 2;
constexpr int32_t kEffectSlotDrawing = 3;

constexpr uint32_t kEffectQueueVertexBytes = 32;   // one vertex unit of the slot memory
constexpr uint32_t kEffectQueueBatchBytes = 56;    // one batch entry of a slot
constexpr uint32_t kEffectRecordBytes = 160;       // one effect record (lights, decals)
constexpr uint32_t kEffectShortRecordBytes = 144;  // a record whose first int16 is 8
constexpr int16_t kEffectShortRecordKind = 8;
constexpr uint32_t kEffectCameraRecordRows = 21;
constexpr uint32_t kEffectEnvironmentRows = 6;
// The depth-bucket scale's divisor when far / near gives no usable log2.
constexpr float kEffectNoDepthRange = -128.0f;

// Optional creation parameters.
struct S_EFFECT_RENDER_QUEUE_PARAMS {
    uint32_t handleCapacity = 128;  // queued handles per slot; 0 keeps no handle lists
    uint32_t recordCapacity = 0;    // effect records per slot; 0 keeps none
    uint32_t drawSlotMode = 0;      // 0 draw the slot being opened, 1 the slot last completed
    uint8_t holdReferences = 1;     // queued handles hold a reference
};

// One depth-sorted item: the draw node the recorder walks (object, tag,
// successor) and its key in [0, 1).
struct S_EFFECT_SORTED_ITEM {
    S_EFFECT_DRAW_NODE node;
    float key;
    uint32_t reserved;
};
static_assert(sizeof(S_EFFECT_SORTED_ITEM) == 32, "a sorted item is 32 bytes");

// A depth-bucket list over a fixed item array (the queue's, or a stand-alone
// draw list's). Keys map to buckets 0 .. bucketCount - 1; when the items run
// out, an item of a lower bucket evicts one of the highest bucket.
struct S_EFFECT_DEPTH_BUCKETS {
    S_EFFECT_SORTED_ITEM* items;
    uint32_t capacity;
    uint32_t used;
    S_EFFECT_SORTED_ITEM** heads;
    uint32_t bucketCount;
    uint32_t highest;   // highest non-empty bucket (0 when empty)
    float scale;        // key scale: 1 / L
    uint32_t overflow;  // items offered while full

    // Empties every bucket; the scale stays.
    void Reset();
    // Files `object` under `key` (in [0, 1), else false); when full, counts
    // the offer and evicts or drops. `evicted` (may be null) tells which.
    bool Add(void* object, uint64_t tag, float key, bool* evicted);
    // The full list's part of Add: counts the offer, then evicts the first
    // item of the highest bucket for a lower one or drops the offer.
    bool Replace(void* object, uint64_t tag, float key, bool* evicted);
    // The bucket of a key in [0, 1).
    uint32_t Bucket(float key) const;
    // Chains every bucket into one list, the highest first; null when empty.
    S_EFFECT_SORTED_ITEM* Chain();
};

// The sorted items one submitting thread gathers before it takes the
// queue's lock: the thread's token (null: the batch is free) and the offers
// in arrival order.
constexpr uint32_t kEffectSubmitBatches = 8;
constexpr uint32_t kEffectSubmitBatchItems = 256;
struct alignas(64) S_EFFECT_SUBMIT_BATCH {
    struct Entry {
        void* object;
        uint64_t tag;
        float key;
    };
    std::atomic<const void*> owner{nullptr};
    uint32_t count = 0;
    Entry entries[kEffectSubmitBatchItems];
};

// The piecewise-linear log2 of the sort keys: depth = m x 2^e with m in
// [0.5, 1) gives 2m + e - 2; a depth that is not positive (or not finite)
// gives -128.
float EffectDepthLog2(float depth);
// L for a far / near ratio: EffectDepthLog2 of it, with a ratio that is not
// finite and positive, or an L of 0, giving -128.
float EffectDepthRange(float nearDistance, float farDistance);

// What the emitters submit to: operation 1 files a particle's draw item by
// depth, operation 2 copies an effect record.
class IEffectDrawSink : public ParticleDrawSink {
public:
    void Add(void* drawItem, float depth, uint32_t) override { AddSortedItem(drawItem, depth); }
    virtual void AddSortedItem(void* object, float depth) = 0;
    void AddEffectRecord(const void* record) override = 0;
};

// Counters of a queue (a copy taken under its lock).
struct S_EFFECT_QUEUE_STATISTICS {
    uint32_t highestItems = 0;     // most sorted items in one frame
    uint32_t highestVertices = 0;  // most vertex units recorded in one frame
    uint32_t droppedHandles = 0;   // handle lists full
    uint32_t droppedRecords = 0;   // record arrays full
    uint32_t evictedItems = 0;     // items replaced by a nearer one while full
    uint32_t droppedItems = 0;     // items refused while full
    uint32_t droppedKeys = 0;      // depth keys outside [0, 1)
    uint32_t uploads = 0;          // vertex uploads
    uint32_t draws = 0;            // slot draws
    uint32_t layerDraws[3] = {};   // draws per layer
    int32_t lastPassType = -1;
    uint32_t longWaits = 0;        // waits past the watchdog time
};

// One frame slot.
struct S_EFFECT_QUEUE_SLOT {
    CVertexBuffer* vertexBuffer;              // the shared device buffer, one reference
    S_EFFECT_RECORDER_SLOT recorder;          // head (camera, packed view data), memory and batches
    std::atomic<int32_t> state;               // kEffectSlot*, changed under the state lock
    std::atomic<uint8_t> upload;              // the CPU vertices must reach the device buffer
    uint32_t itemCount;
    uint32_t vertexCount;                     // in 32-byte units
    uint32_t stencilSplit;
    uint32_t stencilMask;
    float viewMatrix[16];
    float camera[kEffectCameraRecordRows][4];
    float environment[kEffectEnvironmentRows][4];
};

class CEffectRenderQueue : public CSafeResource, public IEffectDrawSink {
public:
    // Null when device, bucket count, item capacity, slot count or allocator
    // is missing, or when memory or the device buffer cannot be had. A null
    // parameter record means the defaults.
    static CEffectRenderQueue* Create(CGraphicsDevice* device, uint32_t bucketCount, uint32_t itemCapacity,
                                      uint32_t vertexCapacity, uint32_t slotCount, IMemoryAllocator* allocator,
                                      const S_EFFECT_RENDER_QUEUE_PARAMS* params);
    void Destroy() override;

    // --- frames (effect_render_queue.cpp) ---
    // Opens the next slot for `openCount` EndFrame calls; false (nothing
    // changed) while a frame is open or without a camera record. Waits while
    // the next slot is filling or drawing.
    // `lights` is the frame's S_EFFECT_LIGHT_SET (or null): its first
    // directional light is the slot's main light.
    bool BeginFrame(int32_t openCount, const S_CAMERA* camera, const float* environment, const void* lights);
    // The call that closes the open frame records the slot's primitives
    // through the draw context's recorder and marks the slot ready.
    void EndFrame(CEffectDrawContext* drawContext);
    // Draws the draw slot (nothing before a completed frame): its batches
    // through `shader` (null: the context's default shader) for the layers
    // set, then each set layer's GPU particle passes.
    void Draw(CEffectDrawContext* drawContext, IEffectShader* shader, const void* lights, void* attachment,
              const float* cameraOverride, bool first, bool second, bool third, int32_t passType);
    // The GPU pass walk over the draw slot's handles after a new frame.
    void RecordGpuPasses(CDisplayListContext* list);
    void RunGpuPasses(void* context);
    // Emitter types 10 and 11: the sum of the draw slot's item counts.
    uint32_t CollectGpuItems(void* context, const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex, bool type11);
    uint32_t RecordGpuItems(CDisplayListContext* list, const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex,
                            bool type11);
    // Decal records (kinds 8 and 9) of the draw slot; none are kept here yet.
    uint32_t CollectDecals(void* decalList);
    uint32_t CollectProjectedDecals(void* decalList);

    // --- effect lights (effect_light_records.cpp, effect_light_records.h) ---
    // The kind-8 (A) or kind-9 (B) records of the draw slot that are visible
    // in the target's view mode become clustered lights: each is inserted
    // into the target's list and its GPU light record and id are written at
    // light index first index + record index. The number of lights made; 0
    // (nothing changed) without a draw slot or record arrays. A record with
    // an axis or extent of length 0 has no frame and makes no light.
    // Render thread; waits while the slot is filling or drawing and holds it
    // as filling, then leaves it ready.
    uint32_t ConvertLightRecordsA(S_EFFECT_LIGHT_TARGET* target);
    uint32_t ConvertLightRecordsB(S_EFFECT_LIGHT_TARGET* target);

    // --- submission (effect_render_submit.cpp) ---
    // Prepares every instance of a started effect (queue-draw fan-out to
    // this sink with the queue camera, the GPU parameter step) and lists it
    // in the current slot unless every instance is finished for drawing.
    void QueueHandle(CEffectHandle* handle);
    // The list step of QueueHandle alone.
    void QueueHandleIfDrawing(CEffectHandle* handle);
    void AddEffectRecord(const void* record) override;
    void AddSortedItem(void* object, float depth) override;
    // The list form with its own tag.
    void AddSortedItemTagged(void* object, float depth, uint64_t tag);
    void ClearHandleList(uint32_t slot);
    void ClearAllHandleLists();
    // Waits while the update slot is filling; the state read last.
    int32_t WaitWhileFilling();

    // --- GPU emitter queries (effect_gpu_emitter_queries.cpp) ---
    // Whether a GPU-simulated emitter with GPU state, of a started effect
    // listed in the current slot, has a draw command of the query's class
    // (0-5); false for any other query. The walk holds the queue's lock, so
    // that the update side cannot fill the handle list under it.
    bool QueryGpuEmitters(uint32_t query) const;
    bool QueryGpuEmitters0() const { return QueryGpuEmitters(0); }
    bool QueryGpuEmitters1() const { return QueryGpuEmitters(1); }
    bool QueryGpuEmitters2() const { return QueryGpuEmitters(2); }
    bool QueryGpuEmitters3() const { return QueryGpuEmitters(3); }
    bool QueryGpuEmitters4() const { return QueryGpuEmitters(4); }
    bool QueryGpuEmitters5() const { return QueryGpuEmitters(5); }

    // --- settings and queries ---
    void SetStencilSplit(uint32_t on, uint32_t mask)
    {
        m_stencilSplit = on;
        m_stencilMask = mask;
    }
    // The two bytes the recorder gets at EndFrame.
    void SetRecorderFlags(bool crossFade, bool third)
    {
        m_crossFade = crossFade ? 1 : 0;
        m_thirdFlag = third ? 1 : 0;
    }
    void SetGpuParameter(float value) { m_gpuParameter = value; }
    S_EFFECT_QUEUE_STATISTICS GetStatistics() const;
    uint32_t GetSlotCount() const { return m_slotCount; }
    int32_t GetSlotState(uint32_t slot) const { return m_slots[slot].state.load(std::memory_order_acquire); }
    const S_EFFECT_QUEUE_SLOT& GetSlot(uint32_t slot) const { return m_slots[slot]; }
    uint32_t GetUpdateSlot() const { return m_updateSlot.load(std::memory_order_acquire); }
    int32_t GetDrawSlot() const { return m_drawSlot.load(std::memory_order_acquire); }
    int32_t GetLastCompletedSlot() const { return m_lastCompleted.load(std::memory_order_acquire); }
    float GetDepthScale() const { return m_keyScale.load(std::memory_order_relaxed); }
    uint32_t GetHandleCount(uint32_t slot) const;
    CEffectHandle* GetHandle(uint32_t slot, uint32_t index) const;
    uint32_t GetRecordCount(uint32_t slot) const;
    const uint8_t* GetRecord(uint32_t slot, uint32_t index) const;
    const CEffectViewCamera& GetCamera() const { return m_camera; }
    const S_BLEND_TABLE& GetStateWords() const { return m_stateWords; }
    // Update side, while the queue's frame record is the update thread's:
    // the state words 0-13 become the default words re-packed so that the
    // target's alpha is only scaled (ResetBlendWordsDestAlpha), for the
    // passes that draw into an alpha mask; word 14 stays.
    void ResetStateWordsDestAlpha() { ResetBlendWordsDestAlpha(&m_stateWords); }
    CVertexBuffer* GetVertexBuffer() const { return m_slots[0].vertexBuffer; }

private:
    CEffectRenderQueue() = default;
    ~CEffectRenderQueue() override = default;
    // Waits (under the state lock) while the slot's state is in `busyMask`
    // (bit per state), then stores `next` (negative: stores nothing); the
    // state it found.
    int32_t WaitAndSet(S_EFFECT_QUEUE_SLOT& slot, uint32_t busyMask, int32_t next);
    void SetState(S_EFFECT_QUEUE_SLOT& slot, int32_t state);
    uint32_t ConvertLightRecords(S_EFFECT_LIGHT_TARGET* target, bool wide);
    void FillSlotView(S_EFFECT_QUEUE_SLOT& slot, const S_CAMERA* camera, const float* environment,
                      const void* lights);
    // The GPU passes of one layer, then its GPU particle draws of every
    // started, latched instance (`draw`: what Draw was given).
    void DrawLayer(S_EFFECT_QUEUE_SLOT& slot, uint32_t slotIndex, int32_t layer, const S_EFFECT_LAYER_DRAW& draw);
    // The type-10/11 item counts of the draw slot's handles; `list` null
    // runs the collect form.
    uint32_t GatherGpuItems(CDisplayListContext* list, void* context, uint32_t baseIndex, bool type11);
    // The GPU pass walk; `list` null runs the dispatch form.
    void WalkGpuPasses(CDisplayListContext* list, void* context);
    uint32_t ListSlot() const { return m_updateSlot.load(std::memory_order_relaxed); }
    // The calling thread's batch for this frame (claimed on its first
    // offer), or null when every batch has another owner.
    S_EFFECT_SUBMIT_BATCH* SubmitBatch();
    // Files one offer (with m_lock held) and counts an eviction or a drop.
    void FileLocked(void* object, uint64_t tag, float key);
    // Files a batch's offers in arrival order (with m_lock held).
    void FlushLocked(S_EFFECT_SUBMIT_BATCH& batch);

    IMemoryAllocator* m_allocator = nullptr;
    CGraphicsDevice* m_device = nullptr;
    uint32_t m_itemCapacity = 0;
    uint32_t m_vertexCapacity = 0;
    uint32_t m_slotCount = 0;
    S_EFFECT_QUEUE_SLOT* m_slots = nullptr;
    uint32_t m_stencilSplit = 0;
    uint32_t m_stencilMask = 0xFF;
    // The update slot is written by BeginFrame, the draw and last-completed
    // slots by BeginFrame/EndFrame and read by the render thread.
    std::atomic<uint32_t> m_updateSlot{0};
    std::atomic<int32_t> m_lastCompleted{-1};
    std::atomic<int32_t> m_drawSlot{-1};
    S_BLEND_TABLE m_stateWords{};
    S_EFFECT_DEPTH_BUCKETS m_buckets{};       // under m_lock
    // Each submitting thread gathers its sorted items in a batch of its own
    // and files them under the lock 256 at a time; EndFrame files what is
    // left. A thread finding no free batch files directly.
    S_EFFECT_SUBMIT_BATCH m_batches[kEffectSubmitBatches];
    uint32_t m_frameStamp = 0;                // counts BeginFrame calls: a thread's batch holds for one frame
    // The bucket list's scale as the submitters read it before locking;
    // written by BeginFrame before the frame's submissions start.
    std::atomic<float> m_keyScale{1.0f};
    int32_t m_openCount = 0;                  // under m_lock
    CEffectViewCamera m_camera;
    std::atomic<uint64_t> m_tag{0};           // the handle being queued (update thread)
    uint8_t m_crossFade = 1;
    uint8_t m_thirdFlag = 0;
    std::atomic<uint8_t> m_newFrame{0};       // set by EndFrame, taken by the GPU walk
    uint8_t m_gpuPhasePending = 0;            // render thread
    uint32_t m_drawSlotMode = 0;
    uint32_t m_handleCapacity = 0;
    uint32_t* m_handleCounts = nullptr;       // under m_lock
    CEffectHandle** m_handles = nullptr;      // slot i at i x capacity; under m_lock
    float m_gpuParameter = 1.0f;
    uint8_t m_holdReferences = 1;
    uint32_t m_recordCapacity = 0;
    uint32_t* m_recordCounts = nullptr;       // under m_lock
    uint8_t* m_records = nullptr;
    S_EFFECT_QUEUE_STATISTICS m_statistics;   // under m_lock, but droppedKeys
    std::atomic<uint32_t> m_droppedKeys{0};
    std::atomic<uint32_t> m_longWaits{0};
    mutable std::mutex m_lock;                // lists, buckets, records, open count, statistics
    std::mutex m_stateLock;                   // slot state changes; taken after m_lock
    std::condition_variable m_stateChanged;
};
using CEffectDrawQueue = CEffectRenderQueue;

// The watchdog of every queue's waits: a wait longer than `milliseconds`
// (0: no watchdog) is counted and, in debug builds, reported through
// `report` (null: the debug output).
using EffectQueueWaitReport = void (*)(const CEffectRenderQueue* queue, uint32_t slot, int32_t state);
void SetEffectQueueWatchdog(uint32_t milliseconds, EffectQueueWaitReport report);

struct S_EFFECT_SYSTEM_SERVICES {
    // The default effect shader the system's draw context drives, or null
    // (a failed creation fails the system's Create). No creator: the
    // context drives its own built-in default shader. The context's Destroy
    // ends a created one.
    IEffectDefaultShader* (*createDefaultShader)(IMemoryAllocator* allocator) = nullptr;
    // A queue with one reference, or null; no creator makes the real queue.
    CEffectRenderQueue* (*createQueue)(CGraphicsDevice* device, uint32_t bucketCount, uint32_t itemCapacity,
                                       uint32_t vertexCapacity, uint32_t slotCount, IMemoryAllocator* allocator,
                                       const void* options) = nullptr;
};

// The category masks of particle draw kinds (0-2, kDrawKindsDepthReading
// ...), process-wide: filled (FillDrawKindMasks) whenever a system is made;
// zero before.
const uint32_t* GetDrawKindCategoryMask(uint32_t category);

// Installs the creators (null: none, so every system runs on its own
// built-in shader and queue, as the program does); tests install stand-ins
// to count what is made. Set before any system is made.
void SetEffectSystemServices(const S_EFFECT_SYSTEM_SERVICES* services);
const S_EFFECT_SYSTEM_SERVICES& GetEffectSystemServices();

}  // namespace qmgl
