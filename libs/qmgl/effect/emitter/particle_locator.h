// Particle locators: the moving coordinate frame of a force field, a motion
// module, a region or an emitter. A locator keeps a local-to-world matrix,
// its inverse and the rate at which it changes, and can follow up to two
// targets of its effect instance (a model joint, the camera): copying one
// target's placement, aiming one at the other, or combining the rotation,
// scale and position of different targets.
//
// Locators are embedded in effect data (16-byte aligned). Their two target
// pointers hold run-time values only: BindParticleLocator (from the
// instance's context slots) or SetParticleLocatorTarget write them before
// any update reads them; whatever the file holds there is never followed
// before that.
//
// Thread rules: a locator belongs to the module or emitter that embeds it
// and is used by one thread at a time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CEffectInstance;

enum ParticleLocatorKind : int16_t { kLocatorTargetComposite = 0, kLocatorMatrixCopy = 1, kParticleLocatorKindCount };

struct alignas(16) S_PARTICLE_LOCATOR {
    int32_t reserved;
    int16_t kind;       // ParticleLocatorKind
    uint16_t mode;      // kind 0: bits 0-3 scale, 4-7 rotation, 8-11 position source
    uint32_t pad8;
    float distance;     // written by kind 0's aim modes
    Math::Matrix44 localToWorld;
    Math::Matrix44 worldToLocal;
    Math::Matrix44 rate;  // change per second
    const void* targetA;  // kind 0: an IModelAttachment; kind 1: a 4x4 matrix
    const void* targetB;  // kind 0: an IModelAttachment
    int32_t slotA;        // context slot of target A (negative: none)
    int32_t jointA;
    int32_t slotB;
    int32_t jointB;
};
static_assert(offsetof(S_PARTICLE_LOCATOR, localToWorld) == 16, "matrix at 16");
static_assert(offsetof(S_PARTICLE_LOCATOR, rate) == 144, "rate at 144");
static_assert(offsetof(S_PARTICLE_LOCATOR, targetA) == 208, "targets at 208");
static_assert(offsetof(S_PARTICLE_LOCATOR, slotA) == 224, "slots at 224");
static_assert(sizeof(S_PARTICLE_LOCATOR) == 240, "the locator is 240 bytes");

// Below these, an aim direction or a turn axis counts as null.
constexpr float kLocatorNullLengthSq = 1.1920929e-5f;
constexpr float kLocatorParallel = 1.1920929e-3f;

// The kind operations: the new local-to-world matrix of the locator.
using ParticleLocatorKindOperation = void (*)(S_PARTICLE_LOCATOR* locator, Math::Matrix44* out);
extern const ParticleLocatorKindOperation ParticleLocatorKindTable[kParticleLocatorKindCount];

// A locator of kind `kind` and mode `mode` at the identity, without targets
// or slots.
void InitParticleLocator(S_PARTICLE_LOCATOR* locator, int16_t kind, uint16_t mode);

// Clears both target pointers (the owner's reset does, before the first
// bind: the file's words there are never followed).
void ResetParticleLocatorTargets(S_PARTICLE_LOCATOR* locator);

// New matrix from the kind (a kind outside the table keeps the current
// one); world-to-local := its affine inverse; with dt > 0 the rate :=
// (I - L x inverse(N)) / dt (L the previous matrix), else 0. A matrix with
// no inverse keeps the previous inverse and gives rate 0.
void UpdateParticleLocator(S_PARTICLE_LOCATOR* locator, float dt);

// The same with N = *matrix. The rate is computed only when target A is set
// and dt > 0; otherwise target A is pointed at `matrix` (so that the next
// call computes a rate). The locator keeps the address: only storage that
// outlives the locator may be passed (the emitter's own matrix), never a
// temporary.
void SetParticleLocatorMatrix(S_PARTICLE_LOCATOR* locator, const Math::Matrix44* matrix, float dt);

// Targets from the instance's context slots (a slot outside 0-11 or
// negative gives none); when either changed, stores both and updates with
// dt 0. Returns whether anything changed.
bool BindParticleLocator(S_PARTICLE_LOCATOR* locator, const CEffectInstance* instance);

// A new target A; the locator updates with dt 0 when it differs.
void SetParticleLocatorTarget(S_PARTICLE_LOCATOR* locator, const void* target);

// The check of a locator record in effect data: inside the data, 16-byte
// aligned, a known kind.
bool ValidateParticleLocator(const void* locator, uint64_t available);

}  // namespace qmgl
