// The checks of an emitter set's block that follow the binds of its
// components (ValidateEmitterSetBlock runs them last): what the records
// reach and where they lie, so that nothing runs on the file's bytes where
// the set writes its own. Both take a block whose lists, components and
// their tables were checked inside the block already.
//
// Thread rules: the loading thread, before the block is used.
#pragma once

namespace qmgl {

struct S_EMITTER_SET_BLOCK;

// Spawners burst only into the block's listed emitters, and generators feed
// only its listed spawners: only listed records get their run-time words
// cleared and their storage bound.
bool EmitterSetFeedsOnlyListedRecords(const S_EMITTER_SET_BLOCK* block);

// No record that writes itself at run time (the header's words from 40 on;
// generators, spawners, emitters; the generators' and spawners' shapes, the
// generators' curves and modules; every node of the force-field trees with
// its modules, locator and weight tree) shares a byte with another such
// record or with what the set reads after the check (the four offset
// arrays, the generators' spawner and module tables, the spawners'
// programs, the nodes' module and children tables). One record listed
// twice is one record.
bool EmitterSetRecordsKeepApart(const S_EMITTER_SET_BLOCK* block);

}  // namespace qmgl
