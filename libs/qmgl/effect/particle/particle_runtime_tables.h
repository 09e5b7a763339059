// The tables the particle update reaches by kind: the motion blocks'
// operation rows, and the spawn-at-particle and child transform steps. Their bodies belong to the particle runtime; until it
// fills them every entry is a named no-op that leaves the particle
// unchanged. UV animations are the texture animation controllers
// (texture_anim_controller.h).
//
// Kinds come from effect data: callers index these tables only after
// checking the kind against the table size.
//
// Thread rules: rows are written once at start-up, before any effect runs.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// The modifier lists' kinds index ParticleModifierTable (particle_modifier.h).
constexpr uint32_t kParticleModuleKindCount = 38;

// The emitter's mover (particle_mover.h) holds its row pointer (null: no
// motion) at byte 8.
constexpr uint32_t kParticleMotionRowAt = 8;
struct S_PARTICLE_MOVER_OPERATIONS {
    void (*bind)(void* mover);                                                      // 0
    void (*apply)(void* mover, ParticleEmitter* emitter, void* particle, float dt);  // 1
};

// The row word lies in effect data: a mover runs only one of the mover
// table's rows or a row that code registered; any other value is ignored.
// Registering fails when the list is full.
bool RegisterParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row);
void UnregisterParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row);
bool IsParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row);

// The notification columns 33-36 reach the template image's operations
// (particle_template_ops.h).

// Spawns the particles a spawn-on-particle block makes at one particle.
void ParticleSpawnAtParticle(void* block, ParticleEmitter* emitter, void* particle);
// The 224-byte transform state of an emitter-particle: the previous world
// matrix and its change per second over dt (left alone for dt 0).
void UpdateChildEmitterTransform(void* state, const float* worldMatrix, float dt);

}  // namespace qmgl
