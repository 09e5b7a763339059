// The check an emitter record passes before it is bound (the only place
// effect data becomes live): the particle core indexes tables by kinds read
// from the record, follows its self-relative offsets and writes particle
// fields at its attribute offsets, so each of these is checked once here.
//
// Refused: a type outside 0-14; a record, parameter block, module, UV
// animation, mover, list or child that does not lie inside the data; a
// mover tree that ValidateParticleMover refuses (kinds, bodies and every
// attribute its records read, checked with this emitter's layout); a
// stride below 32, not a multiple of 8 or below the type's fixed particle
// fields; a template image (the stride less the gap) outside the data or of
// a layout kind outside 0-13; an attribute whose field does not fit the
// stride; a module kind outside 0-37 or a UV animation kind outside 0-4; a
// GPU emitter of capacity 0, or whose particle states (stride x capacity
// and 24 bytes) or vertices pass the 2 GiB of one device buffer; a CPU
// emitter whose capacity x factor exceeds the 65535 records a chunk counts; a resource or model-handle slot over a
// field the type's update writes (time state, age, life, UV rectangle, the
// mesh types' chosen part); a module list of more than 256 modules; a
// module that writes the pool's links of the particle record, holds an
// emitter link (the restart writes it) or wraps a record that it reaches
// through a pointer the template image holds or a link that leads into the
// pool's bytes or past the stride; a module that writes a resource or
// model-handle slot (itself, through a record it wraps, or through the
// inner of a sub-record at the template's link); a sub-record link or
// record pointer that a module follows where anything else writes it
// (any module, the follower's own inner, the type's update, the spawn
// program's fixed fields, an attribute, or the template operations at the
// bytes it is copied from);
// a module that shares bytes with the record, the template image, the
// module program, a module table or another module (those change after
// binding or lead to the module, which is checked only here), or a module
// program or table inside the record or the template image; a mover tree
// whose records (the mover and every record it links to) share bytes with
// one another, the record, the template image, the module program, a
// module table or a module (binding writes a row word into each); a
// spawn-on-particle block outside the data, off 16 bytes, sharing bytes
// with the record, the template image, the module program or a module
// table, or whose spawner is refused (its loads must stay inside the
// particle record); a linked
// emitter (the attribute table's last word) that is the record itself or
// does not pass this check; a type-10 or type-11 record whose parameter
// block is shorter than its messages reach (76 and 100 bytes), whose parent
// transform state (224 bytes) leaves the data, or whose main emitter link
// names anything but a valid GPU emitter of the same data (nested to the
// same depth). Children of
// composite types (3 and 8) and the emitters that spawners name are checked
// the same way, to one nesting depth of kEmitterValidationMaxDepth over the
// whole chain (a spawner's emitter is one level below the record holding
// the spawner). A record reached again at no greater depth is not checked
// again. Also refused: a check reaching more than
// kEmitterValidationMaxRecords distinct records, and an emitter whose
// children tables, followed down every entry, visit more than
// kEmitterChildWalkMax records (the updates and draws walk them so).
//
// Thread rules: none; reads only.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

constexpr uint32_t kEmitterValidationMaxDepth = 8;
// Most distinct emitter records one emitter's check may reach.
constexpr uint32_t kEmitterValidationMaxRecords = 256;
// Most records a walk down an emitter's children tables may visit, a child
// listed n times counting n times.
constexpr uint32_t kEmitterChildWalkMax = 1024;

// Bytes of the record that the type's fields reach (the common part and the
// type's own part).
uint32_t GetEmitterRecordBytes(int32_t type);
// The smallest stride that holds the type's fixed particle fields.
uint32_t GetMinimumParticleStride(int32_t type);

// True when the record at `emitter`, inside the data [begin, end), may be
// bound. `checks`, when given, receives how many records were checked in
// full (the work the check did).
bool ValidateParticleEmitter(const ParticleEmitter* emitter, const uint8_t* begin, const uint8_t* end,
                             uint32_t* checks = nullptr);

}  // namespace qmgl
