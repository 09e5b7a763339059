// Torque contributors: the terms that the rigid-spin motion modules
// (particle_motion.h) sum into one accumulator before they integrate the
// angular velocity. The xyz part is a torque in world axes; w is summed the
// same way and integrated into the angular velocity's w. Kinds: constant
// torques in world or particle axes, damping and tracking along the
// particle's own axes, lever torques of forces, sampled and programmed
// torques, noise, and wrappers that scale or combine other records.
//
// Layout: {int32, int32 kind 0-11, 8-byte row} then the body from +16:
// four 32-bit values P16-P28, an embedded sampler, program or nested record
// at +32 (programs at +28), kind 9 a child count at +32 and s-r force
// contributors from +36.
//
// Thread rules: Apply writes only the accumulator; Init runs on the update
// thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ParticleEmitter;
struct PhysicsParticle;
class PhysicsRecordSpans;

enum ParticleTorqueKind : int32_t {
    kTorqueConstant,
    kTorqueConstantLocal,
    kTorqueDamping,
    kTorqueSource,
    kTorqueTrackSource,
    kTorqueLeverWorld,
    kTorqueSourceLocal,
    kTorqueNoise,
    kTorqueExpression,
    kTorqueLeverSum,
    kTorqueScaled,
    kTorqueLeverLocal,
    kParticleTorqueKindCount
};
constexpr uint32_t kTorqueKindAt = 4;
constexpr uint32_t kTorqueRowAt = 8;

struct S_PARTICLE_TORQUE_OPERATIONS {
    void (*Init)(uint8_t* torque);
    void (*Apply)(const uint8_t* torque, const PhysicsParticle& particle, Math::Vector4* accumulator, float dt);
};
extern const S_PARTICLE_TORQUE_OPERATIONS ParticleTorqueTable[kParticleTorqueKindCount];

// The kind's Init, then the row word is stored.
void InitParticleTorque(uint8_t* torque);
void ApplyParticleTorque(const uint8_t* torque, const PhysicsParticle& particle, Math::Vector4* accumulator,
                         float dt);

// True when the record may run on the emitter's particles (kind, body,
// nested records, attributes including kind 10's offset from the data,
// programs verified). *bytes receives its extent, *spans (when given) the
// linked records it reaches.
bool ValidateParticleTorque(const void* torque, const uint8_t* begin, const uint8_t* end,
                            const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth = 0,
                            PhysicsRecordSpans* spans = nullptr);
// True when applying the torque can draw no effect random number: no
// program, and its sampler, contributors and nested torque random-free.
bool ParticleTorqueIsRandomFree(const uint8_t* torque, uint32_t depth = 0);

}  // namespace qmgl
