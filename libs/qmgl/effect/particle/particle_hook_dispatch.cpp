#include "qmgl/effect/particle/particle_hook_dispatch.h"

#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace qmgl {

uint32_t DispatchParticleHook(ParticleEmitter* emitter, void* particle, float value)
{
    if (emitter == nullptr || particle == nullptr || emitter->hook == nullptr)
        return 0;
    const uint32_t answer = emitter->hook(emitter, particle, value);
    uint16_t& flags = static_cast<S_PARTICLE_RECORD_LINKS*>(particle)->flags;
    if (answer != 0) {
        if (auto hook = reinterpret_cast<particle_columns::HookParticle>(
                FindParticleTypeOperation(emitter, kParticleTypeHookParticle)))
            hook(emitter, particle);
    } else if ((flags & kParticleHooked) != 0) {
        if (auto unhook = reinterpret_cast<particle_columns::UnhookParticle>(
                FindParticleTypeOperation(emitter, kParticleTypeUnhookParticle)))
            unhook(emitter, particle);
        flags = static_cast<uint16_t>(flags & ~kParticleHooked);
    }
    return answer;
}

}  // namespace qmgl
