// The tables the particle update reaches by kind: the motion blocks'
// operation rows, and the child transform steps. UV animations are the
// texture animation controllers (texture_anim_controller.h).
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
    // A run of distinct particles in one call, each left as apply leaves it:
    // only for rows whose work touches nothing but the particle moved (no
    // hook). Null: the emitter applies the particles one by one.
    void (*applyRun)(void* mover, ParticleEmitter* emitter, void* const* particles, uint32_t count, float dt);  // 2
    // True when a run of this mover also leaves the effect random stream as
    // one particle after another would (its records draw no random number).
    bool (*runsAlike)(const void* mover);  // 3
};

// The row word lies in effect data: a mover runs only one of the mover
// table's rows or a row that code registered; any other value is ignored.
// Registering fails when the list is full.
bool RegisterParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row);
void UnregisterParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row);
bool IsParticleMotionRow(const S_PARTICLE_MOVER_OPERATIONS* row);

// The notification columns 33-36 reach the template image's operations
// (particle_template_ops.h).

// The spawn-on-particle blocks are particle_spawn_block.h's.
// The 224-byte transform state of an emitter-particle, which its child
// particles hold as their resource reference:
//   0 size (224), 4 release state (16 bits), 8 use count, 12 sub-distance,
//   16 particle-to-world matrix, 80 world-to-particle matrix,
//   144 change of the particle-to-world matrix per second, 208 a 64-bit word.
constexpr uint32_t kChildTransformStateBytes = 224;
constexpr uint32_t kChildTransformSizeAt = 0;
constexpr uint32_t kChildTransformReleaseAt = 4;
constexpr uint32_t kChildTransformUseCountAt = 8;
constexpr uint32_t kChildTransformMatrixAt = 16;
constexpr uint32_t kChildTransformInverseAt = 80;
constexpr uint32_t kChildTransformRateAt = 144;
constexpr uint32_t kChildTransformWordAt = 208;
// Size 224, release state 1, use count 1, both matrices the identity, the
// rate and the sub-distance 0; bytes 216-223 are left as they are.
void InitChildEmitterTransform(void* state);
// Keeps the world matrix and its inverse, and (dt > 0) the matrix's change
// per second since the previous one; the head words are not touched.
void UpdateChildEmitterTransform(void* state, const float* worldMatrix, float dt);

}  // namespace qmgl
