// Game::Story::StoryManager: runs a mission. It takes a start point, loads
// the mission's banks and story data, places the player, starts the
// mission's event scripts and steps them once per update together with the
// play clock, records mission clears in the progress records, answers the
// difficulty tables and copies the story state into the game data and back.
// It also keeps the live route graph (made on first use, destroyed with the
// manager; its nodes are let go by every character before it is rebuilt or
// cleared), the touch-mode script and the Finder's records of play.
//
// Thread rules: built on the render thread while the application is built;
// used on the update thread; released on the render thread at shutdown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "game/story/story_progress.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CSafeResource;
}
namespace Game::RouteSearch {
class AreaLookup;
}
namespace Game::Touchmode {
class ScriptResource;
}

namespace Game::Story {

// The ghosts' difficulty threshold: 1000, 750, 500 for difficulties 0, 1,
// 2; difficulty 3 (and no story manager) reads 1000.
int32_t GetDifficultyThreshold();

class StoryManager {
public:
    // Begin modes.
    static constexpr int32_t kBeginNone = 0;
    static constexpr int32_t kBeginFresh = 1;
    static constexpr int32_t kBeginResumed = 2;
    // Play time stops at 99 h 59 min 59 s, in 1/30-second ticks.
    static constexpr double kPlayTimeCap = 10799970.0;
    static constexpr int32_t kSavedExtraCount = 5;

    // Start point and mission -1, difficulty 1, every record and mark clear;
    // clears the script flags and variables and the mission event data.
    StoryManager();
    virtual ~StoryManager();
    StoryManager(StoryManager&&) noexcept;
    StoryManager& operator=(StoryManager&&) noexcept;

    static StoryManager* GetInstance();

    // --- a mission ---
    // Starts the set-up of start point p (-1: none) as a fresh or a resumed
    // begin; the current start point again only clears the restart mode.
    void SetStartPoint(int32_t startPoint, bool resumed);
    // True while the set-up is pending; the scene calls it every step.
    bool UpdateSetup(qmgl::CSafeResource* sceneResource = nullptr);
    // Once per in-game step; dt in seconds (0 changes nothing).
    void Update(float dt);
    void BeginScene();
    void EndScene();
    // The mission result: 0, 1 (a next start point was chosen) or 2.
    int32_t RecordMissionClear();
    void NotifyGhostContact(uint32_t characterType);

    int32_t GetStartPointIndex() const { return m_startPoint; }
    int32_t GetMission() const { return m_mission; }
    int32_t GetBeginMode() const { return m_beginMode; }
    bool IsResumed() const { return m_resumed; }
    bool IsSetupPending() const { return m_setupPending; }
    bool AreEventsRunning() const { return m_eventsRunning; }
    bool IsSceneBegun() const { return m_sceneBegun; }
    const Math::Vector4& GetBeginPosition() const { return m_beginPosition; }
    float GetBeginYaw() const { return m_beginYaw; }
    uint32_t GetBeginStageId() const { return m_beginStageId; }
    int32_t GetPreviousStartPoint() const { return m_previousStartPoint; }
    // A chained mission's end names itself the next run's predecessor; -1 none.
    void SetPreviousStartPoint(int32_t startPoint) { m_previousStartPoint = startPoint; }

    // Readiness of the set-up's loads.
    bool IsMissionBankReady() const;
    bool IsPlayerBankReady() const;
    bool AreRestoreCommandsDone() const;

    // The start point's player kind, the override resolved; 0 without one.
    int32_t GetPlayerKind() const;
    // Act-macro slots 8-11 of the act command queue for a player kind.
    static void ApplyPlayerKindActs(int32_t kind);

    // --- progress ---
    // Null outside missions 9-35 and difficulties 0-2.
    const ProgressRecord* GetProgressRecord(int32_t mission, int32_t difficulty) const;
    ProgressRecord* GetProgressRecord(int32_t mission, int32_t difficulty);
    bool HasProgressRecord(int32_t mission) const;
    int32_t GetCompletionPercent() const;
    bool IsFinalMissionCleared() const { return m_finalMissionCleared; }
    // Mission results (continuations) of a clear: mission select, the next
    // start point, or the end of the story's line.
    static constexpr int32_t kMissionResultNone = 0;
    static constexpr int32_t kMissionResultNextStart = 1;
    static constexpr int32_t kMissionResultEnd = 2;
    int32_t GetMissionResult() const { return m_missionResult; }
    // Tests and tools: the result the next scene reads, as a clear leaves it.
    void SetMissionResult(int32_t result) { m_missionResult = result; }
    // Ticks of play, and the mission's score: the carried score, which a
    // fresh begin sets (0, or a chained mission's predecessor's best score),
    // a save load restores, every scoring photo adds to (AddTotalScore) and
    // the mission result reads.
    double GetPlayTime() const { return m_playTime; }
    void SetPlayTime(double ticks) { m_playTime = ticks; }
    int32_t GetScore() const { return m_carriedScore; }
    // Tests and tools: the score a mission result reads.
    void SetScore(int32_t score) { m_carriedScore = score; }

    // --- how the run was chosen: 0 mission select, 1 new game, 2 continue
    // (the scene that starts the in-game scene sets it) ---
    static constexpr int32_t kGameModeMissionSelect = 0;
    static constexpr int32_t kGameModeNewGame = 1;
    static constexpr int32_t kGameModeContinue = 2;
    int32_t GetGameMode() const { return m_gameMode; }
    void SetGameMode(int32_t mode) { m_gameMode = mode; }

    // --- difficulty ---
    int32_t GetDifficulty() const { return m_difficulty; }
    void SetDifficulty(int32_t difficulty) { m_difficulty = difficulty; }
    int32_t GetPlayerLifeKind3() const;
    int32_t GetPlayerLife() const;
    int32_t GetShotThreshold() const;
    int32_t GetDifficultyThreshold() const;
    float GetGhostFactorA() const;
    float GetGhostFactorB() const;
    float GetGhostFactorC() const;
    float GetGhostFactorD() const;

    // --- marks ---
    int32_t GetRestartMode() const { return m_restartMode; }
    void SetRestartMode(int32_t mode) { m_restartMode = mode; }
    // Set as event 66 is requested, cleared by a Finder lens switch and when
    // the player is placed; mission 31's clear unlocks its achievement only
    // while it is set.
    bool GetAchievementMark() const { return m_achievementMark; }
    void SetAchievementMark(bool on) { m_achievementMark = on; }
    bool GetGhostMark() const { return m_ghostMark; }
    bool GetScriptMarkA() const { return m_scriptMarkA; }
    void SetScriptMarkA(bool on) { m_scriptMarkA = on; }
    bool GetScriptMarkB() const { return m_scriptMarkB; }
    void SetScriptMarkB(bool on) { m_scriptMarkB = on; }
    bool GetScriptMarkC() const { return m_scriptMarkC; }
    void SetScriptMarkC(bool on) { m_scriptMarkC = on; }
    bool IsStepActive() const { return m_stepActive; }
    int32_t GetBeginStep() const { return m_beginStep; }
    // The control's two mission marks.
    bool GetMissionMark() const;
    bool GetMissionMark2() const;
    int32_t GetSavedExtra(int32_t i) const { return i >= 0 && i < kSavedExtraCount ? m_savedExtras[i] : 0; }
    void SetSavedExtra(int32_t i, int32_t v)
    {
        if (i >= 0 && i < kSavedExtraCount)
            m_savedExtras[i] = v;
    }
    uint8_t GetSavedExtraByte() const { return m_savedExtraByte; }
    void SetSavedExtraByte(uint8_t v) { m_savedExtraByte = v; }

    // --- game data (the save-data manager's live block, `size` bytes) ---
    // Each does nothing on a block smaller than the game data.
    void InitGameData(uint8_t* block, size_t size) const;
    void WriteGameData(uint8_t* block, size_t size) const;
    void ReadGameData(const uint8_t* block, size_t size);
    void ReadGameDataFlags(const uint8_t* block, size_t size);
    // True when the story values of a loaded block that later steps index
    // or count with are ones the story has: the start point (-1 or a start
    // point), the difficulty (0-3), the play time (0 to below 2^31 ticks)
    // and the running event ids (ids 0 and up, ended by -1 or by the end of
    // the list). False on a block smaller than the game data.
    static bool IsGameDataReadable(const uint8_t* block, size_t size);
    // Sets up the event-script control of the run: it asks the manager
    // whether a story step is active and clears the hint points.
    void InitializeEventScriptControl();
    bool HasEventScriptControl() const { return m_eventScriptControl; }
    // The live route graph of the current zone; never null.
    RouteSearch::AreaLookup* GetRouteGraph();

    // Creates the touch-mode script resource and queues its file with the
    // first resource loader (when there is one); the manager keeps one
    // reference, giving back the one it held before. Nothing changes when
    // the resource cannot be made.
    void LoadTouchmodeScript();
    // The script the manager holds, or null; its lists are ready once its
    // set-up has run.
    Touchmode::ScriptResource* GetTouchmodeScript() const { return m_touchmodeScript.get(); }
    // Holds `script` in place of the one held (the caller's reference
    // becomes the manager's), as a mission restore replaces it.
    void AdoptTouchmodeScript(Touchmode::ScriptResource* script) { m_touchmodeScript.reset(script); }

    // --- the touches' records ---
    // How often the player escaped from a touch's helper (kept at most 5).
    int32_t GetHelperEscapeCount() const { return m_helperEscapes; }
    void SetHelperEscapeCount(int32_t count) { m_helperEscapes = count; }
    // Points the mortal touches earned.
    int32_t GetPointCounter() const { return m_pointCounter; }
    void AddToPointCounter(int32_t points) { m_pointCounter += points; }
    // A touched ghost of this character type was defeated: a ghost contact,
    // and its ghost list entry's profile revealed when it has one.
    void RecordGhostDefeat(uint32_t characterType);

    // --- the Finder's records of play ---
    // The chapter is the current mission: the start point SetStartPoint
    // began (-1 before the first).
    int32_t GetChapter() const { return m_mission; }
    // A shot's score, added to the carried score (GetScore); it stops at
    // the int32 limits, since a save may carry any score.
    void AddTotalScore(int32_t score);
    // Each counter stops at its limit; true in the call that reaches it.
    bool CountFullLockShot() { return CountUpTo(&m_fullLockShots, kShotCounterLimit); }
    bool CountChain() { return CountUpTo(&m_chains, kShotCounterLimit); }
    bool CountWetKill() { return CountUpTo(&m_wetKills, kWetKillLimit); }
    int32_t GetFullLockShots() const { return m_fullLockShots; }
    int32_t GetChains() const { return m_chains; }
    int32_t GetWetKills() const { return m_wetKills; }
    bool GetFilmHint() const { return m_filmHint; }
    void SetFilmHint(bool on) { m_filmHint = on; }
    bool GetLensSwitched() const { return m_lensSwitched; }
    void SetLensSwitched(bool on) { m_lensSwitched = on; }
    // A ghost of this character type was captured: a ghost contact, and
    // its ghost list entry's profile revealed when it has one.
    void NoteCapture(uint32_t characterType);

    // How often the healing item was used (the item state keeps it at most 20).
    int32_t GetHealingUseCount() const { return m_healingUses; }
    void SetHealingUseCount(int32_t count) { m_healingUses = count; }

    static constexpr int32_t kShotCounterLimit = 100;
    static constexpr int32_t kWetKillLimit = 30;

private:
    void Begin(bool resumed, double time, int32_t score);
    void LoadMissionBankAndScript();
    void PlacePlayer(qmgl::CSafeResource* sceneResource);
    void StartEvents();
    static bool CountUpTo(int32_t* counter, int32_t limit)
    {
        if (*counter >= limit)
            return false;
        return ++*counter == limit;
    }

    int32_t m_startPoint = -1;
    int32_t m_mission = -1;
    int32_t m_beginMode = kBeginNone;
    bool m_eventsRunning = false;
    bool m_setupPending = false;
    bool m_resumed = false;
    Math::Vector4 m_beginPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float m_beginYaw = 0.0f;
    uint32_t m_beginStageId = 0;
    // Background, stage and character bank restore commands.
    uint32_t m_restoreCommands[3] = {};
    bool m_sceneBegun = false;
    int32_t m_difficulty = 1;
    int32_t m_gameMode = kGameModeMissionSelect;
    // Kept in double: an f32 clock stops once half a tick falls below its
    // precision (9,000,000 + 0.5 is 9,000,000); it is saved as f32.
    double m_playTime = 0.0;
    int32_t m_carriedScore = 0;
    bool m_finalMissionCleared = false;
    ProgressRecord m_progress[kProgressRecordCount] = {};
    int32_t m_previousStartPoint = -1;
    int32_t m_restartMode = 0;
    int32_t m_missionResult = kMissionResultNone;
    bool m_ghostMark = false;
    bool m_scriptMarkA = false;
    bool m_scriptMarkB = false;
    bool m_scriptMarkC = false;
    bool m_stepActive = false;
    int32_t m_beginStep = -1;
    bool m_achievementMark = false;
    int32_t m_savedExtras[kSavedExtraCount] = {};
    uint8_t m_savedExtraByte = 0;

    int32_t m_fullLockShots = 0;
    int32_t m_chains = 0;
    int32_t m_wetKills = 0;
    int32_t m_healingUses = 0;
    bool m_filmHint = false;
    bool m_lensSwitched = false;
    bool m_eventScriptControl = false;
    int32_t m_helperEscapes = 0;
    int32_t m_pointCounter = 0;
    std::unique_ptr<RouteSearch::AreaLookup> m_routeGraph;
    // Gives back the manager's reference.
    struct ScriptReleaser {
        void operator()(Touchmode::ScriptResource* script) const;
    };
    std::unique_ptr<Touchmode::ScriptResource, ScriptReleaser> m_touchmodeScript;
};

// Releases what the story manager holds; the instance itself goes with the
// singletons.
void ReleaseStory();

// A script value (a byte an opcode sets) that BeginScene and EndScene clear.
uint8_t GetSecondScriptValue();
void SetSecondScriptValue(uint8_t value);

}  // namespace Game::Story
