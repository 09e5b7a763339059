// Particle storage of a CPU-simulated emitter: the chain of particle chunks
// carved from the effect system's work pool (or, with growth bit 7, from the
// pool's general allocator), how a particle record is taken and a new
// particle created, the update entry that gives empty chunks back, reset,
// release and counting.
//
// Every chunk of an emitter holds capacity x capacityFactor records (a chunk
// formatted for its whole power-of-two size may hold more, at most 65535).
// A request is computed in 64 bits; an exact count above 65535 records, or
// bytes past the largest pool block, get no chunk.
//
// Thread rules: the work pool is locked by the pool itself; everything else
// runs on the thread that updates the emitter.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;
struct S_PARTICLE_CHUNK;
using ParticleHook = uint32_t (*)(void* emitter, void* particle, float value);

// The flags word of a record just handed out (the particle's, at byte 6).
constexpr uint16_t kParticleFlagsNew = 7;

// A record of the emitter (flags word 7, on the live list of the chunk that
// becomes current), or null: GPU-simulated, no work pool, no stride, pool
// exhausted, or full without a growth bit.
void* AllocateParticle(ParticleEmitter* emitter);
// A new particle: allocated, initialised by the emitter's initialiser list
// with (a, b, c, d), advanced by dt through the type's UpdateParticle, its
// serial attribute given the permutation byte of its index. The particle
// may already be dead when this returns.
void* SpawnParticle(ParticleEmitter* emitter, const void* a, const void* b, const void* c, const void* d, float dt);
// The regular update (the type's UpdateParticles when update is enabled),
// then at most one empty work-pool chunk given back.
void UpdateEmitterParticles(ParticleEmitter* emitter, float dt, bool spawn);
// All records free, every work-pool chunk given back (general-allocator
// chunks stay, empty), runtime counters cleared, the type's modules restarted.
void ResetParticleEmitter(ParticleEmitter* emitter);
// Frees from the first work-pool chunk on; children of composite types too.
void ReleaseParticleBlocks(ParticleEmitter* emitter);

// A GPU-simulated emitter counts its capacity; otherwise the live records.
// Composite types add their children's counts; the Own form does not.
uint32_t CountParticles(const ParticleEmitter* emitter);
uint32_t CountOwnParticles(const ParticleEmitter* emitter);
// Adds the live records and the chunk bytes (children included).
void CountParticleMemory(const ParticleEmitter* emitter, uint32_t* liveCount, uint32_t* bytes);

// Joins a chunk's neighbours and clears its links.
void UnlinkParticleBlock(S_PARTICLE_CHUNK* block);

// Stores the hook and its context, then tells the type (SetParticleHook).
void InstallParticleHook(ParticleEmitter* emitter, ParticleHook hook, void* context);
// Stores the second pair without notification.
void InstallParticleHook2(ParticleEmitter* emitter, ParticleHook hook, void* context);
// Hands every live particle to the hook (DispatchParticleHook) with
// min(hook attribute, limit); the hook may kill the particle it is given.
void ApplyParticleHook(ParticleEmitter* emitter, float limit);
// Sets state bit 11 when a GPU particle buffer exists.
void MarkGpuParticlesDirty(ParticleEmitter* emitter);

// The byte offset of attribute `slot` in the particle record, or -1 when the
// emitter has none or its 4-byte field would not fit inside the stride.
int32_t GetAttributeOffset(const ParticleEmitter* emitter, int32_t slot);

}  // namespace qmgl
