// The static map data: the 30 stage rows over the live floor records (a map
// listed in several rows is one record), the default record for floors
// outside a row, the 17 map points and the snapshot slots (every floor of
// every row, rows and floors in order).
//
// Thread rules: update thread only; the records are process-wide.
#pragma once
#include <cstdint>

#include "layout/map/map_floor_info.h"

namespace Map {

// Snapshot slots in use: 42 floors and the placeholder of stage 29.
constexpr int32_t kUsedSlotCount = 43;

// The row of a stage; an empty row for a stage outside 0-29.
StageRow GetStageRowOf(int32_t stage);
// The live record of a floor; null for a stage or floor outside the rows.
FloorInfo* FindFloorRecord(int32_t stage, int32_t floor);
// The record read in place of a floor outside a stage's list.
const FloorInfo& GetDefaultFloorRecord();

// The live record of snapshot slot 0-42; null outside.
FloorInfo* GetSlotFloor(int32_t slot);
// Every live record once (maps 42-72 and the placeholder).
int32_t GetMapRecordCount();
FloorInfo* GetMapRecord(int32_t index);

// The first stage row and floor that list a map; false when none does.
bool FindFirstListing(int32_t mapId, int32_t* stage, int32_t* floor);

// Map point 0-16; null outside.
const MapPoint* GetMapPointRecord(int32_t index);

}  // namespace Map
