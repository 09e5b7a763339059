// The check of a composite emitter's (types 3 and 8) records that follows
// the checks of each of them: where they lie, so that no run-time write of
// one lands in another or in a table the updates follow. Each update writes
// the running particle into every child emission record (its owner word),
// each burst writes its spawner, and type 8 writes its particle and itself
// into its ribbon children.
//
// Thread rules: the loading thread, before the emitter is used.
#pragma once

#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

// No record of the composite that is written at run time (its own record
// and template image; the child emission records, their spawn targets,
// shapes and rate curves; the spawn targets of group B and their shapes;
// the child emitters and their template images; the force-field trees as
// AddForceFieldSpans gives them) shares a byte with another such record or with what the updates
// read after the check (the four group tables, the emissions' target
// tables, the spawners' programs). One record listed twice is one record.
// Takes an emitter whose groups and children were checked inside
// [dataBegin, dataEnd).
bool CompositeRecordsKeepApart(const ParticleEmitter* emitter, const uint8_t* dataBegin, const uint8_t* dataEnd);

}  // namespace qmgl
