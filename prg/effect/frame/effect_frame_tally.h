// What the effect recordings queued to draw since the last take: the effect
// handles, the emitters of their instances and those emitters' particles,
// and the particles that emitter-particles (composite emitters) shed into
// their child emitters, which the emitters' own counts leave out, and the
// particles of the ribbon, mesh and box types among them, summed over every
// queue recorded (for `--stats`).
//
// Thread rules: the recorder adds under the effect mutex on the update
// thread; the update thread takes once a pass, after the pass recorded.
#pragma once
#include <cstdint>

namespace qmgl {
class CEffectHandle;
}

namespace Effect {

struct EffectFrameTally {
    uint32_t effects = 0;
    uint32_t emitters = 0;
    uint32_t particles = 0;
    uint32_t childParticles = 0;
    // The particles of the ribbon (9), mesh (7, 14) and box (12, 13) types,
    // at the top or under emitter-particles.
    uint32_t ribbonParticles = 0;
    uint32_t meshParticles = 0;
    uint32_t boxParticles = 0;
};

// Whether queued handles are counted at all (off by default): counting walks
// every queued effect's objects and particles, which only `--stats` reads.
void SetEffectFrameTallyOn(bool on);
// One handle queued to draw; nothing while the tally is off.
void TallyQueuedEffect(const qmgl::CEffectHandle& handle);
// The sums since the last take, set back to 0.
EffectFrameTally TakeEffectFrameTally();

}  // namespace Effect
