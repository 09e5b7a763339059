// Force contributors: each adds one term to the force accumulator of a
// forces mover (particle_mover.h), which then integrates velocity += F x
// (dt / mass) and position += velocity x dt. Kinds: gravity, constant
// force, linear, field, stable, quadratic and anisotropic drag, field
// acceleration, charge and force, magnetic rotation of the velocity,
// per-particle noise and expression programs.
//
// Layout: {int32, int32 kind 0-16, 8-byte row} then the body from +16
// (force_contributor.cpp lists them); samplers are embedded at +16 or +32.
//
// Thread rules: Apply reads the record and the particle and writes only the
// accumulator; Bind writes row words and runs on the update thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ParticleEmitter;
struct PhysicsParticle;
class PhysicsRecordSpans;

enum ForceContributorKind : int32_t {
    kContribGravity,
    kContribConstantForce,
    kContribLinearDrag,
    kContribFieldDrag,
    kContribFieldAcceleration,
    kContribFieldCharge,
    kContribMagnetic,
    kContribMagneticMass,
    kContribFieldForce,
    kContribNoise,
    kContribStableDrag,
    kContribStableFieldDrag,
    kContribQuadraticDrag,
    kContribQuadraticFieldDrag,
    kContribAnisotropicDrag,
    kContribProgram,
    kContribAnisotropicFieldDrag,
    kForceContributorKindCount
};
constexpr uint32_t kContribKindAt = 4;
constexpr uint32_t kContribRowAt = 8;

struct S_FORCE_CONTRIBUTOR_OPERATIONS {
    void (*Bind)(uint8_t* contributor);
    void (*Apply)(const uint8_t* contributor, const PhysicsParticle& particle, Math::Vector4* force, float dt);
};
extern const S_FORCE_CONTRIBUTOR_OPERATIONS ForceContributorTable[kForceContributorKindCount];

// The kind's Bind, then the kind's row word is stored.
void BindForceContributor(uint8_t* contributor);
// Adds the contributor's term to *force (unknown kinds add nothing).
void ApplyForceContributor(const uint8_t* contributor, const PhysicsParticle& particle, Math::Vector4* force,
                           float dt);

// True when the contributor may run on the emitter's particles: a known
// kind, body and sampler inside the data, the attributes it reads present
// and inside the stride, programs verified. *bytes receives its extent;
// with `spans`, the field nodes its sampler evaluates are kept there.
// True when applying the contributor can draw no effect random number: no
// program, and its sampler random-free (FieldSamplerIsRandomFree).
bool ForceContributorIsRandomFree(const uint8_t* contributor, uint32_t depth = 0);
// The field sampler the contributor embeds, or null for a kind without one
// (or an unknown kind). For the game's run figures.
const uint8_t* ForceContributorSampler(const uint8_t* contributor);
bool ValidateForceContributor(const void* contributor, const uint8_t* begin, const uint8_t* end,
                              const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth = 0,
                              PhysicsRecordSpans* spans = nullptr);

}  // namespace qmgl
