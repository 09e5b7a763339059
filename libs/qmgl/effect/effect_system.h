// qmgl::CEffectSystem: what the particle effects of one device share: the
// particle work pool, the draw context (held by value: the device, the
// shared effect vertex formats, the recorder state and the default effect
// shader), a default camera that every instance
// made through the system uses as attachment slot 1, and the optional GPU
// particle manager. The game makes one at start-up; through it the frame
// pipeline makes, begins and draws its effect render queues, and the game
// turns effect data into effect handles.
//
// Process-wide: the count of live systems (inside the reference-count lock);
// the first system acquires the particle model service, the last gives one
// reference of it and of the GPU emitter registry back.
//
// Thread rules: made and destroyed on the render thread at start-up and
// shutdown; queue begin on the update thread, draws on the render thread.
// Handles, queues and emitters must be gone before their system.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_render_queue.h"
#include "qmgl/model/camera.h"

namespace qmgl {

class CEffectFile;
class CEffectHandle;
class CGpuParticleManager;
class IParticleCollisionProvider;
class CInputStream;
class CTextureSet;
struct S_EFFECT_LIGHT_LAYOUT;
struct S_EFFECT_LIGHT_TARGET;
struct S_PARTICLE_POOL_BLOCK;

struct CEffectSystemDesc {
    uint32_t particleWorkPoolSize = 0;  // bytes; 0 makes no pool
    uint8_t useGpuParticles = 0;        // non-zero makes a GPU particle manager
};

// Default camera of a system.
constexpr float kEffectCameraFieldOfView = 0.7853982f;  // pi / 4
constexpr float kEffectCameraNear = 1.0f;
constexpr float kEffectCameraFar = 10.0f;

// The mask record the ForTargets forms build: selector 0 or 1, render-target
// flags and the bool; any other selector gives mask 0.
S_EFFECT_TARGET_MASK BuildEffectTargetMask(int32_t selector, int32_t flags, bool extra);

class CEffectSystem final : public CSafeResource {
public:
    // Null when device or desc is null or any step fails (having released
    // everything). A null allocator means the engine context's.
    static CEffectSystem* Create(CGraphicsDevice* device, const CEffectSystemDesc* desc, IMemoryAllocator* allocator);
    static int32_t GetLiveCount();
    void Destroy() override;

    // --- render queues ---
    // vertexCapacity 0 means four vertices per item; a null allocator the
    // default; `options` a S_EFFECT_RENDER_QUEUE_PARAMS or null. Without an
    // installed creator the queue is the real CEffectRenderQueue.
    CEffectRenderQueue* CreateDrawQueue(uint32_t bucketCount, uint32_t itemCapacity, uint32_t slotCount,
                                        IMemoryAllocator* allocator, uint32_t vertexCapacity, const void* options);
    // Begins in mode 1; on success the queue is current, with one reference added.
    bool BeginDrawQueue(CEffectRenderQueue* queue, const void* cameraRecord, const void* extraRows, const void* light);
    // Begins in `mode`; the queue, or null. The current queue is not touched.
    CEffectRenderQueue* BeginDrawQueueMode(int32_t mode, CEffectRenderQueue* queue, const void* cameraRecord,
                                           const void* extraRows, const void* light);
    // The frame code that began the current queue ends it, gives its reference back and clears it.
    CEffectRenderQueue* GetCurrentDrawQueue() const { return m_currentQueue; }
    void ClearCurrentDrawQueue() { m_currentQueue = nullptr; }
    void Draw(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2);
    void DrawPhases(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2, bool phase1, bool phase2,
                    bool phase3, int32_t phaseArgument);
    void DrawPhase1(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2, int32_t phaseArgument);
    void DrawPhase2(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2);
    void DrawPhase3(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2);
    // Other names the frame pipeline uses.
    CEffectRenderQueue* CreateRenderQueue(uint32_t bucketCount, uint32_t itemCapacity, uint32_t slotCount,
                                          IMemoryAllocator* allocator, uint32_t vertexCapacity, const void* options)
    {
        return CreateDrawQueue(bucketCount, itemCapacity, slotCount, allocator, vertexCapacity, options);
    }
    bool BeginRenderFrame(CEffectRenderQueue* queue, const void* cameraRecord, const void* extraRows, const void* light)
    {
        return BeginDrawQueue(queue, cameraRecord, extraRows, light);
    }
    void DrawRenderQueue(CEffectRenderQueue* queue, void* context, void* a0, void* a1, void* a2)
    {
        Draw(queue, context, a0, a1, a2);
    }

    // --- GPU emitter lists (0 for a null queue) ---
    uint32_t SubmitGpuPassA(void* context, CEffectRenderQueue* queue, const S_EFFECT_TARGET_MASK* mask, uint32_t base);
    uint32_t SubmitGpuPassB(void* context, CEffectRenderQueue* queue, const S_EFFECT_TARGET_MASK* mask, uint32_t base);
    uint32_t DrawGpuPassA(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0, void* t1, void* t2,
                          const S_EFFECT_TARGET_MASK* mask, uint32_t base, void* t3);
    uint32_t DrawGpuPassB(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0, void* t1, void* t2,
                          const S_EFFECT_TARGET_MASK* mask, uint32_t base, void* t3);
    uint32_t SubmitGpuPassAForTargets(void* context, CEffectRenderQueue* queue, int32_t selector, int32_t flags,
                                      bool extra, uint32_t base);
    uint32_t SubmitGpuPassBForTargets(void* context, CEffectRenderQueue* queue, int32_t selector, int32_t flags,
                                      bool extra, uint32_t base);
    uint32_t DrawGpuPassAForTargets(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0, void* t1, void* t2,
                                    int32_t selector, int32_t flags, bool extra, uint32_t base, void* t3);
    uint32_t DrawGpuPassBForTargets(CDisplayListContext* list, CEffectRenderQueue* queue, void* t0, void* t1, void* t2,
                                    int32_t selector, int32_t flags, bool extra, uint32_t base, void* t3);

    // --- GPU particle manager and decals ---
    void SetGpuParticleSceneTextures(CResource* depth, CResource* normal, uint32_t depthFormat, int32_t normalFormat);
    void SetGpuParticleView(const void* cameraRecord);
    uint32_t CollectDecals(CEffectRenderQueue* queue, void* decalList);
    uint32_t CollectProjectedDecals(CEffectRenderQueue* queue, void* decalList);
    // The effect lights of the queue's draw slot into the target (kind-8
    // records, then the kind-9 form), with the extended attribute layout of
    // light kind `mode` (0 or 1; others: no attributes) written to `layout`
    // (may be null). The number of lights made; 0 for a null queue.
    // (effect_light_records.cpp)
    uint32_t CollectLights(int32_t mode, CEffectRenderQueue* queue, int32_t curve, bool occlusion,
                           S_EFFECT_LIGHT_TARGET* target, S_EFFECT_LIGHT_LAYOUT* layout);
    uint32_t CollectProjectedLights(int32_t mode, CEffectRenderQueue* queue, int32_t curve, bool occlusion,
                                    S_EFFECT_LIGHT_TARGET* target, S_EFFECT_LIGHT_LAYOUT* layout);

    // --- effect handles: one reference, or null ---
    CEffectHandle* CreateEffectHandle(const CEffectHandle* prototype, IMemoryAllocator* allocator);
    CEffectHandle* CreateEffectHandleFromStream(CInputStream* stream, CTextureSet* texturePack,
                                                IMemoryAllocator* allocator);
    CEffectHandle* CreateEffectHandleFromData(const CEffectFile* file, CTextureSet* texturePack,
                                              IMemoryAllocator* allocator);

    S_PARTICLE_POOL_BLOCK* GetWorkPool() const { return m_workPool; }
    // The renderer is the embedded draw context.
    CEffectDrawContext* GetRenderer() { return &m_drawContext; }
    CEffectDrawContext* GetDrawContext() { return &m_drawContext; }
    CCamera* GetCamera() { return &m_camera; }
    CGpuParticleManager* GetGpuParticleManager() const { return m_gpuManager; }
    CGraphicsDevice* GetDevice() const { return m_device; }

    // --- particle collision provider ---
    // The system holds one reference to the installed provider (null
    // removes it); the previous one is released.
    void SetParticleCollisionProvider(IParticleCollisionProvider* provider);
    IParticleCollisionProvider* GetParticleCollisionProvider() const { return m_collisionProvider; }
    // A collision object for a collider record through the provider; null
    // without one, or for a size-only record.
    void* CreateCollisionObject(const uint8_t* collider);
    void ReleaseCollisionObject(void* object);

private:
    CEffectSystem();
    ~CEffectSystem() override = default;
    // Slot 1 of every instance, then the system to every object; false when
    // an object refuses.
    bool AttachInstances(CEffectHandle* handle);
    CEffectHandle* Attached(CEffectHandle* handle, CTextureSet* texturePack);

    IMemoryAllocator* m_allocator = nullptr;
    CEffectRenderQueue* m_currentQueue = nullptr;
    S_PARTICLE_POOL_BLOCK* m_workPool = nullptr;
    CEffectDrawContext m_drawContext;
    CCamera m_camera;
    CGpuParticleManager* m_gpuManager = nullptr;
    CGraphicsDevice* m_device = nullptr;
    IParticleCollisionProvider* m_collisionProvider = nullptr;
    bool m_holdsEffectLock = false;
    bool m_holdsNoise = false;
};

}  // namespace qmgl
