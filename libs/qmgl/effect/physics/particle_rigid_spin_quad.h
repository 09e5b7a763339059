// The rigid spin (particle_rigid_spin.h) of four particles at once, one
// particle in each lane of a four-float register, for the runs of particles
// that the emitter moves together.
//
// Each lane computes the one-particle step's expressions in the same order,
// so every particle's bytes come out as the one-particle step leaves them.
//
// Thread rules: writes only the four particles, which must be distinct.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ParticleEmitter;
struct PhysicsParticle;

// The sum of the module's torques on the particle, in list order.
Math::Vector4 SumRigidSpinTorques(const uint8_t* module, const PhysicsParticle& particle, float dt);

// False, with nothing done, when the emitter lacks one of the attributes the
// spin reads (the one-particle step then reads it as 0).
bool ApplyRigidSpinQuad(const uint8_t* module, const ParticleEmitter* emitter, void* const particles[4], float dt,
                        bool full);

}  // namespace qmgl
