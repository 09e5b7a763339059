// qmgl::CEffectObject: one item of an effect instance (the emitter set is the
// only concrete kind). Its 39 operations, in slot order, are what the
// instance fans out to; the base gives the defaults (no-ops, false, 0) and
// handles the object's own messages (class 0x80).
//
// Base part, as loaded from an effect file: a 4x4 matrix and a 16-byte
// timing block {time, start delay, duration, flags}; flags bit 0 enabled,
// bit 1 started. The derived class's data follows in the file.
//
// Memory: objects are built in memory of their allocator and go back
// through Destroy (slot 6) of the concrete class; the deleting destructor
// frees nothing.
//
// Thread rules: the instance's. Update-side operations under the game's
// effect mutex; draw-side and GPU operations from the effect render queue.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/effect_message.h"

namespace qmgl {

class CCamera;
class CDisplayListContext;
class CEffectDrawContext;
class CEffectInstance;
class CEffectModel;
class CEffectSystem;
class CInputStream;
struct ParticleEmitter;
using CParticleEmitter = ParticleEmitter;
class IMemoryAllocator;

// The 16-byte timing block of instances and objects.
struct S_EFFECT_TIMING {
    float time = 0.0f;
    float startDelay = 0.0f;
    float duration = -1.0f;  // negative = endless
    uint32_t flags = 1;      // kEffectFlag* bits
};
static_assert(sizeof(S_EFFECT_TIMING) == 16, "the timing block is read as one unit");

constexpr uint32_t kEffectFlagEnabled = 0x1;
constexpr uint32_t kEffectFlagStarted = 0x2;

// Matrix and timing block: what both loaders read of every object.
constexpr uint32_t kEffectObjectBaseBytes = 80;

class CEffectObject {
public:
    CEffectObject(CEffectInstance* instance, int32_t kind);
    CEffectObject(const CEffectObject&) = delete;
    CEffectObject& operator=(const CEffectObject&) = delete;

    // 0: stores the allocator, reads 64 bytes of matrix and 16 of timing;
    // true only when both reads are complete.
    virtual bool LoadFromStream(CInputStream* stream, IMemoryAllocator* allocator, void* arg);
    // 1: the same from memory; the position past the 80 bytes, or null when
    // they do not fit before `end` (nothing is read then).
    virtual const uint8_t* LoadFromImage(const uint8_t* position, const uint8_t* end, IMemoryAllocator* allocator,
                                         void* arg);
    // 2.
    virtual ~CEffectObject();
    // 3: clears the started bit and timing words 0 and 1.
    virtual void Rewind();
    virtual void Start() {}
    virtual void BindDrawContext(CEffectDrawContext* context) = 0;
    // 6: the concrete class destructs and frees itself; the base does nothing.
    virtual void Destroy() {}
    virtual void Update(float dt) { (void)dt; }
    // 8: `drawList` is the ParticleDrawSink the visible particles go to.
    virtual void QueueDraw(void* drawList, const CCamera* camera) { (void)drawList, (void)camera; }
    virtual void GetStatistics(int32_t* particleCount, int32_t* bytes) { (void)particleCount, (void)bytes; }
    // 10: acts only on the object class (bit 15 of the code set).
    virtual void HandleMessage(uint32_t code, S_EFFECT_MESSAGE_CELL* cell);
    virtual void OnCommand2(uint64_t value) { (void)value; }
    virtual void OnCommand3(uint64_t value) { (void)value; }
    virtual void Enable(float value) { (void)value; }
    virtual void RequestSpawn(uint64_t value) { (void)value; }
    virtual void OnCommand6(uint64_t value) { (void)value; }
    virtual void Stop() {}
    virtual void SetAlpha(float level) { (void)level; }
    virtual void SetVisibility(float value) { (void)value; }
    virtual bool IsVisible() { return true; }
    virtual void SetGpuParameter(float value) { (void)value; }
    virtual void SetParameter(float value) { (void)value; }
    virtual bool IsAlive() = 0;
    virtual bool IsAliveExceptEmitters() = 0;
    virtual uint32_t GetGpuParticleCount() { return 0; }
    virtual void LatchGpuUpdate() {}
    virtual void LatchGpuDraw() {}
    virtual bool DispatchGpu(void* a, float time, int32_t pass, int32_t stage, void* out);
    virtual bool DrawGpu(CDisplayListContext* list, float time, void* a, int32_t stage, void* out);
    virtual bool ProcessGpu(const CCamera* camera, int32_t phase);
    virtual void NotifyGpu(uint32_t value) { (void)value; }
    // 31: false refuses the attachment (and fails the handle's creation).
    virtual bool AttachToSystem(CEffectSystem* system);
    virtual uint32_t CollectType10(void* a, void* out, uint32_t first);
    virtual uint32_t CollectType10Commands(CDisplayListContext* list, void* out, uint32_t first);
    virtual uint32_t CollectType11(void* a, void* out, uint32_t first);
    virtual uint32_t CollectType11Commands(CDisplayListContext* list, void* out, uint32_t first);
    virtual uint32_t CountType10() { return 0; }
    virtual uint32_t CountType11() { return 0; }
    // 38: a new object equal to this one, owned by `instance`; null on failure.
    virtual CEffectObject* Clone(CEffectInstance* instance, IMemoryAllocator* allocator, void* arg) = 0;

    // Called by the instance's resource-release walk; nothing in the base.
    virtual void OnReleaseResources() {}
    // The effect model the object's mesh emitters draw (null: none); the
    // base keeps no model.
    virtual void SetModel(CEffectModel* model) { (void)model; }
    // The object's typed emitters, for the instance's per-emitter walks;
    // none in the base.
    virtual uint32_t GetEmitterCount() const { return 0; }
    virtual CParticleEmitter* GetEmitter(uint32_t index) const
    {
        (void)index;
        return nullptr;
    }

    IMemoryAllocator* GetAllocator() const { return m_allocator; }
    CEffectInstance* GetInstance() const { return m_instance; }
    int32_t GetKind() const { return m_kind; }
    const Math::Matrix44& GetMatrix() const { return m_matrix; }
    S_EFFECT_TIMING& Timing() { return m_timing; }
    const S_EFFECT_TIMING& Timing() const { return m_timing; }
    bool IsEnabled() const { return (m_timing.flags & kEffectFlagEnabled) != 0; }
    // The intensity the object's emitters fade with (1 when made); emitters
    // that fade with their instance are not drawn while it is near 0.
    float GetIntensity() const { return m_intensity; }
    void SetIntensity(float intensity) { m_intensity = intensity; }
    // The exposure scale the GPU light output of the object's sub-particle
    // emitters is written with (1 when made).
    float GetAutoHdrScaleExposure() const { return m_autoHdrScaleExposure; }
    void SetAutoHdrScaleExposure(float scale) { m_autoHdrScaleExposure = scale; }
    void SetEnabledBit(bool on);

    // Object memory goes back through Destroy, never through delete.
    static void operator delete(void*, std::size_t) noexcept {}

protected:
    // For Clone: the base part of `other` (allocator, matrix, timing, kind).
    void CopyBaseFrom(const CEffectObject& other);

    IMemoryAllocator* m_allocator = nullptr;
    CEffectInstance* m_instance;
    CEffectInstance* m_owner;  // the same instance; kept beside it for the components
    Math::Matrix44 m_matrix{};
    S_EFFECT_TIMING m_timing{};
    int32_t m_kind;
    float m_intensity = 1.0f;
    float m_autoHdrScaleExposure = 1.0f;
};

// Reads a 16-byte block from a stream; false on a short read.
bool ReadBlock16(void* block, CInputStream* stream);
// Copies 16 bytes; returns source + 16.
const uint8_t* CopyBlock16(void* destination, const uint8_t* source);

}  // namespace qmgl
