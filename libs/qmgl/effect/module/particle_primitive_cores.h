// Op 0 of the module programs: the draw command at byte 32 of every particle
// (kind at 32, flags at 34, draw mode at 42, colour at 48, ...). The spawn
// pass initialises it from the emitter's template image by command layout
// (variants 0-13); the re-derive pass re-arms its animation state. Op 0
// reads the template at the particle's own offsets (no gap rule).
//
// Every variant writes a fixed extent of the record and reads one of the
// template; ValidateParticleCoreOp checks them (the fields written, the
// material records and tracks included, miss the pointer slots), and the
// controllers, pick tables and tracks a variant follows, before a program
// is bound. The
// material track list (variant 13) is walked inside the record only and
// stops at a track kind of unknown length (EffectRefusal::UnknownTrackKind).
//
// Thread rules: as the module programs: one particle, on the thread that
// updates its emitter; EffectRandom takes the effect lock.
#pragma once
#include <cstdint>

#include "qmgl/effect/module/particle_module_program.h"

namespace qmgl {

// Draw modes whose commands carry an HDR intensity (low byte of the uint16
// at particle byte 42).
bool IsParticleHdrDrawMode(uint8_t mode);
// g = m x 2^e (m in 0.5..1): *mantissa = truncate((2m - 1) x 255), clamped
// to a byte; *exponent = e + 128.
void EncodeParticleHdrIntensity(float g, uint8_t* mantissa, int32_t* exponent);
// Random pick mode 1: walks the weights from the last, taking k when
// g < weight[k] and subtracting it otherwise; n - 1 when all were passed, -1
// for n = 0.
int32_t PickParticleWeightedIndex(const float* weights, uint32_t n, float g);
// Random pick modes 3 and 5: h = truncate(n x g); 0.0 for h = 0, else
// value[h - 1] (h clamped to n).
float PickParticleValue(const float* values, uint32_t n, float g);

// The 224-byte model draw state: int32 224, int32 1, int32 1, two identity
// matrices at 16 and 80, zeros from 144.
constexpr uint32_t kModelDrawStateBytes = 224;
void ResetModelDrawState(uint8_t* state);

// The spawn and re-derive bodies of op 0 by variant fill the module
// program's ParticleCoreSpawnTable and ParticleCoreRederiveTable.

// True when op 0 `variant` may run on the emitter's particles: its fixed
// fields fit the stride and miss the resource and model-handle slots, and
// its template reads the template's
// `templateBytes`; the controllers, pick table, texture list and tracks it
// follows lie inside [begin, end).
bool ValidateParticleCoreOp(const ParticleEmitter* emitter, int32_t variant, uint32_t templateBytes,
                            const uint8_t* begin, const uint8_t* end);
// How far into the emitter record op 0 `variant` reads fields of its own
// (the second controller, the pick mode, count and table past byte 576),
// or 0 where it reads none past the common part: a record shorter than
// that has those fields in whatever follows it.
uint32_t ParticleCoreRecordReach(int32_t variant);
// True when op 0 `variant`, accepted by ValidateParticleCoreOp, writes no
// byte of the particle's [from, to): neither its fixed fields nor variant
// 2's material records nor variant 13's track block.
bool ParticleCoreWritesAvoid(const ParticleEmitter* emitter, int32_t variant, int64_t from, int64_t to);

}  // namespace qmgl
