// Per-particle hooks that effect classes install in their emitters: the
// engine calls a hooked emitter's hook for every particle it writes, with the
// hook's user data. The hooked emitters are the sub-emitters of an
// instance's first emitter when that is a composite (types 3 and 8).
//
// User data points into the installing control object, whose handle (and
// so its emitters) may outlive it in a draw queue: the object removes every
// hook carrying its data before it goes (RemoveParticleHooks).
//
// The rules themselves are plain functions over one particle, so that they
// can be checked without an emitter.
//
// Thread rules: installed and removed on the update thread under the effect
// mutex's callers' order; the hooks run inside the instance update.
#pragma once
#include <cstdint>

#include "effect/particle/particle_hooks_state.h"
#include "effect/control/tool_effect_control_object.h"

namespace qmgl {
class CEffectHandle;
struct ParticleEmitter;
}
namespace Math {
struct Matrix44;
}

namespace Effect {

using ParticleHookFunction = uint32_t (*)(void* emitter, void* particle, float value);

// Installs the hook with `owner` on every sub-emitter (or only the first
// with firstOnly) of every instance's first emitter of type 3 or 8; the
// number of emitters hooked.
int32_t InstallParticleHooks(qmgl::CEffectHandle* handle, ParticleHookFunction hook, void* owner, bool firstOnly);
// Clears every hook of those emitters whose user data is `owner`.
void RemoveParticleHooks(qmgl::CEffectHandle* handle, const void* owner);

// The particle's four colour bytes (B, G, R, A) through its emitter type's
// colour accessor; null when the type has none or answers none.
uint8_t* FindParticleColour(void* emitter, void* particle);

uint32_t ToolColourHook(void* emitter, void* particle, float value);
// The colour hook of kinds 4, 6 and 9 with the record's override.
void InstallToolColourHooks(qmgl::CEffectHandle* handle, const ToolEffectParam& param, ToolColourState* state);

// The ghost mask hook of kind 7: the blue byte takes the mask id, the alpha
// byte and the float alpha are multiplied by the target's opacity.
void ApplyGhostMask(ToolParticleColour& particle, const GhostMaskState& state);
uint32_t GhostMaskHook(void* emitter, void* particle, float value);

// The distance fade of the particle fog: a particle behind the far plane is
// switched off (its flag word 0); nearer than 170 to the camera it shrinks
// to nothing and turns transparent; between 170 and 210 it fades in.
struct DistanceFadeParticle {
    float position[3] = {};
    uint16_t* flags = nullptr;
    ToolParticleColour colour;
    float* size[2] = {};
};
constexpr float kFogNearDistance = 170.0f;
constexpr float kFogFadeDistance = 40.0f;
constexpr float kFogHiddenSize = 0.001f;
void ApplyDistanceFade(DistanceFadeParticle& particle, const Math::Matrix44& view, const float cameraPosition[3]);
// The particle fog's hook: the distance fade of one particle, its position,
// sizes and flags read through the particle library's accessors, with the
// DistanceFadeState it was installed with.
uint32_t DistanceFadeHook(void* emitter, void* particle, float value);

}  // namespace Effect
