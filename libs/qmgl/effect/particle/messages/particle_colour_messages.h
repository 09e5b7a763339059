// Parameter messages that reach live particles: the emitter's colour set or
// read through a value payload, the live particles brought in line with it,
// the payload-kind-to-attribute table, the view matrix of a camera record
// and the rate message of the child emission records.
//
// Colour bytes are stored B, G, R, A (in the parameter block at 48 and in
// each particle of a byte-colour type at the same place as the type's
// GetColour finds it). Payload kinds 11-14 are R, G, B, A, 15 all four,
// 16 the 16-bit value at parameter byte 44.
//
// Thread rules: the effect update thread, between updates of the emitter.
#pragma once
#include <cstdint>

namespace qmgl {

struct EffectViewRecord;
struct ParticleEmitter;
struct S_EFFECT_VALUE_SOURCE;

// A get payload: where the value goes and the byte set to 1 once written.
struct S_EFFECT_VALUE_TARGET {
    int32_t kind;
    void* target;
    uint8_t* done;
};

constexpr uint32_t kParticleAttributeKindCount = 34;
// The attribute slot that payload kind `kind` drives, or -1.
int32_t ParticleAttributeSlotOfKind(uint32_t kind);
// Its byte offset in the particle record, or -1 when the emitter has no such
// attribute (or its float would not fit the stride).
int32_t ParticleAttributeOfKind(const ParticleEmitter* emitter, uint32_t kind);

// The float of a colour byte: floor((4096 c + 254) / 255) / 4096.
float ColourByteToFloat(uint8_t c);

void GetColourMessage(ParticleEmitter* emitter, S_EFFECT_VALUE_TARGET* payload);
void SetColourMessage(ParticleEmitter* emitter, S_EFFECT_VALUE_SOURCE* payload);
void SetFloatColourMessage(ParticleEmitter* emitter, S_EFFECT_VALUE_SOURCE* payload);
// Channel 0-3 = R, G, B, A: every live particle's byte scaled by new / old
// (integer) and its float attributes by the same ratio; from old 0 the new
// value is written as it is.
void RescaleParticleChannel(ParticleEmitter* emitter, uint32_t channel, uint8_t oldValue, uint8_t newValue);
// Adds delta to the 16-bit value at byte 44 of every live particle.
void ShiftParticleValue(ParticleEmitter* emitter, int16_t delta);

// The world-to-view matrix (row vectors) of the camera rows at 128-191.
void BuildViewMatrix(const EffectViewRecord* view, float out[16]);

// Messages 12 (set) and 13 (get) of a child emission record: its rate mode
// and value, kept in the owning emitter's parameter block.
struct S_RATE_MESSAGE_VALUE {
    uint32_t mode;
    float value;
};
uintptr_t EffectModelValueMessage(void* record, uint32_t message, void** payload);

}  // namespace qmgl
