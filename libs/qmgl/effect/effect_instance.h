// qmgl::CEffectInstance: the placement and timing unit of a started effect.
// It carries a local matrix and an optional attach target, a timing block,
// a mode word with two latches, twelve context slots and the ordered list of
// its effect objects, to which almost every operation fans out.
//
// Instances live inline in their effect handle: they never own their own
// storage (the deleting destructor frees nothing). They own their objects
// and the pointer array, allocated from their allocator with the effect tag.
//
// Mode: byte 0 is the live mode (3 shown, 0 hidden; bit 0 gates drawing),
// byte 1 the update latch, byte 2 the draw latch. LatchMode copies 0 -> 1 on
// the update side when the handle is queued; LatchDrawMode copies 1 -> 2 on
// the render thread. Each byte is its own atomic, written by one side.
//
// Thread rules: Update and the control operations under the game's effect
// mutex; draw-side and GPU fan-outs from the effect render queue, which
// serialises each frame slot. Context, object and joint indices are the
// caller's to keep in range (0-11; below the count).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "qmgl/effect/effect_object.h"
#include "qmgl/model/model_attachment.h"

namespace qmgl {

struct S_EFFECT_VALUE_SOURCE;

constexpr int32_t kEffectContextSlots = 12;
// The instance record of an effect file: matrix, timing block, object count.
constexpr uint32_t kEffectInstanceRecordBytes = 84;
// Smallest object record: its kind word and the base part.
constexpr uint32_t kEffectObjectRecordMinBytes = 4 + kEffectObjectBaseBytes;
// Messages address objects by one byte, 0xFF meaning all: no instance can
// use more objects than that.
constexpr uint32_t kEffectInstanceMaxObjects = 255;

constexpr uint8_t kEffectModeShown = 3;
constexpr uint8_t kEffectModeHidden = 0;

class CEffectInstance : public IModelAttachment {
public:
    CEffectInstance();
    // Releases the objects; frees nothing of the instance itself.
    ~CEffectInstance() override;
    CEffectInstance(const CEffectInstance&) = delete;
    CEffectInstance& operator=(const CEffectInstance&) = delete;
    static void operator delete(void*, std::size_t) noexcept {}

    // Builders. Each leaves the count equal to the objects actually made,
    // so ReleaseObjects after a failure releases exactly those.
    bool CopyFrom(const CEffectInstance& source, IMemoryAllocator* allocator, void* arg);
    // From an instance record in memory, reading nothing at or past `end`;
    // returns the position past the record, or null. A count whose object
    // records cannot fit before `end` is refused before anything is allocated.
    const uint8_t* LoadFromImage(const uint8_t* record, const uint8_t* end, IMemoryAllocator* allocator, void* arg);
    // The same from a stream; any short read fails, the header's before
    // anything is allocated.
    bool LoadFromStream(CInputStream* stream, IMemoryAllocator* allocator, void* arg);
    void ReleaseObjects();

    // Control.
    void Rewind();
    void Start();
    void Update(float dt);
    void Stop();
    void SetAlpha(float level);
    void SetEnabled(bool on);
    void Enable(float value);
    bool IsFinished() const;
    bool IsDrawFinished() const;

    // Attachment and context.
    bool AttachToSystem(CEffectSystem* system);
    void SetContext(int32_t index, void* pointer) { m_context[index] = pointer; }
    void* GetContext(int32_t index) const { return m_context[index]; }
    CEffectObject* GetObject(uint32_t index) const { return m_objects[index]; }
    uint32_t GetObjectCount() const { return m_objectCount; }
    void BindDrawContext(CEffectDrawContext* context);
    void LatchMode();
    void LatchDrawMode();

    // Messages: class 0 is the instance's own command; any other class goes
    // to the object named by the object byte (0xFF all), each receiver with
    // its own copy of the cell. A named object beyond the count is ignored.
    void SendMessage(uint32_t code, const S_EFFECT_MESSAGE_CELL* cell, void* extra);
    // Instance command 6 without the message: kind 0 fills the position row,
    // kind 1 the whole local matrix; other kinds nothing.
    void ApplyTransformSource(S_EFFECT_VALUE_SOURCE* source);

    // Senders: one record per receiving object, sent with HandleMessage.
    void SendEmitterCommand10(int32_t subCommand, uint64_t value);
    void SendShapeRequest(const void* a, const void* b, const void* c, int32_t mode, const void* d, const void* e,
                          uint8_t flag0, uint8_t flag1);
    void SendBurstRequest(uint32_t code, int32_t a, int32_t subCommand, uint64_t value0, uint64_t value1);
    void SendEmitterParameter(int32_t kind, uint32_t valueCode, uint32_t value);
    // List-A set-parameter (command 6) senders; `code` is the all-code
    // kEffectMessageGeneratorParameterAll or one built with
    // MakeEffectMessage(6, 0x91, object, component).
    // Rate and initial rate 0, sent one after the other: emission stops.
    void SendGeneratorStop(uint32_t code);
    // A locator target selector (kind 18 or 20; other kinds send nothing).
    void SendGeneratorLocatorTarget(uint32_t code, int32_t kind, int32_t value);
    // Generator parameter 0-11 as a float (other indices send nothing).
    void SendGeneratorParameter(uint32_t code, int32_t index, float value);
    // The emission rate of the addressed component.
    void SendGeneratorRate(uint32_t code, float value);
    // Emitter commands 8 and 9 (user vectors A and B) to one emitter of one
    // object: the record is {pointer, 64-bit value}.
    void SendEmitterVectorA(uint32_t object, uint32_t component, const void* pointer, uint64_t value);
    void SendEmitterVectorB(uint32_t object, uint32_t component, const void* pointer, uint64_t value);

    // Draw-side and GPU fan-outs.
    void QueueDraw(void* drawList, const CCamera* camera);
    void QueueDrawAlways(void* drawList, const CCamera* camera);
    bool DispatchGpu(void* a, float time, int32_t pass, int32_t stage, void* out);
    bool DrawGpu(CDisplayListContext* list, float time, void* a, int32_t stage, void* out);
    bool ProcessGpu(const CCamera* camera, int32_t phase);
    uint32_t CollectType10(void* a, void* out, uint32_t first);
    uint32_t CollectType10Commands(CDisplayListContext* list, void* out, uint32_t first);
    uint32_t CollectType11(void* a, void* out, uint32_t first);
    uint32_t CollectType11Commands(CDisplayListContext* list, void* out, uint32_t first);
    void SetGpuParameter(float value);
    uint32_t GetGpuParticleCount() const;
    uint32_t CountType10() const;
    uint32_t CountType11() const;
    void GetStatistics(int32_t* particleCount, int32_t* bytes) const;
    void NotifyGpu(uint32_t value);
    void SetVisibility(float value);
    void SetParameter(float value);
    bool IsAnyVisible() const;
    // The resource-release walk: each object's hook.
    void ReleaseObjectResources();
    // Gives the effect model (or null) to every object.
    void SetModel(CEffectModel* model);
    // Hands the local matrix and every object's matrix to the matrix hook,
    // which does nothing with them.
    void RunMatrixHook() const;

    // Walks over every object's emitters (ParticleTypeTable columns 36, 33,
    // 34, 35 and 23; emitters of a type outside the table are skipped). The
    // queries stop at the first emitter that answers yes.
    void PrepareEmitters();
    void SetEmittersRenderStateByte(uint8_t value);
    void AddEmittersRenderStateByte(uint32_t value);
    void SetEmittersDrawFlag0800(uint8_t value);
    bool HasType23Emitter() const;
    bool HasGpuEmitter() const;
    bool HasType12Emitter() const;
    // The objects bound through columns 24 and 25 (SetLinkA, SetLinkB) on
    // the first emitter of the first object; null without such an emitter.
    void* GetFirstEmitterBinding24() const;
    void* GetFirstEmitterBinding25() const;
    // Column 32 (SyncStamp) of every emitter with `stamp`.
    void BroadcastSyncStamp(uint32_t stamp);
    // The particles of every emitter of every object (CountParticles).
    uint32_t CountParticles() const;
    // Ors the draw kinds of every emitter (type-3 children included) into
    // an 18-word mask (particle_draw_kinds.h).
    void CollectDrawKinds(uint32_t mask[18]) const;

    // IModelAttachment: the local matrix, times the target's joint matrix
    // when attached.
    void GetMatrix(int32_t joint, Math::Matrix44* out) const override;
    // The affine inverse of GetMatrix; with a zero 3x3 determinant an
    // attached instance leaves GetMatrix's result, a free one leaves *out.
    void GetInverseMatrix(int32_t joint, Math::Matrix44* out) const override;
    void MultiplyMatrix(int32_t joint, Math::Matrix44* out, const Math::Matrix44& in) const override;
    void GetTransform(int32_t joint, Math::Matrix44* out) const override;
    // The local matrix when free-standing; null when attached.
    const Math::Matrix44* GetMatrixPointer(int32_t joint) const override;
    // An instance holds nothing for drawing itself.
    void ReleaseResources() override {}

    // Fields the users write directly.
    IModelAttachment* GetAttachTarget() const { return m_attachTarget; }
    void SetAttachTarget(IModelAttachment* target, int32_t jointOffset)
    {
        m_attachTarget = target;
        m_jointOffset = jointOffset;
    }
    Math::Matrix44& LocalMatrix() { return m_localMatrix; }
    const S_EFFECT_TIMING& Timing() const { return m_timing; }
    S_EFFECT_TIMING& Timing() { return m_timing; }
    bool IsStarted() const { return (m_timing.flags & kEffectFlagStarted) != 0; }
    IMemoryAllocator* GetAllocator() const { return m_allocator; }

    // Mode bytes (what the handle's SetInstanceMode writes is byte 0).
    void SetMode(uint8_t mode) { m_mode.store(mode, std::memory_order_relaxed); }
    uint8_t GetMode() const { return m_mode.load(std::memory_order_relaxed); }
    uint8_t GetUpdateLatch() const { return m_updateLatch.load(std::memory_order_acquire); }
    uint8_t GetDrawLatch() const { return m_drawLatch.load(std::memory_order_acquire); }
    // The three bytes as one word: mode | update latch << 8 | draw latch << 16.
    uint32_t GetModeWord() const;

private:
    // Allocator and slot 0 as every builder sets them, and the pointer array
    // for `count` objects; false (count 0) when the allocation fails.
    bool BeginBuild(IMemoryAllocator* allocator, uint32_t count);
    void RunInstanceCommand(uint32_t command, const S_EFFECT_MESSAGE_CELL* cell);
    // Sends `record` (copied per receiver) through a cell pointing at it.
    void SendRecord(uint32_t code, const void* record, size_t size);
    void SendValueSource(uint32_t code, int32_t kind, uint32_t valueCode, uint32_t rawValue);
    void SendPointerRecord(uint32_t code, const void* pointer, uint64_t value);
    // Calls visit(emitter) for every emitter of every object until it
    // answers true; returns whether one did.
    template <typename Visit>
    bool ForEachEmitter(Visit visit) const;
    // The first emitter of the first object, or null.
    const CParticleEmitter* FirstEmitter() const;

    IModelAttachment* m_attachTarget = nullptr;
    IMemoryAllocator* m_allocator = nullptr;
    int32_t m_jointOffset = 0;
    S_EFFECT_TIMING m_timing{};
    Math::Matrix44 m_localMatrix{};
    std::atomic<uint8_t> m_mode{kEffectModeShown};  // update side
    std::atomic<uint8_t> m_updateLatch{0};          // update side, read by the draw side's latch
    std::atomic<uint8_t> m_drawLatch{0};            // render thread
    CEffectObject** m_objects = nullptr;
    uint32_t m_objectCount = 0;
    void* m_context[kEffectContextSlots] = {};
};

}  // namespace qmgl
