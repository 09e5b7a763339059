// Child emission of emitter-particles (types 3 and 8): every running
// particle of such an emitter drives its emitter's child emission records,
// each of which spawns particles of other emitters along the particle's
// path. EmitChildParticles turns the record's rate into whole spawns per
// step (the fraction carried in the owner particle), spreads them over the
// step when asked, and hands each to its spawn targets (spawners) with an
// oriented basis, the owner's velocity and scale, and the owner's transform
// state as the frame the children hold.
//
// Record (40 bytes; s-r offsets count from their own field, 0 = absent):
//   4 flags (below)   8 spawn target count   12 rate slot index (type 3)
//   16 s-r spawn shape   20 s-r table of s-r offsets to the targets
//   24 s-r rate curve (0 = none)   28 s-r owning emitter
//   32 the owner particle (written before every call)
// Owner particle: type 3 keeps 12-byte rate slots {rate, fraction, 4 bytes}
// at 336 + 12 x slot and its transform state at 96; type 8 one slot at 372
// and the state at 144.
//
// Data is not trusted: ValidateChildEmission refuses at bind a record whose
// rate slot would leave the owner's record, or whose shape, targets or curve
// lie outside the data. A step makes at most 65,536 spawns; a rate that is
// not finite makes none and carries nothing over.
//
// Thread rules: the owning emitter's update thread; random draws take the
// effect lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CParticleSpawner;
struct ParticleEmitter;
struct S_EMITTER_SHAPE;

// Flag bits of a child emission record.
constexpr uint32_t kChildRateModeMask = 0x7;      // 1 per second, 2 per second x shape factor, else per step
constexpr uint32_t kChildRateFades = 1u << 5;     // x the effect's fade value
constexpr uint32_t kChildSpread = 1u << 6;        // spread over the step
constexpr uint32_t kChildShapeAxes = 1u << 7;     // basis from the shape's axes
constexpr uint32_t kChildKeepsStep = 1u << 8;     // each spawn keeps its share of the step
constexpr uint32_t kChildOwnerType8 = 1u << 9;    // the owner's layout is type 8's
constexpr uint32_t kChildForcesTargets = 1u << 10;
// Spawn target (spawner mode word) bits the emission reads and writes.
constexpr uint32_t kTargetInheritsVelocity = 1u << 4;
constexpr uint32_t kTargetForceSource = 1u << 6;
constexpr uint32_t kTargetForced = 1u << 7;

// Owner particle fields.
constexpr uint32_t kType3RateSlotsAt = 336;
constexpr uint32_t kRateSlotBytes = 12;
constexpr uint32_t kType8RateSlotAt = 372;
constexpr uint32_t kType3ChildTransformAt = 96;
constexpr uint32_t kType8ChildTransformAt = 144;
// Most spawns one step makes.
constexpr uint32_t kMaxChildSpawnsPerStep = 65536;

struct S_CHILD_EMISSION {
    int32_t recordSize;
    uint32_t flags;
    uint32_t targetCount;
    uint32_t rateSlot;
    int32_t shapeOffset;
    int32_t targetTableOffset;
    int32_t rateCurveOffset;
    int32_t emitterOffset;
    uint8_t* owner;

    S_EMITTER_SHAPE* Shape() const;
    CParticleSpawner* Target(uint32_t index) const;
    ParticleEmitter* Emitter() const;
    // The owner's rate slot {rate, fraction}: type 8's when flag bit 9 is
    // set, else slot `rateSlot` of type 3.
    uint32_t RateSlotAt() const;
};
static_assert(offsetof(S_CHILD_EMISSION, owner) == 32, "owner particle at 32");
static_assert(sizeof(S_CHILD_EMISSION) == 40, "a child emission record is 40 bytes");

void EmitChildParticles(S_CHILD_EMISSION* record, float dt);
// One oriented spawn: the basis turned by the target's orientation mode,
// the owner's velocity at `reference` (flag bit 4 of the target), the
// owner's scale (attribute 41 of the owning emitter) into the target, then
// the target's burst from the owner particle with the owner's transform
// state as the frame its particles hold.
void SpawnOriented(CParticleSpawner* target, const Math::Vector4& point, const Math::Vector4& reference,
                   S_CHILD_EMISSION* record, const Math::Matrix44& basis, float dtRest);

// The bind-time check against the data [begin, end) and the owner's stride.
bool ValidateChildEmission(const S_CHILD_EMISSION* record, const uint8_t* begin, const uint8_t* end,
                           uint32_t ownerStride);

}  // namespace qmgl
