// Orientation and transform modules: once per particle per step they change
// the particle's 4x4 transform T (spinning it by an angular velocity, with
// a full rigid-body treatment of torque and inertia or from a source value;
// aligning an axis with the velocity or a direction; rebuilding it from the
// velocity) or compose it with the parent matrix, a followed object, a
// pivot or a local matrix into the draw matrix D. Wrapping kinds run a
// nested module first, so chains are built from records.
//
// Layout: {int32, int32 kind 0-18, 8-byte row} then the body from +16
// (particle_motion.cpp lists them). Matrices are row-major with row
// vectors; rows 0-2 are the axes and row 3 the translation.
//
// A particle that follows nothing composes with the identity.
//
// Thread rules: Apply writes only the particle; Init runs on the update
// thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ParticleEmitter;
struct PhysicsParticle;
class PhysicsRecordSpans;

enum ParticleMotionKind : int32_t {
    kMotionNone,
    kMotionRigidSpinFull,
    kMotionSpinBySourceStep,
    kMotionAlignAxisToSource,
    kMotionSpinByExpression,
    kMotionBasisByExpression,
    kMotionAlignAxisToVelocity,
    kMotionLookAlongVelocity,
    kMotionWithParentMatrix,
    kMotionWithFollowTarget,
    kMotionWithParentAndTarget,
    kMotionAboutPivot,
    kMotionOffsetInBasis,
    kMotionRigidSpin,
    kMotionSpinBySource,
    kMotionTurnAxisToSource,
    kMotionCopyTransform,
    kMotionPostLocalMatrix,
    kMotionFollowTargetRotation,
    kParticleMotionKindCount
};
constexpr uint32_t kMotionKindAt = 4;
constexpr uint32_t kMotionRowAt = 8;

struct S_MOTION_MODULE_OPERATIONS {
    void (*Init)(uint8_t* module);
    void (*Apply)(const uint8_t* module, const PhysicsParticle& particle, float dt);
};
extern const S_MOTION_MODULE_OPERATIONS ParticleMotionTable[kParticleMotionKindCount];

// The kind's Init, then the row word is stored.
void InitParticleMotion(uint8_t* module);
void ApplyParticleMotion(const uint8_t* module, const PhysicsParticle& particle, float dt);
// The emitter's particles[0, count), distinct, each left as
// ApplyParticleMotion leaves it. Every kind writes only its own particle,
// so the order across particles does not show; the rigid spins take the
// particles four at a time.
void ApplyParticleMotionRun(const uint8_t* module, const ParticleEmitter* emitter, void* const* particles,
                            uint32_t count, float dt);

// Rows 0-2 of t (xyz) turned by the angular velocity over dt: by the angle
// atan(|w dt|) about w; nothing for a null w.
void RotateByAngularVelocity(Math::Matrix44* t, const Math::Vector4& w, float dt);
// The inverse of the 3x3 part by cofactors, with column 3 and row 3 of the
// identity; out untouched when the determinant is exactly 0. out may be in.
void InvertBasis(Math::Matrix44* out, const Math::Matrix44& in);

// True when the module may run on the emitter's particles (kind, body,
// nested records, the attributes it reads, axis rows 0-2, scale offsets
// from data inside the stride, programs verified). *bytes gets its extent,
// *spans (when given) the linked records it reaches.
bool ValidateParticleMotion(const void* module, const uint8_t* begin, const uint8_t* end,
                            const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth = 0,
                            PhysicsRecordSpans* spans = nullptr);
// True when applying the module can draw no effect random number: no
// program, its torques, sampler and nested module random-free.
bool ParticleMotionIsRandomFree(const uint8_t* module, uint32_t depth = 0);

}  // namespace qmgl
