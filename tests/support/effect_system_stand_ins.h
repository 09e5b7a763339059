// Stand-ins for what the effect system makes through its installed
// services until their owners exist: a default effect shader that counts
// its initialisation and release, a render queue that records what the system
// forwards to it, and draw-kind masks with one known bit each. Installing is
// scoped: EffectSystemServicesScope installs them and uninstalls them again.
//
// The queue's Begin reports failure while its next slot is marked busy,
// where the real queue holds the update side until the slot frees.
//
// Header-only: it builds on engine headers.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/effect_draw_context.h"
#include "qmgl/effect/effect_render_queue.h"
#include "qmgl/effect/effect_tags.h"

namespace testsupport {

struct EffectStandInCounters {
    int32_t shadersMade = 0;
    int32_t shadersLive = 0;
    int32_t initializations = 0;
    int32_t teardowns = 0;
    bool failInitialize = false;
    int32_t queuesMade = 0;
    uint32_t lastVertexCapacity = 0;
};

inline EffectStandInCounters& StandInCounters()
{
    static EffectStandInCounters counters;
    return counters;
}

// The default effect shader the system's draw context drives: it counts
// its initialisations and releases, and fails Initialize when told.
class StandInDefaultShader final : public qmgl::IEffectDefaultShader {
public:
    explicit StandInDefaultShader(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}
    bool Initialize(qmgl::CGraphicsDevice* device) override
    {
        ++StandInCounters().initializations;
        this->device = device;
        return !StandInCounters().failInitialize;
    }
    void ReleaseResources(qmgl::CGraphicsDevice*) override { ++StandInCounters().teardowns; }
    void Destroy() override
    {
        --StandInCounters().shadersLive;
        qmgl::IMemoryAllocator* allocator = m_allocator;
        this->~StandInDefaultShader();
        allocator->Free(this);
    }
    qmgl::CGraphicsDevice* device = nullptr;

private:
    qmgl::IMemoryAllocator* m_allocator;
};

class StandInRenderQueue final : public qmgl::CEffectRenderQueue {
public:
    explicit StandInRenderQueue(qmgl::IMemoryAllocator* allocator) : m_allocator(allocator) {}

    bool nextSlotBusy = false;
    int32_t begins = 0;
    int32_t lastMode = -1;
    int32_t draws = 0;
    bool phases[3] = {};
    int32_t lastPhaseArgument = -1;
    qmgl::CEffectDrawContext* lastDrawContext = nullptr;
    uint32_t lastMask = 0xFFFFFFFF;
    uint32_t lastFlags = 0;
    uint32_t answer = 5;

    bool Begin(int32_t mode, const void*, const void*, const void*) override
    {
        if (nextSlotBusy)
            return false;
        ++begins;
        lastMode = mode;
        return true;
    }
    void Draw(qmgl::CEffectDrawContext* drawContext, void*, void*, void*, void*, bool phase1, bool phase2,
              bool phase3, int32_t phaseArgument) override
    {
        ++draws;
        lastDrawContext = drawContext;
        phases[0] = phase1;
        phases[1] = phase2;
        phases[2] = phase3;
        lastPhaseArgument = phaseArgument;
    }
    uint32_t SimulateGpuListA(void*, const qmgl::S_EFFECT_TARGET_MASK* mask, uint32_t) override { return Note(mask, 1); }
    uint32_t SimulateGpuListB(void*, const qmgl::S_EFFECT_TARGET_MASK* mask, uint32_t) override { return Note(mask, 2); }
    uint32_t DrawGpuListA(qmgl::CDisplayListContext*, void*, void*, void*, const qmgl::S_EFFECT_TARGET_MASK* mask,
                          uint32_t, void*) override
    {
        return Note(mask, 3);
    }
    uint32_t DrawGpuListB(qmgl::CDisplayListContext*, void*, void*, void*, const qmgl::S_EFFECT_TARGET_MASK* mask,
                          uint32_t, void*) override
    {
        return Note(mask, 4);
    }
    uint32_t CollectDecals(void*) override { return 8; }
    uint32_t CollectProjectedDecals(void*) override { return 9; }
    void Destroy() override
    {
        qmgl::IMemoryAllocator* allocator = m_allocator;
        this->~StandInRenderQueue();
        allocator->Free(this);
    }
    int32_t lastList = 0;

private:
    uint32_t Note(const qmgl::S_EFFECT_TARGET_MASK* mask, int32_t list)
    {
        lastMask = mask->mask;
        lastFlags = mask->flags;
        lastList = list;
        return answer;
    }
    qmgl::IMemoryAllocator* m_allocator;
};

inline qmgl::IEffectDefaultShader* MakeStandInDefaultShader(qmgl::IMemoryAllocator* allocator)
{
    void* block = allocator->Allocate(sizeof(StandInDefaultShader), &qmgl::kEffectTag);
    if (block == nullptr)
        return nullptr;
    ++StandInCounters().shadersMade;
    ++StandInCounters().shadersLive;
    return new (block) StandInDefaultShader(allocator);
}

inline qmgl::CEffectRenderQueue* MakeStandInQueue(qmgl::CGraphicsDevice* device, uint32_t handles, uint32_t items,
                                                  uint32_t vertices, uint32_t slots, qmgl::IMemoryAllocator* allocator,
                                                  const void*)
{
    if (device == nullptr || handles == 0 || items == 0 || slots == 0 || allocator == nullptr)
        return nullptr;
    void* block = allocator->Allocate(sizeof(StandInRenderQueue), &qmgl::kEffectTag);
    if (block == nullptr)
        return nullptr;
    ++StandInCounters().queuesMade;
    StandInCounters().lastVertexCapacity = vertices;
    auto* queue = new (block) StandInRenderQueue(allocator);
    queue->SetReferenceCount(1);
    return queue;
}

// Category c has bit c of word c set.
inline void FillStandInDrawKindMasks(uint32_t masks[qmgl::kDrawKindMaskCount][qmgl::kDrawKindMaskWords])
{
    for (uint32_t c = 0; c < qmgl::kDrawKindMaskCount; ++c)
        masks[c][c] = 1u << c;
}

class EffectSystemServicesScope {
public:
    EffectSystemServicesScope()
    {
        StandInCounters() = EffectStandInCounters{};
        qmgl::S_EFFECT_SYSTEM_SERVICES services;
        services.createDefaultShader = &MakeStandInDefaultShader;
        services.createQueue = &MakeStandInQueue;
        services.fillDrawKindMasks = &FillStandInDrawKindMasks;
        qmgl::SetEffectSystemServices(&services);
    }
    ~EffectSystemServicesScope() { qmgl::SetEffectSystemServices(nullptr); }
    EffectSystemServicesScope(const EffectSystemServicesScope&) = delete;
    EffectSystemServicesScope& operator=(const EffectSystemServicesScope&) = delete;
};

}  // namespace testsupport
