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

// Attributes 59 and 60 receive the GPU block's words at 8 and 12 when a
// model is made.
constexpr int32_t kAttributeModelWordA = 59;
constexpr int32_t kAttributeModelWordB = 60;
// Nothing unless the emitter has a model owner and a model-handle attribute.
// A particle without a handle gets one from the service (the GPU block's
// transform object names the source), the registration id's low 8 bits in
// its flags word's high byte, and the owner attaches it; a null handle from
// the service is kept and asked for again next time. Then, new or not, the
// model follows the particle (SyncParticleModel).
void EnsureParticleModel(ParticleEmitter* emitter, void* particle);
// The same for every live particle, blocks in chain order (each becomes the
// current block), particles in list order.
void EnsureParticleModels(ParticleEmitter* emitter);

}  // namespace qmgl
