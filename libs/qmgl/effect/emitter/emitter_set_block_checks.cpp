#include "qmgl/effect/emitter/emitter_set_block_checks.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "qmgl/effect/emitter/effect_emitter_set.h"
#include "qmgl/effect/emitter/emitter_shape.h"
#include "qmgl/effect/emitter/particle_generator.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/particle/record_span_list.h"
#include "qmgl/effect/physics/force_field_spans.h"

namespace qmgl {
namespace {

template <typename Visit>
void ForEachListed(const S_EMITTER_SET_BLOCK* block, uint32_t list, Visit visit)
{
    for (uint32_t i = 0; i < block->counts[list]; ++i) {
        if (void* component = GetEmitterSetComponent(block, list, i))
            visit(component);
    }
}

// The components of `list`, sorted, for the membership checks.
std::vector<const void*> ListMembers(const S_EMITTER_SET_BLOCK* block, uint32_t list)
{
    std::vector<const void*> members;
    members.reserve(block->counts[list]);
    ForEachListed(block, list, [&members](void* component) { members.push_back(component); });
    std::sort(members.begin(), members.end());
    return members;
}

bool IsMember(const std::vector<const void*>& members, const void* component)
{
    return std::binary_search(members.begin(), members.end(), component);
}

// Bytes of one generator or emitter that its own operations write at run
// time.
uint64_t WrittenBytes(uint32_t list, const void* component)
{
    if (list == kListGenerators)
        return sizeof(CParticleGenerator);
    return GetEmitterRecordBytes(static_cast<const ParticleEmitter*>(component)->typeIndex);
}

// A generator's shapes, curve (its begun flag), tables and modules (their
// begun flags).
void AddGeneratorParts(RecordSpanList* spans, const CParticleGenerator* g, const uint8_t* begin, uint64_t blockBytes)
{
    spans->AddShape(g->Shape());
    spans->AddShape(g->SecondShape());
    if (g->rateCurveOffset != 0)
        spans->Add(SelfRelative(&g->rateCurveOffset, g->rateCurveOffset), sizeof(S_PARTICLE_CURVE), true);
    if (g->spawnerCount != 0)
        spans->Add(SelfRelative(&g->spawnersOffset, g->spawnersOffset), 4 * uint64_t{g->spawnerCount}, false);
    if (g->moduleCount == 0)
        return;
    const uint8_t* table = SelfRelative(&g->modulesOffset, g->modulesOffset);
    spans->Add(table, 4 * uint64_t{g->moduleCount}, false);
    for (uint32_t i = 0; i < g->moduleCount; ++i) {
        const auto* module = ResolveRelative<const uint8_t>(table, 4 * i);
        uint64_t bytes = sizeof(S_PARTICLE_MODIFIER);
        if (module != nullptr && ValidateParticleModifier(module, blockBytes - static_cast<uint64_t>(module - begin),
                                                          sizeof(CParticleGenerator), &bytes))
            spans->Add(module, bytes, true);
    }
}

}  // namespace

bool EmitterSetFeedsOnlyListedRecords(const S_EMITTER_SET_BLOCK* block)
{
    const std::vector<const void*> spawners = ListMembers(block, kListSpawners);
    const std::vector<const void*> emitters = ListMembers(block, kListEmitters);
    for (const void* spawner : spawners) {
        const ParticleEmitter* emitter = static_cast<const CParticleSpawner*>(spawner)->Emitter();
        if (emitter != nullptr && !IsMember(emitters, emitter))
            return false;
    }
    for (uint32_t i = 0; i < block->counts[kListGenerators]; ++i) {
        const auto* g = static_cast<const CParticleGenerator*>(GetEmitterSetComponent(block, kListGenerators, i));
        for (uint32_t j = 0; g != nullptr && j < g->spawnerCount; ++j) {
            const CParticleSpawner* spawner = g->Spawner(j);
            if (spawner != nullptr && !IsMember(spawners, spawner))
                return false;
        }
    }
    return true;
}

bool EmitterSetRecordsKeepApart(const S_EMITTER_SET_BLOCK* block)
{
    const auto* begin = reinterpret_cast<const uint8_t*>(block);
    const uint8_t* end = begin + block->size;
    RecordSpanList spans(block);
    // The header's words from 40 on are written at load and every update.
    spans.Add(begin, kEmitterSetHeaderBytes, true);
    bool spawnersRead = true;
    for (uint32_t list = 0; list < kEmitterSetListCount; ++list) {
        if (block->counts[list] == 0)
            continue;
        spans.Add(SelfRelative(&block->lists[list], block->lists[list]), 4 * uint64_t{block->counts[list]}, false);
        ForEachListed(block, list, [&spans, &spawnersRead, list, begin, end](void* component) {
            // A node's whole tree: its body, modules, children, locator and
            // weight tree are written as much as its head. A spawner's
            // shapes are written too, its programs read on every burst.
            if (list == kListForceFields)
                AddForceFieldSpans(&spans, static_cast<const uint8_t*>(component), begin, end);
            else if (list == kListSpawners)
                spawnersRead =
                    AddParticleSpawnerSpans(&spans, static_cast<const CParticleSpawner*>(component), begin, end) &&
                    spawnersRead;
            else
                spans.Add(component, WrittenBytes(list, component), true);
        });
    }
    ForEachListed(block, kListGenerators, [&spans, begin, block](void* component) {
        AddGeneratorParts(&spans, static_cast<const CParticleGenerator*>(component), begin, block->size);
    });
    return spawnersRead && spans.Apart();
}

}  // namespace qmgl
