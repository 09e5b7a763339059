// The generators' requests for GPU particle emission. A request links the
// generator (source) and spawner (factory) into the emitter and adds its
// count to the emitter's accumulator (LinkGpuSpawnSource); the installed
// sink, when there is one, then observes it; without a sink that is counted.
//
// Thread rules: requests come from the update side (any thread running
// emitters); the sink is installed between frames. The sink sees requests
// from every such thread and guards its own state.
#pragma once
#include <cstdint>

namespace qmgl {

class CParticleGenerator;
struct CParticleSpawner;
struct ParticleEmitter;

class IGpuEmissionSink {
public:
    virtual ~IGpuEmissionSink() = default;
    // `count` whole particles for `emitter`, from `generator` and `spawner`.
    virtual void Emit(ParticleEmitter* emitter, const CParticleGenerator* generator, const CParticleSpawner* spawner,
                      uint32_t count) = 0;
    // A fractional amount, added to the emitter's pending amount.
    virtual void EmitAmount(ParticleEmitter* emitter, const CParticleGenerator* generator,
                            const CParticleSpawner* spawner, float amount) = 0;
};

// Null removes the sink.
void SetGpuEmissionSink(IGpuEmissionSink* sink);
void RequestGpuEmission(ParticleEmitter* emitter, const CParticleGenerator* generator,
                        const CParticleSpawner* spawner, uint32_t count);
void RequestGpuEmissionAmount(ParticleEmitter* emitter, const CParticleGenerator* generator,
                              const CParticleSpawner* spawner, float amount);
// Requests dropped for want of a sink since the start.
uint32_t GetDroppedGpuEmissions();

}  // namespace qmgl
