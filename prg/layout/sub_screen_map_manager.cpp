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
}

}  // namespace Map
