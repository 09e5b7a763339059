// qmgl::ParticleTypeTable: 15 rows (emitter types 0-14) of 38 operations.
// The rows are filled by the emitter types' module; an empty entry is
// skipped by every caller here.
//
// Each entry is stored untyped and called through the signature of its
// column, so only the columns below may be called from this module.
//
// Thread rules: rows are written once at start-up, before any effect runs.
#pragma once
#include <cstdint>

#include "qmgl/effect/particle/particle_emitter.h"

namespace qmgl {

constexpr int32_t kParticleTypeCount = 15;
constexpr int32_t kParticleTypeOperationCount = 38;

using ParticleTypeOperation = void (*)();
extern ParticleTypeOperation ParticleTypeTable[kParticleTypeCount][kParticleTypeOperationCount];

using CParticleEmitter = ParticleEmitter;

// The columns called from outside the types.
constexpr int32_t kParticleTypeUpdateParticle = 0;
constexpr int32_t kParticleTypeRestartModules = 2;
constexpr int32_t kParticleTypeUpdateParticles = 3;
constexpr int32_t kParticleTypeSetParticleHook = 6;
constexpr int32_t kParticleTypeUnhookParticle = 7;
constexpr int32_t kParticleTypeHookParticle = 8;
constexpr int32_t kParticleTypeGetGpuBlock = 13;
constexpr int32_t kParticleTypeSyncStamp = 32;
constexpr int32_t kParticleTypeQuery23 = 23;
constexpr int32_t kParticleTypeSetRenderStateByte = 33;
constexpr int32_t kParticleTypeAddRenderStateByte = 34;
constexpr int32_t kParticleTypeSetDrawFlag0800 = 35;
constexpr int32_t kParticleTypePrepare = 36;
using ParticleTypeQuery = bool (*)(CParticleEmitter* emitter);
using ParticleTypeByteSetter = void (*)(CParticleEmitter* emitter, uint8_t value);
using ParticleTypeWordAdder = void (*)(CParticleEmitter* emitter, uint32_t value);
using ParticleTypePrepareOperation = void (*)(CParticleEmitter* emitter);
using ParticleTypeStampOperation = void (*)(CParticleEmitter* emitter, uint32_t stamp);
using ParticleTypeUpdateParticle = void (*)(CParticleEmitter* emitter, void* particle, float dt);
using ParticleTypeUpdateParticles = void (*)(CParticleEmitter* emitter, float dt, bool spawn);
using ParticleTypeHookOperation = void (*)(CParticleEmitter* emitter, void* payload);

// The entry of the emitter's row and `column`, or null when the emitter's
// type is outside the table or the entry is empty.
ParticleTypeOperation FindParticleTypeOperation(const CParticleEmitter* emitter, int32_t column);

}  // namespace qmgl
