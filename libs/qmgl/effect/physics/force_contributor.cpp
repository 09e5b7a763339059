#include "qmgl/effect/physics/force_contributor.h"

#include <cmath>

#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/physics/field_sampler.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Vector4;

constexpr uint32_t kContribBodyAt = 16;
constexpr uint32_t kSecondSamplerAt = 32;  // kinds 13 and 16
constexpr uint32_t kContribProgramAt = 28;        // kind 15: the program's root
constexpr uint32_t kContribOctavesAt = 16, kContribFrequencyAt = 20, kContribAmplitudeAt = 24;
constexpr uint32_t kContribMaxOctaves = 32;

struct ContribInputs {
    Vector4 v;
    float m, k, q;
};
ContribInputs ContribRead(const PhysicsParticle& p)
{
    return {p.Vec(kPhysVelocity), p.Float(kPhysMass), p.Float(kPhysDrag), p.Float(kPhysCharge)};
}
Vector4 ContribBody(const uint8_t* c) { return LoadField<Vector4>(c, kContribBodyAt); }
float ContribBodyFloat(const uint8_t* c, uint32_t at) { return LoadField<float>(c, at); }
Vector4 ContribSample(const uint8_t* c, const PhysicsParticle& p, uint32_t at)
{
    Vector4 s{};
    ApplyFieldSampler(c + at, p, &s);
    return s;
}
float ContribLength3(const Vector4& v) { return std::sqrt(Math::Dot3(v, v)); }

void ContribGravityApply(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float)
{
    *f = *f + ContribBody(c) * p.Float(kPhysMass);
}
void ConstantForce(const uint8_t* c, const PhysicsParticle&, Vector4* f, float) { *f = *f + ContribBody(c); }
void LinearDrag(const uint8_t*, const PhysicsParticle& p, Vector4* f, float)
{
    const ContribInputs in = ContribRead(p);
    *f = *f - in.v * in.k;
}
void FieldDrag(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float)
{
    const ContribInputs in = ContribRead(p);
    *f = *f + (ContribSample(c, p, kContribBodyAt) - in.v) * in.k;
}
void FieldAcceleration(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float)
{
    *f = *f + ContribSample(c, p, kContribBodyAt) * p.Float(kPhysMass);
}
void FieldCharge(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float)
{
    *f = *f + ContribSample(c, p, kContribBodyAt) * p.Float(kPhysCharge);
}
void FieldForce(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float) { *f = *f + ContribSample(c, p, kContribBodyAt); }

// Turns the velocity's part perpendicular to B towards v x B, keeping its
// length. `massForm`: kind 7, which turns the velocity by the whole step.
void ContribMagneticStep(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt, bool massForm)
{
    const ContribInputs in = ContribRead(p);
    const Vector4 b = ContribSample(c, p, kContribBodyAt);
    const float b2 = Math::Dot3(b, b);
    // A B of zero length has no perpendicular part: nothing to turn.
    if (b2 == 0.0f || (massForm && b2 <= kPhysEpsilon))
        return;
    const float h = Math::Dot3(in.v, b) / b2;
    const Vector4 u = in.v - b * h;
    const Vector4 cross = Math::Cross3(in.v, b) * (in.q * dt);
    const Vector4 pv = massForm ? u : u * dt;
    const Vector4 cv = massForm ? cross * (1.0f / in.m) : cross;
    const float pl = ContribLength3(pv);
    if (massForm && pl <= kPhysEpsilon)
        return;
    const Vector4 sum = Math::WithW(pv, 0.0f) + Math::WithW(cv, 0.0f);
    const float sl = ContribLength3(sum);
    if (sl == 0.0f)
        return;
    const Vector4 r = sum * (pl / sl);
    Vector4 term = Math::WithW(r - pv, pv.w * pl - pv.w);
    if (massForm)
        term = term * (in.m / dt);
    *f = *f + term;
}
void MagneticDt(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt) { ContribMagneticStep(c, p, f, dt, false); }
void MagneticMass(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt) { ContribMagneticStep(c, p, f, dt, true); }

void ContribNoiseApply(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float)
{
    const float t = p.Float(kPhysNoiseInput) * ContribBodyFloat(c, kContribFrequencyAt);
    const int32_t seed = NoiseHash(static_cast<int32_t>(PhysicsParticleIndex(p.emitter, p.record) & 255u));
    uint32_t octaves = LoadField<uint32_t>(c, kContribOctavesAt);
    octaves = octaves < kContribMaxOctaves ? octaves : kContribMaxOctaves;
    Vector4 n{};
    FractalVectorNoise(&n, t, octaves, seed);
    *f = *f + n * ContribBodyFloat(c, kContribAmplitudeAt);
}

float StableFactor(const ContribInputs& in, float dt) { return in.k * in.m / (in.k * dt + in.m); }
void StableDrag(const uint8_t*, const PhysicsParticle& p, Vector4* f, float dt)
{
    const ContribInputs in = ContribRead(p);
    *f = *f - in.v * StableFactor(in, dt);
}
void StableFieldDrag(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt)
{
    const ContribInputs in = ContribRead(p);
    *f = *f + (ContribSample(c, p, kContribBodyAt) - in.v) * StableFactor(in, dt);
}
float QuadraticFactor(const ContribInputs& in, const Vector4& d, float c0, float dt)
{
    const float kq = (ContribLength3(d) + c0) * in.k;
    return kq * in.m / (c0 * in.m + kq * dt);
}
void QuadraticDrag(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt)
{
    const ContribInputs in = ContribRead(p);
    *f = *f - in.v * QuadraticFactor(in, in.v, ContribBodyFloat(c, kContribBodyAt), dt);
}
void QuadraticFieldDrag(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt)
{
    const ContribInputs in = ContribRead(p);
    const Vector4 d = ContribSample(c, p, kSecondSamplerAt) - in.v;
    *f = *f + d * QuadraticFactor(in, d, ContribBodyFloat(c, kContribBodyAt), dt);
}

// The drag along the particle's own axes: g, the velocity (or the error)
// after the step's per-axis damping, in world axes.
Vector4 ContribAnisotropic(const uint8_t* c, const PhysicsParticle& p, const ContribInputs& in, const Vector4& d, float dt)
{
    const float w = in.m / (dt * in.k);
    Vector4 l = Rotate3(d, p.Mat(kPhysInverseTransform));
    const float cx = ContribBodyFloat(c, 16), cy = ContribBodyFloat(c, 20), cz = ContribBodyFloat(c, 24);
    l.x *= cx / (cx + w);
    l.y *= cy / (cy + w);
    l.z *= cz / (cz + w);
    return Rotate3(l, p.Mat(kPhysTransform));
}
void AnisotropicDrag(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt)
{
    const ContribInputs in = ContribRead(p);
    const Vector4 g = ContribAnisotropic(c, p, in, in.v, dt);
    const float s = in.m / dt;
    *f = *f - Math::WithW(g * s, in.v.w * s);
}
void AnisotropicFieldDrag(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float dt)
{
    const ContribInputs in = ContribRead(p);
    const Vector4 d = ContribSample(c, p, kSecondSamplerAt) - in.v;
    const Vector4 g = ContribAnisotropic(c, p, in, d, dt);
    const float s = in.m / dt;
    *f = *f + Math::WithW(g * s, d.w * s);
}

void ContribProgramApply(const uint8_t* c, const PhysicsParticle& p, Vector4* f, float)
{
    Vector4 buffer{};
    const Vector4* result = EvaluateVectorExpression(c + kContribProgramAt, p.record, &buffer);
    if (result != nullptr)
        *f = *f + *result;
}

void ContribBindNothing(uint8_t*) {}
void ContribBindSampler(uint8_t* c) { BindFieldSampler(c + kContribBodyAt); }
void ContribBindSecondSampler(uint8_t* c) { BindFieldSampler(c + kSecondSamplerAt); }
void ContribBindNoise(uint8_t*) { EnsureNoiseVectors(0); }
void ContribBindProgram(uint8_t*) { EnsureDefaultNoise(); }

// What each kind reads, for the validator: attribute bits and where its
// sampler lies (0: none).
constexpr uint16_t kCbV = 1, kCbM = 2, kCbK = 4, kCbQ = 8, kCbT = 16, kCbN = 32;
struct ContribShape {
    uint16_t reads;
    uint16_t samplerAt;
    uint16_t fixedBytes;  // without a sampler: the body's extent
};
constexpr ContribShape kContribShapes[kForceContributorKindCount] = {
    {kCbM, 0, 32},           {0, 0, 32},          {kCbV | kCbK, 0, 16},      {kCbV | kCbK, 16, 0},
    {kCbM, 16, 0},           {kCbQ, 16, 0},         {kCbV | kCbQ, 16, 0},      {kCbV | kCbQ | kCbM, 16, 0},
    {0, 16, 0},            {kCbN, 0, 28},         {kCbV | kCbK | kCbM, 0, 16}, {kCbV | kCbK | kCbM, 16, 0},
    {kCbV | kCbK | kCbM, 0, 20}, {kCbV | kCbK | kCbM, 32, 0}, {kCbV | kCbK | kCbM | kCbT, 0, 28}, {0, 0, kContribProgramAt},
    {kCbV | kCbK | kCbM | kCbT, 32, 0},
};

}  // namespace

const S_FORCE_CONTRIBUTOR_OPERATIONS ForceContributorTable[kForceContributorKindCount] = {
    {ContribBindNothing, ContribGravityApply},          {ContribBindNothing, ConstantForce},      {ContribBindNothing, LinearDrag},
    {ContribBindSampler, FieldDrag},        {ContribBindSampler, FieldAcceleration},  {ContribBindSampler, FieldCharge},
    {ContribBindSampler, MagneticDt},       {ContribBindSampler, MagneticMass},       {ContribBindSampler, FieldForce},
    {ContribBindNoise, ContribNoiseApply},              {ContribBindNothing, StableDrag},         {ContribBindSampler, StableFieldDrag},
    {ContribBindNothing, QuadraticDrag},    {ContribBindSecondSampler, QuadraticFieldDrag},
    {ContribBindNothing, AnisotropicDrag},  {ContribBindProgram, ContribProgramApply},            {ContribBindSecondSampler, AnisotropicFieldDrag},
};

void BindForceContributor(uint8_t* contributor)
{
    const int32_t kind = LoadField<int32_t>(contributor, kContribKindAt);
    if (kind < 0 || kind >= kForceContributorKindCount)
        return;
    ForceContributorTable[kind].Bind(contributor);
    StoreField<const S_FORCE_CONTRIBUTOR_OPERATIONS*>(contributor, kContribRowAt, &ForceContributorTable[kind]);
}

void ApplyForceContributor(const uint8_t* contributor, const PhysicsParticle& particle, Vector4* force, float dt)
{
    const int32_t kind = LoadField<int32_t>(contributor, kContribKindAt);
    if (kind >= 0 && kind < kForceContributorKindCount)
        ForceContributorTable[kind].Apply(contributor, particle, force, dt);
}

bool ValidateForceContributor(const void* record, const uint8_t* begin, const uint8_t* end,
                              const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth,
                              PhysicsRecordSpans* spans)
{
    const auto* c = static_cast<const uint8_t*>(record);
    if (depth > kPhysicsMaxDepth || !RecordInside(c, kContribBodyAt, begin, end))
        return false;
    const int32_t kind = LoadField<int32_t>(c, kContribKindAt);
    if (kind < 0 || kind >= kForceContributorKindCount)
        return false;
    const ContribShape& shape = kContribShapes[kind];
    const uint16_t r = shape.reads;
    if (((r & kCbV) != 0 && !HasAttribute(emitter, kPhysVelocity, kPhysVectorBytes)) ||
        ((r & kCbM) != 0 && !HasAttribute(emitter, kPhysMass, kPhysFloatBytes)) ||
        ((r & kCbK) != 0 && !HasAttribute(emitter, kPhysDrag, kPhysFloatBytes)) ||
        ((r & kCbQ) != 0 && !HasAttribute(emitter, kPhysCharge, kPhysFloatBytes)) ||
        ((r & kCbN) != 0 && !HasAttribute(emitter, kPhysNoiseInput, kPhysFloatBytes)) ||
        ((r & kCbT) != 0 && (!HasAttribute(emitter, kPhysTransform, kPhysMatrixBytes) ||
                           !HasAttribute(emitter, kPhysInverseTransform, kPhysMatrixBytes))))
        return false;
    uint64_t extent = shape.fixedBytes;
    if (shape.samplerAt != 0) {
        uint64_t sampler = 0;
        if (!RecordInside(c, shape.samplerAt, begin, end) ||
            !ValidateFieldSampler(c + shape.samplerAt, begin, end, emitter, &sampler, depth + 1, spans))
            return false;
        extent = shape.samplerAt + sampler;
    } else if (kind == kContribProgram) {
        uint64_t programEnd = 0;
        const uint64_t available = static_cast<uint64_t>(end - c);
        S_EXPRESSION_LIMITS limits;
        limits.baseBytes = emitter->Stride();
        // The base is the particle record, whose words start as the template's
        // bytes from the data: a pointer or offset read from it is not ours to follow.
        limits.allowIndirect = false;
        if (!RecordInside(c, kContribProgramAt + 4, begin, end) ||
            !VerifyExpressionProgram(c, available, kContribProgramAt, ExpressionSet::kVector, limits, &programEnd))
            return false;
        extent = programEnd;
    }
    if (!RecordInside(c, extent, begin, end))
        return false;
    if (bytes != nullptr)
        *bytes = extent;
    return true;
}

const uint8_t* ForceContributorSampler(const uint8_t* contributor)
{
    const int32_t kind = LoadField<int32_t>(contributor, kContribKindAt);
    if (kind < 0 || kind >= kForceContributorKindCount || kContribShapes[kind].samplerAt == 0)
        return nullptr;
    return contributor + kContribShapes[kind].samplerAt;
}

bool ForceContributorIsRandomFree(const uint8_t* contributor, uint32_t depth)
{
    const int32_t kind = LoadField<int32_t>(contributor, kContribKindAt);
    if (depth > kPhysicsMaxDepth || kind < 0 || kind >= kForceContributorKindCount || kind == kContribProgram)
        return false;
    const uint16_t samplerAt = kContribShapes[kind].samplerAt;
    return samplerAt == 0 || FieldSamplerIsRandomFree(contributor + samplerAt, depth + 1);
}

}  // namespace qmgl
