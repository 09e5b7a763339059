#include "qmgl/effect/module/particle_modifier.h"

#include <atomic>
#include <cmath>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/emitter/emitter_set_block_fields.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_update.h"

namespace qmgl {
namespace modifier_ops {
namespace {

constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kPi = 3.14159265358979323846f;

// The camera's context slot of an instance.
constexpr int32_t kCameraContextSlot = 1;

uint8_t* ModBytes(S_PARTICLE_MODIFIER* modifier)
{
    return reinterpret_cast<uint8_t*>(modifier);
}

S_PARTICLE_CURVE* ModCurve(S_PARTICLE_MODIFIER* modifier)
{
    return reinterpret_cast<S_PARTICLE_CURVE*>(ModBytes(modifier) + kModifierCurveAt);
}

S_PARTICLE_MODIFIER* Inner(S_PARTICLE_MODIFIER* modifier)
{
    return reinterpret_cast<S_PARTICLE_MODIFIER*>(ModBytes(modifier) + kModifierBodyAt);
}

int32_t BodyInt(S_PARTICLE_MODIFIER* modifier, uint32_t at)
{
    return LoadField<int32_t>(modifier, at);
}

float BodyFloat(S_PARTICLE_MODIFIER* modifier, uint32_t at)
{
    return LoadField<float>(modifier, at);
}

float ReadFloat(const void* record, int32_t at)
{
    return LoadField<float>(record, static_cast<uint32_t>(at));
}

void WriteFloat(void* record, int32_t at, float value)
{
    StoreField(record, static_cast<uint32_t>(at), value);
}

// x - floor(x / p) p; a period that is not a positive number leaves x.
float ModPeriod(float x, float period)
{
    if (!(period > 0.0f) || !std::isfinite(period))
        return x;
    return x - std::floor(x / period) * period;
}

// truncate(value x 255) into a byte without clamping: the value wraps, as
// the data expects; NaN and values beyond any integer give 0.
uint8_t WrapToByte(float value)
{
    const float scaled = value * 255.0f;
    if (!(std::fabs(scaled) < 9.0e15f))
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(scaled) & 0xFF);
}

// --- curves ---------------------------------------------------------------

const S_PARTICLE_CURVE_OPERATIONS& CurveRow(S_PARTICLE_MODIFIER* modifier)
{
    // The validator accepted the curve's kind.
    return ParticleCurveTable[ModCurve(modifier)->kind];
}

struct CurveInput {
    float x;
    float step;
};

// Kinds 0-3 and 9-12: the curve's x and step for the record.
CurveInput CurveInputOf(S_PARTICLE_MODIFIER* modifier, const void* dst, const void* src, float dt)
{
    const int32_t kind = modifier->kind;
    float t = ReadFloat(src, BodyInt(modifier, 16));
    float step = dt;
    const bool normalized = kind == kModifierCurveNormalized || kind == kModifierCurveNormalizedScaled ||
                            kind == kModifierCurveLoopNormalized || kind == kModifierCurveLoopNormalizedScaled;
    if (normalized) {
        const float life = ReadFloat(dst, BodyInt(modifier, 20));
        t /= life;
        step /= life;
    }
    if (kind >= kModifierCurveLoop)
        t = ModPeriod(t, BodyFloat(modifier, 28));
    return {t, step};
}

void ApplyCurve(S_PARTICLE_MODIFIER* modifier, void* dst, const void* src, float dt)
{
    const CurveInput in = CurveInputOf(modifier, dst, src, dt);
    const S_PARTICLE_CURVE_OPERATIONS& row = CurveRow(modifier);
    const S_PARTICLE_CURVE* curve = ModCurve(modifier);
    const int32_t at = modifier->destination;
    const float current = ReadFloat(dst, at);
    switch (modifier->kind) {
    case kModifierCurveScaled:
    case kModifierCurveNormalizedScaled:
        WriteFloat(dst, at, row.EvaluateScaled(curve, current, in.x, ReadFloat(dst, BodyInt(modifier, 24)), in.step));
        return;
    case kModifierCurveLoopScaled:
    case kModifierCurveLoopNormalizedScaled: {
        // The quotient is stored before the call and the result scaled back.
        const float s = ReadFloat(dst, BodyInt(modifier, 24));
        const float quotient = current / s;
        WriteFloat(dst, at, quotient);
        WriteFloat(dst, at, row.Evaluate(curve, quotient, in.x, in.step) * s);
        return;
    }
    default:
        WriteFloat(dst, at, row.Evaluate(curve, current, in.x, in.step));
        return;
    }
}

bool CurveIsActive(S_PARTICLE_MODIFIER* modifier, const void* record)
{
    if (modifier->kind >= kModifierCurveLoop)
        return true;
    const CurveInput in = CurveInputOf(modifier, record, record, 0.0f);
    return CurveRow(modifier).IsActive(ModCurve(modifier), in.x);
}

void CurveBegin(S_PARTICLE_MODIFIER* modifier)
{
    BeginParticleCurve(ModCurve(modifier));
}

void CurveEnd(S_PARTICLE_MODIFIER* modifier)
{
    EndParticleCurve(ModCurve(modifier));
}

// --- impulse tracks -------------------------------------------------------

bool IsLoopingImpulse(int32_t kind)
{
    return kind == kModifierImpulseLoop || kind == kModifierImpulseLoopScaled;
}

bool IsScaledImpulse(int32_t kind)
{
    return kind == kModifierImpulseScaled || kind == kModifierImpulseLoopScaled;
}

uint32_t KeyCount(S_PARTICLE_MODIFIER* modifier)
{
    return LoadField<uint32_t>(modifier, 28);
}

float KeyAt(S_PARTICLE_MODIFIER* modifier, uint32_t i)
{
    return LoadField<float>(modifier, kModifierImpulseKeysAt + 8 * i);
}

// Sum of the values whose key k has from <= k < to, keys ascending.
float SumKeys(S_PARTICLE_MODIFIER* modifier, float from, float to)
{
    float sum = 0.0f;
    const uint32_t n = KeyCount(modifier);
    for (uint32_t i = 0; i < n; ++i) {
        const float key = KeyAt(modifier, i);
        if (key >= to)
            break;
        if (key >= from)
            sum += LoadField<float>(modifier, kModifierImpulseKeysAt + 8 * i + 4);
    }
    return sum;
}

void ApplyImpulse(S_PARTICLE_MODIFIER* modifier, void* dst, const void* src, float dt)
{
    float t = ReadFloat(src, BodyInt(modifier, 16));
    float sum = 0.0f;
    if (IsLoopingImpulse(modifier->kind)) {
        const float period = BodyFloat(modifier, 24);
        t = ModPeriod(t, period);
        sum = SumKeys(modifier, t, t + dt);
        if (period > 0.0f && t + dt > period)
            sum += SumKeys(modifier, 0.0f, t + dt - period);
    } else {
        sum = SumKeys(modifier, t, t + dt);
    }
    if (IsScaledImpulse(modifier->kind))
        sum *= ReadFloat(dst, BodyInt(modifier, 20));
    WriteFloat(dst, modifier->destination, sum);
}

bool ImpulseIsActive(S_PARTICLE_MODIFIER* modifier, const void* record)
{
    if (IsLoopingImpulse(modifier->kind))
        return true;
    const uint32_t n = KeyCount(modifier);
    return n != 0 && KeyAt(modifier, n - 1) >= ReadFloat(record, BodyInt(modifier, 16));
}

// --- programs -------------------------------------------------------------

const void* ProgramRoot(S_PARTICLE_MODIFIER* modifier)
{
    return ModBytes(modifier) + kModifierProgramAt;
}

void ProgramBegin(S_PARTICLE_MODIFIER*)
{
    EnsureNoiseVectors(0);
}

Math::Vector4 ReadVector(const void* record, int32_t at)
{
    Math::Vector4 v;
    std::memcpy(&v, static_cast<const uint8_t*>(record) + at, sizeof(v));
    return v;
}

void WriteVector(void* record, int32_t at, const Math::Vector4& v)
{
    std::memcpy(static_cast<uint8_t*>(record) + at, &v, sizeof(v));
}

Math::Matrix44 ReadMatrix(const void* record, int32_t at)
{
    Math::Matrix44 m;
    std::memcpy(&m, static_cast<const uint8_t*>(record) + at, sizeof(m));
    return m;
}

void WriteMatrix(void* record, int32_t at, const Math::Matrix44& m)
{
    std::memcpy(static_cast<uint8_t*>(record) + at, &m, sizeof(m));
}

Math::Vector4 RowTimes(const Math::Vector4& v, const Math::Matrix44& m)
{
    Math::Vector4 out;
    out.x = v.x * m.r[0].x + v.y * m.r[1].x + v.z * m.r[2].x + v.w * m.r[3].x;
    out.y = v.x * m.r[0].y + v.y * m.r[1].y + v.z * m.r[2].y + v.w * m.r[3].y;
    out.z = v.x * m.r[0].z + v.y * m.r[1].z + v.z * m.r[2].z + v.w * m.r[3].z;
    out.w = v.x * m.r[0].w + v.y * m.r[1].w + v.z * m.r[2].w + v.w * m.r[3].w;
    return out;
}

void ApplyProgram(S_PARTICLE_MODIFIER* modifier, void* dst, const void* src, float dt)
{
    const int32_t at = modifier->destination;
    switch (modifier->kind) {
    case kModifierExpression:
        WriteFloat(dst, at, EvaluateScalarExpression(ProgramRoot(modifier), src));
        return;
    case kModifierExpressionRate:
        WriteFloat(dst, at, ReadFloat(dst, at) + EvaluateScalarExpression(ProgramRoot(modifier), src) * dt);
        return;
    case kModifierVectorExpression:
    case kModifierVectorExpressionRate: {
        Math::Vector4 buffer;
        const Math::Vector4 value = *EvaluateVectorExpression(ProgramRoot(modifier), src, &buffer);
        if (modifier->kind == kModifierVectorExpression) {
            WriteVector(dst, at, value);
            return;
        }
        Math::Vector4 v = ReadVector(dst, at);
        v.x += value.x * dt;
        v.y += value.y * dt;
        v.z += value.z * dt;
        v.w += value.w * dt;
        WriteVector(dst, at, v);
        return;
    }
    case kModifierMatrixExpression: {
        Math::Matrix44 buffer;
        WriteMatrix(dst, at, *EvaluateMatrixExpression(ProgramRoot(modifier), src, &buffer));
        return;
    }
    case kModifierMatrixExpressionRate: {
        Math::Matrix44 buffer;
        const Math::Matrix44 m = *EvaluateMatrixExpression(ProgramRoot(modifier), src, &buffer);
        Math::Matrix44 n;
        for (int r = 0; r < 4; ++r) {
            n.r[r] = {m.r[r].x * dt, m.r[r].y * dt, m.r[r].z * dt, m.r[r].w * dt};
        }
        n.r[0].x += 1.0f;
        n.r[1].y += 1.0f;
        n.r[2].z += 1.0f;
        n.r[3].w = 1.0f;
        Math::Matrix44 d = ReadMatrix(dst, at);
        for (auto& row : d.r)
            row = RowTimes(row, n);
        WriteMatrix(dst, at, d);
        return;
    }
    case kModifierVectorMatrixRate: {
        Math::Matrix44 buffer;
        Math::Matrix44 r = *EvaluateMatrixExpression(ProgramRoot(modifier), src, &buffer);
        r.r[3].w = 0.0f;
        Math::Vector4 v = ReadVector(dst, at);
        const Math::Vector4 change = RowTimes(v, r);
        v.x += dt * change.x;
        v.y += dt * change.y;
        v.z += dt * change.z;
        v.w += dt * change.w;
        WriteVector(dst, at, v);
        return;
    }
    default:
        return;
    }
}

// --- wrappers -------------------------------------------------------------

void ApplyKind(S_PARTICLE_MODIFIER* modifier, void* dst, const void* src, float dt)
{
    const auto kind = static_cast<uint32_t>(modifier->kind);
    if (kind < kParticleModifierKindCount)
        ParticleModifierTable[kind].Apply(modifier, dst, src, dt);
}

// Operation 5 rows that code registered for sub-records.
constexpr uint32_t kMaxSubRecordRows = 16;
std::atomic<const S_PARTICLE_SUB_RECORD_ROW*> g_subRecordRows[kMaxSubRecordRows];

bool IsSubRecordRow(const S_PARTICLE_SUB_RECORD_ROW* row)
{
    if (row == nullptr)
        return false;
    for (const auto& slot : g_subRecordRows) {
        if (slot.load(std::memory_order_acquire) == row)
            return true;
    }
    return false;
}

void ApplyWrapper(S_PARTICLE_MODIFIER* modifier, void* dst, const void* src, float dt)
{
    S_PARTICLE_MODIFIER* inner = Inner(modifier);
    const int32_t innerAt = inner->destination;
    const int32_t at = modifier->destination;
    switch (modifier->kind) {
    case kModifierColorChannel:
    case kModifierByteChannel:
        ApplyKind(inner, dst, src, dt);
        StoreField(dst, static_cast<uint32_t>(at), WrapToByte(ReadFloat(dst, innerAt)));
        return;
    case kModifierWrapAngle: {
        ApplyKind(inner, dst, src, dt);
        const float turns = ReadFloat(dst, innerAt) / kTwoPi + 0.5f;
        WriteFloat(dst, innerAt, (turns - std::floor(turns)) * kTwoPi - kPi);
        return;
    }
    case kModifierMoveAlongX:
    case kModifierMoveAlongY:
    case kModifierMoveAlongZ: {
        const float before = ReadFloat(dst, innerAt);
        ApplyKind(inner, dst, src, dt);
        const float d = ReadFloat(dst, innerAt) - before;
        Math::Matrix44 m = ReadMatrix(dst, at);
        const Math::Vector4& axis = m.r[modifier->kind - kModifierMoveAlongX];
        m.r[3].x += d * axis.x;
        m.r[3].y += d * axis.y;
        m.r[3].z += d * axis.z;
        m.r[3].w += d * axis.w;
        WriteMatrix(dst, at, m);
        return;
    }
    case kModifierSubRecord:
    case kModifierSubRecordNotify: {
        const int32_t link = LoadField<int32_t>(dst, static_cast<uint32_t>(at));
        if (link == 0)
            return;
        uint8_t* sub = SelfRelative(static_cast<uint8_t*>(dst) + at, link);
        ApplyKind(inner, sub, src, dt);
        if (modifier->kind == kModifierSubRecordNotify) {
            const auto* row = LoadField<const S_PARTICLE_SUB_RECORD_ROW*>(sub, 8);
            if (IsSubRecordRow(row) && row->notify != nullptr)
                row->notify(sub);
        }
        return;
    }
    case kModifierPointedRecord: {
        void* target = LoadField<void*>(dst, static_cast<uint32_t>(at));
        if (target != nullptr)
            ApplyKind(inner, target, src, dt);
        return;
    }
    case kModifierMultiply: {
        // The inner writes into a scratch record at offset 0 (Begin set its
        // destination); the scratch starts at the neutral factor 1 and is
        // large enough for any inner kind the validator lets through.
        Math::Matrix44 scratch{};
        scratch.r[0].x = 1.0f;
        inner->destination = 0;
        ApplyKind(inner, &scratch, src, dt);
        WriteFloat(dst, at, ReadFloat(dst, at) * scratch.r[0].x);
        return;
    }
    default:
        return;
    }
}

bool WrapperIsActive(S_PARTICLE_MODIFIER* modifier, const void* record)
{
    S_PARTICLE_MODIFIER* inner = Inner(modifier);
    const auto kind = static_cast<uint32_t>(inner->kind);
    return kind >= kParticleModifierKindCount || ParticleModifierTable[kind].IsActive(inner, record);
}

void WrapperBegin(S_PARTICLE_MODIFIER* modifier)
{
    if (modifier->kind == kModifierMultiply)
        Inner(modifier)->destination = 0;
    BeginParticleModifier(Inner(modifier));
}

void WrapperEnd(S_PARTICLE_MODIFIER* modifier)
{
    EndParticleModifier(Inner(modifier));
}

void WrapperBind(S_PARTICLE_MODIFIER* modifier, ParticleEmitter* emitter)
{
    S_PARTICLE_MODIFIER* inner = Inner(modifier);
    const auto kind = static_cast<uint32_t>(inner->kind);
    if (kind < kParticleModifierKindCount)
        ParticleModifierTable[kind].BindEmitter(inner, emitter);
}

void ColorChannelPrepare(S_PARTICLE_MODIFIER* modifier)
{
    // Byte 0 and byte 2 of a packed colour exchange places.
    if ((modifier->destination & 1) == 0)
        modifier->destination ^= 2;
}

// --- depth and alpha ------------------------------------------------------

bool HasDepthWeight(int32_t kind)
{
    return kind == kModifierAlphaDepth || kind == kModifierAlphaDepthFade || kind == kModifierAlphaDepthVisibility ||
           kind == kModifierAlphaDepthFadeVisibility;
}

bool UsesFade(int32_t kind)
{
    return kind == kModifierAlphaFade || kind == kModifierAlphaDepthFade || kind == kModifierAlphaFadeVisibility ||
           kind == kModifierAlphaDepthFadeVisibility;
}

bool UsesVisibility(int32_t kind)
{
    return kind >= kModifierAlphaVisibility;
}

bool HasCurve(int32_t kind)
{
    return kind == kModifierDepthCurve || kind == kModifierDepthCurveScaled || HasDepthWeight(kind);
}

ParticleEmitter* LinkedEmitter(S_PARTICLE_MODIFIER* modifier)
{
    if (modifier->kind == kModifierAlphaFade)
        return LoadField<ParticleEmitter*>(modifier, kModifierBodyAt);
    const int32_t link = BodyInt(modifier, kModifierBodyAt);
    if (link == 0)
        return nullptr;
    return reinterpret_cast<ParticleEmitter*>(SelfRelative(ModBytes(modifier) + kModifierBodyAt, link));
}

const uint8_t* SetBlockOf(const ParticleEmitter* emitter)
{
    return emitter->Resolve<uint8_t>(emitter->effectHeaderOffset);
}

const CEffectObject* SetObjectOf(const ParticleEmitter* emitter)
{
    const uint8_t* block = SetBlockOf(emitter);
    return block != nullptr ? LoadField<const CEffectObject*>(block, kEmitterSetOwnerAt) : nullptr;
}

float FadeOf(const ParticleEmitter* emitter)
{
    const uint8_t* block = SetBlockOf(emitter);
    return block != nullptr ? LoadField<float>(block, kEmitterSetFadeLevelAt) : 1.0f;
}

float VisibilityOf(const ParticleEmitter* emitter)
{
    const CEffectObject* object = SetObjectOf(emitter);
    return object != nullptr ? object->GetIntensity() : 1.0f;
}

// Camera depth of the record's world position: -(pos . column 2 of the
// view), the position taken as a point. 0 without a position or a camera.
float DepthOf(const ParticleEmitter* emitter, const void* record)
{
    const int32_t at = emitter->attributeOffsets[kAttributePosition];
    const CEffectObject* object = SetObjectOf(emitter);
    if (at < 0 || object == nullptr || object->GetInstance() == nullptr)
        return 0.0f;
    const auto* camera = static_cast<const IModelAttachment*>(object->GetInstance()->GetContext(kCameraContextSlot));
    if (camera == nullptr)
        return 0.0f;
    Math::Matrix44 view;
    camera->GetInverseMatrix(0, &view);
    const Math::Vector4 pos = ReadVector(record, at);
    return -(pos.x * view.r[0].z + pos.y * view.r[1].z + pos.z * view.r[2].z + view.r[3].z);
}

float DepthWeight(S_PARTICLE_MODIFIER* modifier, const ParticleEmitter* emitter, const void* record)
{
    return CurveRow(modifier).Evaluate(ModCurve(modifier), 1.0f, DepthOf(emitter, record), 0.0f);
}

void ApplyDepthCurve(S_PARTICLE_MODIFIER* modifier, void* dst, const void*, float)
{
    const ParticleEmitter* emitter = LinkedEmitter(modifier);
    if (emitter == nullptr)
        return;
    const float depth = DepthOf(emitter, dst);
    const int32_t at = modifier->destination;
    const float current = ReadFloat(dst, at);
    if (modifier->kind == kModifierDepthCurveScaled)
        WriteFloat(dst, at,
                   CurveRow(modifier).EvaluateScaled(ModCurve(modifier), current, depth,
                                                     ReadFloat(dst, BodyInt(modifier, 20)), 0.0f));
    else
        WriteFloat(dst, at, CurveRow(modifier).Evaluate(ModCurve(modifier), current, depth, 0.0f));
}

void ApplyAlpha(S_PARTICLE_MODIFIER* modifier, void* dst, const void*, float)
{
    const ParticleEmitter* emitter = LinkedEmitter(modifier);
    if (emitter == nullptr)
        return;
    const int32_t alphaAt = emitter->attributeOffsets[kAttributeFloatAlpha];
    float out = alphaAt >= 0 ? ReadFloat(dst, alphaAt) : 1.0f;
    const int32_t kind = modifier->kind;
    if (HasDepthWeight(kind))
        out *= DepthWeight(modifier, emitter, dst);
    if (UsesFade(kind))
        out *= FadeOf(emitter);
    if (UsesVisibility(kind))
        out *= VisibilityOf(emitter);
    if ((modifier->flags & kModifierWriteFloat) != 0)
        WriteFloat(dst, modifier->destination, out);
    else
        StoreField(dst, static_cast<uint32_t>(modifier->destination), WrapToByte(out));
}

float AlphaWeight(S_PARTICLE_MODIFIER* modifier, const void* record)
{
    const ParticleEmitter* emitter = LinkedEmitter(modifier);
    if (!HasDepthWeight(modifier->kind) || emitter == nullptr)
        return 1.0f;
    return DepthWeight(modifier, emitter, record);
}

void BindLink(S_PARTICLE_MODIFIER* modifier, ParticleEmitter* emitter)
{
    uint8_t* field = ModBytes(modifier) + kModifierBodyAt;
    if (modifier->kind == kModifierAlphaFade) {
        StoreField(field, 0, emitter);
        return;
    }
    const int32_t link = emitter == nullptr ? 0
                                            : static_cast<int32_t>(reinterpret_cast<intptr_t>(emitter) -
                                                                   reinterpret_cast<intptr_t>(field));
    StoreField(field, 0, link);
}

void DepthBegin(S_PARTICLE_MODIFIER* modifier)
{
    if (HasCurve(modifier->kind))
        BeginParticleCurve(ModCurve(modifier));
}

void DepthEnd(S_PARTICLE_MODIFIER* modifier)
{
    if (HasCurve(modifier->kind))
        EndParticleCurve(ModCurve(modifier));
}

// --- defaults -------------------------------------------------------------

bool AlwaysActive(S_PARTICLE_MODIFIER*, const void*)
{
    return true;
}

bool NeverActive(S_PARTICLE_MODIFIER*, const void*)
{
    return false;
}

void Nothing(S_PARTICLE_MODIFIER*) {}
void BindNothing(S_PARTICLE_MODIFIER*, ParticleEmitter*) {}

float UnitWeight(S_PARTICLE_MODIFIER*, const void*)
{
    return 1.0f;
}

constexpr S_PARTICLE_MODIFIER_OPERATIONS kCurveRow = {ApplyCurve, CurveIsActive, CurveBegin, CurveEnd,
                                                      BindNothing, Nothing,       UnitWeight};
constexpr S_PARTICLE_MODIFIER_OPERATIONS kImpulseRow = {ApplyImpulse, ImpulseIsActive, Nothing,   Nothing,
                                                        BindNothing,  Nothing,         UnitWeight};
constexpr S_PARTICLE_MODIFIER_OPERATIONS kProgramRow = {ApplyProgram, AlwaysActive, ProgramBegin, Nothing,
                                                        BindNothing,  Nothing,      UnitWeight};
constexpr S_PARTICLE_MODIFIER_OPERATIONS kWrapperRow = {ApplyWrapper, WrapperIsActive, WrapperBegin, WrapperEnd,
                                                        WrapperBind,  Nothing,         UnitWeight};
constexpr S_PARTICLE_MODIFIER_OPERATIONS kColorChannelRow = {ApplyWrapper, WrapperIsActive,     WrapperBegin,
                                                             WrapperEnd,   WrapperBind,         ColorChannelPrepare,
                                                             UnitWeight};
constexpr S_PARTICLE_MODIFIER_OPERATIONS kDepthRow = {ApplyDepthCurve, NeverActive, DepthBegin, DepthEnd,
                                                      BindLink,        Nothing,     UnitWeight};
constexpr S_PARTICLE_MODIFIER_OPERATIONS kAlphaRow = {ApplyAlpha, NeverActive, DepthBegin, DepthEnd,
                                                      BindLink,   Nothing,     AlphaWeight};

}  // namespace
}  // namespace modifier_ops


S_PARTICLE_MODIFIER_OPERATIONS ParticleModifierTable[kParticleModifierKindCount] = {
    modifier_ops::kCurveRow,    modifier_ops::kCurveRow,    modifier_ops::kCurveRow,    modifier_ops::kCurveRow,    modifier_ops::kProgramRow,  modifier_ops::kImpulseRow,      modifier_ops::kProgramRow,
    modifier_ops::kColorChannelRow, modifier_ops::kWrapperRow, modifier_ops::kCurveRow, modifier_ops::kCurveRow,    modifier_ops::kCurveRow,    modifier_ops::kCurveRow,        modifier_ops::kWrapperRow,
    modifier_ops::kImpulseRow,  modifier_ops::kImpulseRow,  modifier_ops::kImpulseRow,  modifier_ops::kProgramRow,  modifier_ops::kProgramRow,  modifier_ops::kProgramRow,      modifier_ops::kProgramRow,
    modifier_ops::kWrapperRow,  modifier_ops::kWrapperRow,  modifier_ops::kWrapperRow,  modifier_ops::kWrapperRow,  modifier_ops::kWrapperRow,  modifier_ops::kProgramRow,      modifier_ops::kAlphaRow,
    modifier_ops::kWrapperRow,  modifier_ops::kDepthRow,    modifier_ops::kDepthRow,    modifier_ops::kAlphaRow,    modifier_ops::kAlphaRow,    modifier_ops::kWrapperRow,      modifier_ops::kAlphaRow,
    modifier_ops::kAlphaRow,    modifier_ops::kAlphaRow,    modifier_ops::kAlphaRow};

void BeginParticleModifier(S_PARTICLE_MODIFIER* modifier)
{
    const auto kind = static_cast<uint32_t>(modifier->kind);
    if (kind >= kParticleModifierKindCount || modifier->begun != 0)
        return;
    modifier->begun = 1;
    ParticleModifierTable[kind].Begin(modifier);
}

void EndParticleModifier(S_PARTICLE_MODIFIER* modifier)
{
    const auto kind = static_cast<uint32_t>(modifier->kind);
    if (kind >= kParticleModifierKindCount || modifier->begun == 0)
        return;
    ParticleModifierTable[kind].End(modifier);
    modifier->begun = 0;
}

bool RegisterParticleSubRecordRow(const S_PARTICLE_SUB_RECORD_ROW* row)
{
    if (row == nullptr)
        return false;
    for (auto& slot : modifier_ops::g_subRecordRows) {
        const S_PARTICLE_SUB_RECORD_ROW* expected = nullptr;
        if (slot.load(std::memory_order_acquire) == row)
            return true;
        if (slot.compare_exchange_strong(expected, row, std::memory_order_acq_rel))
            return true;
    }
    return false;
}

void UnregisterParticleSubRecordRow(const S_PARTICLE_SUB_RECORD_ROW* row)
{
    for (auto& slot : modifier_ops::g_subRecordRows) {
        const S_PARTICLE_SUB_RECORD_ROW* expected = row;
        slot.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
    }
}

float ParticleModifierListWeight(uint32_t count, const int32_t* table, const void* record)
{
    float weight = 1.0f;
    for (uint32_t i = 0; i < count; ++i) {
        const void* at = reinterpret_cast<const uint8_t*>(table) + 4 * uint64_t{i};
        const auto entry = LoadField<int32_t>(at, 0);
        if (entry == 0)
            continue;
        auto* modifier = reinterpret_cast<S_PARTICLE_MODIFIER*>(SelfRelative(at, entry));
        const auto kind = static_cast<uint32_t>(modifier->kind);
        if (kind < kParticleModifierKindCount)
            weight *= ParticleModifierTable[kind].Weight(modifier, record);
    }
    return weight;
}

float ParticleDrawAlpha(const ParticleEmitter* emitter, const void* record, uint32_t drawFlags)
{
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    float alpha = ParticleModifierListWeight(fields.postCount, fields.postTable, record);
    if ((drawFlags & kDrawAlphaFade) != 0)
        alpha *= modifier_ops::FadeOf(emitter);
    if ((drawFlags & kDrawAlphaVisibility) != 0)
        alpha *= modifier_ops::VisibilityOf(emitter);
    return alpha;
}

}  // namespace qmgl
