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

private:
    struct DoorRecord {
        int32_t door;
        bool locked;
        int32_t visited;
    };
    DoorRecord* Record(int32_t door);
    const DoorRecord* FindRecord(int32_t door) const;
    std::vector<DoorRecord> m_doors;
    int32_t m_currentRoom = -1;
    int32_t m_roomSets = 0;
};

}  // namespace Map
