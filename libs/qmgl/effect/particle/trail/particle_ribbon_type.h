// Type 9 (ribbon): the live particles of the emitter's first chunk, in list
// order, joined into one ribbon. Every consecutive pair forms a segment,
// culled and submitted on its own as its first particle; the vertex routine
// of the type builds the segment from both particles. While submitting, the
// emitter gives each segment its texture coordinates along the ribbon, its
// index and the particle count, the side frames of its edge mode, and, with
// the ribbon record's facing flag, how squarely it faces the camera.
//
// The ribbon record (particle byte 200) and the routine's context (emitter
// bytes 560-575) are run-time pointers that a type-8 owner writes: a null
// record gives a ribbon of width 0 without facing factors.
//
// Thread rules: the emitter's.
#pragma once
#include <cstdint>

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;

// Type-9 particle fields.
constexpr uint32_t kRibbonSegmentIndexAt = 40;  // uint16
constexpr uint32_t kRibbonCountAt = 42;         // uint16
constexpr uint32_t kRibbonWordAt = 64;          // colour word (alpha at 67)
constexpr uint32_t kRibbonNextWordAt = 68;
constexpr uint32_t kRibbonScaleAt = 72;
constexpr uint32_t kRibbonNextScaleAt = 76;
constexpr uint32_t kRibbonNextPointAt = 144;
constexpr uint32_t kRibbonFacingAt = 156;  // two 16-bit factors
constexpr uint32_t kRibbonStartCoordinateAt = 172;
constexpr uint32_t kRibbonEndCoordinateAt = 188;
constexpr uint32_t kRibbonModeAt = 192;    // uint32, 0-3
constexpr uint32_t kRibbonRecordAt = 200;  // the ribbon record K
// In K.
constexpr uint32_t kRibbonRecordFlagsAt = 34;
constexpr uint32_t kRibbonRecordWidthAt = 52;
constexpr uint8_t kRibbonRecordFacing = 1u << 1;
// Emitter fields.
constexpr uint32_t kRibbonSegmentFlagsAt = 576;  // uint16; bit 3 coordinates by length
constexpr uint16_t kRibbonCoordinatesByLength = 1u << 3;
// Parameter block.
constexpr uint32_t kRibbonColourAt = 64;
constexpr uint32_t kRibbonValueAt = 72;

void Type9UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
uintptr_t Type9HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
void Type9RestartModules(ParticleEmitter* emitter);
void Type9UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type9SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
uint32_t Type9VerticesPerParticle(ParticleEmitter* emitter);
uint8_t* Type9GetColour(ParticleEmitter* emitter, uint8_t* params);
void Type9BindDrawCallback(ParticleEmitter* emitter, void* items);

}  // namespace qmgl
