// Game::Touchmode::TouchmodeManager: decides when a close-range interaction
// begins. Once per frame of the in-game scene it either advances the running
// touch (through its TouchRunner) or tests every touch entry against the
// player's position, view and input, drives the prompt panel for the entry
// the player can use, and starts a touch of the entry's control kind when
// the touch action is pressed. It keeps the run-time state of every entry
// (disabled, enabled, approached, done) and answers what the player, the
// lights and the scripts ask of the running touch.
//
// Thread rules: update thread only; no locks.
#pragma once
#include <cstdint>
#include <vector>

#include "system/singleton_ptr.h"
#include "character/character_handle.h"
#include "game/touch/touch_tables.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {
class CCamera;
}

namespace Game::Touchmode {

class TouchRunner;
struct TickContext;
struct TouchRequest;

// The six tables of one set and how many rows they hold.
struct TouchTableBinding {
    TouchEntryDef* entryDefs = nullptr;
    TouchArea* areas = nullptr;
    TouchCameraDef* cameraDefs = nullptr;
    TouchViewDef* viewDefs = nullptr;
    TouchPoseDef* poseDefs = nullptr;
    TouchTargetDef* targetDefs = nullptr;
    int64_t rowCount = 0;
};
// Where the manager finds a set's tables; a missing table is left null.
using TouchTableSource = void (*)(int32_t set, TouchTableBinding* out);
// The built-in tables (GetTouchEntryDefs and its companions).
void GetBuiltInTouchTables(int32_t set, TouchTableBinding* out);

class TouchmodeManager {
public:
    static TouchmodeManager* GetInstance();

    // Tells the characters whether a touch flow runs from now on, and
    // gives the runner's helper characters their set-up from their load set.
    TouchmodeManager();
    // Leaves a runner alone: at program exit the managers a stop reaches
    // may be gone already. The invalidate event tears it down first.
    ~TouchmodeManager();
    TouchmodeManager(const TouchmodeManager&) = delete;
    TouchmodeManager& operator=(const TouchmodeManager&) = delete;

    // The runner of the in-game scene. CreateRunner: false when one exists
    // or it cannot be allocated; it points the animation scripts' touch
    // services at this manager. DestroyRunner: false without one; stops a
    // running touch first.
    bool CreateRunner(void* sceneContext);
    bool DestroyRunner();
    TouchRunner* GetRunner() const { return m_runner; }
    // Binds the set's six tables and makes one disabled entry per row up to
    // the terminator (lighting the target of every entry of zone 0 or the
    // current zone). False without a runner, when a table of the set is
    // missing (the tables and entries bound before stay), or when no
    // terminator lies within the rows (then no tables stay bound).
    bool LoadStageEntries(int32_t set);
    // Null (the default): the built-in tables.
    void SetTableSource(TouchTableSource source) { m_tableSource = source; }
    const TouchTableBinding& GetTables() const { return m_tables; }
    int32_t GetEntryCount() const;
    const TouchEntryState* GetEntryState(int32_t n) const;
    // Enable: state 1, helper allowed; disable: state 0. A running touch of
    // that entry stops either way. False without a runner or n out of range.
    bool SetEntryEnabled(int32_t n, bool enable);
    void PauseEnd();

    // One frame (dt 0 while paused: nothing changes).
    void Update(float dt);

    // Fills `request` from entry i's rows with the player's wetness and the
    // global random generator for the helper roll; nothing for i out of range.
    void BuildTouchRequest(TouchRequest& request, int32_t i) const;
    // Whether entry i can be offered now (the search's tests, which also
    // record the candidate); false for i out of range or without a player.
    bool CanTouchEntry(int32_t i, bool motion2, bool blocked)
    {
        return i >= 0 && i < GetEntryCount() && CanStartEntry(i, motion2, blocked);
    }
    // The names the stage code uses for the request and the enabled test.
    void BuildFlowSetup(TouchRequest& request, int32_t i) const { BuildTouchRequest(request, i); }
    bool HasEntry(int32_t n) const { return IsEntryEnabled(n); }

    // A touch runs.
    bool IsActive() const;
    bool IsActiveEntry(int32_t n) const;
    // A touch of entry n runs and its control is in phase k.
    bool IsRunningEntryInPhase(int32_t n, int32_t k) const;
    // Asks the running door touch for its sound; the door control takes
    // the request with ConsumeTouchSeRequest.
    void RequestTouchSe()
    {
        if (m_runner != nullptr)
            m_touchSeRequested = true;
    }
    bool ConsumeTouchSeRequest()
    {
        const bool requested = m_touchSeRequested;
        m_touchSeRequested = false;
        return requested;
    }
    // The entry that last passed the start tests (-1 before any).
    int32_t GetTouchId() const { return m_candidate; }
    uint32_t GetTouchKind() const { return m_touchKind; }
    void GetTargetPoint(Math::Vector4* out) const { *out = m_targetPoint; }
    void* GetTargetStageObject() const { return m_targetObject; }
    uint32_t GetTargetStageId() const { return m_targetStageId; }
    Character::CharacterObject* GetTouchableCharacter() const { return m_touchable.character; }
    bool IsPromptShown() const { return m_promptShown; }
    // The touch on offer to the player (its prompt shows) and the point it
    // is about; the companion looks at it.
    uint8_t HasTouchCandidate() const { return m_promptShown ? 1 : 0; }
    Math::Vector4 GetTouchCandidatePoint() const { return m_targetPoint; }
    bool IsPromptShownFor(int32_t n) const { return m_promptShown && m_candidate == n; }
    // Only while a touch runs: the touch action is held, or, for a
    // candidate of kind 1, 2, 15, 16 or 23-26, the second touch action.
    bool IsTouchButtonHeld() const;
    // Seconds the running touch went without a result.
    float GetTouchTime() const { return m_touchTime; }
    // The touch that ended last: its entry and the seconds it ran; the mark
    // says one has ended since the manager was made. A flow's end records it.
    struct RecordedTouch {
        bool recorded = false;
        int32_t touchId = -1;
        float seconds = 0.0f;
    };
    const RecordedTouch& GetRecordedTouch() const { return m_recordedTouch; }
    void RecordTouch(int32_t touchId, float seconds) { m_recordedTouch = RecordedTouch{true, touchId, seconds}; }

    // False while a touch holds the player; then the player does not move
    // its collision body along with its position.
    bool IsPlayerFree() const { return m_playerFree; }
    void SetPlayerFree(bool free) { m_playerFree = free; }
    bool GetCapsuleFlag() const { return m_playerFree; }
    // The player's two touch checks on a touch id: the running touch of
    // that entry is in phase 5 (A) or 6 (B).
    bool PassesTouchCheckA(int32_t id) const { return IsRunningEntryInPhase(id, 5); }
    bool PassesTouchCheckB(int32_t id) const { return IsRunningEntryInPhase(id, 6); }

    // Sets the door of entry n to a pose for the story's event scripts: 0
    // opening from its start, 1 open, 2 closing from its start, 3 shut; the
    // motion plays on at `speed` (0 holds the pose). Marks the door's map
    // record. False for n out of range, no door object or motion object,
    // another pose, or a door kind without that motion.
    bool SetDoorPose(int32_t n, int32_t pose, float speed);

    // A runner exists, n is in range and its state is not 0.
    bool IsEntryEnabled(int32_t n) const;
    // True without a runner or for n out of range; else whether the state is 3.
    bool IsEntryState3(int32_t n) const;

private:
    void TickRunningTouch(float dt);
    void SearchEntries(bool* found, bool* started, int32_t* promptText, int32_t* promptMode);
    // What every entry's tests read, taken once per search.
    struct SearchFrame {
        const qmgl::CCamera* view;
        const Character::CharacterObject* player;
        int32_t zone;
        bool motion2;
        bool blocked;
    };
    static SearchFrame TakeSearchFrame(bool motion2, bool blocked);
    bool CanStartEntry(int32_t i, bool motion2, bool blocked) { return CanStartEntryIn(TakeSearchFrame(motion2, blocked), i); }
    bool CanStartEntryIn(const SearchFrame& frame, int32_t i);
    void FollowGhost(int32_t i, const Character::CharacterObject& ghost);
    void UpdateTouchableCharacter();
    void ReleaseTouchable();
    bool StartEntry(int32_t i);
    void UpdatePrompt(int32_t oldCandidate, bool show, int32_t promptText, int32_t promptMode);
    bool HasEntries() const { return m_runner != nullptr && m_tables.entryDefs != nullptr; }

    // Stops and frees the runner when the singletons are invalidated; it is
    // newer than the manager's holder, so it runs before the holder
    // destroys the manager.
    struct Teardown final : stxx::typed_event_handler<System::SingletonInvalidateEvent> {
        explicit Teardown(TouchmodeManager* owner) : manager(owner) {}
        void Handle(const System::SingletonInvalidateEvent&) override;
        TouchmodeManager* manager;
    };

    Teardown m_teardown;
    TouchRunner* m_runner = nullptr;
    TouchTableSource m_tableSource = nullptr;
    TouchTableBinding m_tables;
    std::vector<TouchEntryState> m_entries;
    bool m_playerFree = true;
    bool m_promptShown = false;
    bool m_touchSeRequested = false;
    int32_t m_candidate = -1;
    Math::Vector4 m_targetPoint{};
    void* m_targetObject = nullptr;  // a Stage::StageObject
    uint32_t m_targetStageId = 0;
    uint32_t m_touchKind = 0;
    Character::CharacterHandle m_touchable;
    float m_touchTime = 0.0f;
    RecordedTouch m_recordedTouch;
};

}  // namespace Game::Touchmode
