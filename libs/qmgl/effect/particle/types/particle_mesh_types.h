// Types 7 and 14 (mesh particles): each particle draws one mesh part of the
// emitter's effect model, placed by its own world matrix and scaled per
// axis. While it culls, the emitter picks the part for every visible
// particle: by view distance (levels of detail), by an index the particle
// keeps, or by time (a looping sequence). Type 14 adds a list of
// per-particle elements whose first values its parameter message exposes.
//
// Choice tables come from the data: an index at or past the count, or a
// time-based mode whose time attribute is absent, keeps the previous part,
// as a mode that finds no new part does.
//
// Thread rules: the emitter's. SetModel and ResetAfterCopy change the
// model's count inside the engine context's reference-count lock.
#pragma once
#include <cstdint>

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;

// Emitter fields of types 7 and 14.
constexpr uint32_t kMeshBoundsAt = 560;       // half extents x, y, z (floats)
constexpr uint32_t kMeshChoiceModeAt = 576;   // uint16, 0-5
constexpr uint32_t kMeshChoiceCountAt = 578;  // uint16, n
constexpr uint32_t kMeshThresholdsAt = 580;   // s-r: n floats, ascending
constexpr uint32_t kMeshPartIdsAt = 584;      // s-r: n uint32
// Particle fields.
constexpr uint32_t kMeshScaleAt = 52;
constexpr uint32_t kMeshWorldAt = 80;
constexpr uint32_t kMeshChosenPartAt = 144;  // const EffectModelPart*
constexpr uint32_t kMeshChoiceWordAt = 156;
// Parameter block fields.
constexpr uint32_t kMeshTextureWordAt = 152;
constexpr uint32_t kMeshElementCountAt = 164;   // in 16-byte units
constexpr uint32_t kMeshElementOffsetAt = 168;  // from byte 32
// Mesh keys stop short of the far plane (the float 0x3F7FFF38).
constexpr float kMeshKeyLimit = 0.99998808f;

// Units an element of `kind` spans (kinds 0-11; 0 for the others, which
// binding refuses).
uint32_t MeshElementUnits(uint32_t kind);

void Type7UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
void Type14UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
uintptr_t Type7HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
uintptr_t Type14HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
void Type7UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type14UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type7SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
void Type14SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
uint32_t Type7VerticesPerParticle(ParticleEmitter* emitter);
// The effect model (a CEffectModel) the emitter draws from; null: none.
void Type7SetModel(ParticleEmitter* emitter, void* model);
void Type7ResetAfterCopy(ParticleEmitter* emitter);

// The element tail of type 14's particle update: kind-3 elements take the
// particle's age, kinds 4 and 5 advance their cell animation.
void UpdateMeshElements(ParticleEmitter* emitter, void* particle);

}  // namespace qmgl
