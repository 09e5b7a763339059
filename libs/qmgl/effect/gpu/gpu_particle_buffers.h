// A GPU emitter's two buffers (particle states, vertices) and the draw record
// whose index range its indirect draw uses: releasing the buffers, and
// reading the record (the effect model's mesh part a type-7 emitter draws).
//
// Thread rules: the emitter's owner; the draw side reads the record while
// the display list is filled.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// The byte `after` bytes past the records of the state buffer (stride x
// capacity), computed in 64 bits. The check at bind keeps a GPU emitter's
// states inside one buffer of at most 2 GiB, so it fits; for an emitter
// that was not checked it saturates rather than wrap into the records.
uint32_t GpuParticleStateOffset(const ParticleEmitter* emitter, uint32_t after);
// Releases both buffers and clears their slots.
void ReleaseGpuParticleBuffers(ParticleEmitter* emitter);
// The emitter's 32-byte draw record (an EffectModelPart), or null when it
// has no draw records, no record table or an index not below the count.
const void* GetGpuDrawRecord(const ParticleEmitter* emitter);
// The record's index count and first index (its start plus its mesh's
// index offset); both 0 without a record.
void GetGpuDrawRange(const ParticleEmitter* emitter, uint32_t* count, uint32_t* offset);

}  // namespace qmgl
