#include "qmgl/effect/physics/particle_torque.h"

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/physics/field_sampler.h"
#include "qmgl/effect/physics/force_contributor.h"
#include "qmgl/effect/physics/physics_record_spans.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint32_t kTorqueBodyAt = 16;
constexpr uint32_t kTorqueNestedAt = 32;  // sampler or nested record
constexpr uint32_t kTorqueProgramAt = 28;
constexpr uint32_t kTorqueChildCountAt = 32;
constexpr uint32_t kTorqueChildrenAt = 36;
constexpr uint32_t kTorqueFixedBytes = 32;
constexpr uint32_t kTorqueMaxOctaves = 32;
// Most force contributors one lever sum may hold.
constexpr uint32_t kTorqueMaxChildren = 256;

Vector4 TorqueBody(const uint8_t* t) { return LoadField<Vector4>(t, kTorqueBodyAt); }
Vector4 TorqueSample(const uint8_t* t, const PhysicsParticle& p)
{
    Vector4 s{};
    ApplyFieldSampler(t + kTorqueNestedAt, p, &s);
    return s;
}
// The vector taken into the particle's axes, scaled per axis, brought back.
Vector4 AlongOwnAxes(const PhysicsParticle& p, const Vector4& v, const Vector4& rates)
{
    Vector4 l = Rotate3(v, p.Mat(kPhysInverseTransform));
    l.x *= rates.x;
    l.y *= rates.y;
    l.z *= rates.z;
    return Rotate3(l, p.Mat(kPhysTransform));
}
void TorqueAddXyz(Vector4* a, const Vector4& v) { *a = {a->x + v.x, a->y + v.y, a->z + v.z, a->w}; }

void TorqueConstantApply(const uint8_t* t, const PhysicsParticle&, Vector4* a, float) { *a = *a + TorqueBody(t); }
void ConstantLocal(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    *a = *a + Rotate3(TorqueBody(t), p.Mat(kPhysTransform));
}
void TorqueDampingApply(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    const Vector4 k = TorqueBody(t);
    const Vector4 w = p.Vec(kPhysAngularVelocity);
    const Vector4 l = AlongOwnAxes(p, w, k);
    *a = {a->x - l.x, a->y - l.y, a->z - l.z, a->w - k.w * w.w};
}
void TorqueSourceApply(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float) { *a = *a + TorqueSample(t, p); }
void TrackSource(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    const Vector4 g = TorqueBody(t);
    const Vector4 e = TorqueSample(t, p) - p.Vec(kPhysAngularVelocity);
    const Vector4 l = AlongOwnAxes(p, e, g);
    *a = {a->x + l.x, a->y + l.y, a->z + l.z, a->w + e.w * g.w};
}
void LeverWorld(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    TorqueAddXyz(a, Math::Cross3(TorqueBody(t), TorqueSample(t, p)));
}
void SourceLocal(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    *a = *a + Rotate3(TorqueSample(t, p), p.Mat(kPhysTransform));
}
void TorqueNoiseApply(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    const float x = p.Float(kPhysNoiseInput) * LoadField<float>(t, 20);
    const int32_t seed = NoiseHash(static_cast<int32_t>(PhysicsParticleIndex(p.emitter, p.record) & 255u));
    uint32_t octaves = LoadField<uint32_t>(t, 16);
    octaves = octaves < kTorqueMaxOctaves ? octaves : kTorqueMaxOctaves;
    Vector4 n{};
    FractalVectorNoise(&n, x, octaves, seed);
    *a = *a + n * LoadField<float>(t, 24);
}
void TorqueExpressionApply(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    Vector4 buffer{};
    if (const Vector4* v = EvaluateVectorExpression(t + kTorqueProgramAt, p.record, &buffer))
        *a = *a + *v;
}
// The lever in particle axes, taken to world axes.
Vector4 LocalLever(const uint8_t* t, const PhysicsParticle& p) { return Rotate3(WithW(TorqueBody(t), 0.0f), p.Mat(kPhysTransform)); }
void LeverSum(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float dt)
{
    Vector4 f{};
    const uint32_t count = LoadField<uint32_t>(t, kTorqueChildCountAt);
    for (uint32_t i = 0; i < count; ++i) {
        if (const uint8_t* child = ResolveRelative<const uint8_t>(t, kTorqueChildrenAt + 4 * i))
            ApplyForceContributor(child, p, &f, dt);
    }
    TorqueAddXyz(a, Math::Cross3(LocalLever(t, p), f));
}
void Scaled(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float dt)
{
    Vector4 nested{};
    ApplyParticleTorque(t + kTorqueNestedAt, p, &nested, dt);
    const auto at = LoadField<int32_t>(t, kTorqueBodyAt);
    *a = *a + nested * LoadField<float>(p.record, static_cast<uint32_t>(at));
}
void LeverLocal(const uint8_t* t, const PhysicsParticle& p, Vector4* a, float)
{
    TorqueAddXyz(a, Math::Cross3(LocalLever(t, p), TorqueSample(t, p)));
}

void TorqueInitNothing(uint8_t*) {}
void TorqueInitSampler(uint8_t* t) { BindFieldSampler(t + kTorqueNestedAt); }
void TorqueInitNoise(uint8_t*) { EnsureNoiseVectors(0); }
void TorqueInitProgram(uint8_t*) { EnsureNoiseValues(0); }
void TorqueInitChildren(uint8_t* t)
{
    const uint32_t count = LoadField<uint32_t>(t, kTorqueChildCountAt);
    for (uint32_t i = 0; i < count; ++i) {
        if (uint8_t* child = ResolveRelative<uint8_t>(t, kTorqueChildrenAt + 4 * i))
            BindForceContributor(child);
    }
}
void TorqueInitNested(uint8_t* t) { InitParticleTorque(t + kTorqueNestedAt); }

constexpr uint8_t kTqReadsT = 1, kTqReadsInverse = 2, kTqReadsOmega = 4, kTqReadsNoise = 8, kTqHasSampler = 16;
constexpr uint8_t kTorqueShapes[kParticleTorqueKindCount] = {
    0, kTqReadsT, kTqReadsT | kTqReadsInverse | kTqReadsOmega, kTqHasSampler,
    kTqReadsT | kTqReadsInverse | kTqReadsOmega | kTqHasSampler, kTqHasSampler, kTqReadsT | kTqHasSampler, kTqReadsNoise,
    0, kTqReadsT, 0, kTqReadsT | kTqHasSampler,
};

}  // namespace

const S_PARTICLE_TORQUE_OPERATIONS ParticleTorqueTable[kParticleTorqueKindCount] = {
    {TorqueInitNothing, TorqueConstantApply},   {TorqueInitNothing, ConstantLocal}, {TorqueInitNothing, TorqueDampingApply},
    {TorqueInitSampler, TorqueSourceApply},     {TorqueInitSampler, TrackSource},   {TorqueInitSampler, LeverWorld},
    {TorqueInitSampler, SourceLocal}, {TorqueInitNoise, TorqueNoiseApply},          {TorqueInitProgram, TorqueExpressionApply},
    {TorqueInitChildren, LeverSum},  {TorqueInitNested, Scaled},         {TorqueInitSampler, LeverLocal},
};

void InitParticleTorque(uint8_t* torque)
{
    const int32_t kind = LoadField<int32_t>(torque, kTorqueKindAt);
    if (kind < 0 || kind >= kParticleTorqueKindCount)
        return;
    ParticleTorqueTable[kind].Init(torque);
    StoreField<const S_PARTICLE_TORQUE_OPERATIONS*>(torque, kTorqueRowAt, &ParticleTorqueTable[kind]);
}

void ApplyParticleTorque(const uint8_t* torque, const PhysicsParticle& particle, Vector4* accumulator, float dt)
{
    const int32_t kind = LoadField<int32_t>(torque, kTorqueKindAt);
    if (kind >= 0 && kind < kParticleTorqueKindCount)
        ParticleTorqueTable[kind].Apply(torque, particle, accumulator, dt);
}

bool ValidateParticleTorque(const void* record, const uint8_t* begin, const uint8_t* end,
                            const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth,
                            PhysicsRecordSpans* spans)
{
    const auto* t = static_cast<const uint8_t*>(record);
    if (depth > kPhysicsMaxDepth || !RecordInside(t, kTorqueFixedBytes, begin, end))
        return false;
    const int32_t kind = LoadField<int32_t>(t, kTorqueKindAt);
    if (kind < 0 || kind >= kParticleTorqueKindCount)
        return false;
    const uint8_t shape = kTorqueShapes[kind];
    if (((shape & kTqReadsT) != 0 && !HasAttribute(emitter, kPhysTransform, kPhysMatrixBytes)) ||
        ((shape & kTqReadsInverse) != 0 && !HasAttribute(emitter, kPhysInverseTransform, kPhysMatrixBytes)) ||
        ((shape & kTqReadsOmega) != 0 && !HasAttribute(emitter, kPhysAngularVelocity, kPhysVectorBytes)) ||
        ((shape & kTqReadsNoise) != 0 && !HasAttribute(emitter, kPhysNoiseInput, kPhysFloatBytes)))
        return false;
    uint64_t extent = kTorqueFixedBytes;
    if ((shape & kTqHasSampler) != 0) {
        uint64_t sampler = 0;
        if (!ValidateFieldSampler(t + kTorqueNestedAt, begin, end, emitter, &sampler, depth + 1, spans))
            return false;
        extent = kTorqueNestedAt + sampler;
    } else if (kind == kTorqueExpression) {
        S_EXPRESSION_LIMITS limits;
        limits.baseBytes = emitter->Stride();
        // The base is the particle record, whose words start as the template's
        // bytes from the data: a pointer or offset read from it is not ours to follow.
        limits.allowIndirect = false;
        if (!VerifyExpressionProgram(t, static_cast<uint64_t>(end - t), kTorqueProgramAt, ExpressionSet::kVector,
                                     limits, &extent))
            return false;
    } else if (kind == kTorqueLeverSum) {
        const uint32_t count = LoadField<uint32_t>(t, kTorqueChildCountAt);
        extent = kTorqueChildrenAt + 4ull * count;
        if (count > kTorqueMaxChildren || !RecordInside(t, extent, begin, end))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* child = ResolveRelative<const uint8_t>(t, kTorqueChildrenAt + 4 * i);
            uint64_t childBytes = 0;
            if (child == nullptr || !ValidateForceContributor(child, begin, end, emitter, &childBytes, depth + 1) ||
                !KeepLinkedRecord(spans, child, childBytes, PhysicsRecordFamily::kForceContributor))
                return false;
        }
    } else if (kind == kTorqueScaled) {
        // The scale's offset comes from the data: a float inside the stride.
        const auto at = LoadField<int32_t>(t, kTorqueBodyAt);
        uint64_t nested = 0;
        if (at < 0 || uint64_t{static_cast<uint32_t>(at)} + kPhysFloatBytes > emitter->Stride() ||
            !ValidateParticleTorque(t + kTorqueNestedAt, begin, end, emitter, &nested, depth + 1, spans))
            return false;
        extent = kTorqueNestedAt + nested;
    }
    if (!RecordInside(t, extent, begin, end))
        return false;
    if (bytes != nullptr)
        *bytes = extent;
    return true;
}

bool ParticleTorqueIsRandomFree(const uint8_t* t, uint32_t depth)
{
    const int32_t kind = LoadField<int32_t>(t, kTorqueKindAt);
    if (depth > kPhysicsMaxDepth || kind < 0 || kind >= kParticleTorqueKindCount || kind == kTorqueExpression)
        return false;
    if ((kTorqueShapes[kind] & kTqHasSampler) != 0)
        return FieldSamplerIsRandomFree(t + kTorqueNestedAt, depth + 1);
    if (kind == kTorqueScaled)
        return ParticleTorqueIsRandomFree(t + kTorqueNestedAt, depth + 1);
    if (kind == kTorqueLeverSum) {
        for (uint32_t i = 0; i < LoadField<uint32_t>(t, kTorqueChildCountAt); ++i) {
            const uint8_t* child = ResolveRelative<const uint8_t>(t, kTorqueChildrenAt + 4 * i);
            if (child != nullptr && !ForceContributorIsRandomFree(child, depth + 1))
                return false;
        }
    }
    return true;
}

}  // namespace qmgl
