#include "game/story/story_progress.h"

namespace Game::Story {
namespace {

struct MissionAchievement {
    int32_t mission;
    int32_t achievement;
};
constexpr MissionAchievement kMissionAchievements[] = {
    {9, 17},  {10, 18}, {11, 19}, {12, 20}, {14, 21}, {15, 22}, {16, 23}, {17, 24},
    {18, 25}, {20, 26}, {21, 27}, {22, 28}, {23, 29}, {24, 30}, {35, 16},
};
// The final mission's achievement asks for the mark the scene sets.
constexpr int32_t kFinalMission = 31;
constexpr int32_t kFinalMissionAchievement = 8;

}  // namespace

int32_t ProgressRecordNumber(int32_t mission, int32_t difficulty)
{
    if (!IsProgressMission(mission) || difficulty < 0 || difficulty >= kProgressDifficulties)
        return -1;
    return (mission - kFirstProgressMission) * kProgressDifficulties + difficulty;
}

bool IsCountedMission(int32_t mission)
{
    return IsProgressMission(mission) && mission != 19 && (mission < 25 || mission > 30);
}

int32_t MissionClearAchievement(int32_t mission, bool achievementMark)
{
    if (mission == kFinalMission)
        return achievementMark ? kFinalMissionAchievement : -1;
    for (const MissionAchievement& row : kMissionAchievements)
        if (row.mission == mission)
            return row.achievement;
    return -1;
}

}  // namespace Game::Story
