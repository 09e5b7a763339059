#include "qmgl/effect/particle/types/composite_record_checks.h"

#include "qmgl/effect/emitter/child_emission.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/module/particle_curve.h"
#include "qmgl/effect/module/particle_module_program.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_emitter_validator.h"
#include "qmgl/effect/particle/record_span_list.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/physics/force_field_spans.h"

namespace qmgl {
namespace {

// An emitter's record and the template image its notifications rewrite
// (the one record given twice as one: a child sharing the composite's
// parameter block writes the same bytes).
void AddEmitter(RecordSpanList* spans, const ParticleEmitter* emitter)
{
    spans->Add(emitter, GetEmitterRecordBytes(emitter->typeIndex), true);
    if (const uint8_t* image = emitter->Params())
        spans->Add(image, ParticleTemplateImageBytes(emitter), true);
}

bool AddEmission(RecordSpanList* spans, const S_CHILD_EMISSION* emission, const uint8_t* begin, const uint8_t* end)
{
    spans->Add(emission, sizeof(S_CHILD_EMISSION), true);
    spans->AddShape(emission->Shape());
    if (emission->rateCurveOffset != 0)
        spans->Add(SelfRelative(&emission->rateCurveOffset, emission->rateCurveOffset), sizeof(S_PARTICLE_CURVE),
                   true);
    if (emission->targetCount == 0)
        return true;
    spans->Add(SelfRelative(&emission->targetTableOffset, emission->targetTableOffset),
               4 * uint64_t{emission->targetCount}, false);
    for (uint32_t t = 0; t < emission->targetCount; ++t) {
        const CParticleSpawner* target = emission->Target(t);
        if (target != nullptr && !AddParticleSpawnerSpans(spans, target, begin, end))
            return false;
    }
    return true;
}

}  // namespace

bool CompositeRecordsKeepApart(const ParticleEmitter* emitter, const uint8_t* dataBegin, const uint8_t* dataEnd)
{
    RecordSpanList spans(dataBegin);
    AddEmitter(&spans, emitter);
    for (uint32_t group = kCompositeGroupA; group <= kCompositeGroupD; ++group) {
        const uint32_t count = CompositeGroupCount(emitter, group);
        const void* table = CompositeGroupTable(emitter, group);
        if (count == 0 || table == nullptr)
            continue;
        spans.Add(table, 4 * uint64_t{count}, false);
        for (uint32_t i = 0; i < count; ++i) {
            const void* record = CompositeGroupRecord(emitter, group, i);
            if (record == nullptr)
                continue;
            bool added = true;
            if (group == kCompositeGroupA)
                added = AddEmission(&spans, static_cast<const S_CHILD_EMISSION*>(record), dataBegin, dataEnd);
            else if (group == kCompositeGroupB)
                added = AddParticleSpawnerSpans(&spans, static_cast<const CParticleSpawner*>(record), dataBegin, dataEnd);
            else if (group == kCompositeGroupC)
                AddEmitter(&spans, static_cast<const ParticleEmitter*>(record));
            else
                AddForceFieldSpans(&spans, static_cast<const uint8_t*>(record), dataBegin, dataEnd);
            if (!added)
                return false;
        }
    }
    return spans.Apart();
}

}  // namespace qmgl
