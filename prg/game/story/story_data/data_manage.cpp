#include "game/story/story_data/data_manage.h"

#include <cstddef>

namespace Game::Story {
namespace {

template <class T>
const T* RecordAt(const std::vector<T>& records, int32_t i)
{
    return i >= 0 && static_cast<size_t>(i) < records.size() ? &records[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

DataManage* DataManage::GetInstance() { return System::SingletonPtr<DataManage>::GetInstance(); }

void MissionEventData::Clear()
{
    eventOffsets.clear();
    eventSizes.clear();
    code.clear();
    positions.clear();
    positionLists.clear();
    listPoints.clear();
    boxes.clear();
    cylinders.clear();
    groups.clear();
    groupLengths.clear();
    groupMembers.clear();
}

void DataManage::Reset()
{
    m_split = 0;
    m_base = 0;
    m_lastId = 0;
    m_data.Clear();
}

int32_t DataManage::IdToEventIndex(int32_t id) const
{
    if (id < 0)
        return -1;
    if (id < m_split)
        return id;
    if (id >= m_base && id <= m_lastId)
        return m_split + (id - m_base);
    return -1;
}

int32_t DataManage::EventIndexToId(int32_t index) const
{
    if (index < 0 || index >= GetEventCount())
        return -1;
    if (index < m_split)
        return index;
    return m_base + (index - m_split);
}

const uint8_t* DataManage::GetEventCode(int32_t id) const
{
    const int32_t index = IdToEventIndex(id);
    if (index < 0 || index >= GetEventCount() || m_data.eventSizes[static_cast<size_t>(index)] == 0)
        return nullptr;
    return m_data.code.data() + m_data.eventOffsets[static_cast<size_t>(index)];
}

uint32_t DataManage::GetEventCodeSize(int32_t id) const
{
    const int32_t index = IdToEventIndex(id);
    if (index < 0 || index >= GetEventCount())
        return 0;
    return m_data.eventSizes[static_cast<size_t>(index)];
}

const EventPosition* DataManage::GetPosition(int32_t i) const { return RecordAt(m_data.positions, i); }

const EventPositionList* DataManage::GetPositionList(int32_t i) const { return RecordAt(m_data.positionLists, i); }

const EventBox* DataManage::GetBox(int32_t i) const { return RecordAt(m_data.boxes, i); }

const EventCylinder* DataManage::GetCylinder(int32_t i) const { return RecordAt(m_data.cylinders, i); }

const uint32_t* DataManage::GetGroup(int32_t i) const
{
    const uint32_t* const* first = RecordAt(m_data.groups, i);
    return first != nullptr ? *first : nullptr;
}

uint32_t DataManage::GetGroupLength(int32_t i) const
{
    const uint32_t* length = RecordAt(m_data.groupLengths, i);
    return length != nullptr ? *length : 0;
}

}  // namespace Game::Story
