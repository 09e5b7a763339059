#include "qmgl/effect/module/particle_module_program.h"

#include <algorithm>

#include "qmgl/effect/particle/particle_attribute_bytes.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_module_ops.h"
#include "qmgl/effect/module/particle_primitive_cores.h"

namespace qmgl {

namespace {

void SpawnCore(ParticleEmitter* emitter, uint8_t* particle, const ParticleOpContext& context, int32_t variant)
{
    if (ParticleSpawnOp op = ParticleCoreSpawnTable[variant])
        op(emitter, particle, context, variant);
}

void RederiveCore(ParticleEmitter* emitter, uint8_t* particle, int32_t variant)
{
    if (ParticleRederiveOp op = ParticleCoreRederiveTable[variant])
        op(emitter, particle, variant);
}

void RederiveNothing(ParticleEmitter*, uint8_t*, int32_t) {}

// Slots whose template value the scaled copies read (their whole width).
constexpr int32_t kTemplateReadSlots[] = {14, 15, 16, 33, 34, 35};
// Bytes the partner-copy ops 12-15 move.
constexpr uint32_t kCopyBytes[4] = {64, 64, 16, 4};
// The scaled-attribute entries that write fixed draw-command fields (ops
// 6-9 reach them by variant as op 16 does), and the fields each writes: the
// int16 and the float of the two resets, the 8 shared bytes.
constexpr int32_t kFixedResetFirstEntry = 9;
struct FixedResetField {
    uint32_t at;
    uint32_t bytes;
};
constexpr FixedResetField kFixedResetFields[3][2] = {
    {{80, 2}, {160, 4}}, {{128, 2}, {272, 4}}, {{200, 8}, {200, 8}}};
// Ops that index the scaled-attribute table, and the entry of their variant 0.
constexpr int32_t kScaledEntryOps[][2] = {{6, 0}, {7, 0}, {8, 0}, {9, 0}, {16, kFixedResetFirstEntry}};

// The two fixed fields the op writes through a scaled-attribute entry, or
// null for an op that reaches none.
const FixedResetField* FixedResetFieldsOf(const S_PARTICLE_OP& op)
{
    for (const auto& entryOp : kScaledEntryOps) {
        if (op.op != entryOp[0])
            continue;
        const int32_t entry = entryOp[1] + op.variant;
        return entry < kFixedResetFirstEntry ? nullptr : kFixedResetFields[entry - kFixedResetFirstEntry];
    }
    return nullptr;
}

// The fixed fields a scaled-attribute entry writes lie inside the record,
// whichever op reaches the entry, and miss the pointer slots: a reset over
// one would leave its bytes (for the shared value, the emitter's own data)
// for a kill to follow.
bool FixedResetAllowed(const ParticleEmitter* emitter, const S_PARTICLE_OP& op, uint32_t stride)
{
    const FixedResetField* fields = FixedResetFieldsOf(op);
    for (int32_t i = 0; fields != nullptr && i < 2; ++i) {
        const uint64_t end = uint64_t{fields[i].at} + fields[i].bytes;
        if (end > stride || !ParticleSpanMissesPointerSlots(emitter, fields[i].at, fields[i].bytes))
            return false;
    }
    return true;
}

}  // namespace

const ParticleSpawnOp ParticleSpawnOpTable[kParticleOpCount] = {
    SpawnCore, particle_ops::SpawnPlacement, particle_ops::SpawnPositionSample, particle_ops::SpawnDirectionSample,
    particle_ops::SpawnAttachTarget, particle_ops::SpawnExpression, particle_ops::SpawnScaled,
    particle_ops::SpawnScaledOffset, particle_ops::SpawnScaledSquared, particle_ops::SpawnScaledBoth,
    particle_ops::SpawnColourUnpack, particle_ops::SpawnColourChannel, particle_ops::SpawnRigidInverse,
    particle_ops::SpawnCopy64, particle_ops::SpawnCopy16, particle_ops::SpawnCopy4, particle_ops::SpawnFixedReset,
    particle_ops::SpawnLinkedObject, particle_ops::SpawnAttachScale, particle_ops::SpawnOrientation};

const ParticleRederiveOp ParticleRederiveOpTable[kParticleOpCount] = {
    RederiveCore, particle_ops::RederivePlacement, RederiveNothing, RederiveNothing, RederiveNothing, RederiveNothing,
    RederiveNothing, RederiveNothing, RederiveNothing, RederiveNothing, particle_ops::RederiveColourPack,
    RederiveNothing, particle_ops::RederiveRigidInverse, particle_ops::RederiveCopy64, particle_ops::RederiveCopy16,
    particle_ops::RederiveCopy4, RederiveNothing, RederiveNothing, RederiveNothing, RederiveNothing};

const int32_t ParticleSlotPartnerTable[kParticleSlotCount] = {
    -1, -1, -1, -1, -1, -1, -1, 19, 7,  20, 21, 22, -1, 12, 23, 24, 25, 26, -1, 7,  9,  10, 11, 14, 15, 16,
    17, -1, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, -1, 28, 29, 30, 31, 32, 33, 34, 35, 36,
    37, 38, 39, 40, 41, -1, -1, -1, -1, 48, 49, 68, 69, 70, 71, 72, 63, 64, 65, 66, 67, -1, -1, -1};


void RunParticleSpawnProgram(const ParticleModuleProgram* program, ParticleEmitter* emitter, uint8_t* particle,
                             const CParticleSpawner* params, const Math::Matrix44* emitterMatrix,
                             const Math::Vector4* spawnPosition, ParticleAttachTarget* attachTarget)
{
    if (program == nullptr)
        return;
    const ParticleOpContext context{params, emitterMatrix, spawnPosition, attachTarget};
    const S_PARTICLE_OP* ops = program->Ops();
    for (uint32_t i = 0; i < program->count; ++i) {
        const S_PARTICLE_OP op = LoadField<S_PARTICLE_OP>(ops, 4 * i);
        ParticleSpawnOpTable[op.op](emitter, particle, context, op.variant);
    }
}

void RunParticleRederiveProgram(const ParticleModuleProgram* program, ParticleEmitter* emitter, uint8_t* particle)
{
    if (program == nullptr)
        return;
    const S_PARTICLE_OP* ops = program->Ops();
    for (uint32_t i = program->count; i-- > 0;) {
        const S_PARTICLE_OP op = LoadField<S_PARTICLE_OP>(ops, 4 * i);
        ParticleRederiveOpTable[op.op](emitter, particle, op.variant);
    }
}

const ParticleModuleProgram* GetParticleModuleProgram(const ParticleEmitter* emitter)
{
    return emitter->Resolve<const ParticleModuleProgram>(emitter->initialiserOffset);
}

void RederiveParticle(ParticleEmitter* emitter, uint8_t* particle)
{
    RunParticleRederiveProgram(GetParticleModuleProgram(emitter), emitter, particle);
}

uint8_t* ParticleSlot(const ParticleEmitter* emitter, uint8_t* particle, int32_t slot)
{
    const int32_t offset = emitter->attributeOffsets[slot];
    return offset < 0 ? nullptr : particle + offset;
}

uint32_t ParticleTemplateImageBytes(const ParticleEmitter* emitter)
{
    if (emitter->Params() == nullptr)
        return 0;
    const uint32_t stride = emitter->Stride();
    const int32_t gapStart = emitter->attributeOffsets[kParticleGapStartSlot];
    const int32_t gapSize = emitter->attributeOffsets[kParticleGapSizeSlot];
    if (gapStart >= 0 && gapSize > 0 && uint64_t{static_cast<uint32_t>(gapStart)} + static_cast<uint32_t>(gapSize) <= stride)
        return stride - static_cast<uint32_t>(gapSize);
    return stride;
}

const uint8_t* ParticleTemplateAt(const ParticleEmitter* emitter, int32_t offset)
{
    const int32_t gapStart = emitter->attributeOffsets[kParticleGapStartSlot];
    const int32_t gapSize = emitter->attributeOffsets[kParticleGapSizeSlot];
    const uint8_t* base = emitter->Params();
    if (gapStart >= 0 && gapSize > 0 && offset > gapStart)
        return base + (offset - gapSize);
    return base + offset;
}

const uint8_t* ParticleSlotTemplate(const ParticleEmitter* emitter, int32_t slot)
{
    const int32_t offset = emitter->attributeOffsets[slot];
    return offset < 0 ? nullptr : ParticleTemplateAt(emitter, offset);
}

bool ValidateParticleModuleProgram(const ParticleEmitter* emitter, const uint8_t* begin, const uint8_t* end)
{
    const int32_t field = emitter->initialiserOffset;
    if (field == 0)
        return true;
    const auto* fieldAt = reinterpret_cast<const uint8_t*>(&emitter->initialiserOffset);
    if (fieldAt < begin || fieldAt + 4 > end)
        return false;
    const int64_t at = (fieldAt - begin) + int64_t{field};
    const int64_t size = end - begin;
    if (at < 0 || at % 4 != 0 || at + 4 > size)
        return false;
    const uint8_t* programAt = begin + at;
    const uint32_t count = LoadField<uint32_t>(programAt, 0);
    if (uint64_t{count} * 4 > static_cast<uint64_t>(size - at - 4))
        return false;

    const uint8_t* params = emitter->Params();
    const uint32_t stride = emitter->Stride();
    // Every attribute that is present fits the record.
    for (int32_t slot = 0; slot < kParticleSlotCount; ++slot) {
        const int32_t offset = emitter->attributeOffsets[slot];
        if (offset == -1)
            continue;
        if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + ParticleAttributeBytes(slot) > stride)
            return false;
    }
    // The gap lies inside the record; the template is the record without it.
    const int32_t gapStart = emitter->attributeOffsets[kParticleGapStartSlot];
    const int32_t gapSize = emitter->attributeOffsets[kParticleGapSizeSlot];
    uint32_t templateBytes = stride;
    if (gapStart >= 0 && gapSize > 0) {
        if (uint64_t{static_cast<uint32_t>(gapStart)} + static_cast<uint32_t>(gapSize) > stride)
            return false;
        templateBytes = stride - static_cast<uint32_t>(gapSize);
    }
    if (params == nullptr || params < begin || templateBytes > static_cast<uint64_t>(end - params))
        return false;
    for (int32_t slot : kTemplateReadSlots) {
        const int32_t offset = emitter->attributeOffsets[slot];
        if (offset < 0)
            continue;
        const int64_t from = ParticleTemplateAt(emitter, offset) - params;
        if (from < 0 || from + ParticleAttributeBytes(slot) > templateBytes)
            return false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const S_PARTICLE_OP op = LoadField<S_PARTICLE_OP>(programAt, 4 + 4 * i);
        if (op.op < 0 || op.op >= kParticleOpCount || op.variant < 0 ||
            op.variant >= kParticleOpVariantCounts[op.op])
            return false;
        if (op.op >= 12 && op.op <= 15) {
            const int32_t partner = ParticleSlotPartnerTable[op.variant];
            const uint32_t bytes = kCopyBytes[op.op - 12];
            if (partner < 0 || ParticleAttributeBytes(op.variant) < bytes || ParticleAttributeBytes(partner) < bytes)
                return false;
        }
        if (!FixedResetAllowed(emitter, op, stride))
            return false;
        if (op.op == 0 && !ValidateParticleCoreOp(emitter, op.variant, templateBytes, begin, end))
            return false;
    }
    return true;
}

uint32_t ParticleModuleProgramRecordReach(const ParticleEmitter* emitter)
{
    const ParticleModuleProgram* program = GetParticleModuleProgram(emitter);
    uint32_t reach = 0;
    for (uint32_t i = 0; program != nullptr && i < program->count; ++i) {
        const S_PARTICLE_OP op = LoadField<S_PARTICLE_OP>(program->Ops(), 4 * i);
        if (op.op == 0)
            reach = std::max(reach, ParticleCoreRecordReach(op.variant));
    }
    return reach;
}

bool ParticleModuleProgramWritesAvoid(const ParticleEmitter* emitter, int64_t from, int64_t to)
{
    const ParticleModuleProgram* program = GetParticleModuleProgram(emitter);
    if (program == nullptr)
        return true;
    for (uint32_t i = 0; i < program->count; ++i) {
        const S_PARTICLE_OP op = LoadField<S_PARTICLE_OP>(program->Ops(), 4 * i);
        if (op.op == 0 && !ParticleCoreWritesAvoid(emitter, op.variant, from, to))
            return false;
        const FixedResetField* fields = FixedResetFieldsOf(op);
        for (int32_t f = 0; fields != nullptr && f < 2; ++f) {
            if (int64_t{fields[f].at} < to && from < int64_t{fields[f].at} + fields[f].bytes)
                return false;
        }
    }
    return true;
}

}  // namespace qmgl
