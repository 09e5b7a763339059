#include "qmgl/effect/emitter/child_emission.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_attach_target.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/emitter/spawn_basis.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"

namespace qmgl {

namespace {

constexpr int32_t kAttributeOwnerScale = 41;

template <typename T>
T* FollowChild(const int32_t& field)
{
    if (field == 0)
        return nullptr;
    return reinterpret_cast<T*>(SelfRelative(&field, field));
}

float HeaderFloat(const ParticleEmitter* emitter, uint32_t at, float otherwise)
{
    const uint8_t* header = emitter != nullptr ? emitter->Resolve<uint8_t>(emitter->effectHeaderOffset) : nullptr;
    return header != nullptr ? LoadField<float>(header, at) : otherwise;
}

uint8_t* TransformStateOf(const S_CHILD_EMISSION* record)
{
    return record->owner + ((record->flags & kChildOwnerType8) != 0 ? kType8ChildTransformAt : kType3ChildTransformAt);
}

Math::Matrix44 OwnerRate(const S_CHILD_EMISSION* record)
{
    Math::Matrix44 rate;
    std::memcpy(static_cast<void*>(&rate), TransformStateOf(record) + kChildTransformRateAt, sizeof(rate));
    return rate;
}

// q as a row vector with its own w, times m.
Math::Vector4 RowTimes(const Math::Vector4& q, const Math::Matrix44& m)
{
    Math::Vector4 out;
    float* o = &out.x;
    const float* v = &q.x;
    for (int c = 0; c < 4; ++c)
        o[c] = v[0] * (&m.r[0].x)[c] + v[1] * (&m.r[1].x)[c] + v[2] * (&m.r[2].x)[c] + v[3] * (&m.r[3].x)[c];
    return out;
}

Math::Vector4 ChildUnit(const Math::Vector4& v)
{
    const float lengthSq = Math::Dot3(v, v);
    if (!(lengthSq > 0.0f))
        return {0.0f, 0.0f, 0.0f, v.w};
    const float inv = 1.0f / std::sqrt(lengthSq);
    return {v.x * inv, v.y * inv, v.z * inv, v.w};
}

bool PointsInWorldSpace(const CParticleSpawner* target)
{
    const ParticleEmitter* emitter = target->Emitter();
    return emitter != nullptr && (emitter->flags & kEmitterNoInheritance) != 0;
}

void MarkTarget(CParticleSpawner* target, uint32_t recordFlags)
{
    const bool forced = (recordFlags & kChildForcesTargets) != 0 || (target->mode & kTargetForceSource) != 0;
    target->mode = forced ? target->mode | kTargetForced : target->mode & ~kTargetForced;
}

Math::Vector4 ShapePoint(const S_EMITTER_SHAPE* shape)
{
    Math::Vector4 q{0, 0, 0, 1};
    if (shape != nullptr)
        EmitterShapeRandomPoint(shape, &q);
    return q;
}

}  // namespace

S_EMITTER_SHAPE* S_CHILD_EMISSION::Shape() const
{
    return FollowChild<S_EMITTER_SHAPE>(shapeOffset);
}

CParticleSpawner* S_CHILD_EMISSION::Target(uint32_t index) const
{
    const auto* table = FollowChild<const uint8_t>(targetTableOffset);
    if (table == nullptr || index >= targetCount)
        return nullptr;
    return ResolveRelative<CParticleSpawner>(table, 4 * index);
}

ParticleEmitter* S_CHILD_EMISSION::Emitter() const
{
    return FollowChild<ParticleEmitter>(emitterOffset);
}

uint32_t S_CHILD_EMISSION::RateSlotAt() const
{
    if ((flags & kChildOwnerType8) != 0)
        return kType8RateSlotAt;
    return kType3RateSlotsAt + kRateSlotBytes * rateSlot;
}

void SpawnOriented(CParticleSpawner* target, const Math::Vector4& point, const Math::Vector4& reference,
                   S_CHILD_EMISSION* record, const Math::Matrix44& basis, float dtRest)
{
    const S_EMITTER_SHAPE* shape = record->Shape();
    const Math::Vector4 centre = shape != nullptr ? shape->placement.r[3] : Math::Vector4{0, 0, 0, 1};
    const Math::Vector4 d = {reference.x - centre.x, reference.y - centre.y, reference.z - centre.z, 0.0f};
    const Math::Matrix44 m = OrientSpawnBasis(target->mode & kSpawnerModeCodeMask, d, basis);
    Math::Vector4 velocity{0, 0, 0, 0};
    if ((target->mode & kTargetInheritsVelocity) != 0 && !PointsInWorldSpace(target) && record->owner != nullptr) {
        const Math::Vector4 motion = RowTimes(reference, OwnerRate(record));
        velocity = {motion.x * target->inheritFactor, motion.y * target->inheritFactor,
                    motion.z * target->inheritFactor, 0.0f};
    }
    float scale = 1.0f;
    const ParticleEmitter* emitter = record->Emitter();
    if (emitter != nullptr && record->owner != nullptr) {
        const int32_t at = emitter->attributeOffsets[kAttributeOwnerScale];
        if (at >= 0 && uint64_t{static_cast<uint32_t>(at)} + sizeof(float) <= emitter->Stride())
            scale = LoadField<float>(record->owner, static_cast<uint32_t>(at));
    }
    target->positionScale = scale;
    auto* frame = record->owner != nullptr ? reinterpret_cast<ParticleAttachTarget*>(TransformStateOf(record))
                                           : nullptr;
    // The owner particle is the base the target's programs read.
    CParticleSpawner::SpawnBurst(target, m, point, velocity, record->owner, frame, dtRest);
}

void EmitChildParticles(S_CHILD_EMISSION* record, float dt)
{
    if (record->owner == nullptr)
        return;
    uint8_t* slot = record->owner + record->RateSlotAt();
    const float rate = LoadField<float>(slot, 0);
    const uint32_t mode = record->flags & kChildRateModeMask;
    const S_EMITTER_SHAPE* shape = record->Shape();
    float amount = rate;
    if (mode == 1)
        amount = rate * dt;
    else if (mode == 2)
        amount = rate * dt * (shape != nullptr ? EmitterShapeMeasure(shape) : 1.0f);
    const ParticleEmitter* emitter = record->Emitter();
    if ((record->flags & kChildRateFades) != 0)
        amount *= HeaderFloat(emitter, kEmitterSetFadeLevelAt, 1.0f);
    if (const auto* curve = FollowChild<const S_PARTICLE_CURVE>(record->rateCurveOffset)) {
        if (const S_PARTICLE_CURVE_OPERATIONS* row = FindParticleCurveRow(curve))
            amount *= row->Evaluate(curve, dt, HeaderFloat(emitter, kEmitterSetCurveTimeAt, 0.0f), 0.0f);
    }
    const float total = amount + LoadField<float>(slot, 4);
    // An amount that is not finite spawns nothing and is not carried over.
    if (!std::isfinite(total)) {
        StoreField(slot, 4, 0.0f);
        return;
    }
    const float whole = std::trunc(total);
    StoreField(slot, 4, total - whole);
    if (whole < 1.0f)
        return;
    // A rate from the data cannot hold the update thread for long.
    const uint32_t n = whole >= static_cast<float>(kMaxChildSpawnsPerStep) ? kMaxChildSpawnsPerStep
                                                                            : static_cast<uint32_t>(whole);
    Math::Matrix44 basis = Math::IdentityMatrix();
    if (shape != nullptr) {
        if ((record->flags & kChildShapeAxes) != 0) {
            for (int r = 0; r < 3; ++r)
                basis.r[r] = ChildUnit(shape->placement.r[r]);
        }
        basis.r[3] = shape->placement.r[3];
    }
    const float keep = (record->flags & kChildKeepsStep) != 0 ? dt : 0.0f;
    if ((record->flags & kChildSpread) == 0 || !(dt > 0.0f)) {
        for (uint32_t i = 0; i < n; ++i) {
            const Math::Vector4 point = ShapePoint(shape);
            for (uint32_t t = 0; t < record->targetCount; ++t) {
                CParticleSpawner* target = record->Target(t);
                if (target == nullptr)
                    continue;
                MarkTarget(target, record->flags);
                SpawnOriented(target, point, point, record, basis, keep);
            }
        }
        return;
    }
    const float spacing = dt / amount;
    const float first = LoadField<float>(slot, 4) * spacing;
    const Math::Matrix44 motion = OwnerRate(record);
    for (uint32_t j = n; j-- > 0;) {
        const float back = first + static_cast<float>(j) * spacing;
        const Math::Vector4 q = ShapePoint(shape);
        const Math::Vector4 moved = RowTimes(q, motion);
        for (uint32_t t = 0; t < record->targetCount; ++t) {
            CParticleSpawner* target = record->Target(t);
            if (target == nullptr)
                continue;
            Math::Vector4 p = q;
            if (!PointsInWorldSpace(target))
                p = {q.x - back * moved.x, q.y - back * moved.y, q.z - back * moved.z, q.w - back * moved.w};
            MarkTarget(target, record->flags);
            SpawnOriented(target, p, q, record, basis, keep + back);
        }
    }
}

bool ValidateChildEmission(const S_CHILD_EMISSION* record, const uint8_t* begin, const uint8_t* end,
                           uint32_t ownerStride)
{
    auto inside = [begin, end](const void* at, uint64_t bytes) {
        const auto* p = static_cast<const uint8_t*>(at);
        return p >= begin && p <= end && bytes <= static_cast<uint64_t>(end - p);
    };
    auto aligned = [](const void* at, uintptr_t alignment) { return reinterpret_cast<uintptr_t>(at) % alignment == 0; };
    // The owner pointer is written at run time: the record is 8-aligned.
    if (!aligned(record, alignof(S_CHILD_EMISSION)) || !inside(record, sizeof(S_CHILD_EMISSION)))
        return false;
    // The slot index comes with the data: its entry must lie in the owner.
    const uint64_t slotEnd = (record->flags & kChildOwnerType8) != 0
                                 ? uint64_t{kType8RateSlotAt} + 8
                                 : uint64_t{kType3RateSlotsAt} + uint64_t{kRateSlotBytes} * record->rateSlot + 8;
    if (slotEnd > ownerStride)
        return false;
    if (const S_EMITTER_SHAPE* shape = record->Shape()) {
        if (!aligned(shape, alignof(S_EMITTER_SHAPE)) || !inside(shape, 16) || shape->kind < 0 ||
            shape->kind >= kEmitterShapeKindCount ||
            !inside(shape, static_cast<uint64_t>(kEmitterShapeRecordBytes[shape->kind])))
            return false;
    }
    if (record->rateCurveOffset != 0) {
        const auto* curve = FollowChild<const uint8_t>(record->rateCurveOffset);
        if (!aligned(curve, alignof(S_PARTICLE_CURVE)) || !inside(curve, sizeof(S_PARTICLE_CURVE)))
            return false;
    }
    if (record->targetCount != 0) {
        const auto* table = FollowChild<const uint8_t>(record->targetTableOffset);
        if (table == nullptr || !inside(table, 4 * uint64_t{record->targetCount}))
            return false;
        for (uint32_t i = 0; i < record->targetCount; ++i) {
            const auto* target = ResolveRelative<const CParticleSpawner>(table, 4 * i);
            if (target == nullptr)
                continue;
            if (!aligned(target, alignof(CParticleSpawner)) || !inside(target, sizeof(CParticleSpawner)) ||
                !ValidateParticleSpawner(target, begin, end, SpawnBaseBytes(ownerStride), false))
                return false;
        }
    }
    return true;
}

}  // namespace qmgl
