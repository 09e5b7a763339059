#include "qmgl/effect/particle/messages/particle_colour_messages.h"

#include <cmath>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_draw.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {

namespace {

constexpr int32_t kAttributeOfKind[kParticleAttributeKindCount] = {
    9, 7, -1, -1, 4, 28, 29, 30,           // 0-7
    10, 31, 32, 36, 37, 38, 39, -1,        // 8-15
    -1, -1, -1, -1, -1, -1, -1, 4,         // 16-23
    43, 44, 45, 21, 46, 47, 51, 52, 53, 54  // 24-33
};
constexpr uint32_t kColourKindRed = 11;
constexpr uint32_t kColourKindAll = 15;
constexpr uint32_t kColourKindValue = 16;
constexpr uint32_t kParamsValueAt = 44;
// Byte index of R, G, B, A in the stored B, G, R, A order.
constexpr uint32_t kChannelByte[4] = {2, 1, 0, 3};
// The two float attributes of each channel R, G, B, A.
constexpr int32_t kChannelFloats[4][2] = {{36, 51}, {37, 52}, {38, 53}, {39, 54}};

// Child emission records: flags at 4 (rate mode in bits 0-2), rate slot at
// 12, the owner emitter's s-r offset at 28; the entries at parameter byte
// 332 + 12 x slot.
constexpr uint32_t kRateFlagsAt = 4;
constexpr uint32_t kRateSlotAt = 12;
constexpr uint32_t kRateOwnerAt = 28;
constexpr uint32_t kRateEntriesAt = 332;
constexpr uint32_t kType8RateEntryAt = 368;  // a type-8 owner's one slot, after its transform state
constexpr uint32_t kRateEntryBytes = 12;
constexpr uint32_t kRateMessageSet = 12;
constexpr uint32_t kRateMessageGet = 13;

uint8_t* ColourOf(ParticleEmitter* emitter, uint8_t* base)
{
    auto get = reinterpret_cast<particle_columns::GetColour>(FindParticleTypeOperation(emitter, 11));
    return get != nullptr ? get(emitter, base) : nullptr;
}

int32_t FloatAttribute(const ParticleEmitter* emitter, int32_t slot)
{
    const int32_t offset = emitter->attributeOffsets[slot];
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + sizeof(float) > emitter->Stride())
        return -1;
    return offset;
}

template <typename Visit>
void ForEachColourParticle(ParticleEmitter* emitter, Visit visit)
{
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        for (S_PARTICLE_RECORD_LINKS* p = block->liveHead; p != nullptr; p = p->next)
            visit(reinterpret_cast<uint8_t*>(p));
    }
}

void WriteTarget(S_EFFECT_VALUE_TARGET* payload, const void* source, uint32_t bytes)
{
    if (payload->target != nullptr)
        std::memcpy(payload->target, source, bytes);
    if (payload->done != nullptr)
        *payload->done = 1;
}

// Every live particle's attribute at `offset` := the payload's float.
void SetAttributeFromPayload(ParticleEmitter* emitter, S_EFFECT_VALUE_SOURCE* payload)
{
    const int32_t offset = ParticleAttributeOfKind(emitter, static_cast<uint32_t>(payload->kind));
    if (offset < 0)
        return;
    float value = 0.0f;
    ReadValueSourceFloat(payload, &value);
    ForEachColourParticle(emitter, [offset, value](uint8_t* particle) {
        StoreField(particle, static_cast<uint32_t>(offset), value);
    });
}

}  // namespace

int32_t ParticleAttributeSlotOfKind(uint32_t kind)
{
    return kind < kParticleAttributeKindCount ? kAttributeOfKind[kind] : -1;
}

int32_t ParticleAttributeOfKind(const ParticleEmitter* emitter, uint32_t kind)
{
    const int32_t slot = ParticleAttributeSlotOfKind(kind);
    return slot < 0 ? -1 : FloatAttribute(emitter, slot);
}

float ColourByteToFloat(uint8_t c)
{
    return std::floor((4096.0f * c + 254.0f) / 255.0f) / 4096.0f;
}

void GetColourMessage(ParticleEmitter* emitter, S_EFFECT_VALUE_TARGET* payload)
{
    uint8_t* params = emitter->Params();
    const uint8_t* colour = ColourOf(emitter, params);
    if (colour == nullptr)
        return;
    const auto kind = static_cast<uint32_t>(payload->kind);
    if (kind >= kColourKindRed && kind < kColourKindRed + 4)
        WriteTarget(payload, colour + kChannelByte[kind - kColourKindRed], 1);
    else if (kind == kColourKindAll)
        WriteTarget(payload, colour, 4);
    else if (kind == kColourKindValue)
        WriteTarget(payload, params + kParamsValueAt, 2);
}

void RescaleParticleChannel(ParticleEmitter* emitter, uint32_t channel, uint8_t oldValue, uint8_t newValue)
{
    const int32_t floats[2] = {FloatAttribute(emitter, kChannelFloats[channel][0]),
                               FloatAttribute(emitter, kChannelFloats[channel][1])};
    const uint32_t byteIndex = kChannelByte[channel];
    ForEachColourParticle(emitter, [&](uint8_t* particle) {
        if (uint8_t* colour = ColourOf(emitter, particle)) {
            colour[byteIndex] = oldValue != 0 ? static_cast<uint8_t>(colour[byteIndex] * newValue / oldValue) : newValue;
        }
        for (int32_t offset : floats) {
            if (offset < 0)
                continue;
            const float value = oldValue != 0 ? LoadField<float>(particle, static_cast<uint32_t>(offset)) *
                                                    (static_cast<float>(newValue) / static_cast<float>(oldValue))
                                              : ColourByteToFloat(newValue);
            StoreField(particle, static_cast<uint32_t>(offset), value);
        }
    });
}

void ShiftParticleValue(ParticleEmitter* emitter, int16_t delta)
{
    ForEachColourParticle(emitter, [delta](uint8_t* particle) {
        StoreField(particle, kParamsValueAt,
                   static_cast<uint16_t>(LoadField<uint16_t>(particle, kParamsValueAt) + static_cast<uint16_t>(delta)));
    });
}

void SetColourMessage(ParticleEmitter* emitter, S_EFFECT_VALUE_SOURCE* payload)
{
    uint8_t* params = emitter->Params();
    uint8_t* colour = ColourOf(emitter, params);
    const auto kind = static_cast<uint32_t>(payload->kind);
    if (colour != nullptr && kind >= kColourKindRed && kind < kColourKindRed + 4) {
        const uint32_t channel = kind - kColourKindRed;
        const uint8_t old = colour[kChannelByte[channel]];
        ReadValueSourceColorByte(payload, &colour[kChannelByte[channel]]);
        RescaleParticleChannel(emitter, channel, old, colour[kChannelByte[channel]]);
    } else if (colour != nullptr && kind == kColourKindAll) {
        uint8_t old[4];
        std::memcpy(old, colour, sizeof(old));
        uint32_t word = 0;
        ReadValueSourceWord(payload, &word);
        std::memcpy(colour, &word, sizeof(word));
        for (uint32_t channel = 0; channel < 4; ++channel)
            RescaleParticleChannel(emitter, channel, old[kChannelByte[channel]], colour[kChannelByte[channel]]);
    } else if (kind == kColourKindValue) {
        if (params == nullptr)
            return;
        const auto old = LoadField<uint16_t>(params, kParamsValueAt);
        uint16_t value = 0;
        ReadValueSourceUInt16(payload, &value);
        StoreField(params, kParamsValueAt, value);
        ShiftParticleValue(emitter, static_cast<int16_t>(static_cast<uint16_t>(value - old)));
    } else {
        SetAttributeFromPayload(emitter, payload);
    }
}

void SetFloatColourMessage(ParticleEmitter* emitter, S_EFFECT_VALUE_SOURCE* payload)
{
    if (static_cast<uint32_t>(payload->kind) != kColourKindAll) {
        SetAttributeFromPayload(emitter, payload);
        return;
    }
    uint32_t word = 0;
    ReadValueSourceWord(payload, &word);
    uint8_t bytes[4];
    std::memcpy(bytes, &word, sizeof(bytes));
    int32_t offsets[4];
    bool any = false;
    for (uint32_t channel = 0; channel < 4; ++channel) {
        offsets[channel] = FloatAttribute(emitter, kChannelFloats[channel][0]);
        any = any || offsets[channel] >= 0;
    }
    if (!any)
        return;
    ForEachColourParticle(emitter, [&](uint8_t* particle) {
        for (uint32_t channel = 0; channel < 4; ++channel) {
            if (offsets[channel] >= 0)
                StoreField(particle, static_cast<uint32_t>(offsets[channel]),
                           ColourByteToFloat(bytes[kChannelByte[channel]]));
        }
    });
}

void BuildViewMatrix(const EffectViewRecord* view, float out[16])
{
    const float* x = &view->cameraRows[0];
    const float* y = &view->cameraRows[4];
    const float* z = &view->cameraRows[8];
    const float* p = &view->cameraRows[12];
    for (int i = 0; i < 3; ++i) {
        out[i * 4 + 0] = x[i];
        out[i * 4 + 1] = y[i];
        out[i * 4 + 2] = z[i];
        out[i * 4 + 3] = 0.0f;
    }
    auto dot = [p](const float* axis) { return p[0] * axis[0] + p[1] * axis[1] + p[2] * axis[2]; };
    out[12] = -dot(x);
    out[13] = -dot(y);
    out[14] = -dot(z);
    out[15] = 1.0f;
}

uintptr_t EffectModelValueMessage(void* record, uint32_t message, void** payload)
{
    if (record == nullptr || payload == nullptr || *payload == nullptr)
        return 0;
    const auto* typed = static_cast<const S_PARTICLE_MESSAGE_PAYLOAD*>(*payload);
    auto* value = static_cast<S_RATE_MESSAGE_VALUE*>(typed->data);
    const auto* ownerField = reinterpret_cast<const int32_t*>(static_cast<uint8_t*>(record) + kRateOwnerAt);
    if (value == nullptr || *ownerField == 0)
        return 0;
    auto* owner = reinterpret_cast<ParticleEmitter*>(SelfRelative(ownerField, *ownerField));
    uint8_t* params = owner->Params();
    if (params == nullptr)
        return 0;
    // A type-8 owner keeps its one slot at 368-379 (332 + 12 x slot would
    // land in its transform state); a slot whose entry leaves the particle
    // stride is refused.
    const uint32_t slot = LoadField<uint32_t>(record, kRateSlotAt);
    const bool type8 = owner->typeIndex == 8;
    if (type8 && slot != 0)
        return 0;
    const uint64_t entry64 = (type8 ? kType8RateEntryAt : kRateEntriesAt) + uint64_t{kRateEntryBytes} * slot;
    if (entry64 + kRateEntryBytes > owner->Stride())
        return 0;
    const auto entry = static_cast<uint32_t>(entry64);
    const auto flags = LoadField<uint32_t>(record, kRateFlagsAt);
    if ((message & 0xFFu) == kRateMessageSet) {
        StoreField(record, kRateFlagsAt, (flags & ~7u) | (value->mode & 7u));
        const float triple[3] = {value->value, value->value, 0.0f};
        std::memcpy(params + entry, triple, sizeof(triple));
        return 1;
    }
    if ((message & 0xFFu) == kRateMessageGet) {
        value->mode = flags & 7u;
        value->value = LoadField<float>(params, entry);
        return 1;
    }
    return 0;
}

}  // namespace qmgl
