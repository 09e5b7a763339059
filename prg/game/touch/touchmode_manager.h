// Game::Touchmode::TouchmodeManager: the touch interactions of the in-game
// scene. It owns the touch runner from the scene's set-up to its teardown,
// binds a set's touch tables with one state per entry, and answers what the
// player, the lights and the scripts ask of the running touch. The per-frame
// entry scan is not here yet: until it is, the player's values (active
// touch, touch id, capsule flag, the two touch checks) can also be set.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "game/touch/touch_tables.h"
#include "qmgl/core/math/math_types.h"

namespace Game::Touchmode {

class TouchRunner;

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

    // A touch runs (or a test said so).
    bool IsActive() const;
    // Asks the running door touch for its sound; the door control takes
    // the request with ConsumeTouchSeRequest.
    void RequestTouchSe() { m_touchSeRequested = true; }
    bool ConsumeTouchSeRequest()
    {
        const bool requested = m_touchSeRequested;
        m_touchSeRequested = false;
        return requested;
    }
    int32_t GetTouchId() const { return m_touchId; }
    // Keeps the player's capsule following during touch mode.
    bool GetCapsuleFlag() const { return m_capsuleFlag; }

    void SetActive(bool active) { m_active = active; }
    // The touch on offer to the player (the companion looks at its point).
    // Until the entry scan exists its values are set from outside.
    uint8_t HasTouchCandidate() const { return m_hasTouchCandidate; }
    const Math::Vector4& GetTouchCandidatePoint() const { return m_touchCandidatePoint; }
    void SetTouchCandidate(bool offered, const Math::Vector4& point)
    {
        m_hasTouchCandidate = offered ? 1 : 0;
        m_touchCandidatePoint = point;
    }
    void SetTouchId(int32_t id) { m_touchId = id; }
    void SetCapsuleFlag(bool on) { m_capsuleFlag = on; }
    // The two checks on a touch id (the player's flashlight stays lit while
    // either holds for the running touch).
    bool PassesTouchCheckA(int32_t id) const { return m_checkA && id == m_touchId; }
    bool PassesTouchCheckB(int32_t id) const { return m_checkB && id == m_touchId; }
    void SetTouchChecks(bool a, bool b)
    {
        m_checkA = a;
        m_checkB = b;
    }

    // The states of the stage's touch entries, as the entry runner keeps
    // them once a touch table is loaded (the touch tables fill them; tests
    // set them). ClearEntryStates: no runner.
    void SetEntryStates(const int32_t* states, int32_t count);
    void ClearEntryStates();
    // A runner exists, n is in range and its state is not 0.
    bool IsEntryEnabled(int32_t n) const;
    // True without a runner or for n out of range; else whether the state is 3.
    bool IsEntryState3(int32_t n) const;

private:
    bool m_active = false;
    uint8_t m_hasTouchCandidate = 0;
    Math::Vector4 m_touchCandidatePoint{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_touchSeRequested = false;
    int32_t m_touchId = 0;
    bool m_capsuleFlag = false;
    bool m_checkA = false;
    bool m_checkB = false;
    bool m_hasRunner = false;
    std::vector<int32_t> m_entryStates;
    TouchRunner* m_runner = nullptr;
    TouchTableSource m_tableSource = nullptr;
    TouchTableBinding m_tables;
    std::vector<TouchEntryState> m_entries;
};

}  // namespace Game::Touchmode
