// Models attached to the particles of an emitter: how an emitter gives all
// its particles' models back, and the GPU registration that says whether it
// may hold any. The models belong to qmgl::ParticleModelService; each
// particle keeps its model's handle in the model-handle attribute, and the
// emitter's model owner is told when one is detached.
//
// The registration id (-1: not registered) is the slot of the emitter in the
// process-wide CGpuEmitterRegistry; it is set when a model owner arrives
// (particle type column 22) and only an id that the registry really holds
// for this emitter is ever freed.
//
// Thread rules: the thread that updates the emitter.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// Word 78 of the attribute table (record byte 344) is the registration id.
constexpr int32_t kEmitterGpuRegistrationSlot = 78;

// Nothing unless the model service exists, the emitter has a model owner
// and a registration: every live particle's model is detached from the
// owner, released and its handle cleared; with `dropRegistration` the
// emitter then leaves the registry and its id becomes -1.
void ReleaseParticleModels(ParticleEmitter* emitter, bool dropRegistration);

}  // namespace qmgl
