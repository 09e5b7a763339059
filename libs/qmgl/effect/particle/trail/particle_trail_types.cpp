// The bodies of types 4, 5 and 6 in the particle type table.
#include "qmgl/effect/particle/trail/particle_trail_types.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "qmgl/effect/emitter/emitter_default_messages.h"
#include "qmgl/effect/module/texture_anim_controller.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/types/particle_cull.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/trail/particle_trail_history.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {

namespace {

constexpr uint32_t kTrailMessageSetColour = 6;
constexpr uint32_t kTrailMessageSetParameters = 16;
constexpr uint32_t kTrailMessageGetParameters = 17;
constexpr uint32_t kTrailMessageGetColour = 18;
constexpr uint32_t kTrailRecordSelector = 0x93;
constexpr uint32_t kTrailColourQuerySelector = 0x95;
constexpr uint32_t kTrailDrawStateAt = 32;
// A draw item's list link and the {routine, emitter} pair it carries.
constexpr uint32_t kDrawItemNextAt = 8;
constexpr uint32_t kDrawItemRoutineAt = 16;
constexpr uint32_t kDrawItemEmitterAt = 24;

void InstallTrailRoutine(ParticleEmitter* emitter)
{
    DefaultRestartModules(emitter);
    if (uint8_t* params = emitter->Params()) {
        StoreField(params, kTrailDrawCallbackAt, GetTrailDrawRoutine(emitter->typeIndex));
        StoreField(params, kTrailDrawCallbackAt + 8, static_cast<void*>(emitter));
    }
}

void BindTrailItems(ParticleEmitter* emitter, void* items)
{
    void* routine = GetTrailDrawRoutine(emitter->typeIndex);
    for (auto* item = static_cast<uint8_t*>(items); item != nullptr;
         item = LoadField<uint8_t*>(item, kDrawItemNextAt)) {
        StoreField(item, kDrawItemRoutineAt, routine);
        StoreField(item, kDrawItemEmitterAt, static_cast<void*>(emitter));
    }
}

// Messages 16 and 17: six draw-state words, the colour, the type's values
// (one for types 4 and 5, two for type 6) and the blend mode.
uintptr_t TrailParameters(ParticleEmitter* emitter, uint32_t code, void** payload, uint32_t colourAt,
                          const uint32_t* valuesAt, uint32_t valueCount)
{
    if (payload == nullptr || *payload == nullptr)
        return 0;
    auto* record = static_cast<uint32_t*>(static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload)->data);
    uint8_t* params = emitter->Params();
    if (record == nullptr || params == nullptr)
        return 0;
    const uint32_t blendWord = 7 + valueCount;
    if ((code & 0xFFu) == kTrailMessageSetParameters) {
        SetDrawState(params + kTrailDrawStateAt, record);
        StoreField(params, colourAt, record[6]);
        for (uint32_t i = 0; i < valueCount; ++i)
            StoreField(params, valuesAt[i], record[7 + i]);
        emitter->flags = (emitter->flags & ~kEmitterStateBlendMask) | BlendStateFromFile(record[blendWord]);
        return 1;
    }
    GetDrawState(record, params + kTrailDrawStateAt);
    record[6] = LoadField<uint32_t>(params, colourAt);
    for (uint32_t i = 0; i < valueCount; ++i)
        record[7 + i] = LoadField<uint32_t>(params, valuesAt[i]);
    record[blendWord] = BlendStateToFile(emitter->flags & kEmitterStateBlendMask);
    return 1;
}

// Message 6 with the record selector sets the type's own colour (kinds
// 11-15) or the value at 44 (16); the colour pair at 48 is the draw
// callback and stays untouched. Other selectors reach the live particles.
bool TrailColourMessage(ParticleEmitter* emitter, uint32_t code, void** payload, uint32_t colourAt,
                        uintptr_t* result)
{
    const uint32_t message = code & 0xFFu;
    const uint32_t selector = (code >> 8) & 0xFFu;
    if (message != kTrailMessageSetColour && message != kTrailMessageGetColour)
        return false;
    *result = 0;
    if (payload == nullptr || *payload == nullptr)
        return true;
    if (message == kTrailMessageGetColour) {
        if (selector == kTrailColourQuerySelector)
            GetColourMessage(emitter, static_cast<S_EFFECT_VALUE_TARGET*>(*payload));
        return true;
    }
    auto* source = static_cast<S_EFFECT_VALUE_SOURCE*>(*payload);
    if (selector == kTrailRecordSelector)
        SetTemplateColour(emitter->Params(), colourAt, source);
    else
        SetColourMessage(emitter, source);
    return true;
}

bool IsTrailParameterMessage(uint32_t code)
{
    return (code & 0xFFu) == kTrailMessageSetParameters || (code & 0xFFu) == kTrailMessageGetParameters;
}

// The second cell animation's operation 1 on the current cell byte.
void AdvanceSecondCells(ParticleEmitter* emitter, uint8_t* particle, uint32_t firstAt, uint32_t currentAt,
                        int32_t ageAt, int32_t lifeAt)
{
    const auto* field = reinterpret_cast<const int32_t*>(reinterpret_cast<const uint8_t*>(emitter) +
                                                         kTrailSecondCellsAt);
    const void* cells = emitter->Resolve<void>(*field);
    const S_TEXTURE_ANIM_OPERATIONS* ops = TextureAnimOperations(cells);
    if (ops == nullptr)
        return;
    const float cell = ops->evaluatePosition(cells, static_cast<float>(particle[currentAt]), particle[firstAt],
                                             LoadField<float>(particle, static_cast<uint32_t>(ageAt)),
                                             LoadField<float>(particle, static_cast<uint32_t>(lifeAt)));
    // Held to the byte (NaN gives 0): the data's animation may run past 255 cells.
    const float truncated = std::trunc(cell);
    particle[currentAt] = truncated > 0.0f ? static_cast<uint8_t>(std::min(truncated, 255.0f)) : 0;
}

}  // namespace

void UpdateTrailTail(ParticleEmitter* emitter, void* particle, float dt)
{
    auto* bytes = static_cast<uint8_t*>(particle);
    const S_PARTICLE_LAYOUT& layout = ParticleLayoutOf(emitter->typeIndex);
    switch (emitter->typeIndex) {
    case 4:
        AdvanceSecondCells(emitter, bytes, kTrailFirstCellAt, kTrailCurrentCellAt, layout.age, layout.life);
        UpdateParticleTrail(emitter, particle, dt);
        break;
    case 5:
        UpdateParticleTrail(emitter, particle, dt);
        break;
    case 6:
        AdvanceSecondCells(emitter, bytes, kEdgeTrailFirstCellAt, kEdgeTrailCurrentCellAt, layout.age,
                           layout.life);
        UpdateTwoEdgeTrail(emitter, particle, dt);
        break;
    default:
        break;
    }
}

void Type4UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

void Type5UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

void Type6UpdateParticle(ParticleEmitter* emitter, void* particle, float dt)
{
    UpdateParticle(emitter, particle, dt);
}

uintptr_t Type4HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    static constexpr uint32_t kValues[1] = {kTrailValueAt};
    if (IsTrailParameterMessage(code))
        return TrailParameters(emitter, code, payload, kTrailColourAt, kValues, 1);
    uintptr_t result = 0;
    if (TrailColourMessage(emitter, code, payload, kTrailColourAt, &result))
        return result;
    return DefaultHandleMessage(emitter, code, payload);
}

uintptr_t Type6HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    static constexpr uint32_t kValues[2] = {kEdgeTrailValueAAt, kEdgeTrailValueBAt};
    if (IsTrailParameterMessage(code))
        return TrailParameters(emitter, code, payload, kEdgeTrailParamColourAt, kValues, 2);
    uintptr_t result = 0;
    if (TrailColourMessage(emitter, code, payload, kEdgeTrailParamColourAt, &result))
        return result;
    return Type4HandleMessage(emitter, code, payload);
}

void Type4RestartModules(ParticleEmitter* emitter)
{
    InstallTrailRoutine(emitter);
}

void Type5RestartModules(ParticleEmitter* emitter)
{
    InstallTrailRoutine(emitter);
}

void Type6RestartModules(ParticleEmitter* emitter)
{
    InstallTrailRoutine(emitter);
}

// Type 0's walk: UpdateParticleWith runs the trail tail by the emitter's type.
void Type4UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

void Type5UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

void Type6UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

void Type4SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    SubmitTrailParticles(emitter, sink, view, S_TRAIL_CULL_LAYOUT{kTrailPositionAt, kTrailTailAt, kTrailPointsAt,
                                                                  kTrailPointBytes, kTrailPointWAt});
}

void Type6SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    SubmitTrailParticles(emitter, sink, view,
                         S_TRAIL_CULL_LAYOUT{kEdgeTrailPositionAt, kEdgeTrailTailAt, kEdgeTrailPointsAt,
                                             kEdgeTrailPointBytes, kEdgeTrailWidthAt});
}

uint32_t Type4VerticesPerParticle(ParticleEmitter* emitter)
{
    const uint32_t points = emitter->TypeField<uint16_t>(kTrailPointCountAt);
    const uint32_t headSprite = emitter->TypeField<uint8_t>(kTrailFlagsAt) & kTrailHeadSprite;
    return 2 * (points + 2 * headSprite) + 2;
}

uint32_t Type5VerticesPerParticle(ParticleEmitter* emitter)
{
    return uint32_t{emitter->TypeField<uint16_t>(kTrailPointCountAt)} + 1;
}

uint8_t* Type4GetColour(ParticleEmitter* emitter, uint8_t* params)
{
    (void)emitter;
    return params != nullptr ? params + kTrailColourAt : nullptr;
}

uint8_t* Type6GetColour(ParticleEmitter* emitter, uint8_t* params)
{
    (void)emitter;
    return params != nullptr ? params + kEdgeTrailParamColourAt : nullptr;
}

void Type4BindDrawCallback(ParticleEmitter* emitter, void* items)
{
    BindTrailItems(emitter, items);
}

void Type5BindDrawCallback(ParticleEmitter* emitter, void* items)
{
    BindTrailItems(emitter, items);
}

void Type6BindDrawCallback(ParticleEmitter* emitter, void* items)
{
    BindTrailItems(emitter, items);
}

}  // namespace qmgl
