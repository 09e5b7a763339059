#include "qmgl/effect/physics/particle_motion.h"

#include <cmath>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/effect/physics/field_sampler.h"
#include "qmgl/effect/physics/particle_rigid_spin.h"
#include "qmgl/effect/physics/particle_torque.h"
#include "qmgl/effect/physics/physics_record_spans.h"
#include "qmgl/effect/physics/physics_records.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Vector4;

constexpr uint32_t kMoBodyAt = 16;
constexpr uint32_t kMotionTorquesAt = 20;
constexpr uint32_t kMotionSamplerAt = 32;
constexpr uint32_t kMotionProgramAt = 28;
constexpr uint32_t kMotionNestedAt = 16;
constexpr uint32_t kAxisRowIAt = 16, kAxisRowJAt = 17, kAxisRowKAt = 18;
constexpr uint32_t kAxisRecordBytes = 19;
// Most torque records one spin module sums.
constexpr uint32_t kMotionMaxTorques = 256;
// The band in which TurnAxisToSource counts the axis as already aligned
// (about 2 degrees).
constexpr float kTurnAlignedCosineSq = 0.9988079f;

int32_t MotionKindOf(const uint8_t* m) { return LoadField<int32_t>(m, kMotionKindAt); }

Matrix44 MotionTurn(const Vector4& axis, float s, float c)
{
    Matrix44 r;
    RotationMatrix(&r, axis, s, c);
    return r;
}
void MotionTurnRows(Matrix44* t, const Matrix44& r, int rows)
{
    for (int i = 0; i < rows; ++i)
        t->r[i] = Rotate3(t->r[i], r);
}
Vector4 MotionNormalized3(const Vector4& v)
{
    const float l = std::sqrt(Math::Dot3(v, v));
    return {v.x / l, v.y / l, v.z / l, 0.0f};
}

// The body of RotateByAngularVelocity, file-local and marked inline so
// that the spins inline it (unmarked, the compiler kept it a call).
inline void MotionRotateBy(Matrix44* t, const Vector4& w, float dt)
{
    const Vector4 theta{w.x * dt, w.y * dt, w.z * dt, 0.0f};
    const float l2 = Math::Dot3(theta, theta);
    if (!(l2 > 0.0f))
        return;
    const float l = std::sqrt(l2);
    const float h = std::sqrt(l2 + 1.0f);
    MotionTurnRows(t, MotionTurn({theta.x / l, theta.y / l, theta.z / l, 0.0f}, l / h, 1.0f / h), 3);
}

Vector4 MotionSourceValue(const uint8_t* m, const PhysicsParticle& p)
{
    Vector4 v{};
    ApplyFieldSampler(m + kMotionSamplerAt, p, &v);
    return v;
}
void MotionApplyNested(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    ApplyParticleMotion(m + kMotionNestedAt, p, dt);
}
Matrix44 MotionFollowedMatrix(const PhysicsParticle& p)
{
    const uint8_t* followed = p.Followed();
    return followed != nullptr ? LoadField<Matrix44>(followed, kFollowMatrixAt) : PhysicsIdentity();
}

// --- spins ---------------------------------------------------------------------

void MotionNoneApply(const uint8_t*, const PhysicsParticle&, float) {}

// The 3x3 part (rows 0-2, lanes 0-2) of InvertBasis.
struct SpinBasis {
    float m[3][3];
};
SpinBasis SpinBasisOf(const Matrix44& a)
{
    return {{{a.r[0].x, a.r[0].y, a.r[0].z}, {a.r[1].x, a.r[1].y, a.r[1].z}, {a.r[2].x, a.r[2].y, a.r[2].z}}};
}
// By cofactors; false (unchanged) when the determinant is exactly 0.
bool SpinInvert(SpinBasis* io)
{
    const float(&a)[3][3] = io->m;
    const float c00 = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    const float c01 = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    const float c02 = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    const float det = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    if (det == 0.0f)
        return false;
    const float k = 1.0f / det;
    const SpinBasis r{{{c00 * k, (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k, (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k},
                       {c01 * k, (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k, (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k},
                       {c02 * k, (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k, (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k}}};
    *io = r;
    return true;
}

void RigidSpinFull(const uint8_t* m, const PhysicsParticle& p, float dt) { ApplyRigidSpin(m, p, dt, true); }
void MotionRigidSpin(const uint8_t* m, const PhysicsParticle& p, float dt) { ApplyRigidSpin(m, p, dt, false); }

Vector4 ScaledSource(const uint8_t* m, const PhysicsParticle& p)
{
    Vector4 v = MotionSourceValue(m, p);
    const auto at = LoadField<int32_t>(m, kMoBodyAt);
    if (at >= 0)
        v = v * LoadField<float>(p.record, static_cast<uint32_t>(at));
    return v;
}
void SpinByPreparedVector(const PhysicsParticle& p, const Vector4& v, float dt)
{
    Matrix44 t = p.Mat(kPhysTransform);
    MotionRotateBy(&t, v, dt);
    p.Set(kPhysTransform, t);
}
void MotionSpinBySource(const uint8_t* m, const PhysicsParticle& p, float dt) { SpinByPreparedVector(p, ScaledSource(m, p), dt); }
void SpinBySourceStep(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    SpinByPreparedVector(p, ScaledSource(m, p) * dt, dt);
}
void SpinByExpression(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    Vector4 buffer{};
    const Vector4* v = EvaluateVectorExpression(m + kMotionProgramAt, p.record, &buffer);
    SpinByPreparedVector(p, v != nullptr ? *v : Vector4{}, dt);
}
void BasisByExpression(const uint8_t* m, const PhysicsParticle& p, float)
{
    Matrix44 buffer{};
    const Matrix44* rows = EvaluateMatrixExpression(m + kMotionProgramAt, p.record, &buffer);
    if (rows == nullptr)
        return;
    Matrix44 t = p.Mat(kPhysTransform);
    for (int i = 0; i < 3; ++i)
        t.r[i] = rows->r[i];
    p.Set(kPhysTransform, t);
}

// --- alignment -----------------------------------------------------------------

// The source direction, normalised; false when it is too short.
bool SourceDirection(const uint8_t* m, const PhysicsParticle& p, Vector4* d)
{
    const Vector4 v = MotionSourceValue(m, p);
    if (Math::Dot3(v, v) <= kPhysEpsilon)
        return false;
    *d = MotionNormalized3(v);
    return true;
}
Vector4 AxisA(const uint8_t* m)
{
    return {LoadField<float>(m, 16), LoadField<float>(m, 20), LoadField<float>(m, 24), 0.0f};
}
void AlignAxisToSource(const uint8_t* m, const PhysicsParticle& p, float)
{
    Vector4 d{};
    if (!SourceDirection(m, p, &d))
        return;
    const Vector4 a = AxisA(m);
    const Vector4 axis = Math::Cross3(a, d);
    // A parallel to the direction: no axis to turn about, nothing to do.
    if (Math::Dot3(axis, axis) == 0.0f)
        return;
    const float c = Math::Dot3(a, d);
    Matrix44 t = p.Mat(kPhysTransform);
    MotionTurnRows(&t, MotionTurn(MotionNormalized3(axis), std::sqrt(std::fmax(0.0f, 1.0f - c * c)), c), 4);
    p.Set(kPhysTransform, t);
}
void TurnAxisToSource(const uint8_t* m, const PhysicsParticle& p, float)
{
    Vector4 d{};
    if (!SourceDirection(m, p, &d))
        return;
    Matrix44 t = p.Mat(kPhysTransform);
    const Vector4 w = Rotate3(AxisA(m), t);
    const float c = Math::Dot3(w, d);
    if (c * c >= kTurnAlignedCosineSq)
        return;
    const Vector4 axis = Math::Cross3(w, d);
    if (Math::Dot3(axis, axis) == 0.0f)
        return;
    MotionTurnRows(&t, MotionTurn(MotionNormalized3(axis), std::sqrt(1.0f - c * c), c), 3);
    p.Set(kPhysTransform, t);
}

void AlignRowToVelocity(const uint8_t* m, const PhysicsParticle& p)
{
    const Vector4 v = Math::WithW(p.Vec(kPhysVelocity), 0.0f);
    const float v2 = Math::Dot3(v, v);
    if (v2 < kPhysEpsilon)
        return;
    const uint8_t i = LoadField<uint8_t>(m, kAxisRowIAt);
    const uint8_t k = LoadField<uint8_t>(m, kAxisRowKAt);
    Matrix44 t = p.Mat(kPhysTransform);
    const Vector4 r = t.r[i];
    const float norm = std::sqrt(Math::Dot3(r, r) * v2);
    const float c = Math::Dot3(r, v) / norm;
    if (1.0f - c < kPhysCoarseEpsilon)
        return;
    if (1.0f + c < kPhysCoarseEpsilon) {
        // Opposite: a half turn about the third axis.
        t.r[i] = -t.r[i];
        t.r[k] = -t.r[k];
    } else {
        const Vector4 axis = Math::Cross3(r, v);
        const float s = std::sqrt(Math::Dot3(axis, axis)) / norm;
        MotionTurnRows(&t, MotionTurn(MotionNormalized3(axis), s, c), 3);
    }
    p.Set(kPhysTransform, t);
}
void AlignAxisToVelocity(const uint8_t* m, const PhysicsParticle& p, float) { AlignRowToVelocity(m, p); }

void LookAlongVelocity(const uint8_t* m, const PhysicsParticle& p, float)
{
    const Vector4 v = p.Vec(kPhysVelocity);
    const uint8_t i = LoadField<uint8_t>(m, kAxisRowIAt);
    const uint8_t j = LoadField<uint8_t>(m, kAxisRowJAt);
    const uint8_t k = LoadField<uint8_t>(m, kAxisRowKAt);
    if (std::fabs(Math::Lane(v, k)) < kPhysEpsilon && std::fabs(Math::Lane(v, i)) < kPhysEpsilon) {
        if (std::fabs(Math::Lane(v, j)) >= kPhysEpsilon)
            AlignRowToVelocity(m, p);
        return;
    }
    Matrix44 t = p.Mat(kPhysTransform);
    const float s[3] = {std::sqrt(Math::Dot3(t.r[0], t.r[0])), std::sqrt(Math::Dot3(t.r[1], t.r[1])),
                        std::sqrt(Math::Dot3(t.r[2], t.r[2]))};
    const Vector4 forward = Math::WithW(MotionNormalized3(v), v.w);
    const Vector4 side{forward.z, 0.0f, -forward.x, 0.0f};
    // Straight up: world up gives no side axis; the frame is kept.
    if (Math::Dot3(side, side) == 0.0f)
        return;
    t.r[i] = forward;
    t.r[k] = MotionNormalized3(side);
    t.r[j] = Math::WithW(Math::Cross3(t.r[i], t.r[k]), 0.0f);
    for (int row = 0; row < 3; ++row)
        t.r[row] = {t.r[row].x * s[row], t.r[row].y * s[row], t.r[row].z * s[row], t.r[row].w};
    p.Set(kPhysTransform, t);
}

// --- composition ---------------------------------------------------------------

void WithParentMatrix(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    p.Set(kPhysDrawMatrix, Math::MatrixMultiply(p.Mat(kPhysTransform), p.Mat(kPhysParentMatrix)));
}
void WithFollowTarget(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    p.Set(kPhysDrawMatrix, Math::MatrixMultiply(p.Mat(kPhysTransform), MotionFollowedMatrix(p)));
}
void WithParentAndTarget(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    const Matrix44 parent = Math::MatrixMultiply(p.Mat(kPhysTransform), p.Mat(kPhysParentMatrix));
    p.Set(kPhysDrawMatrix, Math::MatrixMultiply(parent, MotionFollowedMatrix(p)));
}
void CopyTransform(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    p.Set(kPhysDrawMatrix, p.Mat(kPhysTransform));
}
// D's 3x3 := D's 3x3 x r's 3x3, w of rows 0-2 cleared, row 3 kept.
void PostRotate(const PhysicsParticle& p, const Matrix44& r)
{
    Matrix44 d = p.Mat(kPhysDrawMatrix);
    const Vector4 translation = d.r[3];
    d = Multiply3(d, r);
    d.r[3] = translation;
    p.Set(kPhysDrawMatrix, d);
}
void PostLocalMatrix(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    PostRotate(p, p.Mat(kPhysLocalMatrix));
}
void FollowTargetRotation(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    Matrix44 n = PhysicsIdentity();
    if (const uint8_t* followed = p.Followed()) {
        n = LoadField<Matrix44>(followed, kFollowWorldToLocalAt);
        for (int i = 0; i < 3; ++i) {
            const float l = std::sqrt(Math::Dot3(n.r[i], n.r[i]));
            if (l != 0.0f)
                n.r[i] = {n.r[i].x / l, n.r[i].y / l, n.r[i].z / l, n.r[i].w};
        }
    }
    PostRotate(p, Multiply3(n, p.Mat(kPhysLocalMatrix)));
}
void ShiftByPivot(const PhysicsParticle& p, float sign)
{
    Matrix44 d = p.Mat(kPhysDrawMatrix);
    const Vector4 pivot = p.Vec(kPhysPivot);
    const Vector4 shift = Rotate3(Math::WithW(pivot, 0.0f), d);
    d.r[3] = {d.r[3].x + sign * shift.x, d.r[3].y + sign * shift.y, d.r[3].z + sign * shift.z,
              d.r[3].w + sign * pivot.w};
    p.Set(kPhysDrawMatrix, d);
}
void OffsetInBasis(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    MotionApplyNested(m, p, dt);
    ShiftByPivot(p, 1.0f);
}
void AboutPivot(const uint8_t* m, const PhysicsParticle& p, float dt)
{
    ShiftByPivot(p, -1.0f);
    MotionApplyNested(m, p, dt);
    ShiftByPivot(p, 1.0f);
}

// --- init ----------------------------------------------------------------------

void MotionInitNothing(uint8_t*) {}
void MotionInitTorques(uint8_t* m)
{
    const uint32_t count = LoadField<uint32_t>(m, kMoBodyAt);
    for (uint32_t i = 0; i < count; ++i) {
        if (uint8_t* torque = ResolveRelative<uint8_t>(m, kMotionTorquesAt + 4 * i))
            InitParticleTorque(torque);
    }
}
void MotionInitSampler(uint8_t* m) { BindFieldSampler(m + kMotionSamplerAt); }
void MotionInitProgram(uint8_t*) { EnsureNoiseValues(0); }
void MotionInitNested(uint8_t* m) { InitParticleMotion(m + kMotionNestedAt); }

// What each kind reads and holds, for the validator.
constexpr uint32_t kMoT = 1, kMoInv = 2, kMoOmega = 4, kMoInertia = 8, kMoVel = 16, kMoD = 32, kMoParent = 64, kMoFollow = 128,
                   kMoPivot = 256, kMoLocal = 512;
constexpr uint32_t kTorques = 1u << 16, kSampler = 1u << 17, kScale = 1u << 18, kVectorProgram = 1u << 19,
                   kMatrixProgram = 1u << 20, kAxes2 = 1u << 21, kAxes3 = 1u << 22, kNested = 1u << 23;
constexpr uint32_t kMotionShapes[kParticleMotionKindCount] = {
    0,
    kMoT | kMoInv | kMoOmega | kMoInertia | kTorques,
    kMoT | kSampler | kScale,
    kMoT | kSampler,
    kMoT | kVectorProgram,
    kMoT | kMatrixProgram,
    kMoT | kMoVel | kAxes2,
    kMoT | kMoVel | kAxes3,
    kMoD | kMoT | kMoParent | kNested,
    kMoD | kMoT | kMoFollow | kNested,
    kMoD | kMoT | kMoParent | kMoFollow | kNested,
    kMoD | kMoPivot | kNested,
    kMoD | kMoPivot | kNested,
    kMoT | kMoInv | kMoOmega | kMoInertia | kTorques,
    kMoT | kSampler | kScale,
    kMoT | kSampler,
    kMoD | kMoT | kNested,
    kMoD | kMoLocal | kNested,
    kMoD | kMoFollow | kMoLocal | kNested,
};

bool HasMotionAttributes(uint32_t shape, const ParticleEmitter* e)
{
    struct Need {
        uint32_t bit;
        int32_t slot;
        uint32_t bytes;
    };
    constexpr Need kNeeds[] = {
        {kMoT, kPhysTransform, kPhysMatrixBytes},        {kMoInv, kPhysInverseTransform, kPhysMatrixBytes},
        {kMoOmega, kPhysAngularVelocity, kPhysVectorBytes}, {kMoInertia, kPhysInertia, kPhysVectorBytes},
        {kMoVel, kPhysVelocity, kPhysVectorBytes},       {kMoD, kPhysDrawMatrix, kPhysMatrixBytes},
        {kMoParent, kPhysParentMatrix, kPhysMatrixBytes}, {kMoFollow, kPhysFollowTarget, kPhysPointerBytes},
        {kMoPivot, kPhysPivot, kPhysVectorBytes},        {kMoLocal, kPhysLocalMatrix, kPhysMatrixBytes},
    };
    for (const Need& need : kNeeds) {
        if ((shape & need.bit) != 0 && !HasAttribute(e, need.slot, need.bytes))
            return false;
    }
    return true;
}

}  // namespace

const S_MOTION_MODULE_OPERATIONS ParticleMotionTable[kParticleMotionKindCount] = {
    {MotionInitNothing, MotionNoneApply},
    {MotionInitTorques, RigidSpinFull},
    {MotionInitSampler, SpinBySourceStep},
    {MotionInitSampler, AlignAxisToSource},
    {MotionInitProgram, SpinByExpression},
    {MotionInitProgram, BasisByExpression},
    {MotionInitNothing, AlignAxisToVelocity},
    {MotionInitNothing, LookAlongVelocity},
    {MotionInitNested, WithParentMatrix},
    {MotionInitNested, WithFollowTarget},
    {MotionInitNested, WithParentAndTarget},
    {MotionInitNested, AboutPivot},
    {MotionInitNested, OffsetInBasis},
    {MotionInitTorques, MotionRigidSpin},
    {MotionInitSampler, MotionSpinBySource},
    {MotionInitSampler, TurnAxisToSource},
    {MotionInitNested, CopyTransform},
    {MotionInitNested, PostLocalMatrix},
    {MotionInitNested, FollowTargetRotation},
};

void InitParticleMotion(uint8_t* module)
{
    const int32_t kind = MotionKindOf(module);
    if (kind < 0 || kind >= kParticleMotionKindCount)
        return;
    ParticleMotionTable[kind].Init(module);
    StoreField<const S_MOTION_MODULE_OPERATIONS*>(module, kMotionRowAt, &ParticleMotionTable[kind]);
}

void ApplyParticleMotion(const uint8_t* module, const PhysicsParticle& particle, float dt)
{
    const int32_t kind = MotionKindOf(module);
    if (kind >= 0 && kind < kParticleMotionKindCount)
        ParticleMotionTable[kind].Apply(module, particle, dt);
}

void ApplyParticleMotionRun(const uint8_t* module, const ParticleEmitter* emitter, void* const* particles,
                            uint32_t count, float dt)
{
    const int32_t kind = MotionKindOf(module);
    if (kind == kMotionRigidSpinFull || kind == kMotionRigidSpin) {
        ApplyRigidSpinRun(module, emitter, particles, count, dt, kind == kMotionRigidSpinFull);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        ApplyParticleMotion(module, {emitter, static_cast<uint8_t*>(particles[i])}, dt);
}

void RotateByAngularVelocity(Matrix44* t, const Vector4& w, float dt) { MotionRotateBy(t, w, dt); }

void InvertBasis(Matrix44* out, const Matrix44& in)
{
    SpinBasis b = SpinBasisOf(in);
    if (!SpinInvert(&b))
        return;
    Matrix44 r = PhysicsIdentity();
    for (int i = 0; i < 3; ++i)
        r.r[i] = {b.m[i][0], b.m[i][1], b.m[i][2], 0.0f};
    *out = r;
}

bool ValidateParticleMotion(const void* record, const uint8_t* begin, const uint8_t* end,
                            const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth,
                            PhysicsRecordSpans* spans)
{
    const auto* m = static_cast<const uint8_t*>(record);
    if (depth > kPhysicsMaxDepth || !RecordInside(m, kMoBodyAt, begin, end))
        return false;
    const int32_t kind = MotionKindOf(m);
    if (kind < 0 || kind >= kParticleMotionKindCount)
        return false;
    const uint32_t shape = kMotionShapes[kind];
    if (!HasMotionAttributes(shape, emitter))
        return false;
    uint64_t extent = kMoBodyAt;
    S_EXPRESSION_LIMITS limits;
    limits.baseBytes = emitter->Stride();
    // The base is the particle record, whose words start as the template's
    // bytes from the data: a pointer or offset read from it is not ours to follow.
    limits.allowIndirect = false;
    if ((shape & kTorques) != 0) {
        if (!RecordInside(m, kMotionTorquesAt, begin, end))
            return false;
        const uint32_t count = LoadField<uint32_t>(m, kMoBodyAt);
        extent = kMotionTorquesAt + 4ull * count;
        if (count > kMotionMaxTorques || !RecordInside(m, extent, begin, end))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* torque = ResolveRelative<const uint8_t>(m, kMotionTorquesAt + 4 * i);
            uint64_t torqueBytes = 0;
            if (torque == nullptr ||
                !ValidateParticleTorque(torque, begin, end, emitter, &torqueBytes, depth + 1, spans) ||
                !KeepLinkedRecord(spans, torque, torqueBytes, PhysicsRecordFamily::kTorque))
                return false;
        }
    } else if ((shape & kSampler) != 0) {
        uint64_t sampler = 0;
        if (!ValidateFieldSampler(m + kMotionSamplerAt, begin, end, emitter, &sampler, depth + 1, spans))
            return false;
        extent = kMotionSamplerAt + sampler;
        if ((shape & kScale) != 0) {
            // The scale's offset comes from the data: negative, or a float
            // inside the stride.
            const auto at = LoadField<int32_t>(m, kMoBodyAt);
            if (at >= 0 && uint64_t{static_cast<uint32_t>(at)} + kPhysFloatBytes > emitter->Stride())
                return false;
        }
    } else if ((shape & (kVectorProgram | kMatrixProgram)) != 0) {
        const ExpressionSet set = (shape & kVectorProgram) != 0 ? ExpressionSet::kVector : ExpressionSet::kMatrix;
        if (!VerifyExpressionProgram(m, static_cast<uint64_t>(end - m), kMotionProgramAt, set, limits, &extent))
            return false;
    } else if ((shape & (kAxes2 | kAxes3)) != 0) {
        extent = kAxisRecordBytes;
        if (!RecordInside(m, extent, begin, end))
            return false;
        // Axis rows index rows 0-2 of the transform; row 3 is the translation.
        const bool bad = LoadField<uint8_t>(m, kAxisRowIAt) > 2 || LoadField<uint8_t>(m, kAxisRowKAt) > 2 ||
                         ((shape & kAxes3) != 0 && LoadField<uint8_t>(m, kAxisRowJAt) > 2);
        if (bad)
            return false;
    } else if ((shape & kNested) != 0) {
        uint64_t nested = 0;
        if (!ValidateParticleMotion(m + kMotionNestedAt, begin, end, emitter, &nested, depth + 1, spans))
            return false;
        extent = kMotionNestedAt + nested;
    }
    if (!RecordInside(m, extent, begin, end))
        return false;
    if (bytes != nullptr)
        *bytes = extent;
    return true;
}

bool ParticleMotionIsRandomFree(const uint8_t* m, uint32_t depth)
{
    const int32_t kind = MotionKindOf(m);
    if (depth > kPhysicsMaxDepth || kind < 0 || kind >= kParticleMotionKindCount)
        return false;
    const uint32_t shape = kMotionShapes[kind];
    if ((shape & (kVectorProgram | kMatrixProgram)) != 0)
        return false;
    if ((shape & kTorques) != 0) {
        for (uint32_t i = 0; i < LoadField<uint32_t>(m, kMoBodyAt); ++i) {
            const uint8_t* torque = ResolveRelative<const uint8_t>(m, kMotionTorquesAt + 4 * i);
            if (torque != nullptr && !ParticleTorqueIsRandomFree(torque, depth + 1))
                return false;
        }
    }
    if ((shape & kSampler) != 0 && !FieldSamplerIsRandomFree(m + kMotionSamplerAt, depth + 1))
        return false;
    return (shape & kNested) == 0 || ParticleMotionIsRandomFree(m + kMotionNestedAt, depth + 1);
}

}  // namespace qmgl
