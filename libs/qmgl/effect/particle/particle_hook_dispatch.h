// The one way a particle reaches its emitter's particle hook: the hook's
// answer decides whether the particle's type hooks it (column 8) or lets go
// of a particle it held (column 7).
//
// Thread rules: the emitter's (one thread at a time per emitter).
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// The particle's flags bit that marks it as held by the hook.
constexpr uint16_t kParticleHooked = 1u << 0;

// Calls the emitter's hook with (emitter, particle, value). When it accepts
// (non-zero), column 8 of the emitter's type runs on the particle; when it
// refuses a particle whose hooked bit is set, column 7 runs and the bit is
// cleared. Answers the hook's word, 0 when the emitter has no hook.
uint32_t DispatchParticleHook(ParticleEmitter* emitter, void* particle, float value);

}  // namespace qmgl
