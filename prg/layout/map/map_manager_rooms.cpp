// Entering rooms, and the room, door and point reads and writes with their
// display rules and gates.
#include "layout/map/map_manager.h"
#include "layout/map/map_state.h"
#include "layout/map/map_tables.h"
#include "system/milestone_report.h"

namespace Map {
namespace {

// Area flags that entering a floor unlocks.
struct AreaRow {
    int32_t flag;
    int32_t stage;
    int32_t floor;
};
constexpr AreaRow kAreaRows[] = {{7, 14, 0},  {11, 13, 3}, {13, 22, 0}, {14, 14, 0},
                                 {19, 23, 0}, {20, 18, 0}, {22, 1, 0},  {23, 25, 0}};
// Stage 14 floor 0 unlocks flag 7 only from its first rooms, flag 14 only
// from the next ones.
constexpr int32_t kFirstRoomsFlag = 7;
constexpr int32_t kFirstRoomsBegin = 1400000;
constexpr int32_t kFirstRoomsEnd = 1400003;
constexpr int32_t kNextRoomsFlag = 14;
constexpr int32_t kNextRoomsBegin = 1400004;
constexpr int32_t kNextRoomsEnd = 1400012;

bool AreaRowApplies(const AreaRow& row, int32_t id)
{
    if (row.flag == kFirstRoomsFlag)
        return id >= kFirstRoomsBegin && id <= kFirstRoomsEnd;
    if (row.flag == kNextRoomsFlag)
        return id >= kNextRoomsBegin && id <= kNextRoomsEnd;
    return true;
}

DoorInfo* DoorAt(FloorInfo* floor, int32_t index)
{
    return floor != nullptr && index >= 0 && index < floor->doorCount ? &floor->doors[index] : nullptr;
}

PointInfo* PointAt(FloorInfo* floor, int32_t index)
{
    return floor != nullptr && index >= 0 && index < floor->pointCount ? &floor->points[index] : nullptr;
}

}  // namespace

bool MapManager::EnterRoom(int32_t id)
{
    const PositionParts parts = SplitPosition(id);
    if (parts.stage != m_stage)
        return false;
    FloorInfo* floor = FindFloorRecord(parts.stage, parts.floor);
    if (floor == nullptr || parts.index < 0 || parts.index >= floor->roomCount)
        return false;
    m_floor = parts.floor;
    m_room = parts.index;
    for (const AreaRow& row : kAreaRows)
        if (row.stage == m_stage && row.floor == m_floor && AreaRowApplies(row, id))
            SetAreaFlag(row.flag, true);
    if (!IsMapActive())
        return true;
    if (floor->rooms[m_room] == 0)
        System::ReportMilestone("map: room %d visited", static_cast<int>(id));
    floor->rooms[m_room] = 1;
    for (int32_t d = 0; d < floor->doorCount; ++d)
        if (floor->doors[d].roomA == id || floor->doors[d].roomB == id)
            floor->doors[d].discovered = true;
    for (int32_t p = 0; p < floor->pointCount; ++p)
        if (floor->points[p].position == id)
            floor->points[p].discovered = true;
    return true;
}

int32_t MapManager::IsRoomVisited(int32_t room) const
{
    const FloorInfo* floor = ResolveFloor(m_stage, m_floor);
    if (floor == nullptr || room < 0 || room >= floor->roomCount || IsBlankMapMission())
        return 0;
    return IsRevealAll() ? 1 : floor->rooms[room];
}

int32_t MapManager::IsPositionVisited(int32_t id) const
{
    const PositionParts parts = SplitPosition(id);
    const FloorInfo* floor = ResolveFloor(parts.stage, parts.floor);
    const int32_t room = parts.index < 0 ? m_room : parts.index;
    if (floor == nullptr || room < 0 || room >= floor->roomCount || IsBlankMapMission())
        return 0;
    return IsRevealAll() ? 1 : floor->rooms[room];
}

bool MapManager::GetDoor(DoorInfo* out, int32_t index, int32_t stage, int32_t floor) const
{
    const DoorInfo* door = DoorAt(ResolveFloor(stage, floor), index);
    if (out == nullptr)
        return door != nullptr;
    if (door == nullptr) {
        *out = DoorInfo{};
        return false;
    }
    *out = *door;
    if (IsBlankMapMission())
        out->discovered = false;
    if (IsRevealAll())
        out->discovered = true;
    return true;
}

bool MapManager::GetDoor(DoorInfo* out, int32_t doorId) const
{
    const PositionParts parts = SplitPosition(doorId);
    return GetDoor(out, parts.index, parts.stage, parts.floor);
}

bool MapManager::GetPoint(PointInfo* out, int32_t index, int32_t stage, int32_t floor) const
{
    const PointInfo* point = PointAt(ResolveFloor(stage, floor), index);
    if (out == nullptr)
        return point != nullptr;
    if (point == nullptr) {
        *out = PointInfo{};
        return false;
    }
    *out = *point;
    if (!IsMapEnabled() || IsBlankMapMission())
        out->discovered = false;
    else if (IsRevealAll())
        out->discovered = true;
    return true;
}

DoorInfo* MapManager::DoorOfId(int32_t doorId)
{
    // Ids come from event scripts: a stage outside 0-29 or a negative part
    // reaches no table.
    const PositionParts parts = SplitPosition(doorId);
    return DoorAt(FindFloorRecord(parts.stage, parts.floor), parts.index);
}

bool MapManager::IsDoorLocked(int32_t doorId) const
{
    const DoorInfo* door = DoorOfId(doorId);
    return door != nullptr && door->locked;
}

void MapManager::SetDoorDiscovered(int32_t index, bool value, int32_t stage, int32_t floor)
{
    if (!IsMapActive())
        return;
    if (DoorInfo* door = DoorAt(ResolveFloor(stage, floor), index))
        door->discovered = value;
}

void MapManager::SetDoorDiscovered(int32_t doorId, bool value)
{
    const PositionParts parts = SplitPosition(doorId);
    SetDoorDiscovered(parts.index, value, parts.stage, parts.floor);
}

void MapManager::SetDoorLocked(int32_t doorId, bool value)
{
    if (DoorInfo* door = DoorOfId(doorId))
        door->locked = value;
}

void MapManager::SetDoorOpened(int32_t doorId, bool value)
{
    if (DoorInfo* door = DoorOfId(doorId))
        door->opened = value;
}

void MapManager::SetPointMarked(int32_t pointId, bool value)
{
    const PositionParts parts = SplitPosition(pointId);
    if (PointInfo* point = PointAt(FindFloorRecord(parts.stage, parts.floor), parts.index))
        point->marked = value;
}

}  // namespace Map
