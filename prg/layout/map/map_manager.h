// Map::MapManager: a position cursor on the map state (stage, floor, room
// and the selected map point) and the operations that read and change the
// shared rooms, doors and points through it. Two cursors exist,
// Map::SubScreenMapManager (follows the player) and
// Map::InventoryMapManager (the map the menus show); a change made through
// one is seen through the other.
//
// Ids are position ids (map_floor_info.h). Where an operation takes a
// stage and a floor, separately or inside an id, stage 0 means the
// cursor's stage and a negative floor the cursor's floor; IsDoorLocked,
// SetDoorLocked, SetDoorOpened and SetPointMarked take their id as it
// stands. A stage outside 0-29 reaches no floor, and a floor outside a
// stage's list reads as the default record (no rooms, doors or points). A
// room, door or point index outside its floor's counts reads as 0 (not
// visited, discovered or locked) and writes nothing.
//
// Reads apply the display rules: in mission 9 nothing reads as visited or
// discovered except doors while reveal-all is set; with reveal-all the rest
// reads as visited or discovered; points read as undiscovered while the
// map is disabled.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "layout/map/map_floor_info.h"

namespace Map {

class MapManager {
public:
    // Cursor at stage 0, floor 0, room 0; runs the shared state's reset
    // (ResetMapState).
    MapManager();
    ~MapManager() = default;
    MapManager(const MapManager&) = delete;
    MapManager& operator=(const MapManager&) = delete;

    int32_t GetMapStageId() const { return m_stage; }
    void SetMapStageId(int32_t stage) { m_stage = stage; }
    int32_t GetFloor() const { return m_floor; }
    void SetFloor(int32_t floor) { m_floor = floor; }
    int32_t GetRoom() const { return m_room; }
    int32_t GetPositionId() const { return MakePosition(m_stage, m_floor, m_room); }
    void SetPosition(int32_t id);
    int32_t GetPointKey() const { return m_pointKey; }
    void SetPointKey(int32_t key) { m_pointKey = key; }

    // Pages floors (room back to 0); nothing on a stage of fewer than two.
    // Stage 13's floors come in pairs (1-2, 3-4; any other goes to 0),
    // others step by one and wrap.
    void NextFloor();
    void PreviousFloor();
    // Stage 13's partner of a floor: 1-2, 3-4, else 0.
    static int32_t GetPartnerFloor(int32_t floor);
    bool IsSameFloor(const MapPoint& point) const;

    // Moves the cursor into the room when the id's stage is the cursor's
    // and its floor and room exist; sets the area flags of that floor and,
    // while the map is active, marks the room visited and the doors and
    // points in it discovered. False (nothing changed) otherwise.
    bool EnterRoom(int32_t id);

    StageRow GetStageRow() const;
    void GetFloorInfo(FloorInfo* out) const;
    void GetFloorInfo(FloorInfo* out, int32_t stage, int32_t floor) const;
    // mapId + 31 for maps 42-72, else -1.
    int32_t GetFloorLayoutKind() const;
    int32_t GetMapId(int32_t stage, int32_t floor) const;
    // The second-screen guide map: the cursor stage's floors are its map
    // entries, and an entry's layout kind is its map id (maps 42-72; -1
    // for a floor without one).
    StageRow GetMapTable() const { return GetStageRow(); }
    int32_t GetMapLayoutKind(int32_t stage, int32_t floor) const;
    int32_t GetRoomCount(int32_t stage, int32_t floor) const;
    int32_t GetDoorCount(int32_t stage, int32_t floor) const;
    int32_t GetPointCount(int32_t stage, int32_t floor) const;

    // A room of the cursor's floor, or of a position id (a negative room
    // part: the cursor's room).
    int32_t IsRoomVisited(int32_t room) const;
    int32_t IsPositionVisited(int32_t id) const;
    // Copies of the records; false (a zeroed record) outside the counts.
    bool GetDoor(DoorInfo* out, int32_t index, int32_t stage, int32_t floor) const;
    bool GetDoor(DoorInfo* out, int32_t doorId) const;
    bool GetPoint(PointInfo* out, int32_t index, int32_t stage, int32_t floor) const;
    // The raw flag.
    bool IsDoorLocked(int32_t doorId) const;
    bool GetAreaFlag(int32_t index) const;

    // Only while the map is active.
    void SetDoorDiscovered(int32_t index, bool value, int32_t stage, int32_t floor);
    void SetDoorDiscovered(int32_t doorId, bool value);
    // Always (event scripts and door interactions).
    void SetDoorLocked(int32_t doorId, bool value);
    void SetDoorOpened(int32_t doorId, bool value);
    void SetPointMarked(int32_t pointId, bool value);

    // The map point of the cursor's key, or of a key; the first record
    // when no key matches.
    const MapPoint& FindMapPoint() const { return FindMapPoint(m_pointKey); }
    static const MapPoint& FindMapPoint(int32_t key);

    // The event scripts' names of these operations.
    void ShowMap(int32_t id) { EnterRoom(id); }
    void SetEntryMark(int32_t pointId, int32_t flag) { SetPointMarked(pointId, flag != 0); }
    void SetEntryVisible(int32_t doorId, int32_t flag) { SetDoorLocked(doorId, flag != 0); }
    void SetAreaMark(int32_t doorId, int32_t flag) { SetDoorOpened(doorId, flag != 0); }
    void SetSelectedMarker(int32_t key) { SetPointKey(key); }

    // The menus' names: a location code is a position id, a map area a floor.
    void SetLocationCode(int32_t code) { SetPosition(code); }
    int32_t GetLocationCode() const { return GetPositionId(); }
    void SetMapArea(int32_t area) { SetFloor(area); }
    int32_t GetMapArea() const { return GetFloor(); }

private:
    // The floor record after the stage-0 and negative-floor substitution;
    // null when none exists.
    FloorInfo* ResolveFloor(int32_t stage, int32_t floor) const;
    static DoorInfo* DoorOfId(int32_t doorId);
    void ChangeFloor(int32_t step);

    int32_t m_stage = 0;
    int32_t m_floor = 0;
    int32_t m_room = 0;
    int32_t m_reserved = 1;
    int32_t m_pointKey = 0;
};

}  // namespace Map
