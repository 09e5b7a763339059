// Other names under which parts of the game know the effect classes.
#pragma once
#include "qmgl/effect/particle/particle_chunk.h"

namespace qmgl {

class CEffectObject;
// The item of an effect instance, as the emitter code calls it.
using CEmitterObject = CEffectObject;

struct ParticleEmitter;
void* SpawnParticle(ParticleEmitter* emitter, const void* a, const void* b, const void* c, const void* d, float dt);
// The spawn entry as the particle runtime calls it: (emitter, spawner,
// emitter matrix, spawn position, attach target, dt); the four middle
// arguments reach the initialiser program as its context.
inline constexpr auto EmitParticle = &SpawnParticle;

// The particle block operations under the names the particle types use.
using ParticleBlock = S_PARTICLE_CHUNK;
inline constexpr auto AllocateParticleBlock = &CreateStandaloneChunk;
inline constexpr auto FormatParticleBlockWhole = &InitChunkFill;
inline constexpr auto FormatParticleBlock = &InitChunkExact;
inline constexpr auto FreeParticleRecord = &ReleaseRecord;
inline constexpr auto EmptyParticleBlockChain = &ResetChunkChain;
inline constexpr auto FreeParticleBlockChain = &FreeChunkChain;

}  // namespace qmgl

namespace qmgl {

// The emitter's motion block is its mover (particle_mover.h).
struct S_PARTICLE_MOVER_OPERATIONS;
using S_PARTICLE_MOTION_OPERATIONS = S_PARTICLE_MOVER_OPERATIONS;
bool BindMover(void* mover);
void SetMoverHook(void* mover, bool hooked);
inline constexpr auto SetParticleMotionHooked = &SetMoverHook;
namespace ParticleMotion {
inline constexpr auto Restart = &BindMover;
}

}  // namespace qmgl
