#include "layout/sub_screen_map_manager.h"

namespace Map {

SubScreenMapManager& SubScreenMapManager::GetInstance()
{
    static SubScreenMapManager instance;
    return instance;
}

void SubScreenMapManager::SetCurrentRoom(int32_t code)
{
    m_currentRoom = code;
    ++m_roomSets;
}

void SubScreenMapManager::Reset()
{
    m_currentRoom = -1;
    m_roomSets = 0;
    m_doors.clear();
}

const SubScreenMapManager::DoorRecord* SubScreenMapManager::FindRecord(int32_t door) const
{
    for (const DoorRecord& record : m_doors)
        if (record.door == door)
            return &record;
    return nullptr;
}

SubScreenMapManager::DoorRecord* SubScreenMapManager::Record(int32_t door)
{
    if (const DoorRecord* found = FindRecord(door))
        return const_cast<DoorRecord*>(found);
    m_doors.push_back(DoorRecord{door, false, 0});
    return &m_doors.back();
}

bool SubScreenMapManager::GetDoorLocked(int32_t door) const
{
    const DoorRecord* record = FindRecord(door);
    return record != nullptr && record->locked;
}

int32_t SubScreenMapManager::GetDoorVisited(int32_t door) const
{
    const DoorRecord* record = FindRecord(door);
    return record != nullptr ? record->visited : 0;
}

}  // namespace Map
