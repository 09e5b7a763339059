// The ghost list group table of the item state: 45 content records, one
// per ghost list group, naming the movie a defeat of that group shows and
// whether the group is flagged (its movie was seen).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {

constexpr int32_t kGhostGroupCount = 45;
constexpr int32_t kNoGhostGroupMovie = 0xffff;

struct GhostGroupRecord {
    int32_t id = 0;
    int32_t movieId = kNoGhostGroupMovie;
    int32_t textIds[2] = {0, 0};
    int32_t value = 0;
    uint8_t flag = 0;
};

// The movie of a group; 0xffff past group 44 (and below 0).
int32_t GetGhostGroupMovieId(int32_t group);
// The flag of a group; false past group 44 (and below 0).
bool IsGhostGroupFlagged(int32_t group);
// The records, for the content loader (and tests) to fill.
GhostGroupRecord* GetGhostGroupRecords();

}  // namespace Item
