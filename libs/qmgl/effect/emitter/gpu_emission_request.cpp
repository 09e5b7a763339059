#include "qmgl/effect/emitter/gpu_emission_request.h"

#include <atomic>

#include "qmgl/effect/gpu/gpu_particle_passes.h"

namespace qmgl {
namespace {

std::atomic<IGpuEmissionSink*> g_sink{nullptr};
std::atomic<uint32_t> g_dropped{0};

}  // namespace

void SetGpuEmissionSink(IGpuEmissionSink* sink) { g_sink.store(sink, std::memory_order_release); }

void RequestGpuEmission(ParticleEmitter* emitter, const CParticleGenerator* generator,
                        const CParticleSpawner* spawner, uint32_t count)
{
    // The emitter keeps the request itself; the sink only observes it.
    LinkGpuSpawnSource(emitter, generator, spawner, count);
    if (IGpuEmissionSink* sink = g_sink.load(std::memory_order_acquire))
        sink->Emit(emitter, generator, spawner, count);
    else
        g_dropped.fetch_add(1, std::memory_order_relaxed);
}

void RequestGpuEmissionAmount(ParticleEmitter* emitter, const CParticleGenerator* generator,
                              const CParticleSpawner* spawner, float amount)
{
    LinkGpuSpawnSourceF(emitter, generator, spawner, amount);
    if (IGpuEmissionSink* sink = g_sink.load(std::memory_order_acquire))
        sink->EmitAmount(emitter, generator, spawner, amount);
    else
        g_dropped.fetch_add(1, std::memory_order_relaxed);
}

uint32_t GetDroppedGpuEmissions() { return g_dropped.load(std::memory_order_relaxed); }

}  // namespace qmgl
