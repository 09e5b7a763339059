// The effect system's view of the effect render queue and of the default
// effect shader of its draw context. Their owners build the real classes
// behind these interfaces; the system reaches them only through the calls
// below, and makes them through the creators installed with
// SetEffectSystemServices (without a queue creator it makes no queues).
//
// Thread rules: a queue's Begin, handle queuing and End run on the update
// thread; Draw and the GPU lists on the render thread. The queue's slots
// keep the two apart.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CDisplayListContext;
class CGraphicsDevice;
class IMemoryAllocator;

// Category masks of particle draw kinds: three masks of nine words.
constexpr uint32_t kDrawKindMaskWords = 9;
constexpr uint32_t kDrawKindMaskCount = 3;

// The mask record of the GPU emitter lists.
struct S_EFFECT_TARGET_MASK {
    uint32_t mask;
    uint32_t flags;
};

class CEffectDrawContext;
class IEffectDefaultShader;

class CEffectRenderQueue : public CSafeResource {
public:
    // Opens the next frame slot; false while a slot is open or when the next
    // one cannot be had.
    virtual bool Begin(int32_t mode, const void* cameraRecord, const void* extraRows, const void* light) = 0;
    // Draws the current slot in the selected phases through the system's
    // draw context.
    virtual void Draw(CEffectDrawContext* drawContext, void* context, void* a0, void* a1, void* a2, bool phase1,
                      bool phase2, bool phase3, int32_t phaseArgument) = 0;
    virtual uint32_t SimulateGpuListA(void* context, const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex) = 0;
    virtual uint32_t SimulateGpuListB(void* context, const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex) = 0;
    virtual uint32_t DrawGpuListA(CDisplayListContext* list, void* t0, void* t1, void* t2,
                                  const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex, void* t3) = 0;
    virtual uint32_t DrawGpuListB(CDisplayListContext* list, void* t0, void* t1, void* t2,
                                  const S_EFFECT_TARGET_MASK* mask, uint32_t baseIndex, void* t3) = 0;
    // Decal draw items of kind 8 (projected: 9) of the current slot.
    virtual uint32_t CollectDecals(void* decalList) = 0;
    virtual uint32_t CollectProjectedDecals(void* decalList) = 0;
};
using CEffectDrawQueue = CEffectRenderQueue;

struct S_EFFECT_SYSTEM_SERVICES {
    // The default effect shader the system's draw context drives, or null
    // (no creator: the context has none). The context's Destroy ends it.
    IEffectDefaultShader* (*createDefaultShader)(IMemoryAllocator* allocator) = nullptr;
    // A queue with one reference, or null.
    CEffectRenderQueue* (*createQueue)(CGraphicsDevice* device, uint32_t handleCapacity, uint32_t itemCapacity,
                                       uint32_t vertexCapacity, uint32_t slotCount, IMemoryAllocator* allocator,
                                       const void* options) = nullptr;
    // Fills the three category masks.
    void (*fillDrawKindMasks)(uint32_t masks[kDrawKindMaskCount][kDrawKindMaskWords]) = nullptr;
};

// The category masks of particle draw kinds (0-2), process-wide: filled by
// the services' filler whenever a system is made; zero before.
const uint32_t* GetDrawKindCategoryMask(uint32_t category);

// Installs the creators (null: none). Set before any system is made.
void SetEffectSystemServices(const S_EFFECT_SYSTEM_SERVICES* services);
const S_EFFECT_SYSTEM_SERVICES& GetEffectSystemServices();

}  // namespace qmgl
