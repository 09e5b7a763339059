#include "game/direction/photo_event_data_manager.h"

#include "system/singleton_ptr.h"

namespace Game::Direction {

PhotoEventDataManager* PhotoEventDataManager::GetInstance()
{
    return System::SingletonPtr<PhotoEventDataManager>::GetInstance();
}

void PhotoEventDataManager::Build()
{
    const PhotoEventRecord* table = GetPhotoEventTable();
    m_byEvent.clear();
    for (int32_t i = 0; i < kPhotoEventCount; ++i)
        m_byEvent.emplace(table[i].eventId, &table[i]);
    m_byAct.clear();
    for (int32_t i = 0; i < kPhotoEventCount; ++i) {
        if (table[i].actId != -1)
            m_byAct.emplace(table[i].actId, &table[i]);
    }
}

void PhotoEventDataManager::Clear()
{
    m_byEvent.clear();
    m_byAct.clear();
}

const PhotoEventRecord* PhotoEventDataManager::FindEntry(int32_t eventId) const
{
    const auto it = m_byEvent.find(eventId);
    return it != m_byEvent.end() ? it->second : &GetPhotoEventTable()[0];
}

const PhotoEventRecord* PhotoEventDataManager::FindEntryByAct(int32_t actId) const
{
    const auto it = m_byAct.find(actId);
    return it != m_byAct.end() ? it->second : nullptr;
}

}  // namespace Game::Direction
