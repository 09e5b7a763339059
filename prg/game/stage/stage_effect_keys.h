// The stage objects whose keys the stage effect placements name: each
// definition publishes its record's key under an index of the effect
// manager's stage-object key table (0-149), which a placement's key index
// refers to. The start-up registers them.
//
// Thread rules: constant data, readable from any thread.
#pragma once
#include <cstdint>

namespace Stage {

struct StageObjectRecord;

struct PublishedEffectKey {
    int32_t index;                            // in the effect manager's key table
    const StageObjectRecord* const* record;  // the handle of the object's record
};

// The published keys, `count` of them.
const PublishedEffectKey* GetPublishedEffectKeys(uint32_t* count);

}  // namespace Stage
