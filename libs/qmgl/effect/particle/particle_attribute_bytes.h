// The bytes each attribute slot of a particle record holds: the widest read
// or write that any code makes through the emitter's slot table (the core,
// the module operations and their partner copies, the physics records, the
// models and messages). The emitter's bind-time check bounds every present
// slot by this width, against the stride, the pool's links and the pointer
// slots, so no access through a checked slot leaves its field.
//
// Thread rules: a constant table; any thread.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// Width of attribute slot 0-75 in bytes; 0 for a slot outside that range
// (76-79 are not attributes).
uint32_t ParticleAttributeBytes(int32_t slot);

// True when particle bytes [at, at + bytes) share none with the emitter's
// pointer slots (the resource and the model handle, present ones only):
// a kill follows those, so nothing else may write them.
bool ParticleSpanMissesPointerSlots(const ParticleEmitter* emitter, uint64_t at, uint64_t bytes);

}  // namespace qmgl
