// The typed particle emitters as far as the effect instances reach them: the
// head of the emitter record of the effect data and qmgl::ParticleTypeTable,
// 15 rows (emitter types 0-14) of 38 operations. The rows are filled by the
// emitter types' module; an empty entry is skipped by every caller here.
//
// Each entry is stored untyped and called through the signature of its
// column, so only the columns below may be called from this module.
//
// Thread rules: rows are written once at start-up, before any effect runs.
#pragma once
#include <cstdint>

namespace qmgl {

// The first words of an emitter record (the effect data is used in place).
class CParticleEmitter {
public:
    int32_t recordSize;
    int32_t typeIndex;  // row of ParticleTypeTable; records outside 0-14 are ignored
    uint32_t flags;     // kEmitterFlag* bits
    int32_t capacity;
};

constexpr uint32_t kEmitterFlagGpu = 0x200;  // simulated by the GPU particle path
constexpr int32_t kParticleTypeCount = 15;
constexpr int32_t kParticleTypeOperationCount = 38;

using ParticleTypeOperation = void (*)();
extern ParticleTypeOperation ParticleTypeTable[kParticleTypeCount][kParticleTypeOperationCount];

// The columns the instances call.
constexpr int32_t kParticleTypeQuery23 = 23;
constexpr int32_t kParticleTypeSetRenderStateByte = 33;
constexpr int32_t kParticleTypeAddRenderStateByte = 34;
constexpr int32_t kParticleTypeSetDrawFlag0800 = 35;
constexpr int32_t kParticleTypePrepare = 36;
using ParticleTypeQuery = bool (*)(CParticleEmitter* emitter);
using ParticleTypeByteSetter = void (*)(CParticleEmitter* emitter, uint8_t value);
using ParticleTypeWordAdder = void (*)(CParticleEmitter* emitter, uint32_t value);
using ParticleTypePrepareOperation = void (*)(CParticleEmitter* emitter);

// The entry of the emitter's row and `column`, or null when the emitter's
// type is outside the table or the entry is empty.
ParticleTypeOperation FindParticleTypeOperation(const CParticleEmitter* emitter, int32_t column);

}  // namespace qmgl
