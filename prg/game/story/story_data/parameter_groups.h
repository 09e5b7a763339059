// The group numbers of the story data's second character parameter table,
// which tie ghosts of one kind together in the ghost catalogue (45: no
// group). The story data file read here holds no such table, and the
// records' layout is known only as far as the group number: the table is
// set by whoever has it, read in place, and an index it does not hold
// answers 45.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Game::Story {

constexpr int32_t kNoParameterGroup = 45;

int32_t GetParameterGroup(int32_t index);
// `groups` (count entries) is read in place; null empties the table.
void SetParameterGroups(const int32_t* groups, size_t count);

}  // namespace Game::Story
