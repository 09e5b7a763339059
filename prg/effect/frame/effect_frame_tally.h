// What the effect recordings queued to draw since the last take: the effect
// handles, the emitters of their instances and those emitters' particles,
// and the particles that emitter-particles (composite emitters) shed into
// their child emitters, which the emitters' own counts leave out, and the
// particles of the ribbon, mesh and box types among them and those moved by
// motion modules and field trees, summed over every queue recorded; the point lights the effect objects queued into the frame
// and the particles the game's particle hooks answered (for `--stats`).
//
// Thread rules: the recorder adds under the effect mutex on the update
// thread; the point lights and hook answers are counted on whichever thread
// queues or updates the effect; the update thread takes once a pass, after
// the pass recorded.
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
    uint32_t pointLights = 0;
    uint32_t hookedParticles = 0;
    // The particles of the ribbon (9), mesh (7, 14), box (12, 13), band
    // trail (4) and two-edge trail (6) types, at the top or under
    // emitter-particles.
    uint32_t ribbonParticles = 0;
    uint32_t meshParticles = 0;
    uint32_t boxParticles = 0;
    uint32_t bandParticles = 0;
    uint32_t edgeTrailParticles = 0;
    // The particles whose mover runs a motion module (a spin, an alignment),
    // those whose forces sample a tree of fields and those placed through
    // the object they follow, at the top or under emitter-particles.
    uint32_t turnedParticles = 0;
    uint32_t fieldTreeParticles = 0;
    uint32_t followingParticles = 0;
};

// Whether queued handles are counted at all (off by default): counting walks
// every queued effect's objects and particles, which only `--stats` reads.
void SetEffectFrameTallyOn(bool on);
// One handle queued to draw; nothing while the tally is off.
void TallyQueuedEffect(const qmgl::CEffectHandle& handle);
// One point light an effect object queued into the frame; nothing while the
// tally is off.
void TallyEffectPointLight();
// One particle a particle hook of the game answered (accepted); nothing
// while the tally is off.
void TallyHookedParticle();
// The sums since the last take, set back to 0.
EffectFrameTally TakeEffectFrameTally();

}  // namespace Effect
