// The per-family senders of particle_record_messages.h: each fixes the
// message word and the payload kind of one family member.
#include "qmgl/effect/particle/messages/particle_record_messages.h"

namespace qmgl {

namespace {

// Payload kinds of the emitter-record messages: 0-13 without 5.
constexpr uint32_t kParameterKindLast = 13;
constexpr uint32_t kParameterKindMissing = 5;
// Child emission records read payload kind 0.
constexpr uint32_t kChildEmissionKind = 0;
// Spawn-target records read the data pointer alone: no kind.
constexpr uint32_t kPlainPayload = 0;

}  // namespace

bool IsEmitterParameterKind(uint32_t kind)
{
    return kind <= kParameterKindLast && kind != kParameterKindMissing;
}

uint32_t SetChildEmitterParameters(ParticleEmitter* composite, uint32_t child, uint32_t kind, void* record)
{
    if (!IsEmitterParameterKind(kind))
        return kRecordMessageRefused;
    return SendChildMessage(composite, child, kEmitterSetParameters, kind, record);
}

uint32_t GetChildEmitterParameters(ParticleEmitter* composite, uint32_t child, uint32_t kind, void* record)
{
    if (!IsEmitterParameterKind(kind))
        return kRecordMessageRefused;
    return SendChildMessage(composite, child, kEmitterGetParameters, kind, record);
}

uint32_t SetEmitterParameters(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                              uint32_t kind, void* data)
{
    if (!IsEmitterParameterKind(kind))
        return kRecordMessageRefused;
    return SendEmitterMessage(handle, instance, object, record, kEmitterSetParameters, kind, data);
}

uint32_t GetEmitterParameters(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                              uint32_t kind, void* data)
{
    if (!IsEmitterParameterKind(kind))
        return kRecordMessageRefused;
    return SendEmitterMessage(handle, instance, object, record, kEmitterGetParameters, kind, data);
}

uint32_t SetChildEmissionValue(ParticleEmitter* composite, uint32_t child, void* value)
{
    return SendChildMessage(composite, child, kChildEmissionSet, kChildEmissionKind, value);
}

uint32_t GetChildEmissionValue(ParticleEmitter* composite, uint32_t child, void* value)
{
    return SendChildMessage(composite, child, kChildEmissionGet, kChildEmissionKind, value);
}

uint32_t SetEmitterChildEmissionValue(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                                      void* value)
{
    return SendEmitterMessage(handle, instance, object, record, kChildEmissionSet, kChildEmissionKind, value);
}

uint32_t GetEmitterChildEmissionValue(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                                      void* value)
{
    return SendEmitterMessage(handle, instance, object, record, kChildEmissionGet, kChildEmissionKind, value);
}

uint32_t SetChildSpawnTarget(ParticleEmitter* composite, uint32_t child, void* value)
{
    return SendChildMessage(composite, child, kSpawnTargetSet, kPlainPayload, value);
}

uint32_t GetChildSpawnTarget(ParticleEmitter* composite, uint32_t child, void* value)
{
    return SendChildMessage(composite, child, kSpawnTargetGet, kPlainPayload, value);
}

uint32_t SetEmitterSpawnTarget(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                               void* value)
{
    return SendEmitterMessage(handle, instance, object, record, kSpawnTargetSet, kPlainPayload, value);
}

uint32_t GetEmitterSpawnTarget(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                               void* value)
{
    return SendEmitterMessage(handle, instance, object, record, kSpawnTargetGet, kPlainPayload, value);
}

}  // namespace qmgl
