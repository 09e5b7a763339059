// Game::Story::DataManage: the parsed story data file (".spd") of the
// running mission and the numbering of its events.
//
// The file is a run of chunks {4-byte tag, u32 size of the whole chunk,
// u32 count, content}; see story_data_parse.cpp for the kinds. Events
// 0 .. split-1 have their own index as id; the others have the ids base ..
// last id (event split + id - base); ids in between name no event.
//
// Thread rules: update thread only. The parser copies what it keeps: the
// file image may go once Parse has returned.
#pragma once
#include <cstdint>

#include "system/singleton_ptr.h"
#include "game/story/story_data/mission_event_data.h"

namespace Game::Story {

class DataManage : public stxx::singleton<DataManage, System::SingletonPolicy>,
                   public System::SingletonPolicy::context<DataManage> {
public:
    DataManage() = default;
    virtual ~DataManage() = default;
    DataManage(const DataManage&) = delete;
    DataManage& operator=(const DataManage&) = delete;

    static DataManage* GetInstance();

    // Resets, then reads the chunks of `image` in order. Reading ends at the
    // file's end, at a name table, at an unknown tag, at a header whose
    // count is not 0 and at the first chunk that does not fit (under 12
    // bytes, past the file, or content larger than the chunk); what earlier
    // chunks delivered stays. A second chunk of a kind replaces the first.
    // True when reading reached the end of the file or a name table.
    bool Parse(const void* image, uint64_t size);
    // Split, base and last id 0; every array emptied.
    void Reset();

    // The event's first instruction, or null: for -1, an id of no event, or
    // an event without code bytes. Code is packed: it may start at any byte.
    const uint8_t* GetEventCode(int32_t id) const;
    // Bytes of the event's code (0 where GetEventCode gives null); the code
    // ends there, whatever follows it in the block.
    uint32_t GetEventCodeSize(int32_t id) const;
    // The id itself below split, split + id - base for base <= id <= last
    // id; -1 for every other id (negative ones too).
    int32_t IdToEventIndex(int32_t id) const;
    // The inverse: the index itself below split, base + index - split for
    // split <= index < count; -1 otherwise.
    int32_t EventIndexToId(int32_t index) const;
    int32_t GetEventCount() const { return static_cast<int32_t>(m_data.eventSizes.size()); }

    // The record at index i, or null when i is negative or not below the count.
    const EventPosition* GetPosition(int32_t i) const;
    const EventPositionList* GetPositionList(int32_t i) const;
    const EventBox* GetBox(int32_t i) const;
    const EventCylinder* GetCylinder(int32_t i) const;
    // A group's first member (null as above, or for an empty last group).
    const uint32_t* GetGroup(int32_t i) const;
    // A group's member count (0 as above).
    uint32_t GetGroupLength(int32_t i) const;
    int32_t GetPositionCount() const { return static_cast<int32_t>(m_data.positions.size()); }
    int32_t GetPositionListCount() const { return static_cast<int32_t>(m_data.positionLists.size()); }
    int32_t GetBoxCount() const { return static_cast<int32_t>(m_data.boxes.size()); }
    int32_t GetCylinderCount() const { return static_cast<int32_t>(m_data.cylinders.size()); }
    int32_t GetGroupCount() const { return static_cast<int32_t>(m_data.groups.size()); }

    int32_t GetSplit() const { return m_split; }
    int32_t GetBase() const { return m_base; }
    int32_t GetLastId() const { return m_lastId; }
    // The whole parsed data (the box and cylinder lists, the code block).
    const MissionEventData& GetData() const { return m_data; }

private:
    // The events chunk after its count; false (nothing changed) when it
    // does not fit the chunk.
    bool ReadEvents(const uint8_t* body, uint64_t bodySize, uint32_t count);

    int32_t m_split = 0;
    int32_t m_base = 0;
    int32_t m_lastId = 0;
    MissionEventData m_data;
};

}  // namespace Game::Story
