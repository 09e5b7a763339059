#include "game/story/scene_selection.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/story_links.h"
#include "game/story/story_manager.h"
#include "system/platform/platform_services.h"
#include "system/save/save_data_manager.h"

namespace Game::Story {
namespace {

// Mission kinds of the start-point records.
constexpr int32_t kKindMarksAll = 1;
// Missions whose clear ends the story's line: result 2 and a save.
constexpr int32_t kLineEndFinalMission = 31;
constexpr int32_t kLineEndLastMission = 35;
// The chained missions go on to the next start point without a save.
constexpr int32_t kFirstChained = 25;
constexpr int32_t kLastChained = 30;

int32_t MissionKind(int32_t mission)
{
    const StartPoint& point = Links::StartPointOf(mission);
    return point.missionKind;
}

}  // namespace

const ProgressRecord* StoryManager::GetProgressRecord(int32_t mission, int32_t difficulty) const
{
    const int32_t n = ProgressRecordNumber(mission, difficulty);
    return n < 0 ? nullptr : &m_progress[n];
}

ProgressRecord* StoryManager::GetProgressRecord(int32_t mission, int32_t difficulty)
{
    const int32_t n = ProgressRecordNumber(mission, difficulty);
    return n < 0 ? nullptr : &m_progress[n];
}

bool StoryManager::HasProgressRecord(int32_t mission) const
{
    for (int32_t d = 0; d < kProgressDifficulties; ++d)
        if (const ProgressRecord* record = GetProgressRecord(mission, d); record != nullptr && record->cleared != 0)
            return true;
    return false;
}

int32_t StoryManager::GetCompletionPercent() const
{
    int32_t cleared = 0;
    int32_t counted = 0;
    for (int32_t m = kFirstProgressMission; m <= kLastProgressMission; ++m) {
        if (!IsCountedMission(m))
            continue;
        for (int32_t d = 0; d < kProgressDifficulties; ++d) {
            ++counted;
            cleared += GetProgressRecord(m, d)->cleared != 0 ? 1 : 0;
        }
    }
    return cleared * 100 / counted;
}

int32_t StoryManager::RecordMissionClear()
{
    const int32_t m = m_mission;
    if (!IsProgressMission(m))
        return kMissionResultNone;
    const int32_t column = DifficultyColumn(m_difficulty);
    const bool before = HasProgressRecord(m);

    if (MissionKind(m) == kKindMarksAll) {
        for (int32_t d = 0; d < kProgressDifficulties; ++d)
            GetProgressRecord(m, d)->cleared = 1;
    } else {
        GetProgressRecord(m, column)->cleared = 1;
        if (column > 0)
            GetProgressRecord(m, 0)->cleared = 1;
    }

    const int32_t achievement = MissionClearAchievement(m, m_achievementMark);
    if (achievement >= 0)
        System::UnlockPlatformAchievement(achievement);
    SecretRelease::SecretReleaseManager::GetInstance()->EvaluateSecrets();

    Links::SetStoryStep(-1);

    int32_t result = kMissionResultNone;
    bool save = false;
    if (m == kLineEndFinalMission || m == kLineEndLastMission) {
        m_finalMissionCleared = m_finalMissionCleared || m == kLineEndFinalMission;
        result = kMissionResultEnd;
        save = true;
    } else {
        SetResumeFromSave(false);
        int32_t next = -1;
        if (m >= kFirstChained && m <= kLastChained)
            next = m + 1;
        else if (!before && (m == 9 || m == 12)) {
            next = m + 1;
            save = true;
        } else
            save = true;
        if (next >= 0) {
            SetSelectedStartPoint(next);
            result = kMissionResultNextStart;
        }
    }

    m_missionResult = result;
    if (save) {
        if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance()) {
            WriteGameData(saves->GetGameData(), System::SaveDataManager::kGameDataSize);
            saves->RequestSave();
        }
    }
    return result;
}

}  // namespace Game::Story
