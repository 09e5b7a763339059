// Types 1 and 2: the quad that may turn in the view plane (own culling
// margin and parameter message) and the oriented quad (own record layout,
// update, culling and parameter message). Messages: particle_parameter_messages.cpp.
#include "qmgl/effect/particle/types/particle_cull.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace qmgl {

// Type 1 does not test the GPU bit: a GPU emitter has no chunks to walk.
void Type1SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    SubmitQuadParticles(emitter, sink, view, true);
}

// Type 0's walk; the particle layout of type 2 (time state at 144) is
// chosen by UpdateParticle from the emitter's type.
void Type2UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn)
{
    DefaultUpdateParticles(emitter, dt, spawn);
}

void Type2SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view)
{
    SubmitOrientedQuadParticles(emitter, sink, view);
}

}  // namespace qmgl
