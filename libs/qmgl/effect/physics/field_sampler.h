// Field samplers: turn force fields into one vector for one particle. A
// sampler chooses where the fields are evaluated (the simulated position,
// the world position, or the world position in the followed object's
// space), may evaluate a composite in the followed object's frame, and
// rotates the result into the space the particle moves in (the followed
// object's axes, the particle's orientation, or both). Kinds 13-20 read one
// of four process-wide vector sources.
//
// Layout: {int32, int16 kind, int16, 8-byte row} then the body from +16:
// kinds 0-3 and 7-9 an s-r field node; list kinds 4-6 and 10-12 three end
// indices (A, B, C) and an s-r node table; kinds 13-16 a source index 0-3;
// kinds 17-20 a source index and an embedded sampler at +32; kind 21 none.
//
// A particle that follows nothing samples in the identity frame. No
// sampler writes a field node, so samplers over shared nodes may run on
// several threads at once.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct ParticleEmitter;
struct PhysicsParticle;
class PhysicsRecordSpans;

constexpr int32_t kFieldSamplerKindCount = 22;
constexpr uint32_t kSamplerKindAt = 4;  // int16
constexpr uint32_t kSamplerRowAt = 8;
constexpr uint32_t kSamplerBodyAt = 16;
constexpr uint32_t kSamplerNestedAt = 32;  // kinds 17-20
constexpr uint32_t kParticleVectorSourceCount = 4;

struct S_FIELD_SAMPLER_OPERATIONS {
    void (*Bind)(uint8_t* sampler);
    void (*Apply)(const uint8_t* sampler, const PhysicsParticle& particle, Math::Vector4* out);
};
extern const S_FIELD_SAMPLER_OPERATIONS FieldSamplerTable[kFieldSamplerKindCount];

// A vector source: writes four floats for a world position.
struct S_PARTICLE_VECTOR_SOURCE {
    void (*source)(Math::Vector4* out, const Math::Vector4& worldPosition, const void* data);
    const void* data;
};
// Each copies a stored vector, (0, 0, 0, 0) for the life of the process.
extern const S_PARTICLE_VECTOR_SOURCE g_ParticleVectorSources[kParticleVectorSourceCount];

// The kind's Bind, then the row word of the kind is stored.
void BindFieldSampler(uint8_t* sampler);
// The sampler's value for the particle (by its validated kind; an unknown
// kind gives 0).
void ApplyFieldSampler(const uint8_t* sampler, const PhysicsParticle& particle, Math::Vector4* out);

// True when the sampler may run on particles of `emitter`: a known kind,
// its body, node table and nodes inside [begin, end), every attribute it
// reads present and inside the stride, a source index 0-3, nesting at most
// the physics depth. *bytes receives the sampler's own extent; with `spans`,
// the nodes it evaluates are kept there (ValidateForceField).
// True when applying the sampler can draw no effect random number: its
// nodes are random-free force fields (ForceFieldIsRandomFree), its sources
// fixed vectors.
bool FieldSamplerIsRandomFree(const uint8_t* sampler, uint32_t depth = 0);
// The one field node a sampler of a single-node kind (0-3, 7-9) evaluates;
// null for the other kinds. For the game's run figures.
const uint8_t* FieldSamplerNode(const uint8_t* sampler);
bool ValidateFieldSampler(const void* sampler, const uint8_t* begin, const uint8_t* end,
                          const ParticleEmitter* emitter, uint64_t* bytes, uint32_t depth = 0,
                          PhysicsRecordSpans* spans = nullptr);

}  // namespace qmgl
