// Stand-ins for what the effect system makes through its installed
// services: a default effect shader that counts its initialisation and
// release, and a creator that counts the real render queues it makes.
// Installing is scoped: EffectSystemServicesScope installs them and
// uninstalls them again.
//
// Header-only: it builds on engine headers.
#pragma once
#include <cstdint>
#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/effect/draw/effect_draw_context.h"
#include "qmgl/effect/draw/effect_render_queue.h"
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

inline qmgl::IEffectDefaultShader* MakeStandInDefaultShader(qmgl::IMemoryAllocator* allocator)
{
    void* block = allocator->Allocate(sizeof(StandInDefaultShader), &qmgl::kEffectTag);
    if (block == nullptr)
        return nullptr;
    ++StandInCounters().shadersMade;
    ++StandInCounters().shadersLive;
    return new (block) StandInDefaultShader(allocator);
}

// The real queue, counted: how many were made and the vertex capacity the
// system asked for last.
inline qmgl::CEffectRenderQueue* MakeCountedQueue(qmgl::CGraphicsDevice* device, uint32_t buckets, uint32_t items,
                                                  uint32_t vertices, uint32_t slots, qmgl::IMemoryAllocator* allocator,
                                                  const void* options)
{
    qmgl::CEffectRenderQueue* queue = qmgl::CEffectRenderQueue::Create(
        device, buckets, items, vertices, slots, allocator,
        static_cast<const qmgl::S_EFFECT_RENDER_QUEUE_PARAMS*>(options));
    if (queue == nullptr)
        return nullptr;
    ++StandInCounters().queuesMade;
    StandInCounters().lastVertexCapacity = vertices;
    return queue;
}

class EffectSystemServicesScope {
public:
    EffectSystemServicesScope()
    {
        StandInCounters() = EffectStandInCounters{};
        qmgl::S_EFFECT_SYSTEM_SERVICES services;
        services.createDefaultShader = &MakeStandInDefaultShader;
        services.createQueue = &MakeCountedQueue;
        qmgl::SetEffectSystemServices(&services);
    }
    ~EffectSystemServicesScope() { qmgl::SetEffectSystemServices(nullptr); }
    EffectSystemServicesScope(const EffectSystemServicesScope&) = delete;
    EffectSystemServicesScope& operator=(const EffectSystemServicesScope&) = delete;
};

}  // namespace testsupport
