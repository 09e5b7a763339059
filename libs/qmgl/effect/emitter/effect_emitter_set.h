// qmgl::CEffectEmitterSet: the effect object (file kind 1) that owns particle
// emitters. It holds one block of effect data, copied from the file, with
// four component lists: the generators (message class 0x91), the spawners
// (0x92), the emitters (0x93 and 0x95) and the force-field nodes (0x94,
// force_field.h). It resets, warms up, updates with a fade-out, routes
// messages and answers the liveness queries for those lists. Its GPU
// operations (effect_emitter_set_gpu.cpp) attach the GPU emitters to the
// system's GPU particle manager, upload the block once per frame into one of
// two data buffers the compute stages read, record the emitters' stages
// around a particle-counter clear, and read that counter back through two
// staging buffers two frames later.
//
// Block (little-endian, its size its own first word): +0 size, +4 state,
// +8..+20 the four counts, +24..+36 self-relative offsets of the four
// offset arrays (each entry relative to its own slot), +40 fading, +42 fade
// mode, +44 fade duration, +48 fade elapsed, +52 fade level, +56 the back
// pointer to the set (run time only: written at load, clone and rewind),
// +64 warm-up count, +68 warm-up step, +76 curve time.
//
// Blocks come from files and are not trusted: ValidateEmitterSetBlock runs
// once before a block is used (size from the 80-byte header up to the data,
// offset arrays and components inside the block past its header, each
// component checked by its own bind, then what the records reach and where
// they lie: emitter_set_block_checks.h), and messages name only components
// below their list count.
//
// Thread rules: update, start, rewind and messages on the update side under
// the game's effect mutex; the set holds no lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"

namespace qmgl {

class CComputeProgram;
class CEffectSystem;
class CGpuBuffer;
class CGpuParticleManager;
class CInputStream;
class IMemoryAllocator;
struct CParticleGenerator;

constexpr uint32_t kEmitterSetHeaderBytes = 80;
constexpr uint32_t kEmitterSetListCount = 4;
enum EmitterSetList : uint32_t { kListGenerators = 0, kListSpawners = 1, kListEmitters = 2, kListForceFields = 3 };
constexpr float kEmitterSetFadeFloor = 1.1920929e-5f;

struct S_EMITTER_SET_BLOCK {
    uint32_t size;
    uint32_t state;
    uint32_t counts[kEmitterSetListCount];
    int32_t lists[kEmitterSetListCount];
    uint16_t fading;
    uint16_t fadeMode;
    float fadeDuration;
    float fadeElapsed;
    float fadeLevel;
    CEffectObject* owner;
    uint32_t warmupCount;
    float warmupStep;
    uint32_t reserved72;
    float curveTime;
};
static_assert(sizeof(S_EMITTER_SET_BLOCK) == kEmitterSetHeaderBytes, "the block header is 80 bytes");
static_assert(offsetof(S_EMITTER_SET_BLOCK, fadeLevel) == kEmitterSetFadeLevelAt &&
                  offsetof(S_EMITTER_SET_BLOCK, owner) == kEmitterSetOwnerAt &&
                  offsetof(S_EMITTER_SET_BLOCK, curveTime) == kEmitterSetCurveTimeAt,
              "the fields components read by offset");

// Component `index` of list `list`, or null past the count or for an
// absent entry.
void* GetEmitterSetComponent(const S_EMITTER_SET_BLOCK* block, uint32_t list, uint32_t index);

// The check above, then every component bound (generators, spawners) or
// validated (emitters, force-field nodes) against the block. False leaves
// the block unused.
bool ValidateEmitterSetBlock(S_EMITTER_SET_BLOCK* block, uint64_t available);

// Each emitter gets `pool` (the particle work pool the loaders were handed:
// where its chunks grow from; null: none), then its storage through its type
// (standalone chunks from the allocator, or its GPU buffers); false at the
// first that fails.
bool BindEmitterSetEmitters(S_EMITTER_SET_BLOCK* block, IMemoryAllocator* allocator, void* pool);

// state := 1 when 0; every generator, spawner, emitter and force-field node
// reset in list order; fading 0, elapsed 0, level 1.
void ResetEmitterSetBlock(S_EMITTER_SET_BLOCK* block);
// One update step: the fade-out, the generators' locators, the force-field
// nodes, the emitters' updates, then the generators' births.
void UpdateEmitterSetBlock(S_EMITTER_SET_BLOCK* block, float dt);
// The class byte (bits 8-15) picks the list; the component byte (24-31)
// one component, or every one at 0xFF; each receiver gets its own copy of
// the cell. A component at or past the list count gets nothing.
void RouteEmitterSetMessage(S_EMITTER_SET_BLOCK* block, uint32_t code, const S_EFFECT_MESSAGE_CELL* cell);
// Context slot `index` of the owning set's instance (null for a negative
// index or without an owner).
void* GetEmitterSetContext(const S_EMITTER_SET_BLOCK* block, int32_t index);

class CEffectEmitterSet : public CEffectObject {
public:
    explicit CEffectEmitterSet(CEffectInstance* instance);
    ~CEffectEmitterSet() override;

    // The file creators (registered with SetEffectEmitterSetCreators by
    // RegisterEffectEmitterSet).
    static CEffectObject* CreateFromImage(const uint8_t** position, const uint8_t* end, IMemoryAllocator* allocator,
                                          CEffectInstance* instance, void* arg);
    static CEffectObject* CreateFromStream(CInputStream* stream, IMemoryAllocator* allocator,
                                           CEffectInstance* instance, void* arg);

    void Rewind() override;
    void Start() override;
    // Each emitter: its type's draw-context bind (column 20).
    void BindDrawContext(CEffectDrawContext* context) override;
    // The package's effect model to every emitter (column 20: the mesh types
    // keep a counted reference, the composites pass it on, the others
    // ignore it). The base's did nothing, so no mesh emitter had a model.
    void SetModel(CEffectModel* model) override;
    // The system's GPU particle manager (null: none, or no system) goes to
    // every GPU emitter, whose GPU storage is then bound; with a GPU emitter
    // the set makes its data, counter and staging buffers. False when one of
    // them cannot be made (the handle then fails).
    bool AttachToSystem(CEffectSystem* system) override;
    bool AttachToManager(CGpuParticleManager* manager);
    void Destroy() override;
    void Update(float dt) override;
    // Each emitter hands its visible particles to `drawList` (the
    // ParticleDrawSink the render queue passes) culled against `camera`,
    // turned into the particle types' view record once per call.
    void QueueDraw(void* drawList, const CCamera* camera) override;
    void GetStatistics(int32_t* particleCount, int32_t* bytes) override;
    void HandleMessage(uint32_t code, S_EFFECT_MESSAGE_CELL* cell) override;
    void Enable(float value) override;
    void Stop() override;
    void SetAlpha(float level) override;
    void SetVisibility(float value) override { m_visibility = value; }
    bool IsVisible() override;
    void SetGpuParameter(float value) override { m_gpuParameter = value; }
    void SetParameter(float value) override;
    bool IsAlive() override;
    bool IsAliveExceptEmitters() override;
    CEffectObject* Clone(CEffectInstance* instance, IMemoryAllocator* allocator, void* arg) override;
    uint32_t GetEmitterCount() const override;
    CParticleEmitter* GetEmitter(uint32_t index) const override;

    // The GPU operations (effect_emitter_set_gpu.cpp). Every one answers
    // false or 0 while data buffer 0 is missing (no GPU emitter attached).
    uint32_t GetGpuParticleCount() override;
    void LatchGpuUpdate() override;
    void LatchGpuDraw() override;
    // Stage 0 of pass 0 flips first; then every GPU emitter's column 27.
    bool DispatchGpu(void* a, float time, int32_t pass, int32_t stage, void* out) override;
    // Stage 0 (flipping first when `a` is null) clears the counter; stage 3
    // binds it at slot 1 around the emitters' column 26 and copies it into
    // staging buffer [index]. The block's data buffer is compute resource 0.
    bool DrawGpu(CDisplayListContext* list, float time, void* a, int32_t stage, void* out) override;
    bool ProcessGpu(const CCamera* camera, int32_t phase) override;
    void NotifyGpu(uint32_t value) override;
    // The light records of the type-10 (type-11) emitters, each starting
    // where the previous ones' capacity ends; the number written.
    uint32_t CollectType10(void* a, void* out, uint32_t first) override;
    uint32_t CollectType10Commands(CDisplayListContext* list, void* out, uint32_t first) override;
    uint32_t CollectType11(void* a, void* out, uint32_t first) override;
    uint32_t CollectType11Commands(CDisplayListContext* list, void* out, uint32_t first) override;
    uint32_t CountType10() override;
    uint32_t CountType11() override;
    // Once per frame: index := 1 - index; the count read back from staging
    // buffer [index] (-3 -> -2 -> -1 first); the pending count down by one;
    // the block uploaded into data buffer [index].
    void FlipGpu();

    S_EMITTER_SET_BLOCK* Block() const { return m_block; }
    float GetVisibility() const { return m_visibility; }
    // The count as read back: -3 never read, -2 and -1 the first two flips.
    int32_t GetGpuReadBack() const { return m_gpuCount; }
    uint8_t GetPendingCount() const { return m_pending; }
    // A generator filed a GPU emission: the set stays alive until it has
    // reached the GPU (three flips).
    void RaisePendingCount() { m_pending = kGpuPendingFlips; }
    uint8_t GetBufferIndex() const { return m_bufferIndex; }
    CGpuBuffer* GetDataBuffer(uint32_t index) const { return index < 2 ? m_dataBuffers[index] : nullptr; }
    CGpuBuffer* GetCounterBuffer() const { return m_counterBuffer; }
    CGpuBuffer* GetStagingBuffer(uint32_t index) const { return index < 2 ? m_stagingBuffers[index] : nullptr; }
    CComputeProgram* GetCounterShader() const { return m_counterShader; }

private:
    static constexpr uint8_t kGpuPendingFlips = 3;
    static CEffectEmitterSet* Allocate(IMemoryAllocator* allocator, CEffectInstance* instance, uint32_t blockSize);
    bool GpuAlive() const;
    bool CreateGpuBuffers(CGpuParticleManager* manager);
    void ReleaseGpuResources();
    uint32_t CollectLights(int32_t type, void* a, void* out, uint32_t first);
    uint32_t CollectLightCommands(int32_t type, CDisplayListContext* list, void* out, uint32_t first);

    S_EMITTER_SET_BLOCK* m_block = nullptr;
    CGpuBuffer* m_dataBuffers[2] = {};
    CGpuBuffer* m_counterBuffer = nullptr;
    CGpuBuffer* m_stagingBuffers[2] = {};
    CComputeProgram* m_counterShader = nullptr;
    int32_t m_gpuCount = -3;
    uint8_t m_bufferIndex = 0;
    uint8_t m_pending = 0;
    float m_visibility = 1.0f;
    float m_gpuParameter = 1.0f;
};

// Installs the set's creators for file kind 1 (and the generators' pending
// hook).
void RegisterEffectEmitterSet();
// The same, but only where nothing is installed yet: what the effect system's
// creation calls, so that creators installed before it stay.
void RegisterEffectEmitterSetIfUnset();

}  // namespace qmgl
