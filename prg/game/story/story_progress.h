// The mission progress records: one per mission and difficulty for the
// missions 9 to 35 (the start points that keep progress), and the fixed
// tables of what a clear earns.
//
// Thread rules: plain data and pure functions.
#pragma once
#include <cstdint>

namespace Game::Story {

// The start points that keep progress records.
constexpr int32_t kFirstProgressMission = 9;
constexpr int32_t kLastProgressMission = 35;
constexpr int32_t kProgressMissionCount = kLastProgressMission - kFirstProgressMission + 1;
// Difficulties with records of their own (difficulty 3 shares column 0).
constexpr int32_t kProgressDifficulties = 3;
constexpr int32_t kProgressRecordCount = kProgressMissionCount * kProgressDifficulties;

struct ProgressRecord {
    uint8_t cleared;
    uint8_t pad[3];
    float bestTime;  // 1/30-second ticks
    int32_t bestScore;
    int32_t resultValue;
};
static_assert(sizeof(ProgressRecord) == 16, "a progress record is 16 bytes");

inline bool IsProgressMission(int32_t mission)
{
    return mission >= kFirstProgressMission && mission <= kLastProgressMission;
}
// Record (m, d) is number (m - 9) x 3 + d; -1 outside the table.
int32_t ProgressRecordNumber(int32_t mission, int32_t difficulty);
// The missions that the completion percentage counts (20 of the 27).
bool IsCountedMission(int32_t mission);
// The achievement that clearing the mission unlocks, or -1; mission 31's
// only while the achievement mark is set.
int32_t MissionClearAchievement(int32_t mission, bool achievementMark);
// Difficulty 3 reads the record and table column of difficulty 0.
inline int32_t DifficultyColumn(int32_t difficulty)
{
    return difficulty >= 0 && difficulty < kProgressDifficulties ? difficulty : 0;
}

}  // namespace Game::Story
