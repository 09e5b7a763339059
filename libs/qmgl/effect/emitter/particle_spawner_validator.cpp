// The check a spawner record passes before it is bound.
#include <cstring>

#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/expression/expression_program.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/particle/record_span_list.h"

namespace qmgl {

namespace {

constexpr uint32_t kShapeAlignment = 16;

struct SpawnerData {
    const uint8_t* begin;
    const uint8_t* end;
    S_EXPRESSION_LIMITS limits;
    // The spawner's own record, whose run-time fields every bind and burst
    // writes: no program or shape of it may lie there, nor a program on one
    // of its shapes (each reset writes a shape's operation table, a spawn at
    // a point the whole position shape).
    const uint8_t* record;
    const uint8_t* shapes[3] = {};
    uint64_t shapeBytes[3] = {};

    static bool Overlap(const uint8_t* a, uint64_t aBytes, const uint8_t* b, uint64_t bBytes)
    {
        return a < b + bBytes && b < a + aBytes;
    }
    bool OnWrittenBytes(const uint8_t* at, uint64_t bytes) const
    {
        if (Overlap(at, bytes, record, sizeof(CParticleSpawner)))
            return true;
        for (int i = 0; i < 3; ++i) {
            if (shapes[i] != nullptr && Overlap(at, bytes, shapes[i], shapeBytes[i]))
                return true;
        }
        return false;
    }

    bool Holds(const void* at, uint64_t bytes) const
    {
        const auto* p = static_cast<const uint8_t*>(at);
        return p >= begin && p <= end && bytes <= static_cast<uint64_t>(end - p);
    }
    // The target of the slot at `field` (null when absent); `ok` false when
    // the target's first `bytes` are not inside the data.
    const uint8_t* Follow(const int32_t& field, uint64_t bytes, bool* ok) const
    {
        if (field == 0)
            return nullptr;
        const intptr_t target = reinterpret_cast<intptr_t>(&field) + static_cast<intptr_t>(field);
        const intptr_t first = reinterpret_cast<intptr_t>(begin);
        if (target < first || target > reinterpret_cast<intptr_t>(end)) {
            *ok = false;
            return nullptr;
        }
        const uint8_t* p = begin + (target - first);
        if (!Holds(p, bytes)) {
            *ok = false;
            return nullptr;
        }
        return p;
    }
    bool Program(const int32_t& field, ExpressionSet set, bool required) const
    {
        bool ok = true;
        const uint8_t* program = Follow(field, kExpressionHeaderBytes, &ok);
        if (!ok)
            return false;
        if (program == nullptr)
            return !required;
        const uint64_t root = static_cast<uint64_t>(program - begin) + kExpressionHeaderBytes;
        uint64_t past = 0;
        return VerifyExpressionProgram(begin, static_cast<uint64_t>(end - begin), root, set, limits, &past) &&
               !OnWrittenBytes(program, past - static_cast<uint64_t>(program - begin));
    }
    bool Shape(const int32_t& field, int slot)
    {
        bool ok = true;
        const uint8_t* shape = Follow(field, 8, &ok);
        if (!ok)
            return false;
        if (shape == nullptr)
            return true;
        const int32_t kind = LoadField<int32_t>(shape, 4);
        if (reinterpret_cast<uintptr_t>(shape) % kShapeAlignment != 0 || kind < 0 || kind >= kEmitterShapeKindCount)
            return false;
        const int32_t size = LoadField<int32_t>(shape, 0);
        if (size != kEmitterShapeRecordBytes[kind] || !Holds(shape, static_cast<uint64_t>(size)) ||
            Overlap(shape, static_cast<uint64_t>(size), record, sizeof(CParticleSpawner)))
            return false;
        shapes[slot] = shape;
        shapeBytes[slot] = static_cast<uint64_t>(size);
        return true;
    }
};

}  // namespace

bool ValidateParticleSpawner(const CParticleSpawner* spawner, const uint8_t* begin, const uint8_t* end,
                             uint64_t baseBytes, bool allowIndirect)
{
    S_EXPRESSION_LIMITS limits;
    // A base of 0 bytes would leave the loads unchecked.
    limits.baseBytes = baseBytes > 0 ? baseBytes : 1;
    limits.allowIndirect = allowIndirect;
    SpawnerData data{begin, end, limits, reinterpret_cast<const uint8_t*>(spawner)};
    if (spawner == nullptr || begin == nullptr || end < begin || !data.Holds(spawner, sizeof(CParticleSpawner)) ||
        reinterpret_cast<uintptr_t>(spawner) % alignof(CParticleSpawner) != 0)
        return false;
    // The shapes first: the programs are held apart from them.
    if (!data.Shape(spawner->positionShape, 0) || !data.Shape(spawner->axisShape, 1) ||
        !data.Shape(spawner->directionShape, 2))
        return false;
    if (!data.Program(spawner->countProgram, ExpressionSet::kScalar, true) ||
        !data.Program(spawner->matrixProgram, ExpressionSet::kMatrix, false) ||
        !data.Program(spawner->angleProgram, ExpressionSet::kScalar, false) ||
        !data.Program(spawner->directionScaleProgram, ExpressionSet::kScalar, false))
        return false;
    for (const int32_t& program : spawner->parameterPrograms) {
        if (!data.Program(program, ExpressionSet::kScalar, false))
            return false;
    }
    for (const int32_t& program : spawner->colourPrograms) {
        if (!data.Program(program, ExpressionSet::kScalar, false))
            return false;
    }
    bool ok = true;
    const uint8_t* emitter = data.Follow(spawner->emitterSlot, kParticleEmitterCommonBytes, &ok);
    if (!ok)
        return false;
    return emitter == nullptr ||
           ValidateParticleEmitter(reinterpret_cast<const ParticleEmitter*>(emitter), begin, end);
}

bool AddParticleSpawnerSpans(RecordSpanList* spans, const CParticleSpawner* spawner, const uint8_t* begin,
                             const uint8_t* end)
{
    spans->Add(spawner, sizeof(CParticleSpawner), true);
    for (const int32_t* slot : {&spawner->positionShape, &spawner->axisShape, &spawner->directionShape})
        spans->AddShape(spawner->Shape(*slot));
    struct Program {
        const int32_t* field;
        ExpressionSet set;
    };
    constexpr uint32_t kPrograms = 15;
    Program programs[kPrograms] = {{&spawner->countProgram, ExpressionSet::kScalar},
                                   {&spawner->matrixProgram, ExpressionSet::kMatrix},
                                   {&spawner->angleProgram, ExpressionSet::kScalar},
                                   {&spawner->directionScaleProgram, ExpressionSet::kScalar}};
    uint32_t count = 4;
    for (const int32_t& program : spawner->parameterPrograms)
        programs[count++] = {&program, ExpressionSet::kScalar};
    for (const int32_t& program : spawner->colourPrograms)
        programs[count++] = {&program, ExpressionSet::kScalar};
    // The extent of a tree does not depend on the limits it was checked by.
    const S_EXPRESSION_LIMITS limits;
    for (const Program& p : programs) {
        if (*p.field == 0)
            continue;
        const auto* program = reinterpret_cast<const uint8_t*>(p.field) + *p.field;
        const uint64_t root = static_cast<uint64_t>(program - begin) + kExpressionHeaderBytes;
        uint64_t past = 0;
        if (!VerifyExpressionProgram(begin, static_cast<uint64_t>(end - begin), root, p.set, limits, &past))
            return false;
        spans->Add(program, past - static_cast<uint64_t>(program - begin), false);
    }
    return true;
}

void StartParticleSpawner(CParticleSpawner* spawner)
{
    // Whatever the data hold in the run-time fields is not ours to follow.
    spawner->mode &= ~kSpawnerRuntimeReady;
    spawner->animationLink = nullptr;
    spawner->programBase = nullptr;
    CParticleSpawner::Reset(spawner);
}

bool BindParticleSpawner(CParticleSpawner* spawner, const uint8_t* begin, const uint8_t* end)
{
    if (!ValidateParticleSpawner(spawner, begin, end))
        return false;
    StartParticleSpawner(spawner);
    return true;
}

}  // namespace qmgl
