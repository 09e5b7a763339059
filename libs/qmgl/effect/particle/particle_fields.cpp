#include "qmgl/effect/particle/particle_fields.h"

#include <cstring>

#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {
namespace {

// The byte offset of `bytes` at attribute `slot`, or -1 when out of the record.
int64_t FieldOffset(const ParticleEmitter* emitter, int32_t slot, uint32_t bytes)
{
    if (emitter == nullptr || slot < 0 || slot >= kAttributeSlotCount)
        return -1;
    const int32_t offset = emitter->attributeOffsets[slot];
    if (offset < 0 || uint64_t{static_cast<uint32_t>(offset)} + bytes > emitter->Stride())
        return -1;
    return offset;
}

}  // namespace

uint16_t* GetParticleFlags(void* particle)
{
    return particle != nullptr ? &static_cast<S_PARTICLE_RECORD_LINKS*>(particle)->flags : nullptr;
}

float* GetParticleFloat(const ParticleEmitter* emitter, void* particle, int32_t slot)
{
    const int64_t offset = FieldOffset(emitter, slot, sizeof(float));
    if (particle == nullptr || offset < 0)
        return nullptr;
    return reinterpret_cast<float*>(static_cast<uint8_t*>(particle) + offset);
}

bool GetParticlePosition(const ParticleEmitter* emitter, const void* particle, float out[3])
{
    const int64_t offset = FieldOffset(emitter, kAttributePosition, 3 * sizeof(float));
    if (particle == nullptr || offset < 0)
        return false;
    std::memcpy(out, static_cast<const uint8_t*>(particle) + offset, 3 * sizeof(float));
    return true;
}

}  // namespace qmgl
