// Map::SubScreenMapManager: the second-screen map. This build keeps only
// the player's current room, which the player object hands over every
// frame; the map screens themselves come later.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Map {

class SubScreenMapManager {
public:
    static SubScreenMapManager& GetInstance();

    // Records the room code of the player's area (area / 100000 is the map,
    // area % 100000 / 1000 the floor).
    void SetCurrentRoom(int32_t code);
    int32_t GetCurrentRoom() const { return m_currentRoom; }
    // How often a room was set since the last Reset.
    int32_t GetRoomSetCount() const { return m_roomSets; }
    void Reset();

    // The doors' records by door id: locked, and visited (marked once the
    // player touched the door). An id without a record is neither.
    void SetDoorLocked(int32_t door, bool locked) { Record(door)->locked = locked; }
    bool GetDoorLocked(int32_t door) const;
    void SetDoorVisited(int32_t door, int32_t visited) { Record(door)->visited = visited; }
    int32_t GetDoorVisited(int32_t door) const;

    // Map ids are map x 100000 + area x 1000 + entry. The map shown (-1
    // none); what the screen draws of it comes with the map screens.
    void ShowMap(int32_t mapId) { m_shownMap = mapId; }
    int32_t GetShownMap() const { return m_shownMap; }
    // An entry's mark and visible mark, and an area's mark (the area of the
    // id: its entry part is ignored); an id without a record reads 0.
    void SetEntryMark(int32_t mapId, int32_t flag) { Entry(mapId)->mark = flag; }
    int32_t GetEntryMark(int32_t mapId) const;
    void SetEntryVisible(int32_t mapId, int32_t flag) { Entry(mapId)->visible = flag; }
    int32_t GetEntryVisible(int32_t mapId) const;
    void SetAreaMark(int32_t mapId, int32_t flag) { Entry(AreaOf(mapId))->areaMark = flag; }
    int32_t GetAreaMark(int32_t mapId) const;

private:
    struct DoorRecord {
        int32_t door;
        bool locked;
        int32_t visited;
    };
    struct EntryRecord {
        int32_t mapId;
        int32_t mark;
        int32_t visible;
        int32_t areaMark;  // kept on the area's own id (entry part 0)
    };
    // Map ids per area.
    static constexpr int32_t kEntriesPerArea = 1000;
    static int32_t AreaOf(int32_t mapId) { return mapId - mapId % kEntriesPerArea; }
    EntryRecord* Entry(int32_t mapId);
    const EntryRecord* FindEntry(int32_t mapId) const;
    DoorRecord* Record(int32_t door);
    const DoorRecord* FindRecord(int32_t door) const;
    std::vector<DoorRecord> m_doors;
    std::vector<EntryRecord> m_entries;
    int32_t m_shownMap = -1;
    int32_t m_currentRoom = -1;
    int32_t m_roomSets = 0;
};

}  // namespace Map
