// Other names under which parts of the game know the effect classes.
#pragma once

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

}  // namespace qmgl
