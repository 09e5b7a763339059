// Game::Touchmode::TouchmodeManager: the running touch interaction, as the
// player object reads it. The touch flows fill it; until they are wired in,
// tests set its values.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Game::Touchmode {

class TouchmodeManager {
public:
    static TouchmodeManager* GetInstance();

    bool IsActive() const { return m_active; }
    int32_t GetTouchId() const { return m_touchId; }
    // Keeps the player's capsule following during touch mode.
    bool GetCapsuleFlag() const { return m_capsuleFlag; }

    void SetActive(bool active) { m_active = active; }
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
    int32_t m_touchId = 0;
    bool m_capsuleFlag = false;
    bool m_checkA = false;
    bool m_checkB = false;
    bool m_hasRunner = false;
    std::vector<int32_t> m_entryStates;
};

}  // namespace Game::Touchmode
