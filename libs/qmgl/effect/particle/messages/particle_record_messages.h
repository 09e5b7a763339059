// Messages to single emitter records: through a live effect (handle,
// instance, emitter object, record index) or through a composite emitter
// record (child index), and the lookups of composite records and record
// types.
//
// Message word: byte 0 the message, byte 1 the family (0x91 child emission
// records, 0x92 spawn-target records, 0x93 emitter records), byte 2 the
// emitter object (0xFF when sent to a record directly), byte 3 the record
// (0xFF: every record of the family).
//
// Every index is checked against its count before anything is sent: a bad
// one gives kRecordMessageRefused. Record index 0xFF means all records and
// is not checked.
//
// Thread rules: the effect update thread, under the game's effect mutex.
#pragma once
#include <cstdint>

namespace qmgl {

class CEffectHandle;
class CEffectObject;
struct ParticleEmitter;

constexpr uint32_t kRecordMessageRefused = 0xFFFFFFFFu;
constexpr uint32_t kRecordMessageAll = 0xFF;
// The message words of the families.
constexpr uint32_t kEmitterGetParameters = 0x9311;
constexpr uint32_t kEmitterSetParameters = 0x9310;
constexpr uint32_t kChildEmissionGet = 0x910D;
constexpr uint32_t kChildEmissionSet = 0x910C;
constexpr uint32_t kSpawnTargetGet = 0x920F;
constexpr uint32_t kSpawnTargetSet = 0x920E;

// Sends `messageWord` to child `child` of a composite record (types 3 and
// 8) with a payload of `kind` and `data` (a plain payload, the data alone,
// for family 0x92). The receiver's result, or kRecordMessageRefused when
// the record is not composite or the child index is not below the
// family's count.
uint32_t SendChildMessage(ParticleEmitter* composite, uint32_t child, uint32_t messageWord, uint32_t kind, void* data);
// Sends `messageWord` to record `record` (0xFF all) of emitter object
// `object` of instance `instance` through the object's message operation;
// 0 once sent.
uint32_t SendEmitterMessage(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                            uint32_t messageWord, uint32_t kind, void* data);
// The senders of each family, in both addressing forms (a composite's child,
// or handle, instance, emitter object and record). Emitter records (0x93,
// messages 16 set and 17 get the draw-parameter record) take a payload kind
// of 0-4 or 6-13; any other kind is refused (kRecordMessageRefused) before
// anything is sent. Child emission records (0x91) get payload kind 0;
// spawn-target records (0x92) the plain payload, the data pointer alone.
bool IsEmitterParameterKind(uint32_t kind);
uint32_t SetChildEmitterParameters(ParticleEmitter* composite, uint32_t child, uint32_t kind, void* record);
uint32_t GetChildEmitterParameters(ParticleEmitter* composite, uint32_t child, uint32_t kind, void* record);
uint32_t SetEmitterParameters(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                              uint32_t kind, void* data);
uint32_t GetEmitterParameters(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                              uint32_t kind, void* data);
uint32_t SetChildEmissionValue(ParticleEmitter* composite, uint32_t child, void* value);
uint32_t GetChildEmissionValue(ParticleEmitter* composite, uint32_t child, void* value);
uint32_t SetEmitterChildEmissionValue(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                                      void* value);
uint32_t GetEmitterChildEmissionValue(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                                      void* value);
uint32_t SetChildSpawnTarget(ParticleEmitter* composite, uint32_t child, void* value);
uint32_t GetChildSpawnTarget(ParticleEmitter* composite, uint32_t child, void* value);
uint32_t SetEmitterSpawnTarget(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                               void* value);
uint32_t GetEmitterSpawnTarget(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record,
                               void* value);

// The emitter object's routing of family 0x93 and 0x95 messages: byte 3
// names one of its emitters (at or past the count: none) or 0xFF all; each
// gets its type's HandleMessage with the payload.
void RouteEmitterRecordMessage(CEffectObject* object, uint32_t code, void** payload);

// The record of that object of that instance when it is composite (3 or
// 8) and the object is an emitter set, else null.
ParticleEmitter* FindCompositeEmitter(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record);
// The child's type, or 0xFFFFFFFF when the index is not below the count.
uint32_t GetChildType(const ParticleEmitter* composite, uint32_t child);
// The record's type, or 0xFFFFFFFF when an index is not below its count.
uint32_t GetRecordType(CEffectHandle* handle, uint32_t instance, uint32_t object, uint32_t record);

}  // namespace qmgl
