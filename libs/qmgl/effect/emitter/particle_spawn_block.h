// The spawn-on-particle block of an emitter: a spawner that makes particles
// of another emitter at every particle of its own as it updates
// (ParticleSpawnAtParticle), and, through the advance of column 19, bursts
// at the owner's world matrix at a steady rate (AdvanceParticleSpawner).
//
// Block (240 bytes, on 16 bytes; the layout is this module's own):
//   0 a CParticleSpawner (160 bytes): the target emitter, the count per
//     burst and the programs the new particles read; its mode bit 4 makes
//     the children inherit the parent's velocity
//   160 rate: bursts per second the advance makes (not above 0, or not
//     finite: none)
//   164 run time: the part of a burst carried to the next advance
//   168 run time: seconds since the last reset
//   176 run time: the owner matrix at the last reset or advance, from which
//     the advance takes the owner's velocity
// The effect data hold only the spawner and the rate; the reset clears the
// run-time words.
//
// At a particle the burst starts from the particle's frame: the world
// matrix of an emitter-particle (types 3 and 8), else its orientation
// attribute, else the identity at its position attribute; a particle with
// none of them spawns nothing. The burst's programs read the particle
// record. Emitter-particles also hand over their velocity (the rate of
// their child transform state at their position) and their transform state
// as the frame the children hold; other particles hand over neither.
//
// Data is not trusted: ValidateParticleSpawnBlock runs when the emitter is
// bound. An advance makes at most 65,536 bursts.
//
// Thread rules: the owning emitter's update thread, as the spawner's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/emitter/particle_spawner.h"

namespace qmgl {

struct ParticleEmitter;

struct S_PARTICLE_SPAWN_BLOCK {
    CParticleSpawner spawner;
    float rate;
    float fraction;
    float timer;
    uint32_t reserved172;
    Math::Matrix44 reference;
};
static_assert(offsetof(S_PARTICLE_SPAWN_BLOCK, rate) == 160, "rate at 160");
static_assert(offsetof(S_PARTICLE_SPAWN_BLOCK, reference) == 176, "reference matrix at 176");
static_assert(sizeof(S_PARTICLE_SPAWN_BLOCK) == 240, "a spawn-on-particle block is 240 bytes");

constexpr uint32_t kSpawnBlockAlignment = 16;
// Most bursts one advance makes.
constexpr uint32_t kMaxSpawnBlockBurstsPerStep = 65536;

// The world matrix of the emitter's owner: its emitter object's instance
// (through the effect header); the identity when it has none.
Math::Matrix44 EmitterOwnerMatrix(const ParticleEmitter* emitter);

// Clears the run-time words the data hold (the spawner's too) and resets
// the block at the identity; run once the data are validated.
void BindParticleSpawnBlock(void* block);
void ResetParticleSpawner(void* block, const Math::Matrix44& owner);
void AdvanceParticleSpawner(void* block, const Math::Matrix44& owner, float dt);
void ParticleSpawnAtParticle(void* block, ParticleEmitter* emitter, void* particle);

// The block inside the data [begin, end), on 16 bytes, and its spawner
// valid as any spawner (its emitter included) whose programs read the
// owner's particles of `ownerStride` bytes.
bool ValidateParticleSpawnBlock(const void* block, const uint8_t* begin, const uint8_t* end, uint32_t ownerStride);

}  // namespace qmgl
