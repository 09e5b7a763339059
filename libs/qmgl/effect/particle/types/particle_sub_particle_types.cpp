#include "qmgl/effect/particle/types/particle_sub_particle_types.h"

#include <cstring>

#include "qmgl/effect/particle/particle_bytes.h"
#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/particle/particle_type_operations.h"

namespace qmgl {
namespace {

constexpr uint32_t kSubSetParameters = 16;
constexpr uint32_t kSubGetParameters = 17;

// One word of a parameter record: a float or a 16-bit value of the
// parameter block (widened without sign), or a word that reads 0.
enum class SubField : uint8_t { kFloat, kHalf, kZero };
struct SubWordPlace {
    SubField field;
    uint32_t at;
};

constexpr SubWordPlace kType10Record[kType10ParameterWords] = {
    {SubField::kFloat, 48}, {SubField::kFloat, 52}, {SubField::kFloat, 56}, {SubField::kZero, 0},
    {SubField::kFloat, 68}, {SubField::kFloat, 72}, {SubField::kHalf, 42},  {SubField::kFloat, 60},
};
constexpr SubWordPlace kType11Record[kType11ParameterWords] = {
    {SubField::kFloat, 48}, {SubField::kFloat, 52}, {SubField::kFloat, 56}, {SubField::kFloat, 60},
    {SubField::kFloat, 64}, {SubField::kFloat, 68}, {SubField::kFloat, 72}, {SubField::kZero, 0},
    {SubField::kFloat, 84}, {SubField::kFloat, 88}, {SubField::kHalf, 42},  {SubField::kFloat, 76},
    {SubField::kHalf, 44},  {SubField::kFloat, 92}, {SubField::kFloat, 96},
};

template <uint32_t Words>
uintptr_t HandleSubParameters(ParticleEmitter* emitter, uint32_t code, void** payload,
                              const SubWordPlace (&places)[Words])
{
    const uint32_t message = code & 0xFFu;
    if (message != kSubSetParameters && message != kSubGetParameters)
        return HandleCommonEmitterMessage(emitter, code, payload);
    uint8_t* params = emitter->Params();
    if (payload == nullptr || *payload == nullptr || params == nullptr)
        return 0;
    auto* record = static_cast<uint32_t*>(static_cast<S_PARTICLE_MESSAGE_PAYLOAD*>(*payload)->data);
    if (record == nullptr)
        return 0;
    for (uint32_t i = 0; i < Words; ++i) {
        const SubWordPlace& place = places[i];
        if (message == kSubGetParameters) {
            switch (place.field) {
            case SubField::kFloat: std::memcpy(&record[i], params + place.at, 4); break;
            case SubField::kHalf: record[i] = LoadField<uint16_t>(params, place.at); break;
            case SubField::kZero: record[i] = 0; break;
            }
        } else {
            switch (place.field) {
            case SubField::kFloat: std::memcpy(params + place.at, &record[i], 4); break;
            case SubField::kHalf: {
                const auto half = static_cast<uint16_t>(record[i]);
                std::memcpy(params + place.at, &half, sizeof(half));
                break;
            }
            case SubField::kZero: break;
            }
        }
    }
    return 1;
}

}  // namespace

void SubParticleUpdateParticle(ParticleEmitter*, void*, float) {}

uintptr_t Type10HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    return HandleSubParameters(emitter, code, payload, kType10Record);
}

uintptr_t Type11HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload)
{
    return HandleSubParameters(emitter, code, payload, kType11Record);
}

void SubParticleRestartModules(ParticleEmitter* emitter)
{
    DefaultRestartModules(emitter);
}

void SubParticleUpdateParticles(ParticleEmitter*, float, bool) {}

void SubParticleSubmitParticles(ParticleEmitter*, ParticleDrawSink*, const EffectViewRecord*) {}

void SubParticleKillOrphans(ParticleEmitter*) {}

void SubParticleSetParticleHook(ParticleEmitter*, void*) {}

uint32_t SubParticleVerticesPerParticle(ParticleEmitter*)
{
    return 0;
}

uint8_t* SubParticleGetColour(ParticleEmitter*, uint8_t*)
{
    return nullptr;
}

void* SubParticleGetChildSpawner(ParticleEmitter*)
{
    return nullptr;
}

void* SubParticleGetGpuBlock(ParticleEmitter*)
{
    return nullptr;
}

uint32_t SubParticleGetGpuBlockId(ParticleEmitter*)
{
    return 0xFFFFFFFFu;
}

void SubParticleAdvanceSpawners(ParticleEmitter*, float) {}

bool SubParticleGpuSimulate(ParticleEmitter*, const EffectViewRecord*, int32_t)
{
    return false;
}

void SubParticleGpuSimulateFrame(ParticleEmitter*, const EffectViewRecord*) {}

void SubParticleCollectInstances(ParticleEmitter*, void*, uint32_t, void*) {}

void SubParticleNotifyModules(ParticleEmitter* emitter)
{
    DefaultNotifyModules(emitter);
}

bool SubParticleFadesWithInstance(ParticleEmitter* emitter)
{
    return DefaultFadesWithInstance(emitter);
}

}  // namespace qmgl
