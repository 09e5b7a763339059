// A particle emitter record placed in an EffectImage, as the particle tests
// and benchmarks build their emitters in place.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/effect/particle/particle_emitter.h"
#include "support/effect/effect_image.h"

namespace testsupport {

// The record: its type, state word, capacity (factor 1), the work pool and
// every attribute slot absent; then a parameter block of `stride` bytes
// (the stride first) and, with `initialisers`, an initialiser list of one
// entry. Returns the record's offset.
inline size_t PlaceParticleEmitter(EffectImage& image, int32_t type, uint32_t stride, uint32_t capacity,
                                   qmgl::S_PARTICLE_POOL_BLOCK* pool, uint32_t state = 0, bool initialisers = false)
{
    const size_t at = image.Reserve(sizeof(qmgl::ParticleEmitter));
    auto* emitter = image.At<qmgl::ParticleEmitter>(at);
    emitter->recordSize = sizeof(qmgl::ParticleEmitter);
    emitter->typeIndex = type;
    emitter->flags = state;
    emitter->capacity = capacity;
    emitter->capacityFactor = 1;
    emitter->workPool = pool;
    for (int32_t& offset : emitter->attributeOffsets)
        offset = -1;
    const size_t params = image.Reserve(stride);
    *image.At<uint32_t>(params) = stride;
    image.Link(at + offsetof(qmgl::ParticleEmitter, paramsOffset), params);
    if (initialisers) {
        const size_t list = image.Reserve(8);
        *image.At<uint32_t>(list) = 1;
        image.Link(at + offsetof(qmgl::ParticleEmitter, initialiserOffset), list);
    }
    return at;
}

}  // namespace testsupport
