// The table of stages: for every row of the stage factory table, in the same
// order, the stage's folder, the class that replaces its generic factory (or
// none: a plain stage), the length of its static object record array, the
// effect-data slot its class starts and stops effects under, and the draw
// distances its class factory sets.
//
// Thread rules: constant data, readable from any thread.
#pragma once
#include <cstdint>

#include "game/stage/stage_id.h"

namespace Stage {

// What a stage without its own distances keeps: 0 means the frame record's
// default far distance.
constexpr float kDefaultStageFarDistance = 0.0f;
constexpr float kDefaultStageDetailDistance = 0.0f;
constexpr float kDefaultStageSizeFactor = 5000.0f;
// A plain stage has no effect-data slot.
constexpr int32_t kNoEffectDataSlot = -1;

struct StageTableRow {
    StageID id;
    const char* folder;     // the folder of the stage's files ("RES:/stage/<folder>/...")
    const char* className;  // null: the row keeps its generic factory
    uint32_t staticRecordCount;
    int32_t effectDataSlot;  // 2-97, or kNoEffectDataSlot
    float farDistance;
    float detailDistance;
    float sizeFactor;
    bool switchesSoundLayout;  // the class also switches the stage's sound-layout condition
};

constexpr uint32_t kStageTableRowCount = 151;

// The rows in ascending id order, row for row the factory table's.
const StageTableRow* GetStageTable();
// The row of the id, or null.
const StageTableRow* FindStageTableRow(StageID id);

}  // namespace Stage
