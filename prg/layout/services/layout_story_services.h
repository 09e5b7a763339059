// What the screens read of the story above them: a start point's mission
// facts, the story manager's clock, score, difficulty and progress records,
// the event script's variables, the released secrets and the ghost
// parameter groups. Installed by the game at start-up (tests install their
// own); a service that is not installed answers as a game with no story
// running: no start point, time, score and difficulty 0, no progress
// record, no variable set, no secret released, no parameter group.
//
// Thread rules: installed during start-up; read on the update thread.
#pragma once
#include <cstdint>

namespace Layout {

// The start-point facts the screens show (the mission's row in the layouts'
// tables, its kind and bank entry, the player kind of the record and as
// resolved through the current override).
struct MissionStartFacts {
    int32_t missionRecordIndex = -1;
    int32_t missionKind = 0;
    int32_t missionBankEntry = -1;
    int32_t playerKind = 0;
    int32_t resolvedPlayerKind = 0;
};

// One mission's saved result at one difficulty.
struct MissionProgressFacts {
    bool cleared = false;
    float bestTime = 0.0f;  // 1/30-second ticks
    int32_t bestScore = 0;
    int32_t resultValue = 0;
};

// The ghost parameter group that stands for "none".
constexpr int32_t kNoGhostParameterGroup = 45;

struct LayoutStoryServices {
    // False (out untouched) when `index` names no start point.
    bool (*missionStart)(int32_t index, MissionStartFacts* out) = nullptr;
    // The story manager's play time (frames), carried score and difficulty.
    double (*playTime)() = nullptr;
    int32_t (*score)() = nullptr;
    int32_t (*difficulty)() = nullptr;
    bool (*hasProgressRecord)(int32_t mission) = nullptr;
    int32_t (*completionPercent)() = nullptr;
    // False when the mission keeps no record at that difficulty.
    bool (*progressRecord)(int32_t mission, int32_t difficulty, MissionProgressFacts* out) = nullptr;
    int32_t (*scriptVariable)(int32_t index) = nullptr;
    uint32_t (*releasedSecrets)() = nullptr;
    int32_t (*ghostParameterGroup)(int32_t parameterIndex) = nullptr;
};

void SetLayoutStoryServices(const LayoutStoryServices& services);
const LayoutStoryServices& GetLayoutStoryServices();

// The services as the screens call them, each with its answer when it is
// not installed.
// `out` filled, or null (out untouched) for no start point.
const MissionStartFacts* FindMissionStart(int32_t index, MissionStartFacts* out);
double GetStoryPlayTime();                                     // 0
int32_t GetStoryScore();                                       // 0
int32_t GetStoryDifficulty();                                  // 0
bool HasMissionProgressRecord(int32_t mission);                // false
int32_t GetStoryCompletionPercent();                           // 0
bool FindMissionProgress(int32_t mission, int32_t difficulty, MissionProgressFacts* out);  // false
int32_t GetStoryScriptVariable(int32_t index);                 // 0
uint32_t GetReleasedSecrets();                                 // 0
int32_t GetGhostParameterGroup(int32_t parameterIndex);        // kNoGhostParameterGroup

}  // namespace Layout
