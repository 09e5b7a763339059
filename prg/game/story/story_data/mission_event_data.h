// Game::Story::MissionEventData: what the story data file of the running
// mission delivers, as the scripts read it by index: the events' code, the
// positions, the position lists, the event boxes and cylinders and the id
// groups. The arrays keep their capacity from mission to mission.
//
// Thread rules: update thread only. Pointers handed out (event code, list
// points, group members) stay valid until the next parse or reset.
#pragma once
#include <cstdint>
#include <vector>

#include "game/story/area/event_shapes.h"
#include "qmgl/core/math/math_types.h"

namespace Game::Story {

// Bytes of one position record in the story data file.
constexpr uint32_t kPositionRecordSize = 32;

struct EventPosition {
    uint32_t id = 0;
    Math::Vector4 position;  // w 0
    Math::Vector4 rotation;  // radians, w 0
    uint32_t value = 0;
};

struct EventPositionList {
    const EventPosition* points = nullptr;  // the first point; null for an empty last list
    uint32_t count = 0;
};

class MissionEventData {
public:
    MissionEventData() = default;
    virtual ~MissionEventData() = default;
    MissionEventData(const MissionEventData&) = delete;
    MissionEventData& operator=(const MissionEventData&) = delete;

    // Empties every array, keeping the capacity.
    void Clear();

    // Event i's code is eventSizes[i] bytes at code + eventOffsets[i]; the
    // events lie back to back and the block is padded to a multiple of 4.
    std::vector<uint32_t> eventOffsets;
    std::vector<uint32_t> eventSizes;
    std::vector<uint8_t> code;
    std::vector<EventPosition> positions;
    std::vector<EventPositionList> positionLists;
    std::vector<EventPosition> listPoints;  // every list's points, list after list
    std::vector<EventBox> boxes;
    std::vector<EventCylinder> cylinders;
    std::vector<const uint32_t*> groups;  // each group's first member
    std::vector<uint32_t> groupLengths;
    std::vector<uint32_t> groupMembers;  // every group's members, group after group
};

}  // namespace Game::Story
