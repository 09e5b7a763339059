// Rows 10 and 11 of the particle type table: the GPU sub-particle types.
// The CPU keeps no particles for them, so their per-particle, update, cull
// and spawn columns do nothing; their one module list (count at 516,
// self-relative table at 520) is what GetParticleUpdateFields gives, so
// their own columns 2, 36 and 37 are the default walks. Their GPU columns
// are in gpu/gpu_sub_particle_passes.h. The two rows differ only in the
// parameter messages 16 (set) and 17 (get).
//
// Thread rules: the emitter's (one thread at a time per emitter).
#pragma once
#include <cstdint>

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;

// Words of the parameter records of messages 16 and 17.
constexpr uint32_t kType10ParameterWords = 8;
constexpr uint32_t kType11ParameterWords = 15;

void SubParticleUpdateParticle(ParticleEmitter* emitter, void* particle, float dt);                   // 0
uintptr_t Type10HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);                // 1
uintptr_t Type11HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);                // 1
void SubParticleUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);                       // 3
void SubParticleSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);  // 4
void SubParticleKillOrphans(ParticleEmitter* emitter);                                                 // 5
void SubParticleSetParticleHook(ParticleEmitter* emitter, void* payload);                              // 6
// Every module started (its common start, then its kind's), then bound to
// the emitter.
void SubParticleRestartModules(ParticleEmitter* emitter);                                              // 2
uint32_t SubParticleVerticesPerParticle(ParticleEmitter* emitter);                                     // 10
uint8_t* SubParticleGetColour(ParticleEmitter* emitter, uint8_t* params);                              // 11
void* SubParticleGetChildSpawner(ParticleEmitter* emitter);                                            // 12
void* SubParticleGetGpuBlock(ParticleEmitter* emitter);                                                // 13
uint32_t SubParticleGetGpuBlockId(ParticleEmitter* emitter);                                           // 14
void SubParticleAdvanceSpawners(ParticleEmitter* emitter, float dt);                                   // 19
bool SubParticleGpuSimulate(ParticleEmitter* emitter, const EffectViewRecord* view, int32_t mode);     // 28
void SubParticleGpuSimulateFrame(ParticleEmitter* emitter, const EffectViewRecord* view);              // 29
void SubParticleCollectInstances(ParticleEmitter* emitter, void* a, uint32_t first, void* out);        // 31
// The template's preparation, then every module's.
void SubParticleNotifyModules(ParticleEmitter* emitter);                                               // 36
// True when a module fades with the emitter object (kinds 34-37).
bool SubParticleFadesWithInstance(ParticleEmitter* emitter);                                           // 37

}  // namespace qmgl
