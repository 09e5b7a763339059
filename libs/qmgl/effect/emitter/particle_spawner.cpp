#include "qmgl/effect/emitter/particle_spawner.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/effect/effect_aliases.h"
#include "qmgl/effect/effect_noise.h"
#include "qmgl/effect/effect_random.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/expression/expression_rotation.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {

namespace {

using Math::Matrix44;
using Math::Vector4;

const Matrix44 kSpawnerIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

// What programs read outside a burst: a spawn context of zeros.
alignas(16) const uint8_t kIdleProgramBase[kSpawnContextBytes] = {};

// The program slots of the parameter messages, in entry order.
constexpr uint32_t kParameterEntryPrograms[6] = {36, 52, 60, 68, 76, 72};
// Mode code to state bits.
constexpr uint32_t kModeCodeStateBits[8] = {0, 2, 1, 5, 9, 3, 7, 11};
// The kind of payload message 6 accepts.
constexpr int32_t kFrameValueKind = 16;
// A burst's particles run their first update inside the burst, and that
// update may burst again (a spawn-on-particle block or a child emission
// aimed back at its own emitter): nesting past this depth makes nothing
// instead of running the stack out.
constexpr uint32_t kMaxBurstNesting = 8;
thread_local uint32_t t_burstNesting = 0;
// Message types.
constexpr uint32_t kSpawnerMessageReset = 1;
constexpr uint32_t kSpawnerMessageSpawn = 5;
constexpr uint32_t kSpawnerMessageSetFrame = 6;
constexpr uint32_t kSpawnerMessageWrite = 14;
constexpr uint32_t kSpawnerMessageRead = 15;

const int32_t& SlotAt(const CParticleSpawner* spawner, uint32_t offset)
{
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(spawner) + offset);
}

template <typename T>
T* FollowSlot(const int32_t& slot)
{
    if (slot == 0)
        return nullptr;
    return reinterpret_cast<T*>(SelfRelative(&slot, slot));
}

const uint8_t* ProgramBaseOf(const CParticleSpawner* spawner)
{
    return spawner->programBase != nullptr ? spawner->programBase : kIdleProgramBase;
}

Vector4 TransformDirection(const Vector4& v, const Matrix44& m)
{
    Vector4 out = m.r[0] * v.x + m.r[1] * v.y + m.r[2] * v.z;
    out.w = 0.0f;
    return out;
}

// Float to a count: NaN and negatives give 0, huge values saturate, so
// that the conversion is always defined.
int64_t TruncateCount(float f)
{
    if (!(f > 0.0f))
        return f <= 0.0f ? static_cast<int64_t>(std::trunc(std::fmax(f, -2.0e9f))) : 0;
    return static_cast<int64_t>(std::trunc(std::fmin(f, 2.0e9f)));
}

}  // namespace

ParticleEmitter* CParticleSpawner::Emitter() const
{
    return FollowSlot<ParticleEmitter>(emitterSlot);
}

S_EMITTER_SHAPE* CParticleSpawner::Shape(const int32_t& slot) const
{
    return FollowSlot<S_EMITTER_SHAPE>(slot);
}

const S_EXPRESSION* CParticleSpawner::Program(const int32_t& slot) const
{
    return FollowSlot<const S_EXPRESSION>(slot);
}

float CParticleSpawner::EvaluateParameter(const CParticleSpawner* spawner, uint32_t programOffset)
{
    const S_EXPRESSION* program = spawner->Program(SlotAt(spawner, programOffset));
    if (program == nullptr)
        return 0.0f;
    return EvaluateScalarExpression(ExpressionRoot(program), ProgramBaseOf(spawner));
}

int64_t CParticleSpawner::SpawnBurst(CParticleSpawner* spawner, const Matrix44& emitterMatrix, const Vector4& position,
                                  const Vector4& offset, const void* context, ParticleAttachTarget* attach, float dt)
{
    spawner->programBase = static_cast<const uint8_t*>(context);
    spawner->positionOffset = offset;
    const float f = EvaluateParameter(spawner, offsetof(CParticleSpawner, countProgram));
    const int64_t whole = TruncateCount(f);
    // Stochastic rounding: one step per burst even for a whole count.
    const float r = EffectRandom();
    const int64_t count =
        std::min((f - static_cast<float>(whole) > r) ? whole + 1 : whole, kSpawnerMaxBurstParticles);
    ParticleEmitter* emitter = spawner->Emitter();
    if (emitter == nullptr || t_burstNesting >= kMaxBurstNesting) {
        spawner->programBase = nullptr;
        spawner->positionScale = 1.0f;
        return 0;
    }
    ++t_burstNesting;
    // Taking a record makes its chunk the emitter's current one; an emitter
    // that bursts into itself is walking its chunks and kills through it.
    S_PARTICLE_CHUNK* const walking = emitter->currentBlock;
    const S_EXPRESSION* matrixProgram = spawner->Program(spawner->matrixProgram);
    int64_t made = 0;
    if (matrixProgram != nullptr) {
        spawner->burstCount = static_cast<float>(count);
        for (int64_t i = 0; i < count; ++i) {
            spawner->burstIndex = static_cast<float>(i);
            Matrix44 buffer;
            const Matrix44 s =
                *EvaluateMatrixExpression(ExpressionRoot(matrixProgram), ProgramBaseOf(spawner), &buffer);
            Vector4 p = TransformDirection(s.r[3], emitterMatrix) + position;
            p.w = position.w;
            const Matrix44 particleMatrix = Math::MatrixMultiply(s, emitterMatrix);
            // An emitter that has no record now gets none later in the
            // burst: stop rather than ask again for each remaining count.
            if (EmitParticle(emitter, spawner, &particleMatrix, &p, attach, dt) == nullptr)
                break;
            ++made;
        }
    } else {
        for (int64_t i = 0; i < count; ++i) {
            if (EmitParticle(emitter, spawner, &emitterMatrix, &position, attach, dt) == nullptr)
                break;
            ++made;
        }
    }
    if (walking != nullptr)
        emitter->currentBlock = walking;
    --t_burstNesting;
    spawner->programBase = nullptr;
    spawner->positionScale = 1.0f;
    return made;
}

void CParticleSpawner::SamplePosition(const CParticleSpawner* spawner, Vector4* out, const Matrix44& emitterMatrix)
{
    *out = Vector4{};
    if (const S_EMITTER_SHAPE* shape = spawner->Shape(spawner->positionShape))
        EmitterShapeRandomPoint(shape, out);
    Vector4 p = TransformDirection(*out, emitterMatrix) * spawner->positionScale + spawner->positionOffset;
    p.w = 0.0f;
    *out = p;
}

void CParticleSpawner::SampleDirection(const CParticleSpawner* spawner, Vector4* out)
{
    *out = Vector4{};
    if (const S_EMITTER_SHAPE* shape = spawner->Shape(spawner->directionShape))
        EmitterShapeRandomPoint(shape, out);
    *out = *out * EvaluateParameter(spawner, offsetof(CParticleSpawner, directionScaleProgram));
}

void CParticleSpawner::SampleRotation(const CParticleSpawner* spawner, Matrix44* out)
{
    float a = EvaluateParameter(spawner, offsetof(CParticleSpawner, angleProgram));
    if (!(std::fabs(a) > kSpawnerRotationEpsilon)) {
        *out = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        return;
    }
    a = WrapExpressionAngle(a);
    Vector4 axis{};
    if (const S_EMITTER_SHAPE* shape = spawner->Shape(spawner->axisShape))
        EmitterShapeRandomPoint(shape, &axis);
    RotationMatrix(out, axis, std::sin(a), std::cos(a));
}

void SetSpawnerAnimationLink(CParticleSpawner* spawner, const void* animation)
{
    spawner->animationLink = animation;
}

uint32_t CParticleSpawner::RandomFrame(const CParticleSpawner* spawner)
{
    int32_t frame = 0;
    if (const auto* animation = static_cast<const uint8_t*>(spawner->animationLink)) {
        const auto* player = LoadField<const uint8_t*>(animation, 56);
        const auto* state = player != nullptr ? LoadField<const uint8_t*>(player, 32) : nullptr;
        if (state != nullptr)
            frame = LoadField<int32_t>(state, 112);
    }
    const uint32_t start = static_cast<uint32_t>(frame) + static_cast<uint32_t>(spawner->frameOffset);
    return start + EffectRandomInt(0, spawner->frameRange);
}

uint32_t CParticleSpawner::RandomVariant(const CParticleSpawner* spawner)
{
    return EffectRandomInt(static_cast<uint32_t>(spawner->variantBase), spawner->variantRange);
}

uint32_t RandomIntField(const void* record)
{
    return EffectRandomInt(LoadField<uint32_t>(record, 16), LoadField<uint32_t>(record, 20));
}

void ClearFrameRange(void* frameRecord)
{
    StoreField<uint32_t>(frameRecord, 12, 0);
}

void ClearRandomIntFieldRange(void* record)
{
    StoreField<uint32_t>(record, 20, 0);
}

void CParticleSpawner::Reset(CParticleSpawner* spawner)
{
    if ((spawner->mode & kSpawnerRuntimeReady) == 0) {
        spawner->mode |= kSpawnerRuntimeReady;
        spawner->positionOffset = Vector4{};
        spawner->programBase = nullptr;
    }
    for (const int32_t* slot : {&spawner->positionShape, &spawner->axisShape, &spawner->directionShape}) {
        if (S_EMITTER_SHAPE* shape = spawner->Shape(*slot))
            RebindEmitterShape(shape);
    }
    EnsureNoiseValues(0);
    spawner->positionScale = 1.0f;
}

void CParticleSpawner::SpawnFromRequest(CParticleSpawner* spawner, const void* requestRecord)
{
    const auto* request = static_cast<const S_SPAWN_REQUEST*>(requestRecord);
    if (request == nullptr || (request->flags & (kSpawnRequestPosition | kSpawnRequestMatrix)) == 0 ||
        request->where == nullptr)
        return;
    Matrix44 m = kSpawnerIdentity;
    if ((request->flags & kSpawnRequestMatrix) != 0)
        std::memcpy(&m, request->where, sizeof(m));
    else
        std::memcpy(&m.r[3], request->where, sizeof(Vector4));
    alignas(16) uint8_t context[kSpawnContextBytes] = {};
    StoreField<uint32_t>(context, 0, kSpawnContextBytes);
    // The request's own frames are neutral: particles placed through them
    // stay where the request put them.
    std::memcpy(context + kSpawnContextAttachAt + offsetof(ParticleAttachTarget, matrix), &kSpawnerIdentity,
                sizeof(Matrix44));
    std::memcpy(context + kSpawnContextMatrixAt, &kSpawnerIdentity, sizeof(Matrix44));
    const uint8_t at = request->flags & (kSpawnRequestAtPoints | kSpawnRequestAtMatrixRows);
    for (uint32_t i = 0; i < request->repeat; ++i) {
        if (at == 0) {
            SpawnBurst(spawner, m, m.r[3], Vector4{}, context, nullptr, 0.0f);
            continue;
        }
        if (request->points == nullptr)
            return;
        Vector4 point;
        const uint32_t from = (at & kSpawnRequestAtPoints) != 0 ? 0 : 48;
        std::memcpy(&point, static_cast<const uint8_t*>(request->points) + from, sizeof(point));
        // The context lives only for this call: particles of a request are
        // not attached to its frame (which is neutral anyway).
        SpawnAtAttached(spawner, m, point, context, nullptr);
    }
}

void CParticleSpawner::SpawnAt(CParticleSpawner* spawner, const Matrix44& matrix, const Vector4& point,
                               void* context)
{
    SpawnAtAttached(spawner, matrix, point, context,
                    reinterpret_cast<ParticleAttachTarget*>(static_cast<uint8_t*>(context) + kSpawnContextAttachAt));
}

void CParticleSpawner::SpawnAtAttached(CParticleSpawner* spawner, const Matrix44& matrix, const Vector4& point,
                                       void* context, ParticleAttachTarget* attach)
{
    S_EMITTER_SHAPE* shape = spawner->Shape(spawner->positionShape);
    alignas(16) uint8_t saved[kEmitterShapeMaxBytes];
    uint32_t savedBytes = 0;
    if (shape != nullptr) {
        // The copy is bounded by the largest record, whatever the size word
        // says, and restored byte for byte.
        const int32_t size = shape->size;
        savedBytes = size > 0 ? static_cast<uint32_t>(size) : 0;
        if (savedBytes > kEmitterShapeMaxBytes)
            savedBytes = kEmitterShapeMaxBytes;
        std::memcpy(saved, shape, savedBytes);
        S_EMITTER_SHAPE point80{};
        InitEmitterShape(&point80, kShapePoint);
        point80.placement = Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, point}};
        std::memcpy(static_cast<void*>(shape), &point80, static_cast<size_t>(kEmitterShapeRecordBytes[kShapePoint]));
    }
    Vector4 offset{};
    const ParticleEmitter* emitter = spawner->Emitter();
    const bool noInheritance = emitter != nullptr && (LoadField<uint32_t>(emitter, 8) & 0x2u) != 0;
    if (!noInheritance && (spawner->mode & kSpawnerInheritOffset) != 0) {
        Matrix44 through;
        std::memcpy(&through, static_cast<const uint8_t*>(context) + kSpawnContextMatrixAt, sizeof(through));
        const Vector4& row = matrix.r[3];
        Vector4 q = through.r[0] * row.x + through.r[1] * row.y + through.r[2] * row.z + through.r[3] * row.w;
        const float k = spawner->inheritFactor;
        offset = Vector4{k * q.x, k * q.y, k * q.z, q.w};
    }
    SpawnBurst(spawner, matrix, matrix.r[3], offset, context, attach, 0.0f);
    if (shape != nullptr)
        std::memcpy(static_cast<void*>(shape), saved, savedBytes);
}

void CParticleSpawner::SpawnAtMatrix(CParticleSpawner* spawner, const Matrix44& matrix, void* context)
{
    SpawnAt(spawner, matrix, matrix.r[3], context);
}

void CParticleSpawner::SetFrameFromMessage(void* frameRecord, const void* value)
{
    if (value == nullptr || LoadField<int32_t>(value, 0) != kFrameValueKind)
        return;
    S_EFFECT_VALUE_SOURCE source;
    std::memcpy(&source, value, sizeof(source));
    uint32_t frame = 0;
    ReadValueSourceUInt32(&source, &frame);
    StoreField<uint32_t>(frameRecord, 8, frame);
    StoreField<uint32_t>(frameRecord, 12, 0);
}

void CParticleSpawner::HandleMessage(CParticleSpawner* spawner, uint32_t type, void* payload)
{
    switch (type & 0xFF) {
    case kSpawnerMessageReset:
        Reset(spawner);
        return;
    case kSpawnerMessageSpawn:
        SpawnFromRequest(spawner, payload);
        return;
    case kSpawnerMessageSetFrame:
        SetFrameFromMessage(spawner, payload);
        return;
    case kSpawnerMessageWrite:
    case kSpawnerMessageRead: {
        if (payload == nullptr)
            return;
        auto* record = *static_cast<S_SPAWNER_PARAMETERS**>(payload);
        if (record == nullptr)
            return;
        auto* program = const_cast<S_EXPRESSION*>(spawner->Program(spawner->matrixProgram));
        const bool constant = program != nullptr && IsConstantMatrixProgram(program);
        const Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        if ((type & 0xFF) == kSpawnerMessageRead) {
            record->modeCode = static_cast<int32_t>(spawner->mode & kSpawnerModeCodeMask);
            record->constantMatrix = constant ? 1 : 0;
            std::memcpy(&record->matrix, constant ? ConstantMatrixOf(program) : &identity, sizeof(Matrix44));
            for (uint32_t j = 0; j < 6; ++j) {
                S_SPAWNER_PARAMETER_ENTRY entry{};
                const S_EXPRESSION* p = spawner->Program(SlotAt(spawner, kParameterEntryPrograms[j]));
                int32_t field = -1;
                if (p != nullptr && ReadProgramConstant(p, &entry.value, &entry.range, &field)) {
                    entry.decoded = 1;
                    entry.fieldFactor = field >= 0 ? 1 : 0;
                } else {
                    entry.value = 0.0f;
                    entry.range = 0.0f;
                }
                record->entries[j] = entry;
            }
            return;
        }
        spawner->mode = (spawner->mode & ~kSpawnerModeCodeMask) |
                        (static_cast<uint32_t>(record->modeCode) & kSpawnerModeCodeMask);
        if (constant)
            std::memcpy(ConstantMatrixOf(program), record->constantMatrix != 0 ? &record->matrix : &identity,
                        sizeof(Matrix44));
        for (uint32_t j = 0; j < 6; ++j) {
            if (record->entries[j].decoded == 0)
                continue;
            auto* p = const_cast<S_EXPRESSION*>(spawner->Program(SlotAt(spawner, kParameterEntryPrograms[j])));
            if (p != nullptr)
                WriteProgramConstant(p, record->entries[j].value, record->entries[j].range);
        }
        return;
    }
    default:
        return;
    }
}

uint32_t ModeCodeToStateBits(uint32_t code)
{
    return code < 8 ? kModeCodeStateBits[code] : 0;
}

uint32_t StateBitsToModeCode(uint32_t bits)
{
    if ((bits & 1) == 0)
        return (bits >> 1) & 1;
    const uint32_t high = (bits >> 2) & 3;
    const uint32_t code = high == 1 ? 3 : high == 2 ? 4 : 2;
    return code + ((bits & 2) != 0 ? 3 : 0);
}

}  // namespace qmgl
