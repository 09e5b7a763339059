#include "qmgl/effect/emitter/emitter_default_messages.h"

#include <cmath>
#include <cstring>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/value_source.h"

namespace qmgl {
namespace draw_state_ops {
namespace {

constexpr uint32_t kKindAt = 0;
constexpr uint32_t kBlendAt = 8;
constexpr uint32_t kModeAt = 10;
constexpr uint32_t kTextureAt = 12;
constexpr uint32_t kPackedAt = 14;
constexpr uint32_t kByteCAt = 15;

bool ByteFormKind(const uint8_t* record)
{
    const auto kind = LoadField<uint16_t>(record, kKindAt);
    return kind == 6 || kind == 10;
}

uint8_t PackFraction(float fraction)
{
    const float tenths = fraction * 10.0f;  // single precision, as the data was made
    if (!(tenths >= 1.0f))
        return kDrawFractionTable[0];  // below one step, NaN included
    if (tenths >= 20.0f)
        return kDrawFractionTable[kDrawFractionSteps - 1];
    return kDrawFractionTable[static_cast<int32_t>(tenths)];
}

}  // namespace
}  // namespace draw_state_ops

const uint8_t kDrawFractionTable[kDrawFractionSteps] = {0,   12,  25,  38,  51,  64,  76,  89,  102, 115, 128,
                                                        140, 153, 166, 179, 192, 204, 217, 230, 243, 255};

bool IsFractionalDrawMode(uint32_t drawMode)
{
    switch (drawMode) {
    case 23: case 24: case 25: case 48: case 50: case 51: case 52:
    case 53: case 54: case 55: case 58: case 59: case 60:
        return true;
    default:
        break;
    }
    switch (drawMode & 0xFF) {
    case 146: case 147: case 148: case 149: case 158: case 161: case 162: case 163: case 166: case 167:
        return true;
    default:
        return false;
    }
}

void SetDrawState(uint8_t* record, const S_DRAW_STATE_DESCRIPTION* d)
{
    using namespace draw_state_ops;  // NOLINT: this file's helpers
    const uint8_t packed = IsFractionalDrawMode(static_cast<uint32_t>(d->drawMode))
                               ? PackFraction(d->fractionalParameter)
                               : static_cast<uint8_t>(d->integerParameter + 16);
    StoreField(record, kPackedAt, packed);
    StoreField(record, kBlendAt, static_cast<uint16_t>(d->blendCode));
    uint16_t mode = static_cast<uint16_t>(d->drawMode);
    if (ByteFormKind(record))
        mode = static_cast<uint16_t>((LoadField<uint16_t>(record, kModeAt) & 0xFF00u) | (mode & 0xFFu));
    StoreField(record, kModeAt, mode);
    StoreField(record, kTextureAt, static_cast<uint16_t>(d->firstTexture));
    StoreField(record, kByteCAt, d->byteC);
}

void GetDrawState(S_DRAW_STATE_DESCRIPTION* d, const uint8_t* record)
{
    using namespace draw_state_ops;  // NOLINT
    const auto mode = LoadField<uint16_t>(record, kModeAt);
    const auto packed = LoadField<uint8_t>(record, kPackedAt);
    if (IsFractionalDrawMode(mode)) {
        d->integerParameter = 0;
        d->fractionalParameter = 1.0f;
        for (uint32_t i = 0; i < kDrawFractionSteps; ++i) {
            if (kDrawFractionTable[i] == packed) {
                d->fractionalParameter = static_cast<float>(i) / 10.0f;
                break;
            }
        }
    } else {
        d->fractionalParameter = 1.0f;
        d->integerParameter = int32_t{packed} - 16;
    }
    d->blendCode = LoadField<uint16_t>(record, kBlendAt);
    d->firstTexture = LoadField<uint16_t>(record, kTextureAt);
    d->byteC = LoadField<uint8_t>(record, kByteCAt);
    d->drawMode = ByteFormKind(record) ? (mode & 0xFF) : mode;
}

void SetTemplateColour(uint8_t* templateBytes, uint32_t colourAt, S_EFFECT_VALUE_SOURCE* source)
{
    if (templateBytes == nullptr || source == nullptr)
        return;
    static constexpr uint32_t kChannelByte[4] = {2, 1, 0, 3};  // R, G, B, A in a B, G, R, A word
    const auto kind = static_cast<uint32_t>(source->kind);
    if (kind >= 11 && kind <= 14) {
        ReadValueSourceByte(source, templateBytes + colourAt + kChannelByte[kind - 11]);
    } else if (kind == 15) {
        uint32_t word = 0;
        ReadValueSourceWord(source, &word);
        StoreField(templateBytes, colourAt, word);
    } else if (kind == 16) {
        uint16_t value = 0;
        ReadValueSourceUInt16(source, &value);
        StoreField(templateBytes, kTemplateFirstTextureAt, value);
    }
}

void BeginSecondModifiers(ParticleEmitter* emitter)
{
    const S_PARTICLE_UPDATE_FIELDS fields = GetParticleUpdateFields(emitter);
    for (uint32_t i = 0; i < fields.postCount; ++i) {
        const void* at = reinterpret_cast<const uint8_t*>(fields.postTable) + 4 * uint64_t{i};
        const auto entry = LoadField<int32_t>(at, 0);
        if (entry == 0)
            continue;
        auto* modifier = reinterpret_cast<S_PARTICLE_MODIFIER*>(SelfRelative(at, entry));
        const auto kind = static_cast<uint32_t>(modifier->kind);
        if (kind >= kParticleModifierKindCount)
            continue;
        BeginParticleModifier(modifier);
        ParticleModifierTable[kind].BindEmitter(modifier, emitter);
    }
}

}  // namespace qmgl
