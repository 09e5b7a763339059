// Map::SubScreenMapManager: the second-screen map. This build keeps only
// the player's current room, which the player object hands over every
// frame; the map screens themselves come later.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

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

private:
    int32_t m_currentRoom = -1;
    int32_t m_roomSets = 0;
};

}  // namespace Map
