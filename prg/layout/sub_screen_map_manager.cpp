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
    m_entries.clear();
    m_shownMap = -1;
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

const SubScreenMapManager::EntryRecord* SubScreenMapManager::FindEntry(int32_t mapId) const
{
    for (const EntryRecord& record : m_entries)
        if (record.mapId == mapId)
            return &record;
    return nullptr;
}

SubScreenMapManager::EntryRecord* SubScreenMapManager::Entry(int32_t mapId)
{
    if (const EntryRecord* found = FindEntry(mapId))
        return const_cast<EntryRecord*>(found);
    m_entries.push_back(EntryRecord{mapId, 0, 0, 0});
    return &m_entries.back();
}

int32_t SubScreenMapManager::GetEntryMark(int32_t mapId) const
{
    const EntryRecord* record = FindEntry(mapId);
    return record != nullptr ? record->mark : 0;
}

int32_t SubScreenMapManager::GetEntryVisible(int32_t mapId) const
{
    const EntryRecord* record = FindEntry(mapId);
    return record != nullptr ? record->visible : 0;
}

int32_t SubScreenMapManager::GetAreaMark(int32_t mapId) const
{
    const EntryRecord* record = FindEntry(AreaOf(mapId));
    return record != nullptr ? record->areaMark : 0;
}

}  // namespace Map
