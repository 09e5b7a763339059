// The rigid spin of motion kinds 1 and 13: once per particle per step, the
// torques (particle_torque.h) turn the angular velocity through the world
// inertia tensor T^-1 diag(inertia) T and its change over the step, then T
// turns by the new angular velocity and its inverse follows.
//
// The module's layout is particle_motion.h's: the torque count at +16 and
// self-relative links to the torque records from +20.
//
// Full: the gyroscopic form of kind 1 (the tensor's change as
// [w]x I - I [w]x, w's fourth lane integrated with its torque added); else
// kind 13's (I [w]x - [I w]x). A step of no time (at most kPhysEpsilon)
// changes nothing and runs no torque.
//
// Thread rules: writes only the particles it is given.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;
struct PhysicsParticle;

void ApplyRigidSpin(const uint8_t* module, const PhysicsParticle& particle, float dt, bool full);
// The emitter's particles[0, count), distinct, each left as ApplyRigidSpin
// leaves it: four at a time (particle_rigid_spin_quad.h), the rest one by
// one.
void ApplyRigidSpinRun(const uint8_t* module, const ParticleEmitter* emitter, void* const* particles, uint32_t count,
                       float dt, bool full);

}  // namespace qmgl
