#include "effect/particle/particle_hooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "effect/frame/effect_frame_tally.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/effect/effect_handle.h"
#include "qmgl/effect/effect_instance.h"
#include "qmgl/effect/particle/messages/particle_colour_messages.h"
#include "qmgl/effect/particle/types/particle_composite_types.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_fields.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "qmgl/effect/particle/particle_type_table.h"

namespace Effect {
namespace {

// Composite emitter types whose sub-emitters carry the particles.
constexpr int32_t kCompositeTypeA = 3;
constexpr int32_t kCompositeTypeB = 8;
// The type's colour accessor column.
constexpr int32_t kColourColumn = 11;
// Value kinds of the float channels red, green, blue and alpha.
constexpr uint32_t kFloatRedKind = 11;
// Byte of the authored alpha in the stored blue, green, red, alpha order.
constexpr int kAlphaByte = 3;
constexpr int kBlueByte = 0;

using ColourAccessor = uint8_t* (*)(qmgl::ParticleEmitter*, uint8_t*);

template <class Visit>
void ForEachHookedEmitter(qmgl::CEffectHandle* handle, bool firstOnly, Visit visit)
{
    if (handle == nullptr)
        return;
    for (uint32_t i = 0; i < handle->GetInstanceCount(); ++i) {
        const qmgl::CEffectInstance* instance = handle->GetInstance(i);
        const qmgl::CEffectObject* object = instance->GetObjectCount() != 0 ? instance->GetObject(0) : nullptr;
        qmgl::ParticleEmitter* emitter =
            object != nullptr && object->GetEmitterCount() != 0 ? object->GetEmitter(0) : nullptr;
        if (emitter == nullptr || (emitter->typeIndex != kCompositeTypeA && emitter->typeIndex != kCompositeTypeB))
            continue;
        const uint32_t count = qmgl::CompositeGroupCount(emitter, qmgl::kCompositeGroupC);
        for (uint32_t k = 0; k < count && (!firstOnly || k == 0); ++k)
            if (auto* child = static_cast<qmgl::ParticleEmitter*>(
                    qmgl::CompositeGroupRecord(emitter, qmgl::kCompositeGroupC, k)))
                visit(child);
    }
}

float* FloatChannel(qmgl::ParticleEmitter* emitter, void* particle, uint32_t kind)
{
    const int32_t offset = qmgl::ParticleAttributeOfKind(emitter, kind);
    return offset < 0 ? nullptr : reinterpret_cast<float*>(static_cast<uint8_t*>(particle) + offset);
}

// The particle's colour as the rules see it; false without colour bytes.
// The base alpha is the emitter's authored alpha byte.
bool ReadParticle(qmgl::ParticleEmitter* emitter, void* particle, ToolParticleColour* out, uint8_t** bytes,
                  float* baseAlpha)
{
    auto accessor = reinterpret_cast<ColourAccessor>(qmgl::FindParticleTypeOperation(emitter, kColourColumn));
    if (accessor == nullptr)
        return false;
    *bytes = accessor(emitter, static_cast<uint8_t*>(particle));
    if (*bytes == nullptr)
        return false;
    std::memcpy(out->bytes, *bytes, 4);
    out->red = FloatChannel(emitter, particle, kFloatRedKind);
    out->green = FloatChannel(emitter, particle, kFloatRedKind + 1);
    out->blue = FloatChannel(emitter, particle, kFloatRedKind + 2);
    out->alpha = FloatChannel(emitter, particle, kFloatRedKind + 3);
    const uint8_t* authored = accessor(emitter, emitter->Params());
    if (authored != nullptr) {
        *baseAlpha = static_cast<float>(authored[kAlphaByte]);
        out->baseAlpha = baseAlpha;
    }
    return true;
}

}  // namespace

int32_t InstallParticleHooks(qmgl::CEffectHandle* handle, ParticleHookFunction hook, void* owner, bool firstOnly)
{
    int32_t hooked = 0;
    ForEachHookedEmitter(handle, firstOnly, [&](qmgl::ParticleEmitter* emitter) {
        qmgl::InstallParticleHook(emitter, hook, owner);
        ++hooked;
    });
    return hooked;
}

void RemoveParticleHooks(qmgl::CEffectHandle* handle, const void* owner)
{
    ForEachHookedEmitter(handle, false, [owner](qmgl::ParticleEmitter* emitter) {
        if (emitter->hookContext == owner)
            qmgl::InstallParticleHook(emitter, nullptr, nullptr);
    });
}

uint8_t* FindParticleColour(void* emitter, void* particle)
{
    auto* e = static_cast<qmgl::ParticleEmitter*>(emitter);
    auto accessor = reinterpret_cast<ColourAccessor>(qmgl::FindParticleTypeOperation(e, kColourColumn));
    return accessor != nullptr ? accessor(e, static_cast<uint8_t*>(particle)) : nullptr;
}

uint32_t ToolColourHook(void* emitter, void* particle, float)
{
    auto* e = static_cast<qmgl::ParticleEmitter*>(emitter);
    const auto* state = static_cast<const ToolColourState*>(e->hookContext);
    ToolParticleColour colour;
    uint8_t* bytes = nullptr;
    float baseAlpha = 0.0f;
    if (state == nullptr || !ReadParticle(e, particle, &colour, &bytes, &baseAlpha))
        return 0;
    ApplyToolColour(colour, state->colour, state->fading, state->ratio);
    std::memcpy(bytes, colour.bytes, 4);
    TallyHookedParticle();
    return 1;
}

void InstallToolColourHooks(qmgl::CEffectHandle* handle, const ToolEffectParam& param, ToolColourState* state)
{
    for (int i = 0; i < 4; ++i)
        state->colour[i] = param.colour[i];
    InstallParticleHooks(handle, &ToolColourHook, state, false);
}

void ApplyGhostMask(ToolParticleColour& particle, const GhostMaskState& state)
{
    particle.bytes[kBlueByte] = state.maskId;
    particle.bytes[kAlphaByte] =
        static_cast<uint8_t>(std::clamp(static_cast<float>(particle.bytes[kAlphaByte]) * state.opacity, 0.0f, 255.0f));
    if (particle.alpha != nullptr)
        *particle.alpha *= state.opacity;
}

uint32_t GhostMaskHook(void* emitter, void* particle, float)
{
    auto* e = static_cast<qmgl::ParticleEmitter*>(emitter);
    const auto* state = static_cast<const GhostMaskState*>(e->hookContext);
    ToolParticleColour colour;
    uint8_t* bytes = nullptr;
    float baseAlpha = 0.0f;
    if (state == nullptr || !ReadParticle(e, particle, &colour, &bytes, &baseAlpha))
        return 0;
    ApplyGhostMask(colour, *state);
    std::memcpy(bytes, colour.bytes, 4);
    TallyHookedParticle();
    return 1;
}

void ApplyDistanceFade(DistanceFadeParticle& particle, const Math::Matrix44& view, const float cameraPosition[3])
{
    const Math::Vector4 clip =
        Math::Vector4Transform(Math::Vector4{particle.position[0], particle.position[1], particle.position[2], 1.0f},
                               view);
    if (clip.w != 0.0f && clip.z / clip.w > 1.0f) {
        if (particle.flags != nullptr)
            *particle.flags = 0;
        return;
    }
    const float dx = particle.position[0] - cameraPosition[0];
    const float dy = particle.position[1] - cameraPosition[1];
    const float dz = particle.position[2] - cameraPosition[2];
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    ToolParticleColour& colour = particle.colour;
    if (d < kFogNearDistance) {
        for (float* size : particle.size)
            if (size != nullptr)
                *size = kFogHiddenSize;
        colour.bytes[kAlphaByte] = 0;
        if (colour.alpha != nullptr)
            *colour.alpha = 0.0f;
        return;
    }
    if (d < kFogNearDistance + kFogFadeDistance) {
        const float t = (d - kFogNearDistance) / kFogFadeDistance;
        colour.bytes[kAlphaByte] = static_cast<uint8_t>(static_cast<float>(colour.bytes[kAlphaByte]) * t);
        if (colour.alpha != nullptr)
            *colour.alpha *= t;
    }
}

uint32_t DistanceFadeHook(void* emitter, void* particle, float)
{
    auto* e = static_cast<qmgl::ParticleEmitter*>(emitter);
    const auto* state = e != nullptr ? static_cast<const DistanceFadeState*>(e->hookContext) : nullptr;
    DistanceFadeParticle faded;
    if (state == nullptr || particle == nullptr || !qmgl::GetParticlePosition(e, particle, faded.position))
        return 0;
    uint8_t* bytes = nullptr;
    float baseAlpha = 0.0f;
    // Without colour bytes the flags and sizes are still looked after.
    const bool coloured = ReadParticle(e, particle, &faded.colour, &bytes, &baseAlpha);
    faded.flags = qmgl::GetParticleFlags(particle);
    faded.size[0] = qmgl::GetParticleFloat(e, particle, qmgl::kAttributeSizeX);
    faded.size[1] = qmgl::GetParticleFloat(e, particle, qmgl::kAttributeSizeY);
    ApplyDistanceFade(faded, state->viewProjection, state->cameraPosition);
    if (coloured)
        std::memcpy(bytes, faded.colour.bytes, 4);
    TallyHookedParticle();
    return 1;
}

}  // namespace Effect
