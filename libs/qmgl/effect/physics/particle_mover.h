// Movers: the module that moves each live particle of a CPU emitter once
// per step. Kinds: integrate forces (force_contributor.h), follow a velocity
// field (field_sampler.h), position or velocity programs, none, and
// wrappers around a child mover that place the particle in its parent's or
// followed object's space, derive the velocity from the displacement, run a
// motion module (particle_motion.h) or refresh the inverse transform.
//
// Layout: {int32, int32 kind 0-10, 8-byte row word} then the body from +16:
// kind 0 a contributor count and s-r contributors; kind 1 an embedded
// sampler; kinds 2 and 4 a vector program at +28; kinds 5-8 and 10 a child
// mover at +16; kind 9 an s-r motion module at +16 and a child at +32.
//
// The emitter (particle_update.cpp) calls a top-level mover through its row
// word, which BindMover and SetMoverHook write and which must be one of
// ParticleMoverTable's rows; row 11 is the hooked form: the kind's Apply,
// then the emitter's hook. Nested movers run by their validated kind.
//
// Runs (the rows' applyRun, ApplyMoverRun) move many particles in one call
// with the same result as Apply on each, random draws apart (their order
// across the particles changes); the hooked row has none.
//
// Thread rules: Apply writes only the particle; Bind and SetMoverHook run
// on the emitter's update thread.
#pragma once
#include <cstdint>

#include "qmgl/effect/particle/particle_runtime_tables.h"

namespace qmgl {

struct ParticleEmitter;
class PhysicsRecordSpans;

enum ParticleMoverKind : int32_t {
    kMoverForces,
    kMoverVelocityField,
    kMoverPositionProgram,
    kMoverNone,
    kMoverVelocityProgram,
    kMoverParentSpace,
    kMoverFollowSpace,
    kMoverParentFollowSpace,
    kMoverVelocityFromDisplacement,
    kMoverWithMotionModule,
    kMoverInverseTransform,
    kParticleMoverKindCount
};
// Row 11: the hooked wrapper, never a stored kind.
constexpr int32_t kMoverHookedRow = kParticleMoverKindCount;
constexpr uint32_t kMoverRowCount = kParticleMoverKindCount + 1;
constexpr uint32_t kMoverKindAt = 4;
// The emitter flag that scales particle sizes by the parent matrix.
constexpr uint32_t kEmitterFlagScaleByParent = 1u << 16;

extern const S_PARTICLE_MOVER_OPERATIONS ParticleMoverTable[kMoverRowCount];
bool IsParticleMoverRow(const S_PARTICLE_MOVER_OPERATIONS* row);

// The kind's Bind, then the row of the kind is stored. False (row word
// cleared) for a kind outside 0-10.
bool BindMover(void* mover);
// Row 11 when hooked, else the row of the mover's kind (null for a kind
// outside 0-10).
void SetMoverHook(void* mover, bool hooked);
// One particle through the mover's kind (no hook).
void ApplyMover(void* mover, ParticleEmitter* emitter, void* particle, float dt);
// Distinct particles[0, count) through the mover's kind (no hook), each left
// as ApplyMover leaves it.
void ApplyMoverRun(void* mover, ParticleEmitter* emitter, void* const* particles, uint32_t count, float dt);

// True when the mover tree may run on the emitter's particles: kinds,
// bodies, children, contributors, samplers, field nodes, motion modules and
// programs inside [begin, end) and every attribute they read present and
// inside the stride. *bytes (when given) receives the mover's own extent;
// *spans (when given) every record the tree reaches through a link, which
// the caller checks for shared bytes (physics_record_spans.h).
// True when applying the mover can draw no effect random number (no
// program anywhere in its tree): only then may the emitter move its
// particles in runs, since a run reorders the draws of the particles'
// updates.
bool ParticleMoverIsRandomFree(const void* mover, uint32_t depth = 0);

// What a mover does, for the game's run figures: whether it runs a motion
// module (kind 9), whether it places the particle through the object the
// particle follows (kinds 6 and 7), and whether its forces (its own, or the
// child's of kind 9, 6 or 7) sample a tree of fields (a composite node,
// weighted or not).
struct S_PARTICLE_MOVER_TRAITS {
    bool motionModule = false;
    bool fieldTree = false;
    bool followsObject = false;
};
S_PARTICLE_MOVER_TRAITS DescribeParticleMover(const void* mover);

bool ValidateParticleMover(const void* mover, const uint8_t* begin, const uint8_t* end,
                           const ParticleEmitter* emitter, uint64_t* bytes = nullptr, uint32_t depth = 0,
                           PhysicsRecordSpans* spans = nullptr);

}  // namespace qmgl
