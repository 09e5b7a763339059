// Internal to the module programs: the spawn and re-derive operations by op
// code, as the operation tables hold them. Placement (ops 1-3) is in
// particle_placement.cpp, the attribute steps (ops 4-19) in
// particle_attribute_ops.cpp.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/module/particle_module_program.h"

namespace qmgl::particle_ops {

// Particle fields by address (records are laid out by byte offset, so no
// alignment is assumed). A write to a null address (an absent slot) does
// nothing.
template <typename T>
T ReadAt(const uint8_t* at)
{
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}
template <typename T>
void WriteAt(uint8_t* at, const T& value)
{
    if (at != nullptr)
        std::memcpy(at, &value, sizeof(T));
}

void SpawnPlacement(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);       // 1
void SpawnPositionSample(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);  // 2
void SpawnDirectionSample(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v); // 3
void SpawnAttachTarget(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);    // 4
void SpawnExpression(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);      // 5
void SpawnScaled(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);          // 6
void SpawnScaledOffset(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);    // 7
void SpawnScaledSquared(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);   // 8
void SpawnScaledBoth(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);      // 9
void SpawnColourUnpack(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);    // 10
void SpawnColourChannel(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);   // 11
void SpawnRigidInverse(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);    // 12
void SpawnCopy64(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);          // 13
void SpawnCopy16(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);          // 14
void SpawnCopy4(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);           // 15
void SpawnFixedReset(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);      // 16
void SpawnLinkedObject(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);    // 17
void SpawnAttachScale(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);     // 18
void SpawnOrientation(ParticleEmitter* e, uint8_t* p, const ParticleOpContext& c, int32_t v);     // 19

void RederivePlacement(ParticleEmitter* e, uint8_t* p, int32_t v);     // 1
void RederiveColourPack(ParticleEmitter* e, uint8_t* p, int32_t v);    // 10
void RederiveRigidInverse(ParticleEmitter* e, uint8_t* p, int32_t v);  // 12
void RederiveCopy64(ParticleEmitter* e, uint8_t* p, int32_t v);        // 13
void RederiveCopy16(ParticleEmitter* e, uint8_t* p, int32_t v);        // 14
void RederiveCopy4(ParticleEmitter* e, uint8_t* p, int32_t v);         // 15

}  // namespace qmgl::particle_ops
