// Character::GetModeTableEntry: the global behaviour mode table, the modes
// the shared behaviour steps are in (entry 6 is the companion's). Until the
// behaviour steps fill it, every entry is -1 unless set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Character {

constexpr int32_t kModeTableEntries = 16;

// -1 outside the table.
int32_t GetModeTableEntry(int32_t index);
// Ignored outside the table.
void SetModeTableEntry(int32_t index, int32_t mode);

}  // namespace Character
