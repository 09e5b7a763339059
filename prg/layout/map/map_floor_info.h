// The records of the map state: one floor (one map) with its room, door and
// point lists, the map points that pins and the inventory cursor name, and
// the position ids that address them.
//
// Position id: stage x 100000 + floor x 1000 + room; the same form with a
// door's or a map point's index in place of the room is a door id or a
// point id. The parts are read by truncating division.
#pragma once
#include <cstdint>

namespace Map {

// Stage rows of the map (stage ids 0-29).
constexpr int32_t kStageCount = 30;
// Position id units of the stage and the floor part.
constexpr int32_t kStageUnit = 100000;
constexpr int32_t kFloorUnit = 1000;
// Map points and the highest point key.
constexpr int32_t kMapPointCount = 17;
constexpr int32_t kMaxPointKey = 16;
// Ids of the maps with records (and a detail screen and names), in order.
constexpr int32_t kFirstMapId = 42;
constexpr int32_t kLastMapId = 72;
// Unlockable parts of the map list.
constexpr int32_t kAreaFlagCount = 24;

struct DoorInfo {
    int32_t roomA;  // position ids of the rooms the door joins
    int32_t roomB;  // -1 when the door leads nowhere on this map
    bool discovered;
    bool locked;
    bool opened;
};

struct PointInfo {
    int32_t position;  // position id
    bool discovered;
    bool marked;
};

// One map. A copy shares the room, door and point lists with the live
// record.
struct FloorInfo {
    int32_t mapId;  // 42-72; -1 for the placeholder and the default record
    int32_t reserved[3];
    // Placement, read only by the map screens.
    float layoutOffset[4];
    float worldOrigin[4];
    float scale;
    float rotation;  // degrees
    float extra;
    int32_t roomCount;
    int32_t doorCount;
    int32_t pointCount;
    int32_t* rooms;  // 0 not visited, 1 visited
    DoorInfo* doors;
    PointInfo* points;
};

// A stage's floors in list order.
struct StageRow {
    FloorInfo* const* floors;
    int32_t count;
};

struct MapPoint {
    int32_t key;  // 0-16, equal to the record's index
    int32_t stage;
    int32_t floor;
    int32_t reserved;
    float position[4];  // world x, y, z, 1
};

// The parts of a position id.
struct PositionParts {
    int32_t stage;
    int32_t floor;
    int32_t index;
};
inline PositionParts SplitPosition(int32_t id)
{
    return PositionParts{id / kStageUnit, id % kStageUnit / kFloorUnit, id % kFloorUnit};
}
// A stage or floor too large for an id (only a bad zone or script id) gives
// kNoPosition instead of an overflowed number.
constexpr int32_t kNoPosition = -1;
inline int32_t MakePosition(int32_t stage, int32_t floor, int32_t index)
{
    const int64_t id = int64_t{stage} * kStageUnit + int64_t{floor} * kFloorUnit + index;
    return id >= INT32_MIN && id <= INT32_MAX ? static_cast<int32_t>(id) : kNoPosition;
}

}  // namespace Map
