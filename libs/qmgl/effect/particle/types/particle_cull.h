// Clip-space culling of quad particles and their hand-off to the draw sink,
// shared by the quad types (0, 1 and 2).
//
// A particle is drawn when it is inside (every test strict), visible (flag
// bit 1) and not faded out (intensity below kParticleIntensityFloor while a
// module fades with the instance); outside, it dies when the data flags say
// so (bit 3).
#pragma once
#include <cstdint>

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

// Types 4-6: a band from the current point back to the history point the
// tail index names, culled around its midpoint with its length plus the
// width as margin. Keys lie in [near / far x 1.0000119, kTrailKeyLimit].
struct S_TRAIL_CULL_LAYOUT {
    uint32_t positionAt;
    uint32_t tailAt;
    uint32_t pointsAt;
    uint32_t pointBytes;
    uint32_t widthAt;
};
void SubmitTrailParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view,
                          const S_TRAIL_CULL_LAYOUT& layout);

}  // namespace qmgl
