#include "qmgl/effect/particle/particle_models.h"

#include "qmgl/effect/particle/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_model_service.h"

namespace qmgl {

void ReleaseParticleModels(ParticleEmitter* emitter, bool dropRegistration)
{
    int32_t& registration = emitter->attributeOffsets[kEmitterGpuRegistrationSlot];
    auto* owner = static_cast<IParticleModelOwner*>(emitter->modelOwner);
    if (ParticleModelService::Get() == nullptr || owner == nullptr || registration == -1)
        return;
    const int32_t model = emitter->attributeOffsets[kAttributeModelHandle];
    if (model >= 0 && uint64_t{static_cast<uint32_t>(model)} + sizeof(void*) <= emitter->Stride()) {
        for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
            for (S_PARTICLE_RECORD_LINKS* particle = block->liveHead; particle != nullptr;
                 particle = particle->next) {
                void* handle = LoadField<void*>(particle, static_cast<uint32_t>(model));
                if (handle == nullptr)
                    continue;
                owner->Detach(handle);
                ParticleModelService::ReleaseModel(handle);
                StoreField<void*>(particle, static_cast<uint32_t>(model), nullptr);
            }
        }
    }
    if (dropRegistration) {
        CGpuEmitterRegistry::UnregisterEmitter(registration, emitter);
        registration = -1;
    }
}

}  // namespace qmgl
