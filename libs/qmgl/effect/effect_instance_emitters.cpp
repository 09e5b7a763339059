// The instance's walks over the emitters of all its objects: each calls one
// column of the emitter's row of ParticleTypeTable, or reads the emitter's
// head, directly.
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/draw/particle_draw_kinds.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"

namespace qmgl {

template <typename Visit>
bool CEffectInstance::ForEachEmitter(Visit visit) const
{
    for (uint32_t i = 0; i < m_objectCount; ++i) {
        const CEffectObject* object = m_objects[i];
        const uint32_t count = object->GetEmitterCount();
        for (uint32_t e = 0; e < count; ++e) {
            CParticleEmitter* emitter = object->GetEmitter(e);
            if (emitter != nullptr && visit(emitter))
                return true;
        }
    }
    return false;
}

void CEffectInstance::PrepareEmitters()
{
    ForEachEmitter([](CParticleEmitter* emitter) {
        if (auto prepare = reinterpret_cast<ParticleTypePrepareOperation>(
                FindParticleTypeOperation(emitter, kParticleTypePrepare)))
            prepare(emitter);
        return false;
    });
}

void CEffectInstance::SetEmittersRenderStateByte(uint8_t value)
{
    ForEachEmitter([value](CParticleEmitter* emitter) {
        if (auto set = reinterpret_cast<ParticleTypeByteSetter>(
                FindParticleTypeOperation(emitter, kParticleTypeSetRenderStateByte)))
            set(emitter, value);
        return false;
    });
}

void CEffectInstance::AddEmittersRenderStateByte(uint32_t value)
{
    ForEachEmitter([value](CParticleEmitter* emitter) {
        if (auto add = reinterpret_cast<ParticleTypeWordAdder>(
                FindParticleTypeOperation(emitter, kParticleTypeAddRenderStateByte)))
            add(emitter, value);
        return false;
    });
}

void CEffectInstance::SetEmittersDrawFlag0800(uint8_t value)
{
    ForEachEmitter([value](CParticleEmitter* emitter) {
        if (auto set = reinterpret_cast<ParticleTypeByteSetter>(
                FindParticleTypeOperation(emitter, kParticleTypeSetDrawFlag0800)))
            set(emitter, value);
        return false;
    });
}

bool CEffectInstance::HasType23Emitter() const
{
    return ForEachEmitter([](CParticleEmitter* emitter) {
        auto query = reinterpret_cast<ParticleTypeQuery>(FindParticleTypeOperation(emitter, kParticleTypeQuery23));
        return query != nullptr && query(emitter);
    });
}

bool CEffectInstance::HasGpuEmitter() const
{
    return ForEachEmitter([](CParticleEmitter* emitter) { return (emitter->flags & kEmitterFlagGpu) != 0; });
}

bool CEffectInstance::HasType12Emitter() const
{
    return ForEachEmitter([](CParticleEmitter* emitter) { return emitter->typeIndex == 12; });
}

const CParticleEmitter* CEffectInstance::FirstEmitter() const
{
    if (m_objectCount == 0 || m_objects[0] == nullptr || m_objects[0]->GetEmitterCount() == 0)
        return nullptr;
    return m_objects[0]->GetEmitter(0);
}

void* CEffectInstance::GetFirstEmitterBinding24() const
{
    const CParticleEmitter* emitter = FirstEmitter();
    return emitter != nullptr ? emitter->linkA : nullptr;
}

void* CEffectInstance::GetFirstEmitterBinding25() const
{
    const CParticleEmitter* emitter = FirstEmitter();
    return emitter != nullptr ? emitter->linkB : nullptr;
}

void CEffectInstance::BroadcastSyncStamp(uint32_t stamp)
{
    ForEachEmitter([stamp](CParticleEmitter* emitter) {
        if (auto sync = reinterpret_cast<ParticleTypeStampOperation>(
                FindParticleTypeOperation(emitter, kParticleTypeSyncStamp)))
            sync(emitter, stamp);
        return false;
    });
}

uint32_t CEffectInstance::CountParticles() const
{
    uint32_t sum = 0;
    ForEachEmitter([&sum](CParticleEmitter* emitter) {
        sum += qmgl::CountParticles(emitter);
        return false;
    });
    return sum;
}

void CEffectInstance::CollectDrawKinds(uint32_t mask[kDrawKindCollectWords]) const
{
    ForEachEmitter([mask](CParticleEmitter* emitter) {
        CollectEmitterDrawKinds(emitter, mask);
        return false;
    });
}

}  // namespace qmgl
