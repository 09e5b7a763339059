#include "qmgl/effect/particle/messages/particle_record_messages.h"

#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_message.h"
#include "qmgl/effect/effect_object_factory.h"
#include "qmgl/effect/emitter/particle_spawner.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace qmgl {

namespace {

// Counts at 536-548 and s-r tables at 552-564 of a composite record, by
// family 0x91, 0x92, 0x93.
constexpr uint32_t kFamilyCountAt[3] = {536, 540, kCompositeChildCountOffset};
constexpr uint32_t kFamilyTableAt[3] = {552, 556, kCompositeChildTableOffset};
constexpr uint32_t kFamilyFirst = 0x91;
constexpr uint32_t kSpawnTargetFamily = 0x92;

void* FamilyRecord(const ParticleEmitter* composite, uint32_t family, uint32_t index)
{
    const auto* table = ResolveRelative<const uint8_t>(composite, kFamilyTableAt[family]);
    return table != nullptr ? ResolveRelative<void>(table, 4 * index) : nullptr;
}

uint32_t FamilyCount(const ParticleEmitter* composite, uint32_t family)
{
    const auto count = LoadField<int32_t>(composite, kFamilyCountAt[family]);
    return count > 0 ? static_cast<uint32_t>(count) : 0;
}

// The object of the instance of the handle, or null for any bad index.
CEffectObject* ObjectAt(CEffectHandle* handle, uint32_t instance, uint32_t object)
{
    if (handle == nullptr || instance >= handle->GetInstanceCount())
        return nullptr;
    CEffectInstance* at = handle->GetInstance(instance);
    if (object >= at->GetObjectCount())
        return nullptr;
    return at->GetObject(object);
}

}  // namespace

uint32_t SendChildMessage(ParticleEmitter* composite, uint32_t child, uint32_t messageWord, uint32_t kind, void* data)
{
    const uint32_t family = ((messageWord >> 8) & 0xFFu) - kFamilyFirst;
    if (composite == nullptr || !IsCompositeEmitterType(composite->typeIndex) || family > 2 ||
        child >= FamilyCount(composite, family))
        return kRecordMessageRefused;
    void* record = FamilyRecord(composite, family, child);
    if (record == nullptr)
        return kRecordMessageRefused;
    const uint32_t code = (messageWord & 0xFFFFu) | 0xFFFF0000u;
    S_PARTICLE_MESSAGE_PAYLOAD typed{kind, data};
    void* payload = &typed;
    switch (family) {
    case 0:
        return static_cast<uint32_t>(EffectModelValueMessage(record, code, &payload));
    case 1: {
        // Spawn-target records take the data pointer alone.
        void* plain = data;
        CParticleSpawner::HandleMessage(static_cast<CParticleSpawner*>(record), code & 0xFFu, &plain);
        return 0;
    }
    default: {
        auto* emitter = static_cast<ParticleEmitter*>(record);
        auto handle = reinterpret_cast<particle_columns::HandleMessage>(FindParticleTypeOperation(emitter, 1));
        return handle != nullptr ? static_cast<uint32_t>(handle(emitter, code, &payload)) : 0;
    }
    }
}

uint32_t SendEmitterMessage(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                            uint32_t messageWord, uint32_t kind, void* data)
{
    CEffectObject* target = ObjectAt(handle, instance, object);
    if (target == nullptr)
        return kRecordMessageRefused;
    const bool emitterFamily = ((messageWord >> 8) & 0xFFu) == kEffectMessageClassEmitters;
    if (record != kRecordMessageAll && emitterFamily && record >= target->GetEmitterCount())
        return kRecordMessageRefused;
    S_PARTICLE_MESSAGE_PAYLOAD typed{kind, data};
    void* plain = data;
    S_EFFECT_MESSAGE_CELL cell{};
    // Spawn-target records take the data pointer alone.
    if (((messageWord >> 8) & 0xFFu) == kSpawnTargetFamily)
        cell.pointer = &plain;
    else
        cell.pointer = &typed;
    target->HandleMessage(MakeEffectMessage(messageWord & 0xFF, (messageWord >> 8) & 0xFF, object, record & 0xFF),
                          &cell);
    return 0;
}

void RouteEmitterRecordMessage(CEffectObject* object, uint32_t code, void** payload)
{
    const uint32_t count = object->GetEmitterCount();
    const uint32_t index = EffectMessageComponent(code);
    for (uint32_t i = 0; i < count; ++i) {
        if (index != kRecordMessageAll && index != i)
            continue;
        ParticleEmitter* emitter = object->GetEmitter(i);
        if (emitter == nullptr)
            continue;
        if (auto handle = reinterpret_cast<particle_columns::HandleMessage>(FindParticleTypeOperation(emitter, 1)))
            handle(emitter, code, payload);
    }
}

ParticleEmitter* FindCompositeEmitter(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record)
{
    CEffectObject* target = ObjectAt(handle, instance, object);
    if (target == nullptr || target->GetKind() != kEffectObjectKindEmitterSet || record >= target->GetEmitterCount())
        return nullptr;
    ParticleEmitter* emitter = target->GetEmitter(record);
    return emitter != nullptr && IsCompositeEmitterType(emitter->typeIndex) ? emitter : nullptr;
}

uint32_t GetChildType(const ParticleEmitter* composite, uint32_t child)
{
    const ParticleEmitter* record = GetChildEmitter(composite, child);
    return record != nullptr ? static_cast<uint32_t>(record->typeIndex) : 0xFFFFFFFFu;
}

uint32_t GetRecordType(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record)
{
    CEffectObject* target = ObjectAt(handle, instance, object);
    if (target == nullptr || record >= target->GetEmitterCount())
        return 0xFFFFFFFFu;
    const ParticleEmitter* emitter = target->GetEmitter(record);
    return emitter != nullptr ? static_cast<uint32_t>(emitter->typeIndex) : 0xFFFFFFFFu;
}

}  // namespace qmgl
