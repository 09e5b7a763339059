// The game's achievements as the platform knows them: 39 entries, each with
// the platform's API name, the texts the platform gives for it and whether the
// user had it when the table was filled at start-up.
//
// Thread rules: the table is filled once while the application object is
// built, before the update thread runs; afterwards it is only read.
#pragma once
#include <cstdint>

namespace System {

// Entries in the table, indices 0-38. Entry 0 is the achievement for having
// all the others.
constexpr int32_t kAchievementCount = 39;
// Room for a display text with its terminating 0.
constexpr int32_t kAchievementTextSize = 128;

struct AchievementEntry {
    int32_t id;           // equal to the index
    const char* apiName;  // the platform's name of the achievement
    char displayName[kAchievementTextSize];
    char description[kAchievementTextSize];
    uint8_t achieved;
};

// The entry of a table index, or null outside 0..kAchievementCount-1.
AchievementEntry* GetAchievementEntry(int32_t index);

// Empties the texts and achieved flags (ids and names stay).
void ClearAchievementTable();

}  // namespace System
