#include "effect/frame/effect_frame_tally.h"

#include <atomic>
#include <mutex>

#include "effect/effect_system.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_update.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/physics/particle_mover.h"

namespace Effect {
namespace {

// Under the effect mutex.
EffectFrameTally g_tally;
// Set at start-up, read by the recorder on the update thread.
std::atomic<bool> g_tallyOn{false};
// Counted off the effect mutex: the draw job and the effects' updates.
std::atomic<uint32_t> g_pointLights{0};
std::atomic<uint32_t> g_hookedParticles{0};

// The live particles of a composite's child emitters (types 3 and 8 hold
// them; the children's own children count too).
uint32_t CountChildParticles(const qmgl::ParticleEmitter* emitter)
{
    if (emitter == nullptr || (emitter->typeIndex != 3 && emitter->typeIndex != 8))
        return 0;
    uint32_t sum = 0;
    const uint32_t children = qmgl::CompositeGroupCount(emitter, qmgl::kCompositeGroupC);
    for (uint32_t k = 0; k < children; ++k) {
        const auto* child = static_cast<const qmgl::ParticleEmitter*>(
            qmgl::CompositeGroupRecord(emitter, qmgl::kCompositeGroupC, k));
        if (child != nullptr)
            sum += qmgl::CountParticles(child) + CountChildParticles(child);
    }
    return sum;
}

// The particles of the drawn kinds the routes follow, in the emitter and
// under it.
void CountKindParticles(const qmgl::ParticleEmitter* emitter, EffectFrameTally* tally)
{
    if (emitter == nullptr)
        return;
    switch (emitter->typeIndex) {
    case 9:
        tally->ribbonParticles += qmgl::CountParticles(emitter);
        return;
    case 7:
    case 14:
        tally->meshParticles += qmgl::CountParticles(emitter);
        return;
    case 12:
    case 13:
        tally->boxParticles += qmgl::CountParticles(emitter);
        return;
    case 4:
        tally->bandParticles += qmgl::CountParticles(emitter);
        return;
    case 6:
        tally->edgeTrailParticles += qmgl::CountParticles(emitter);
        return;
    case 3:
    case 8: {
        const uint32_t children = qmgl::CompositeGroupCount(emitter, qmgl::kCompositeGroupC);
        for (uint32_t k = 0; k < children; ++k)
            CountKindParticles(static_cast<const qmgl::ParticleEmitter*>(
                                   qmgl::CompositeGroupRecord(emitter, qmgl::kCompositeGroupC, k)),
                               tally);
        return;
    }
    default:
        return;
    }
}

// The particles of the emitter and under it whose mover runs a motion
// module, samples a field tree or places them through a followed object.
// The GPU-simulated types have no mover.
void CountMovedParticles(const qmgl::ParticleEmitter* emitter, EffectFrameTally* tally)
{
    if (emitter == nullptr || emitter->typeIndex == 10 || emitter->typeIndex == 11)
        return;
    const qmgl::S_PARTICLE_MOVER_TRAITS traits =
        qmgl::DescribeParticleMover(qmgl::GetParticleUpdateFields(emitter).motion);
    if (traits.motionModule || traits.fieldTree || traits.followsObject) {
        // Its own: the children are walked below with their own movers.
        const uint32_t count = qmgl::CountOwnParticles(emitter);
        tally->turnedParticles += traits.motionModule ? count : 0;
        tally->fieldTreeParticles += traits.fieldTree ? count : 0;
        tally->followingParticles += traits.followsObject ? count : 0;
    }
    if (emitter->typeIndex != 3 && emitter->typeIndex != 8)
        return;
    const uint32_t children = qmgl::CompositeGroupCount(emitter, qmgl::kCompositeGroupC);
    for (uint32_t k = 0; k < children; ++k)
        CountMovedParticles(
            static_cast<const qmgl::ParticleEmitter*>(qmgl::CompositeGroupRecord(emitter, qmgl::kCompositeGroupC, k)),
            tally);
}

}  // namespace

void SetEffectFrameTallyOn(bool on)
{
    g_tallyOn.store(on, std::memory_order_relaxed);
}

void TallyQueuedEffect(const qmgl::CEffectHandle& handle)
{
    if (!g_tallyOn.load(std::memory_order_relaxed))
        return;
    ++g_tally.effects;
    for (uint32_t i = 0; i < handle.GetInstanceCount(); ++i)
        if (const qmgl::CEffectInstance* instance = handle.GetInstance(i))
            for (uint32_t j = 0; j < instance->GetObjectCount(); ++j)
                if (qmgl::CEffectObject* object = instance->GetObject(j)) {
                    g_tally.emitters += object->GetEmitterCount();
                    for (uint32_t k = 0; k < object->GetEmitterCount(); ++k) {
                        g_tally.childParticles += CountChildParticles(object->GetEmitter(k));
                        CountKindParticles(object->GetEmitter(k), &g_tally);
                        CountMovedParticles(object->GetEmitter(k), &g_tally);
                    }
                }
    g_tally.particles += handle.CountParticles();
}

void TallyEffectPointLight()
{
    if (g_tallyOn.load(std::memory_order_relaxed))
        g_pointLights.fetch_add(1, std::memory_order_relaxed);
}

void TallyHookedParticle()
{
    if (g_tallyOn.load(std::memory_order_relaxed))
        g_hookedParticles.fetch_add(1, std::memory_order_relaxed);
}

EffectFrameTally TakeEffectFrameTally()
{
    std::lock_guard<std::mutex> lock(GetEffectMutex());
    EffectFrameTally taken = g_tally;
    g_tally = {};
    taken.pointLights = g_pointLights.exchange(0, std::memory_order_relaxed);
    taken.hookedParticles = g_hookedParticles.exchange(0, std::memory_order_relaxed);
    return taken;
}

}  // namespace Effect
