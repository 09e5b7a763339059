// The ghost list group table of the item state: one record per ghost list
// group, and those records are the movie records (group n is movie record
// n). A defeat of a group's ghost shows the record's requested movie; the
// group is flagged once that movie has been watched.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Item {

constexpr int32_t kGhostGroupCount = 45;
constexpr int32_t kNoGhostGroupMovie = 0xffff;

// The movie of a group; 0xffff past group 44 (and below 0).
int32_t GetGhostGroupMovieId(int32_t group);
// Whether the group's movie was watched; false past group 44 (and below 0).
bool IsGhostGroupFlagged(int32_t group);

}  // namespace Item
