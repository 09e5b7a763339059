// Force-field nodes: records of effect data that map a four-component
// position to a four-component vector (a force density, an acceleration or
// a velocity: the consumer decides). Leaf kinds are analytic fields
// (uniform, point source, dipole, line source and dipole, vortex, noise,
// noise gradient, swirl); composites sum their children, optionally in the
// frame of their own locator. Kinds 10-19 are the weighted forms of 0-9:
// the result is multiplied by a distance-field weight (particle_field.h).
//
// Layout: {int32, int32 kind, int32 started, int32, float time, uint32
// parameter-module count, s-r module table, s-r weight node} then the kind's
// body from +32 (force_field.cpp documents each). Leaf kinds keep a current
// and an initial copy of their parameters; reset copies the initial one.
//
// Evaluation reads records only, never writes them: a caller that wants a
// composite evaluated in another frame (a particle's followed object) passes
// that frame as an argument. Dispatch goes by the record's kind, which
// ValidateForceField checked; the row word at +8 is never followed.
//
// Thread rules: evaluation is re-entrant over shared nodes; reset, update
// and messages write the node and run on the effect update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CEffectInstance;
class PhysicsRecordSpans;

enum ForceFieldKind : int32_t {
    kFieldComposite,
    kFieldUniform,
    kFieldPointSource,
    kFieldDipole,
    kFieldLineSource,
    kFieldLineDipole,
    kFieldVortex,
    kFieldNoise,
    kFieldNoiseGradient,
    kFieldSwirl,
    kFieldWeightedComposite,
    kForceFieldKindCount = 20
};
// Kinds 10-19 are kinds 0-9 with a weight node.
constexpr int32_t kForceFieldWeightedBase = 10;

// Header offsets.
constexpr uint32_t kForceFieldKindAt = 4;
constexpr uint32_t kForceFieldStartedAt = 8;
constexpr uint32_t kForceFieldTimeAt = 16;
constexpr uint32_t kForceFieldModuleCountAt = 20;
constexpr uint32_t kForceFieldModulesAt = 24;
constexpr uint32_t kForceFieldWeightAt = 28;
// Composite body.
constexpr uint32_t kFieldLocatorAt = 32;     // s-r locator (0: none)
constexpr uint32_t kFieldBlockAt = 36;       // s-r holding block (0: none); its +56 is the owner
constexpr uint32_t kFieldLocatorLockAt = 40; // nonzero: value messages 17-20 ignored
constexpr uint32_t kFieldChildCountAt = 44;
constexpr uint32_t kFieldChildrenAt = 48;

// Deepest composite nesting evaluated (a child offset may point back at its
// parent); deeper children count as 0.
constexpr uint32_t kForceFieldMaxDepth = 32;
// Most nodes one tree may hold, a node its composites list n times over
// counting n times: every evaluation walks the tree path by path.
constexpr uint32_t kForceFieldMaxNodes = 256;

// The frame a composite is evaluated in instead of its own locator: a
// record with a local-to-world matrix at byte 16 and world-to-local at 80
// (a followed object has this shape). `record` null is the identity frame.
struct S_FIELD_FRAME {
    const uint8_t* record;
};

struct S_FORCE_FIELD_OPERATIONS {
    // `frame` null: composites use their own locator.
    void (*Evaluate)(const uint8_t* node, Math::Vector4* out, const Math::Vector4& p, const S_FIELD_FRAME* frame);
    void (*Reset)(uint8_t* node);
    void (*Update)(uint8_t* node, float dt);
};
extern const S_FORCE_FIELD_OPERATIONS ForceFieldOpTable[kForceFieldKindCount];

// The value of the field at p. Kinds outside the table give 0.
void EvaluateForceField(const uint8_t* node, Math::Vector4* out, const Math::Vector4& p,
                        const S_FIELD_FRAME* frame = nullptr);

// Owners' reset: begin the parameter modules, install the weight node, the
// kind's reset, time 0, started 1.
void ResetForceField(uint8_t* node);
// Owners' per-frame step: parameter modules, weight node, locator and
// children, then time += dt.
void UpdateForceField(uint8_t* node, float dt);
// Message byte 1 resets; byte 6 with a value source of kind 17-20 writes a
// locator selector (unless locked or without a locator) and re-binds.
void HandleForceFieldMessage(uint8_t* node, uint32_t message, const void* payload);
// Binds the composite's locator to its owner's instance (when +32 and +36
// are both set).
void BindForceFieldLocator(uint8_t* node);

// The instance of the effect object that owns the node's block, or null.
const CEffectInstance* ForceFieldInstance(const uint8_t* node);

// True when the node at `node`, with `available` bytes of data from it on,
// may be used: a known kind, its body inside the data, composite children
// and locators inside, a linked weight node (of any kind: all install it)
// that ValidateParticleField accepts, +36 either 0 or naming a block
// whose owner word lies inside the data, nesting at most kForceFieldMaxDepth
// and at most kForceFieldMaxNodes nodes walked path by path. With `nodes`,
// every node of the tree is kept there as a force-field record (its fixed
// part and child table, and the header of its weight node, whose row word
// decides whether the weight is evaluated), so that a caller can keep the
// tree apart from what it writes; false when that list is full.
bool ValidateForceField(const void* node, const uint8_t* begin, const uint8_t* end,
                        PhysicsRecordSpans* nodes = nullptr);
// Bytes of a node of `kind` that its reset, update and parameter modules
// reach from its start: the head and the kind's body (a composite's without
// its children table); 0 for a kind outside the table.
uint32_t ForceFieldNodeBytes(int32_t kind);
// True when evaluating the node can draw no effect random number: a leaf
// without a weight node (a weight may run a program, which may draw).
bool ForceFieldIsRandomFree(const uint8_t* node);

}  // namespace qmgl
