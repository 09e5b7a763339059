// The static object record arrays of the stages (generated from
// stage_records.list by tools/stage_records_gen): each stage's records form
// the open hash table its object table searches by key. A stage's generic
// and class factories bind the same array under the same table number.
//
// Thread rules: constant data, readable from any thread; the table numbers
// are handed out once, on the first call, on the update thread.
#pragma once
#include <cstdint>

#include "game/stage/stage_id.h"

namespace Stage {

struct StageObjectRecord;

struct StageRecordArray {
    StageID id;
    const StageObjectRecord* records;
    uint32_t count;
};

// The arrays of the stages that have records, in ascending id order.
const StageRecordArray* GetStageRecordArrays(uint32_t* count);

// The array of the id, or null for a stage without records.
const StageRecordArray* FindStageRecordArray(StageID id);

// The id's array's number from the process-wide counter of record arrays
// (stage_object_table.h): every one of the 151 stages takes one, in id
// order, the first time any is asked for. 0 for an id not in the table.
uint64_t GetStageRecordArrayNumber(StageID id);

}  // namespace Stage
