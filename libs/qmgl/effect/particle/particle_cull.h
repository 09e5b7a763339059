// Clip-space culling of quad particles and their hand-off to the draw sink,
// shared by the quad types (0, 1 and 2).
//
// A particle is drawn when it is inside (every test strict), visible (flag
// bit 1) and not faded out (intensity below kParticleIntensityFloor while a
// module fades with the instance); outside, it dies when the data flags say
// so (bit 3).
#pragma once

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;

// Types 0 and 1: position at 80, width 52, height 56. `turnMargin` (type 1)
// widens both margins to width + height so the quad may turn in the view.
void SubmitQuadParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view,
                         bool turnMargin);
// Type 2: axes U at 80 and V at 96, position at 128.
void SubmitOrientedQuadParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);

}  // namespace qmgl
