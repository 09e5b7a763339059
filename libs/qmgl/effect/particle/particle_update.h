// The per-particle update of the CPU particle types: UpdateParticle (column
// 0 of the type table) advances one particle by dt, KillParticle removes
// one, SyncParticleModel keeps an attached model with its particle.
//
// A particle record starts with the 32-byte header (flags word at 6); the
// time state {first cell, current cell, life, age}, the alpha and the UV
// rectangle lie at per-type offsets (ParticleLayoutOf). Effect data address
// particle fields by byte offset, so these offsets are fixed.
//
// Kinds read from effect data (module, UV animation) are checked against
// their tables before use; an unknown kind is skipped.
//
// Thread rules: the emitter's (one thread updates one emitter at a time).
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;
struct S_PARTICLE_CHUNK;

// Bits of a particle's flags word.
constexpr uint16_t kParticleRunning = 1u << 0;  // types 3 and 8: not running means dt 0
constexpr uint16_t kParticleVisible = 1u << 1;
constexpr uint16_t kParticleActive = 1u << 2;
constexpr uint16_t kParticleMotionFrozen = 1u << 4;
constexpr uint16_t kParticleReleaseModel = 1u << 5;

// Bits of the emitter's data flags.
constexpr uint32_t kParticleDataDieAtLife = 1u << 0;
constexpr uint32_t kParticleDataDieTransparent = 1u << 1;
constexpr uint32_t kParticleDataVisibleFollowsAlpha = 1u << 16;

// age x this >= life kills: a particle a rounding error short of its life
// dies in this step (the float 0x3F800064).
constexpr float kParticleLifeFactor = 1.0000119f;
// Transparent: a byte alpha below 2, a float alpha below 1/128.
constexpr uint8_t kParticleAlphaByteThreshold = 2;
constexpr float kParticleAlphaFloatThreshold = 0.0078125f;

// Where one type keeps its particle fields (-1: none). Types 3 and 12-13
// test a float alpha at the emitter's alpha attribute instead of a byte.
struct S_PARTICLE_LAYOUT {
    int32_t timeState;  // {first cell, current cell, life, age}; -1 when age and life stand alone
    int32_t age;
    int32_t life;
    int32_t alphaByte;
    int32_t uvRectangle;
};
// The layout of `type` (0-14); types 10 and 11 have none (all -1).
const S_PARTICLE_LAYOUT& ParticleLayoutOf(int32_t type);

// Emitter fields of the per-type part that the update reads.
struct S_PARTICLE_UPDATE_FIELDS {
    void* uvAnimation;  // null: none
    void* motion;
    void* spawnBlock;
    uint32_t dataFlags;
    uint32_t preCount;
    const int32_t* preTable;  // s-r offsets to modules
    uint32_t postCount;
    const int32_t* postTable;
};
// Types 0-2, 4-7, 9, 12-14 have two module lists; types 3 and 8 one (the
// pre list), their motion block, data flags and spawn block elsewhere;
// types 10 and 11 only the one list (the pre list, at 516), the other
// fields empty.
S_PARTICLE_UPDATE_FIELDS GetParticleUpdateFields(const ParticleEmitter* emitter);

void UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
// The common sequence with the emitter's fields read once by the caller (the
// bulk update of a two-list type, 0-2, 4-7, 9, 12-14).
void UpdateParticleWith(ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields, void* particle, float dt);
// The bulk update of a two-list type may move the particles in runs, up to
// kParticleMotionRunMax particles of a chunk in one call of the mover's run
// after their steps before the motion, the steps after it then for each,
// when MovesParticlesInRuns: nothing after the motion looks beyond its
// particle (no spawn-on-particle block, no model owner, no trail tail), the
// mover's row has a run (the hooked row has none) and the mover draws no
// random number (a run would reorder the draws of the particles' steps).
// Each particle ends as its own sequence would leave it.
constexpr uint32_t kParticleMotionRunMax = 64;
bool MovesParticlesInRuns(const ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields);
// Every live particle of every chunk, the inactive ones killed, the rest
// updated with their motion in runs.
void UpdateParticlesInRuns(ParticleEmitter* emitter, const S_PARTICLE_UPDATE_FIELDS& fields, float dt);
// Drops the particle's resource use and its model, then frees its record.
void KillParticle(ParticleEmitter* emitter, void* particle, S_PARTICLE_CHUNK* block);
void SyncParticleModel(ParticleEmitter* emitter, void* particle);

// The unit quaternion (x, y, z, w) of the upper 3x3 of a row-major 4x4.
void ParticleOrientationQuaternion(const float matrix[16], float out[4]);

// The transform object at byte 16 of a GPU block: writes the owner's world
// matrix (operation 2) and names the model the particles carry (operation 4).
class IParticleTransformSource {
public:
    virtual ~IParticleTransformSource() = default;
    virtual void WriteWorldMatrix(float out[16]) = 0;
    virtual void* ModelSource() = 0;
};

}  // namespace qmgl
