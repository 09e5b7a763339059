#include "effect/frame/effect_frame_tally.h"

#include <atomic>
#include <mutex>

#include "effect/effect_system.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/effect_object.h"

namespace Effect {
namespace {

// Under the effect mutex.
EffectFrameTally g_tally;
// Set at start-up, read by the recorder on the update thread.
std::atomic<bool> g_tallyOn{false};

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
                if (qmgl::CEffectObject* object = instance->GetObject(j))
                    g_tally.emitters += object->GetEmitterCount();
    g_tally.particles += handle.CountParticles();
}

EffectFrameTally TakeEffectFrameTally()
{
    std::lock_guard<std::mutex> lock(GetEffectMutex());
    const EffectFrameTally taken = g_tally;
    g_tally = {};
    return taken;
}

}  // namespace Effect
