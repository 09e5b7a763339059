// Particle types 12 and 13: oriented box particles. Each particle carries a
// full world matrix, a 3D size, a float colour and a UV rectangle; it is
// culled as an oriented box against the view and its draw-sort entry
// (particle bytes 32 on) goes to the sink as an effect record: a kind-8
// record of 144 bytes for type 12 and a kind-9 record of 160 bytes for type
// 13, so box particles become the frame's box lights and decals.
//
//   particle field   type 12  type 13
//   colour (4 floats)    48       48 (only the float at 52 follows alpha)
//   size (3 floats)      64       80
//   UV rectangle         80       96
//   world matrix         96      112
//   time state          176      192
//
// Thread rules: the emitter's; the submission runs after the update.
#pragma once
#include <cstdint>

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;

constexpr int32_t kBoxEmitterType = 12;
constexpr int32_t kWideBoxEmitterType = 13;

// The colour step of the common update: type 12's four floats at 48 and
// type 13's float at 52 := alpha x the parameter block's floats there.
void ApplyBoxParticleColour(const ParticleEmitter* emitter, void* particle, float alpha);

// The columns of their own, one body per type (T is 12 or 13):
// 0 the common update; 1 messages 16 (record into the parameter block,
// blend mode set) and 17 (the reverse), anything else to the common
// handler; 3 inactive particles die, the others run the common update; 4
// the box test in clip space (half extents summed from absolute matrix
// entries), an emitter faded out at a visible particle stopping there; 6 the
// mover's hook table; 10 and 11 no 8-bit colour; 19 the spawn-on-particle
// advance; 32 the counter feed.
template <int32_t T>
void BoxUpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
template <int32_t T>
uintptr_t BoxHandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
template <int32_t T>
void BoxUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
template <int32_t T>
void BoxSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
template <int32_t T>
void BoxSetParticleHook(ParticleEmitter* emitter, void* payload);
template <int32_t T>
uint32_t BoxVerticesPerParticle(ParticleEmitter* emitter);
template <int32_t T>
uint8_t* BoxGetColour(ParticleEmitter* emitter, uint8_t* params);
template <int32_t T>
void BoxAdvanceSpawners(ParticleEmitter* emitter, float dt);
template <int32_t T>
void BoxSyncStamp(ParticleEmitter* emitter, uint32_t value);

// Column 32's work: adds value - the emitter's mirror to the parameter
// counter word (76 for type 12, 92 for type 13), keeps value as the mirror
// and returns the difference.
uint32_t BoxFeedCounter(ParticleEmitter* emitter, uint32_t value);

}  // namespace qmgl
