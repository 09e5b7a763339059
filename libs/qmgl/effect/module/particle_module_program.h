// The module program of a CPU particle emitter: a list of {op, variant}
// records that says which attribute steps a particle has and in which
// order. The spawn pass runs it forwards on every new particle (after the
// record is allocated, before its first update); the re-derive pass runs it
// backwards on one particle to recompute the attributes derived from others
// and write partner copies back.
//
// Program (reached through the self-relative int32 at byte 28 of the
// emitter): uint32 count, then count records of int16 op (0-19) and int16
// variant. A particle attribute k lives at particle + slot table[k] (byte
// 32 of the emitter), or nowhere for -1: every write to such a slot is
// skipped. Slots 76 and 77 are the template gap start and size: the
// template image lacks the gap's bytes, so the template address of a
// particle offset o is base + o - gap size when o > gap start, else base + o
// (a negative start or a size of 0: no gap).
//
// Data is not trusted: ValidateParticleModuleProgram (called by the
// emitter's validator at bind) refuses a program outside the data, an op or
// a variant outside its table, a partner copy without a partner or wider
// than either slot, a slot whose attribute (ParticleAttributeBytes) does
// not fit the particle record, a gap outside the template, and fixed fields
// (op 0's among them) past the record or over its pointer slots. Only
// validated programs run, and the emitter's validator keeps what changes
// after binding (the record, the template image, modules, the mover tree,
// the spawn-on-particle block) off the program's bytes.
//
// Thread rules: both passes run on the thread that updates the emitter and
// touch only the one particle, the emitter's data and the attach target's
// count.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CParticleSpawner;
struct ParticleAttachTarget;
struct ParticleEmitter;

struct S_PARTICLE_OP {
    int16_t op;
    int16_t variant;
};
static_assert(sizeof(S_PARTICLE_OP) == 4, "an operation record is 4 bytes");

struct ParticleModuleProgram {
    uint32_t count;
    // count S_PARTICLE_OP records follow.
    const S_PARTICLE_OP* Ops() const { return reinterpret_cast<const S_PARTICLE_OP*>(this + 1); }
};

// What the spawn pass hands every operation.
struct ParticleOpContext {
    const CParticleSpawner* params;
    const Math::Matrix44* emitterMatrix;
    const Math::Vector4* spawnPosition;
    ParticleAttachTarget* attachTarget;
};

constexpr int32_t kParticleOpCount = 20;
constexpr int32_t kParticleSlotCount = 76;
constexpr int32_t kParticleGapStartSlot = 76;
constexpr int32_t kParticleGapSizeSlot = 77;
// Variants each op accepts (ops 12-15: any slot with a partner; ops 4 and
// 17 read no variant).
constexpr int32_t kParticleOpVariantCounts[kParticleOpCount] = {14, 16, 3, 3, 0x8000, 8, 12, 12, 12, 12,
                                                                4,  4,  76, 76, 76, 76, 3, 0x8000, 4, 2};

using ParticleSpawnOp = void (*)(ParticleEmitter* emitter, uint8_t* particle, const ParticleOpContext& context,
                                 int32_t variant);
using ParticleRederiveOp = void (*)(ParticleEmitter* emitter, uint8_t* particle, int32_t variant);
extern const ParticleSpawnOp ParticleSpawnOpTable[kParticleOpCount];
extern const ParticleRederiveOp ParticleRederiveOpTable[kParticleOpCount];
// The stored copy of each slot (-1: none).
extern const int32_t ParticleSlotPartnerTable[kParticleSlotCount];

// The primitive cores (op 0, particle_primitive_cores.h); an empty entry
// does nothing.
constexpr int32_t kParticleCoreVariantCount = 14;
extern ParticleSpawnOp ParticleCoreSpawnTable[kParticleCoreVariantCount];
extern ParticleRederiveOp ParticleCoreRederiveTable[kParticleCoreVariantCount];

void RunParticleSpawnProgram(const ParticleModuleProgram* program, ParticleEmitter* emitter, uint8_t* particle,
                             const CParticleSpawner* params, const Math::Matrix44* emitterMatrix,
                             const Math::Vector4* spawnPosition, ParticleAttachTarget* attachTarget);
void RunParticleRederiveProgram(const ParticleModuleProgram* program, ParticleEmitter* emitter, uint8_t* particle);
// The emitter's own program (null when it has none).
const ParticleModuleProgram* GetParticleModuleProgram(const ParticleEmitter* emitter);
// Type operation 7's default: the emitter's program backwards on one
// particle.
void RederiveParticle(ParticleEmitter* emitter, uint8_t* particle);

// The address of slot k of a particle, or null when the particle has no
// such attribute.
uint8_t* ParticleSlot(const ParticleEmitter* emitter, uint8_t* particle, int32_t slot);
// Bytes of the emitter's template image: the stride less the gap (checked
// at bind to lie inside the effect data); 0 without a parameter block.
uint32_t ParticleTemplateImageBytes(const ParticleEmitter* emitter);
// The template bytes of particle offset `offset` under the gap rule.
const uint8_t* ParticleTemplateAt(const ParticleEmitter* emitter, int32_t offset);
// The template bytes of slot k (null when the particle has no such slot).
const uint8_t* ParticleSlotTemplate(const ParticleEmitter* emitter, int32_t slot);

// True when the emitter's program and slot table may run (see above); an
// emitter without a program passes. [begin, end) is the effect data.
bool ValidateParticleModuleProgram(const ParticleEmitter* emitter, const uint8_t* begin, const uint8_t* end);
// How far into the emitter record the validated program's ops read fields
// of the record (ParticleCoreRecordReach); 0 without a program.
uint32_t ParticleModuleProgramRecordReach(const ParticleEmitter* emitter);
// True when the fixed fields that the emitter's validated program writes
// (op 0's draw command, the resets that ops 6-9 and 16 reach) miss the
// particle's [from, to); the attribute slots it writes are the caller's to
// check. An emitter without a program passes.
bool ParticleModuleProgramWritesAvoid(const ParticleEmitter* emitter, int64_t from, int64_t to);

}  // namespace qmgl
