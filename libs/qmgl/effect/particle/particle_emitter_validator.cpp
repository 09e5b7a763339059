#include "qmgl/effect/particle/particle_emitter_validator.h"

#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/emitter/particle_spawn_block.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/physics/force_field.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "qmgl/effect/particle/particle_attribute_bytes.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/particle_runtime_tables.h"
#include "qmgl/effect/particle/types/composite_record_checks.h"
#include "qmgl/effect/particle/types/particle_mesh_types.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/module/particle_template_ops.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/module/texture_anim_controller.h"
#include "qmgl/effect/physics/particle_mover.h"
#include "qmgl/effect/physics/physics_record_spans.h"

namespace qmgl {

namespace {

// How far each type's own fields reach into the record.
constexpr uint32_t kRecordBytes[kParticleTypeCount] = {556, 556, 556, 572, 580, 580, 580, 600,
                                                        584, 584, 552, 552, 556, 556, 600};
// The end of the fixed particle fields each type reads and writes (time
// state, alpha, UV rectangle, draw fields; the transform state of types 3
// and 8); the GPU types keep only the header on the CPU.
constexpr uint32_t kMinimumStride[kParticleTypeCount] = {112, 112, 160, 328, 144, 144, 240, 176,
                                                         380, 224, 32,  32,  192, 208, 192};
constexpr uint32_t kParamsMinBytes = 64;  // stride, template, draw state, colour, extra value
constexpr uint32_t kEffectHeaderBytes = 80;  // the set block's header: fade level, back pointer, curve time
// The sub-particle types: the parameter bytes their messages reach, where
// their main emitter link lies, and the size of a parent transform state.
constexpr uint64_t kType10ParamsBytes = 76;
constexpr uint64_t kType11ParamsBytes = 100;
constexpr uint32_t kSubMainLinkAt = 512;
constexpr uint64_t kSubParentTransformBytes = 224;
constexpr uint32_t kModuleMinBytes = 8;   // its kind is the second word
constexpr uint32_t kMotionMinBytes = 16;  // its row pointer at 8
constexpr uint32_t kUvMinBytes = kTextureAnimCellsAt;
constexpr uint32_t kRecordAlignment = 8;
// Most modules one list may hold: the modules of an emitter are compared in
// pairs.
constexpr int32_t kModuleListMax = 256;

struct Data {
    const uint8_t* begin;
    const uint8_t* end;

    bool Holds(const void* at, uint64_t bytes) const
    {
        const auto* p = static_cast<const uint8_t*>(at);
        return p >= begin && p <= end && bytes <= static_cast<uint64_t>(end - p);
    }
    // The target of the s-r field at `field` when `bytes` of it lie inside
    // the data; null for an absent target; `ok` false for one outside.
    const uint8_t* Follow(const void* field, uint64_t bytes, bool* ok) const
    {
        if (!Holds(field, 4)) {
            *ok = false;
            return nullptr;
        }
        const int32_t offset = LoadField<int32_t>(field, 0);
        if (offset == 0)
            return nullptr;
        const auto* base = static_cast<const uint8_t*>(field);
        const int64_t target = (base - begin) + int64_t{offset};
        if (target < 0 || target > end - begin || bytes > static_cast<uint64_t>((end - begin) - target)) {
            *ok = false;
            return nullptr;
        }
        return begin + target;
    }
};

struct DataSpan {
    const uint8_t* begin;
    uint64_t bytes;

    bool Overlaps(const DataSpan& other) const
    {
        return bytes != 0 && other.bytes != 0 && begin < other.begin + other.bytes && other.begin < begin + bytes;
    }
};

// What an emitter's modules and mover tree lie in and beside: the bytes
// that change after binding (the record's run-time words, the template
// image the notifications rewrite), the module program, whose op codes
// index the op tables on every new particle, and the module tables, which
// are followed on every update.
struct ModuleNeighbours {
    static constexpr uint32_t kFixedMax = 6;  // record, template, program, two tables, spawn block
    DataSpan fixed[kFixedMax];
    uint32_t fixedCount = 0;
    DataSpan modules[2 * kModuleListMax];
    uint32_t moduleCount = 0;
    // The mover and every record its tree links to; binding writes into each.
    PhysicsRecordSpans moverRecords;
};

// The pool's links in every particle record.
constexpr int64_t kRecordLinksBegin = int64_t{kParticleRecordLinksBegin};
constexpr int64_t kRecordLinksEnd = int64_t{kParticleRecordLinksEnd};

// A GPU emitter's particle states (and, for the drawn types, its vertices)
// each live in one device buffer: a capacity whose buffer the device cannot
// make would also carry the counter and draw offsets past 32 bits.
bool GpuBuffersFit(int32_t type, uint32_t stride, uint32_t capacity)
{
    if (uint64_t{stride} * capacity + kGpuStateBufferTailBytes > kGpuBufferMaxBytes)
        return false;
    if (type == 10 || type == 11)
        return true;  // the sub-particle types keep only their states
    const uint64_t vertexBytes = type == 7 ? kGpuVertexBytesMesh : kGpuVertexBytesQuad;
    return vertexBytes * capacity <= kGpuBufferMaxBytes;
}

// Where a module reads the depth, the position it reads lies in the record.
bool HoldsDepthPosition(const ParticleEmitter* emitter)
{
    const int32_t at = emitter->attributeOffsets[kAttributePosition];
    return at == -1 || uint64_t{static_cast<uint32_t>(at)} + kModifierDepthPositionBytes <= emitter->Stride();
}

bool ModuleMissesPointerSlots(const ParticleEmitter* emitter, const uint8_t* module)
{
    for (int32_t slot : {kAttributeResource, kAttributeModelHandle}) {
        const int32_t at = emitter->attributeOffsets[slot];
        if (at != -1 && !ParticleModifierWritesAvoid(module, at, int64_t{at} + ParticleAttributeBytes(slot),
                                                     emitter->Params(), ParticleTemplateImageBytes(emitter)))
            return false;
    }
    return true;
}

bool CheckModuleList(const ParticleEmitter* emitter, const Data& data, uint32_t countAt, ModuleNeighbours* spans)
{
    const auto* record = reinterpret_cast<const uint8_t*>(emitter);
    const int32_t count = LoadField<int32_t>(record, countAt);
    if (count < 0 || count > kModuleListMax)
        return false;
    bool ok = true;
    const uint8_t* table = data.Follow(record + countAt + 4, uint64_t{static_cast<uint32_t>(count)} * 4, &ok);
    if (!ok)
        return false;
    if (table == nullptr)
        return true;  // an absent table is an empty list
    spans->fixed[spans->fixedCount++] = DataSpan{table, uint64_t{static_cast<uint32_t>(count)} * 4};
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* module = data.Follow(table + 4 * i, kModuleMinBytes, &ok);
        if (!ok)
            return false;
        if (module == nullptr)
            continue;
        uint64_t bytes = 0;
        if (!ValidateParticleModifier(module, static_cast<uint64_t>(data.end - module), emitter->Stride(), &bytes))
            return false;
        // The depth kinds read the position as four floats, not the three the core writes: all 16 must fit.
        if (ParticleModifierReadsPosition(module) && !HoldsDepthPosition(emitter))
            return false;
        // The pool's links of the record are not the module's to write.
        if (!ParticleModifierWritesAvoid(module, kRecordLinksBegin, kRecordLinksEnd))
            return false;
        // The emitter link is a run-time word the restart writes: one in the data would be followed until then.
        if (!ParticleModifierLinksUnset(module))
            return false;
        if (!ParticleModifierFollowsOnlyRecordLinks(module, static_cast<uint64_t>(data.end - module), emitter->Params(),
                                                    ParticleTemplateImageBytes(emitter), emitter->Stride()))
            return false;
        // A kill follows the pointer slots: no module writes them, through a sub-record either.
        if (!ModuleMissesPointerSlots(emitter, module))
            return false;
        spans->modules[spans->moduleCount++] = DataSpan{module, bytes};
    }
    return true;
}

// A module is checked once but changed and read on every update: it may
// not share bytes with what else changes (the record, the template image,
// another module's begun flags and links) or with the program and the
// tables that lead to it. A module listed twice is the same record and may.
bool ModulesStandAlone(const ModuleNeighbours& spans)
{
    // The record and the template come first; the program and the tables
    // may not lie in them.
    for (uint32_t t = 2; t < spans.fixedCount; ++t) {
        if (spans.fixed[t].Overlaps(spans.fixed[0]) || spans.fixed[t].Overlaps(spans.fixed[1]))
            return false;
    }
    for (uint32_t i = 0; i < spans.moduleCount; ++i) {
        const DataSpan& module = spans.modules[i];
        for (uint32_t f = 0; f < spans.fixedCount; ++f) {
            if (module.Overlaps(spans.fixed[f]))
                return false;
        }
        for (uint32_t j = 0; j < i; ++j) {
            if (module.Overlaps(spans.modules[j]) && module.begin != spans.modules[j].begin)
                return false;
        }
    }
    return true;
}

// The mover tree's bind writes a row word into each of its records: one
// landing in another record, a module, a table or the record would cut links
// that the bind itself and every update follow, so such a tree is refused.
bool MoverTreeStandsAlone(const ModuleNeighbours& spans)
{
    const PhysicsRecordSpans& tree = spans.moverRecords;
    if (!tree.StandAlone())
        return false;
    for (uint32_t f = 0; f < spans.fixedCount; ++f) {
        if (!tree.Avoids(spans.fixed[f].begin, spans.fixed[f].bytes))
            return false;
    }
    for (uint32_t i = 0; i < spans.moduleCount; ++i) {
        if (!tree.Avoids(spans.modules[i].begin, spans.modules[i].bytes))
            return false;
    }
    return true;
}

// The spawn-on-particle block is written as it runs: it stands alone like
// a module table.
bool CheckSpawnBlock(const ParticleEmitter* emitter, const Data& data, uint32_t at, ModuleNeighbours* spans)
{
    bool ok = true;
    const uint8_t* block =
        data.Follow(reinterpret_cast<const uint8_t*>(emitter) + at, sizeof(S_PARTICLE_SPAWN_BLOCK), &ok);
    if (!ok)
        return false;
    if (block == nullptr)
        return true;
    if (!ValidateParticleSpawnBlock(block, data.begin, data.end, emitter->Stride()))
        return false;
    const DataSpan span{block, sizeof(S_PARTICLE_SPAWN_BLOCK)};
    // The record, the template and the module tables come before it.
    for (uint32_t f = 0; f < spans->fixedCount; ++f) {
        if (span.Overlaps(spans->fixed[f]))
            return false;
    }
    spans->fixed[spans->fixedCount++] = span;
    return true;
}

bool CheckUvBlock(const ParticleEmitter* emitter, const Data& data, uint32_t at)
{
    bool ok = true;
    const uint8_t* block = data.Follow(reinterpret_cast<const uint8_t*>(emitter) + at, kUvMinBytes, &ok);
    return ok && (block == nullptr || ValidateTextureAnimController(block, static_cast<uint64_t>(data.end - block)));
}

bool CheckBlock(const ParticleEmitter* emitter, const Data& data, uint32_t at, uint32_t bytes)
{
    bool ok = true;
    data.Follow(reinterpret_cast<const uint8_t*>(emitter) + at, bytes, &ok);
    return ok;
}

// The mover and its whole tree, checked with the emitter's layout; its
// records are kept for the shared-bytes check.
bool CheckMover(const ParticleEmitter* emitter, const Data& data, uint32_t at, ModuleNeighbours* spans)
{
    bool ok = true;
    const uint8_t* mover = data.Follow(reinterpret_cast<const uint8_t*>(emitter) + at, kMotionMinBytes, &ok);
    if (!ok || mover == nullptr)
        return ok;
    uint64_t bytes = 0;
    return ValidateParticleMover(mover, data.begin, data.end, emitter, &bytes, 0, &spans->moverRecords) &&
           spans->moverRecords.Add(mover, bytes, PhysicsRecordFamily::kMover);
}

// The ring indices are bytes and the insertion divides by the interval:
// 1 <= N <= 255, T finite and above 0, and the whole ring inside the stride.
bool CheckTrailSettings(const ParticleEmitter* emitter)
{
    const uint32_t points = emitter->TypeField<uint16_t>(kTrailPointCountAt);
    const float interval = emitter->TypeField<float>(kTrailIntervalAt);
    if (points == 0 || points > kTrailMaxPoints || !(interval > 0.0f) || !std::isfinite(interval))
        return false;
    const bool twoEdge = emitter->typeIndex == 6;
    const uint64_t ring = twoEdge ? uint64_t{kEdgeTrailPointsAt} + uint64_t{kEdgeTrailPointBytes} * points
                                  : uint64_t{kTrailPointsAt} + uint64_t{kTrailPointBytes} * points;
    return emitter->Stride() >= ring;
}

// The choice tables: n ids, and n thresholds for the modes that read them,
// inside the data whenever n is above 0.
bool CheckMeshChoice(const ParticleEmitter* emitter, const Data& data)
{
    const uint32_t count = emitter->TypeField<uint16_t>(kMeshChoiceCountAt);
    const uint32_t mode = emitter->TypeField<uint16_t>(kMeshChoiceModeAt);
    const auto* record = reinterpret_cast<const uint8_t*>(emitter);
    bool ok = true;
    const uint8_t* ids = data.Follow(record + kMeshPartIdsAt, uint64_t{count} * 4, &ok);
    if (!ok || (count > 0 && ids == nullptr))
        return false;
    const uint8_t* thresholds = data.Follow(record + kMeshThresholdsAt, uint64_t{count} * 4, &ok);
    const bool needsThresholds = mode == 0 || (mode >= 2 && mode <= 5);
    return ok && (count == 0 || !needsThresholds || thresholds != nullptr);
}

// Type 14's element list (in the template, and so in every particle): every
// element of a known kind and inside the record; a kind without a length
// would never end the walk. The list is read from the template image, which
// is all of the parameter block the data holds: a gap makes it shorter than
// the stride, so the walk is bounded by the image, not by the record.
bool CheckMeshElements(const ParticleEmitter* emitter)
{
    const uint8_t* params = emitter->Params();
    const uint64_t image = ParticleTemplateImageBytes(emitter);
    if (image < uint64_t{kMeshElementOffsetAt} + 4)
        return false;
    const uint32_t units = LoadField<uint32_t>(params, kMeshElementCountAt);
    if (units == 0)
        return true;
    const uint64_t offset = uint64_t{32} + LoadField<uint32_t>(params, kMeshElementOffsetAt);
    for (uint64_t index = 0; index < units;) {
        const uint64_t at = offset + 16 * index;
        if (at + 8 > image)
            return false;
        const uint32_t length = MeshElementUnits(LoadField<uint32_t>(params, static_cast<uint32_t>(at + 4)));
        if (length == 0 || at + 16 * uint64_t{length} > image)
            return false;
        index += length;
    }
    return true;
}

bool CheckTypeFields(const ParticleEmitter* emitter, const Data& data, ModuleNeighbours* spans)
{
    const int32_t type = emitter->typeIndex;
    if (IsCompositeEmitterType(type)) {
        if (!CheckMover(emitter, data, 512, spans) || !CheckModuleList(emitter, data, 516, spans) ||
            !CheckSpawnBlock(emitter, data, 528, spans))
            return false;
        return type != 8 || CheckUvBlock(emitter, data, 580);
    }
    if (type == 10 || type == 11)
        return CheckModuleList(emitter, data, 516, spans);
    if (!CheckUvBlock(emitter, data, 512) || !CheckMover(emitter, data, 516, spans) ||
        !CheckModuleList(emitter, data, 520, spans) || !CheckModuleList(emitter, data, 532, spans) ||
        !CheckSpawnBlock(emitter, data, 540, spans) || !CheckBlock(emitter, data, 544, 8))
        return false;
    if ((type == 4 || type == 6) && !CheckUvBlock(emitter, data, 576))
        return false;
    if (type >= 4 && type <= 6 && !CheckTrailSettings(emitter))
        return false;
    if ((type == kMeshEmitterType || type == kMeshElementEmitterType) && !CheckMeshChoice(emitter, data))
        return false;
    if (type == kMeshElementEmitterType && !CheckMeshElements(emitter))
        return false;
    return type != 9 || CheckUvBlock(emitter, data, 580);
}

// Whether [begin, end) misses the particle fields the type's own update
// writes in every particle: its time state (or age and life), its UV
// rectangle and, for the mesh types, the chosen part.
bool AvoidsTypeWrites(int32_t type, int64_t begin, int64_t end)
{
    const S_PARTICLE_LAYOUT& layout = ParticleLayoutOf(type);
    const int64_t fields[][2] = {
        {layout.timeState, 16},
        {layout.age, 4},
        {layout.life, 4},
        {layout.uvRectangle, 16},
        {type == kMeshEmitterType || type == kMeshElementEmitterType ? int64_t{kMeshChosenPartAt} : -1, 8},
    };
    for (const auto& field : fields) {
        if (field[0] >= 0 && field[0] < end && begin < field[0] + field[1])
            return false;
    }
    return true;
}

// The resource and model-handle slots hold pointers that a kill follows; an
// attribute the update writes may not share any of their bytes, nor may a
// field the type's update writes (a type-7 resource over the age would be
// followed as the age's bits).
bool PointerSlotsStandAlone(const ParticleEmitter* emitter)
{
    for (int32_t pointerSlot : {kAttributeResource, kAttributeModelHandle}) {
        const int32_t at = emitter->attributeOffsets[pointerSlot];
        if (at == -1)
            continue;
        const int64_t begin = at;
        const int64_t end = begin + ParticleAttributeBytes(pointerSlot);
        if (!AvoidsTypeWrites(emitter->typeIndex, begin, end))
            return false;
        for (int32_t slot = 0; slot < kAttributeFixedSize; ++slot) {
            const int32_t other = emitter->attributeOffsets[slot];
            if (slot == pointerSlot || other == -1)
                continue;
            if (int64_t{other} < end && begin < int64_t{other} + ParticleAttributeBytes(slot))
                return false;
        }
    }
    return true;
}

// The template bytes a new particle copies into the link, under the gap
// rule, are not ones the template operations (the emitter's messages and
// the data's preparation) rewrite after the check.
bool TemplateOpsMissLink(const ParticleEmitter* emitter, const S_PARTICLE_FIELD_SPAN& link)
{
    const uint8_t* image = emitter->Params();
    const uint32_t imageBytes = ParticleTemplateImageBytes(emitter);
    for (int64_t at = link.from; at < link.to; ++at) {
        const int64_t from = ParticleTemplateAt(emitter, static_cast<int32_t>(at)) - image;
        if (from < 0 || from >= imageBytes)
            continue;  // no template byte is copied there
        const auto byte = static_cast<uint32_t>(from);
        if (!ParticleTemplateOpsAvoid(image, imageBytes, byte, byte + 1))
            return false;
    }
    return true;
}

// A module's sub-record link or record pointer lives in the particle and is
// followed on every update: whatever else writes it (any module of either
// list, the module itself through its inner, the type's update, the spawn
// program's fixed fields, the spawn steps and movers through an attribute,
// the template operations through the bytes it is copied from) would let
// the data choose where that module's inner record writes. So no write may
// reach such a field.
bool ModuleLinksUntouched(const ParticleEmitter* emitter, const ModuleNeighbours& spans)
{
    const uint8_t* image = emitter->Params();
    const uint32_t imageBytes = ParticleTemplateImageBytes(emitter);
    for (uint32_t i = 0; i < spans.moduleCount; ++i) {
        S_PARTICLE_FIELD_SPAN links[kModifierMaxNesting];
        const uint32_t count = ParticleModifierLinkFields(spans.modules[i].begin, image, imageBytes, links);
        for (uint32_t l = 0; l < count; ++l) {
            const S_PARTICLE_FIELD_SPAN& link = links[l];
            if (!AvoidsTypeWrites(emitter->typeIndex, link.from, link.to) ||
                !ParticleModuleProgramWritesAvoid(emitter, link.from, link.to) ||
                !TemplateOpsMissLink(emitter, link))
                return false;
            for (int32_t slot = 0; slot < kAttributeFixedSize; ++slot) {
                const int32_t at = emitter->attributeOffsets[slot];
                if (at != -1 && int64_t{at} < link.to && link.from < int64_t{at} + ParticleAttributeBytes(slot))
                    return false;
            }
            for (uint32_t j = 0; j < spans.moduleCount; ++j) {
                if (!ParticleModifierWritesAvoid(spans.modules[j].begin, link.from, link.to, image, imageBytes))
                    return false;
            }
        }
    }
    return true;
}

// The owning emitter a child emission names: each emission reads its
// stride, attribute offsets and set header (fade level, curve time), so it
// is aligned as every record and its header and parameter block lie where
// an emitter's own check wants them.
bool EmissionOwnerReadable(const uint8_t* record, const Data& data)
{
    bool ok = true;
    const uint8_t* at = data.Follow(record + offsetof(S_CHILD_EMISSION, emitterOffset), kParticleEmitterCommonBytes, &ok);
    if (!ok)
        return false;
    if (at == nullptr)
        return true;
    if (reinterpret_cast<uintptr_t>(at) % kRecordAlignment != 0)
        return false;
    const auto* owner = reinterpret_cast<const ParticleEmitter*>(at);
    const uint8_t* header = data.Follow(&owner->effectHeaderOffset, kEffectHeaderBytes, &ok);
    if (!ok || (header != nullptr && header != data.begin))
        return false;
    data.Follow(&owner->paramsOffset, sizeof(uint32_t), &ok);
    return ok;
}

// Groups A (child emission records), B (spawn targets) and D (force-field
// nodes) of a composite: every record inside the data and valid; a child
// emission's rate slot inside the owner's stride, its owning emitter one
// it can read.
bool CheckCompositeGroups(const ParticleEmitter* emitter, const Data& data)
{
    const auto* base = reinterpret_cast<const uint8_t*>(emitter);
    const uint64_t recordBytes[4] = {sizeof(S_CHILD_EMISSION), sizeof(CParticleSpawner), 0, 16};
    for (uint32_t group : {0u, 1u, 3u}) {
        const int32_t count = LoadField<int32_t>(base, 536 + 4 * group);
        if (count <= 0)
            continue;
        bool ok = true;
        const uint8_t* table = data.Follow(base + 552 + 4 * group, 4 * uint64_t(count), &ok);
        if (!ok || table == nullptr)
            return false;
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t* record = data.Follow(table + 4 * i, recordBytes[group], &ok);
            if (!ok)
                return false;
            if (record == nullptr)
                continue;
            if (group == 0) {
                const auto* emission = reinterpret_cast<const S_CHILD_EMISSION*>(record);
                if (!ValidateChildEmission(emission, data.begin, data.end, emitter->Stride()) ||
                    !EmissionOwnerReadable(record, data))
                    return false;
            } else if (group == 1) {
                if (!ValidateParticleSpawner(reinterpret_cast<const CParticleSpawner*>(record), data.begin, data.end))
                    return false;
            } else if (!ValidateForceField(record, data.begin, data.end)) {
                return false;
            }
        }
    }
    return true;
}

// One emitter's check covers the records it reaches: its children, its
// linked and main emitters and, through ValidateParticleEmitter entered
// again by the spawner checks, the emitters its spawners name. The walk
// keeps one depth over that whole chain, and remembers the records that
// passed: a record named again (a child that is also a spawn target, a
// table listing one record many times) is not checked again unless it is
// reached deeper than before, so the work grows with the records, not with
// the paths to them.
struct CheckedRecord {
    const ParticleEmitter* emitter;
    uint32_t depth;   // the deepest depth it passed at
    uint32_t walked;  // records a walk down its children tables visits, itself included
};

struct EmitterWalk {
    Data data{nullptr, nullptr};
    uint32_t depth = 0;  // of the record being checked
    uint32_t checks = 0;
    uint32_t recordCount = 0;
    CheckedRecord records[kEmitterValidationMaxRecords];

    CheckedRecord* Find(const ParticleEmitter* emitter)
    {
        for (uint32_t i = 0; i < recordCount; ++i) {
            if (records[i].emitter == emitter)
                return &records[i];
        }
        return nullptr;
    }
};

thread_local EmitterWalk* t_walk = nullptr;

// The record being checked, for the spawner checks that nest below it.
class WalkDepthScope {
public:
    WalkDepthScope(EmitterWalk* walk, uint32_t depth) : m_walk(walk), m_saved(walk->depth) { walk->depth = depth; }
    ~WalkDepthScope() { m_walk->depth = m_saved; }
    WalkDepthScope(const WalkDepthScope&) = delete;
    WalkDepthScope& operator=(const WalkDepthScope&) = delete;

private:
    EmitterWalk* m_walk;
    uint32_t m_saved;
};

bool Validate(const ParticleEmitter* emitter, const Data& data, uint32_t depth);

// The emitter the spawn counts and the ring position are copied to (the
// last word of the attribute table; 0 and -1 for none): another record of
// the data that passes the same check. A loop of links runs into the depth
// limit and is refused.
bool CheckLinkedEmitter(const ParticleEmitter* emitter, const Data& data, uint32_t depth)
{
    const int32_t* field = &emitter->attributeOffsets[kAttributeSlotCount - 1];
    if (*field == -1)
        return true;
    bool ok = true;
    const uint8_t* linked = data.Follow(field, 8, &ok);
    if (!ok)
        return false;
    return linked == nullptr ||
           (linked != reinterpret_cast<const uint8_t*>(emitter) &&
            Validate(reinterpret_cast<const ParticleEmitter*>(linked), data, depth + 1));
}

// Types 10 and 11: the parameter block holds every value their messages
// exchange, the parent transform state lies inside the data, and the main
// emitter they follow is a valid GPU emitter of the same data (so its
// capacity, which their ring wraps at, is at least 1).
bool CheckSubParticleLinks(const ParticleEmitter* emitter, const Data& data, const uint8_t* params, uint32_t depth)
{
    if (!data.Holds(params, emitter->typeIndex == 10 ? kType10ParamsBytes : kType11ParamsBytes))
        return false;
    bool ok = true;
    data.Follow(&emitter->parentTransformOffset, kSubParentTransformBytes, &ok);
    if (!ok)
        return false;
    const auto* base = reinterpret_cast<const uint8_t*>(emitter);
    const auto* main = reinterpret_cast<const ParticleEmitter*>(data.Follow(base + kSubMainLinkAt, 8, &ok));
    if (!ok)
        return false;
    return main == nullptr || (Validate(main, data, depth + 1) && (main->flags & kEmitterFlagGpu) != 0);
}

bool CheckRecord(const ParticleEmitter* emitter, const Data& data, uint32_t depth, uint32_t* walked);

bool Validate(const ParticleEmitter* emitter, const Data& data, uint32_t depth)
{
    uint32_t walked = 0;
    return CheckRecord(emitter, data, depth, &walked);
}

// The checks of one record; `walked` receives the records a walk down its
// children tables visits.
bool CheckFields(const ParticleEmitter* emitter, const Data& data, uint32_t depth, uint32_t* walked)
{
    if (!data.Holds(emitter, 8))
        return false;
    if (reinterpret_cast<uintptr_t>(emitter) % kRecordAlignment != 0)
        return false;
    const int32_t type = emitter->typeIndex;
    if (type < 0 || type >= kParticleTypeCount || !data.Holds(emitter, kRecordBytes[type]))
        return false;
    bool ok = true;
    // The effect header is read for the set's back pointer (its word at 56,
    // written at load): the only header is the data's own start, the set's
    // block; anywhere else that word is file bytes.
    const uint8_t* header = data.Follow(&emitter->effectHeaderOffset, kEffectHeaderBytes, &ok);
    if (!ok || (header != nullptr && header != data.begin))
        return false;
    const uint8_t* params = data.Follow(&emitter->paramsOffset, kParamsMinBytes, &ok);
    if (!ok || params == nullptr)
        return false;
    const uint32_t stride = LoadField<uint32_t>(params, 0);
    // The template declares the record size the chunks format with.
    if (stride < kParticleRecordMinBytes || stride % kParticleRecordAlignment != 0 ||
        GetTemplateRecordSize(params) != stride || stride < kMinimumStride[type])
        return false;
    // New particles copy the whole template image, and the template
    // operations are chosen by its layout kind.
    if (!data.Holds(params, ParticleTemplateImageBytes(emitter)))
        return false;
    const int16_t layoutKind = LoadField<int16_t>(params, kTemplateKindAt);
    if (layoutKind < 0 || layoutKind >= kParticleTemplateKindCount)
        return false;
    for (int32_t slot = 0; slot < kAttributeFixedSize; ++slot) {
        const int32_t offset = emitter->attributeOffsets[slot];
        if (offset == -1)
            continue;
        if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + ParticleAttributeBytes(slot) > stride)
            return false;
        // The record's links belong to the pool: an attribute written there
        // (or the reference slots a new particle clears) would cut or loop
        // the live list.
        if (int64_t{offset} < kRecordLinksEnd && int64_t{offset} + ParticleAttributeBytes(slot) > kRecordLinksBegin)
            return false;
    }
    if (!PointerSlotsStandAlone(emitter))
        return false;
    data.Follow(&emitter->initialiserOffset, 4, &ok);
    if (!ok || !ValidateParticleModuleProgram(emitter, data.begin, data.end))
        return false;
    const bool gpu = (emitter->flags & kEmitterFlagGpu) != 0;
    if (gpu && emitter->capacity == 0)
        return false;  // the GPU ring update divides by the capacity
    if (gpu && !GpuBuffersFit(type, stride, emitter->capacity))
        return false;
    if (!gpu && uint64_t{emitter->capacity} * emitter->capacityFactor > kParticleChunkMaxCapacity)
        return false;
    if (!CheckLinkedEmitter(emitter, data, depth))
        return false;
    {
        ModuleNeighbours spans;
        // The record as far as anything reads it as the record's fields:
        // the program's ops may read past the type's own part.
        const uint32_t recordReach = std::max(kRecordBytes[type], ParticleModuleProgramRecordReach(emitter));
        spans.fixed[spans.fixedCount++] = DataSpan{reinterpret_cast<const uint8_t*>(emitter), recordReach};
        spans.fixed[spans.fixedCount++] = DataSpan{params, ParticleTemplateImageBytes(emitter)};
        // Checked once, run on every particle: nothing that is written
        // later (a mover's row word, a module, the spawn block) may reach
        // its count or op codes.
        if (const ParticleModuleProgram* program = GetParticleModuleProgram(emitter))
            spans.fixed[spans.fixedCount++] =
                DataSpan{reinterpret_cast<const uint8_t*>(program), 4 + uint64_t{program->count} * 4};
        if (!CheckTypeFields(emitter, data, &spans) || !ModulesStandAlone(spans) || !MoverTreeStandsAlone(spans) ||
            !ModuleLinksUntouched(emitter, spans))
            return false;
    }
    if (IsCompositeEmitterType(type) && !CheckCompositeGroups(emitter, data))
        return false;
    if ((type == 10 || type == 11) && !CheckSubParticleLinks(emitter, data, params, depth))
        return false;
    *walked = 1;
    // Last, once every record it lists has passed: a composite's records
    // keep apart from what the others write.
    auto apart = [emitter, type, &data] {
        return !IsCompositeEmitterType(type) || CompositeRecordsKeepApart(emitter, data.begin, data.end);
    };
    const uint32_t children = GetChildEmitterCount(emitter);
    if (children == 0)
        return apart();
    const auto* base = reinterpret_cast<const uint8_t*>(emitter);
    const uint8_t* table = data.Follow(base + kCompositeChildTableOffset, uint64_t{children} * 4, &ok);
    if (!ok)
        return false;
    if (table == nullptr)
        return false;  // children counted but no table
    for (uint32_t i = 0; i < children; ++i) {
        const uint8_t* child = data.Follow(table + 4 * i, 8, &ok);
        if (!ok || child == nullptr)
            return false;
        uint32_t childWalked = 0;
        if (!CheckRecord(reinterpret_cast<const ParticleEmitter*>(child), data, depth + 1, &childWalked))
            return false;
        // The updates, draws and releases walk the children tables path by
        // path: a table that lists one child many times, level after level,
        // is refused before that walk grows past the bound.
        *walked += childWalked;
        if (*walked > kEmitterChildWalkMax)
            return false;
    }
    return apart();
}

bool CheckRecord(const ParticleEmitter* emitter, const Data& data, uint32_t depth, uint32_t* walked)
{
    EmitterWalk* walk = t_walk;
    if (depth > kEmitterValidationMaxDepth)
        return false;
    CheckedRecord* known = walk->Find(emitter);
    // A check that passed with fewer levels left passes with more.
    if (known != nullptr && known->depth >= depth) {
        *walked = known->walked;
        return true;
    }
    if (known == nullptr && walk->recordCount == kEmitterValidationMaxRecords)
        return false;
    ++walk->checks;
    bool valid = false;
    {
        WalkDepthScope scope(walk, depth);
        valid = CheckFields(emitter, data, depth, walked);
    }
    if (!valid)
        return false;
    // The deeper records of this check may have been added meanwhile.
    known = walk->Find(emitter);
    if (known == nullptr) {
        if (walk->recordCount == kEmitterValidationMaxRecords)
            return false;
        known = &walk->records[walk->recordCount++];
        known->emitter = emitter;
    }
    known->depth = depth;
    known->walked = *walked;
    return true;
}

}  // namespace

uint32_t GetEmitterRecordBytes(int32_t type)
{
    return type >= 0 && type < kParticleTypeCount ? kRecordBytes[type] : 0;
}

uint32_t GetMinimumParticleStride(int32_t type)
{
    return type >= 0 && type < kParticleTypeCount ? kMinimumStride[type] : 0;
}

bool ValidateParticleEmitter(const ParticleEmitter* emitter, const uint8_t* begin, const uint8_t* end,
                             uint32_t* checks)
{
    if (emitter == nullptr || begin == nullptr || end < begin)
        return false;
    // A spawner's emitter, checked inside the walk of the emitter that holds
    // the spawner, goes on at the next depth of that walk.
    EmitterWalk* outer = t_walk;
    if (outer != nullptr && outer->data.begin == begin && outer->data.end == end) {
        const uint32_t before = outer->checks;
        const bool valid = Validate(emitter, outer->data, outer->depth + 1);
        if (checks != nullptr)
            *checks = outer->checks - before;
        return valid;
    }
    EmitterWalk walk;
    walk.data = Data{begin, end};
    t_walk = &walk;
    const bool valid = Validate(emitter, walk.data, 0);
    t_walk = outer;
    if (checks != nullptr)
        *checks = walk.checks;
    return valid;
}

}  // namespace qmgl
