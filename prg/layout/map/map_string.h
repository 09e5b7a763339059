// Map::MapString: the place names of the map, a singleton filled while the
// application is built and emptied by the singleton invalidation at
// shutdown. Two ordered maps: room names by position id and door names by
// door id, one per room and door of every map (406 and 130).
//
// The names are "<place>_F<floor>_R<room>" for rooms and
// "<place>_F<floor>_<door>" for doors, numbered from 1 on the floor of the
// first stage row that lists the map; this build has no name table of its
// own for the maps, so the names are made from the map records.
//
// Thread rules: filled on the render thread during start-up; read on the
// update thread afterwards.
#pragma once
#include <cstdint>
#include <map>
#include <string>

namespace Map {

class MapString {
public:
    static MapString* GetInstance();
    bool IsInitialized() const { return m_initialized; }

    // Null for an id without a name.
    const char* FindRoomName(int32_t positionId) const;
    const char* FindDoorName(int32_t doorId) const;
    int32_t GetRoomNameCount() const { return static_cast<int32_t>(m_rooms.size()); }
    int32_t GetDoorNameCount() const { return static_cast<int32_t>(m_doors.size()); }
    const std::map<int32_t, std::string>& GetRoomNames() const { return m_rooms; }
    const std::map<int32_t, std::string>& GetDoorNames() const { return m_doors; }

private:
    friend void InitializeMapString();
    void Fill();

    std::map<int32_t, std::string> m_rooms;
    std::map<int32_t, std::string> m_doors;
    bool m_initialized = false;
};

// Creates the singleton (when needed) and fills it (once).
void InitializeMapString();

}  // namespace Map
