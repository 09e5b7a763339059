#include "qmgl/effect/particle/models/particle_models.h"

#include "qmgl/effect/particle/models/gpu_particle_manager.h"
#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/models/particle_model_service.h"
#include "qmgl/effect/particle/particle_type_table.h"
#include "qmgl/effect/particle/particle_update.h"

namespace qmgl {

namespace {

constexpr uint32_t kGpuBlockSourceAt = 16;
constexpr uint32_t kGpuBlockWordAAt = 8;
constexpr uint32_t kGpuBlockWordBAt = 12;

// An attribute's offset when `bytes` of it fit the particle, else -1.
int32_t ModelAttribute(const ParticleEmitter* emitter, int32_t slot, uint32_t bytes)
{
    const int32_t at = emitter->attributeOffsets[slot];
    if (at < 0 || uint64_t{static_cast<uint32_t>(at)} + bytes > emitter->Stride())
        return -1;
    return at;
}

}  // namespace

void EnsureParticleModel(ParticleEmitter* emitter, void* particle)
{
    auto* owner = static_cast<IParticleModelOwner*>(emitter->modelOwner);
    const int32_t model = ModelAttribute(emitter, kAttributeModelHandle, sizeof(void*));
    if (owner == nullptr || model < 0)
        return;
    if (LoadField<void*>(particle, static_cast<uint32_t>(model)) == nullptr) {
        void* gpuBlock = nullptr;
        using GpuBlockQuery = void* (*)(ParticleEmitter*);
        if (auto query = reinterpret_cast<GpuBlockQuery>(FindParticleTypeOperation(emitter, kParticleTypeGetGpuBlock)))
            gpuBlock = query(emitter);
        void* source = nullptr;
        if (gpuBlock != nullptr) {
            if (auto* transform = LoadField<IParticleTransformSource*>(gpuBlock, kGpuBlockSourceAt))
                source = transform->ModelSource();
        }
        auto* links = static_cast<S_PARTICLE_RECORD_LINKS*>(particle);
        const auto id = static_cast<uint32_t>(emitter->attributeOffsets[kEmitterGpuRegistrationSlot]) & 0xFFu;
        links->flags = static_cast<uint16_t>((links->flags & 0x00FFu) | id << 8);
        void* handle = ParticleModelService::CreateModel(source, emitter->linkA, emitter->linkB, particle);
        StoreField<void*>(particle, static_cast<uint32_t>(model), handle);
        if (gpuBlock != nullptr) {
            const int32_t a = ModelAttribute(emitter, kAttributeModelWordA, sizeof(uint32_t));
            if (a >= 0)
                StoreField(particle, static_cast<uint32_t>(a), LoadField<uint32_t>(gpuBlock, kGpuBlockWordAAt));
            const int32_t b = ModelAttribute(emitter, kAttributeModelWordB, sizeof(uint32_t));
            if (b >= 0)
                StoreField(particle, static_cast<uint32_t>(b), LoadField<uint32_t>(gpuBlock, kGpuBlockWordBAt));
        }
        owner->Attach(handle);
    }
    SyncParticleModel(emitter, particle);
}

void EnsureParticleModels(ParticleEmitter* emitter)
{
    for (S_PARTICLE_CHUNK* block = emitter->firstBlock; block != nullptr; block = block->next) {
        emitter->currentBlock = block;
        for (S_PARTICLE_RECORD_LINKS* particle = block->liveHead; particle != nullptr; particle = particle->next)
            EnsureParticleModel(emitter, particle);
    }
}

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
