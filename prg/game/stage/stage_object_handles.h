// The stage-object handles that other code names: constants holding the
// address of a stage's static object record (stage_records.list names the
// record of each and tools/stage_records_gen defines them). A table that
// refers to a placed object holds the handle's address, and the object
// searches take the record the handle holds.
//
// Thread rules: constant data, readable from any thread.
#pragma once

namespace Stage {

struct StageObjectRecord;

// BOCHI_00's door between its first two rooms.
extern const StageObjectRecord* const kBochi00Door01;
// BOCHI_00's effect anchor ("set-SOBJ-BOCHI_00-EFF_Instance1").
extern const StageObjectRecord* const kBochi00Effect;

}  // namespace Stage
