// Types 4, 5 and 6 (trail particles): a band from the particle's current
// point back along its point history. Types 4 and 5 share the message
// handler, the culling and the colour; type 6 has a larger record and its
// own of each. The vertices are written at draw time by the type's trail
// routine, which RestartModules installs at parameter bytes 48-63 as
// {routine, emitter}.
//
// Thread rules: the emitter's.
#pragma once
#include <cstdint>

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;

// Parameter block fields of the trail types.
constexpr uint32_t kTrailDrawCallbackAt = 48;  // {routine, context}, 64 bits each
constexpr uint32_t kTrailColourAt = 84;        // types 4 and 5
constexpr uint32_t kTrailValueAt = 92;         // types 4 and 5
constexpr uint32_t kEdgeTrailParamColourAt = 132;
constexpr uint32_t kEdgeTrailValueAAt = 140;
constexpr uint32_t kEdgeTrailValueBAt = 144;
// The second cell animation block (s-r, types 4 and 6).
constexpr uint32_t kTrailSecondCellsAt = 576;
// Trail keys stop short of the far plane (the float 0x3F7FB1E0).
constexpr float kTrailKeyLimit = 0.99880791f;

// The draw routine a trail type installs: (draw item, recorder, transform or
// null, context) as the recorder's callback commands take it.
using TrailDrawRoutine = void*;
// The routine of type 4, 5 or 6 (null for other types).
TrailDrawRoutine GetTrailDrawRoutine(int32_t type);

void Type4UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
void Type5UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
void Type6UpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
uintptr_t Type4HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
uintptr_t Type6HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
void Type4RestartModules(ParticleEmitter* emitter);
void Type5RestartModules(ParticleEmitter* emitter);
void Type6RestartModules(ParticleEmitter* emitter);
void Type4UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type5UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type6UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type4SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
void Type6SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
uint32_t Type4VerticesPerParticle(ParticleEmitter* emitter);
uint32_t Type5VerticesPerParticle(ParticleEmitter* emitter);
uint8_t* Type4GetColour(ParticleEmitter* emitter, uint8_t* params);
uint8_t* Type6GetColour(ParticleEmitter* emitter, uint8_t* params);
// The item list: draw items linked by the pointer at item byte 8; each gets
// {routine, emitter} at item bytes 16 and 24.
void Type4BindDrawCallback(ParticleEmitter* emitter, void* items);
void Type5BindDrawCallback(ParticleEmitter* emitter, void* items);
void Type6BindDrawCallback(ParticleEmitter* emitter, void* items);

// The per-type tail of the particle update: the second cell animation
// (types 4 and 6) and the trail history.
void UpdateTrailTail(ParticleEmitter* emitter, void* particle, float dt);

}  // namespace qmgl
