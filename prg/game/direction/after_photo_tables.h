// The photo event table (event id -> act id, ghost-list entry) and the hint
// table (hint id -> picture, message, next hint) of the after-photo
// directions. Ids carry the group in the high 16 bits and the number in the
// low 16 bits. Both keep their content order: lookups by walking them take
// the first record with the id.
#pragma once
#include <cstdint>

namespace Game::Direction {

constexpr int32_t MakeEventId(int32_t group, int32_t number)
{
    return static_cast<int32_t>((static_cast<uint32_t>(group) << 16) | static_cast<uint32_t>(number));
}

struct PhotoEventRecord {
    int32_t eventId;
    int32_t actId;       // -1 none
    int32_t ghostIndex;  // -1 none
};

struct HintRecord {
    int32_t hintId;
    int32_t picture;  // kNoHintPicture: none
    int32_t message;  // -1 none
    int32_t next;     // -1 none
};

constexpr int32_t kNoHintPicture = 310;
constexpr int32_t kPhotoEventCount = 263;
constexpr int32_t kHintRecordCount = 122;

const PhotoEventRecord* GetPhotoEventTable();
const HintRecord* GetHintTable();
// The first record with the id; the one at position 1 (hint 0:1, nothing
// to show) for an id the table lacks.
const HintRecord* FindHintRecord(int32_t hintId);

}  // namespace Game::Direction
