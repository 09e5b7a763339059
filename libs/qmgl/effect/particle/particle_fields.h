// The fields of one live particle record that code outside the particle
// types touches (the per-particle hooks of the game's effects): its flags
// word, its position and its two sizes. Each is found through the emitter's
// attribute table and checked against the particle stride, so that a hook
// never reads or writes past the record for an emitter without the field.
//
// Thread rules: as the particle hooks, inside the emitter's update.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// The two sizes the emitter's scale acts on (width and height of a quad).
constexpr int32_t kAttributeSizeX = 33;
constexpr int32_t kAttributeSizeY = 34;

// The particle's own 16-bit flags word (0 switches the particle off).
uint16_t* GetParticleFlags(void* particle);
// The float of attribute `slot`, or null when the emitter has none there or
// it would not fit the stride.
float* GetParticleFloat(const ParticleEmitter* emitter, void* particle, int32_t slot);
// The particle's position (x, y, z); false, `out` untouched, when the
// emitter has no position or its three floats would not fit the stride.
bool GetParticlePosition(const ParticleEmitter* emitter, const void* particle, float out[3]);

}  // namespace qmgl
