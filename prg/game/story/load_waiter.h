// Game::Story::LoadWaiter: turns an event script's need for content that
// is still loading into a wait. It records what is awaited (a character's
// load set, a load group, an in-game cutscene, a pre-rendered movie, a
// character bank set), pauses the game through the pause manager's loading
// counter and shows the in-game loading indicator until all of it is there.
//
// Loading counts as running while the character bank set is not ready or
// the character, stage or background bank has a queued command. A request
// for something already there, or made while nothing loads, returns false
// and changes nothing; true means "wait": ask again next step.
//
// Thread rules: update thread only. The in-game scene calls Init when it
// starts, Update once per step and CancelAll when it ends.
#pragma once
#include <cstdint>

#include "system/singleton_ptr.h"

namespace Game::Story {

// Where the waiter's loading indicator goes; the default drives the
// in-game loading indicator layout (when it is loaded).
class LoadWaiterServices {
public:
    virtual ~LoadWaiterServices() = default;
    virtual void ShowIndicator();
    // Not forced: the indicator leaves once it has been up for its minimum time.
    virtual void HideIndicator();
};

class LoadWaiter : public stxx::singleton<LoadWaiter, System::SingletonPolicy>,
                   public System::SingletonPolicy::context<LoadWaiter> {
public:
    // Wait bits, in the order Update clears them.
    static constexpr uint32_t kWaitCharacter = 1u << 0;
    static constexpr uint32_t kWaitLoadGroup = 1u << 1;
    static constexpr uint32_t kWaitCutscene = 1u << 2;
    static constexpr uint32_t kWaitPreRender = 1u << 3;
    static constexpr uint32_t kWaitBankSet = 1u << 4;
    static constexpr int32_t kNoId = 0xFFFF;
    // The pause manager's counter of loading pauses.
    static constexpr int32_t kLoadingPauseCounter = 1;

    LoadWaiter();
    virtual ~LoadWaiter() = default;
    LoadWaiter(const LoadWaiter&) = delete;
    LoadWaiter& operator=(const LoadWaiter&) = delete;

    static LoadWaiter* GetInstance();

    // No bits, indicator not shown; group, cutscene and pre-render ids
    // kNoId, bank set 0.
    void Init();

    // Each: true when the wait bit is set (now or already), false when the
    // thing is there or nothing is loading.
    bool WaitForCharacter(int32_t characterId);
    bool WaitForLoadGroup(int32_t groupId);
    bool WaitForCutscene(int32_t cutsceneId);
    bool WaitForPreRender(int32_t movieId);
    bool WaitForBankSet(int32_t bankSetId);

    // Clears, in bit order, every bit whose item is there, lowering the
    // loading pause once for each; hides the indicator when the last goes.
    void Update();
    // Hides the indicator and clears every bit, lowering the pause for each.
    void CancelAll();

    // The queries the opcodes use.
    static bool IsLoadingRunning();
    // The character's load set is held by a bank, or loading has stopped.
    static bool IsCharacterAvailable(int32_t characterId);
    static bool IsLoadSetAvailable(int32_t loadSet);
    // Likewise for the whole list of the group's load sets.
    static bool IsLoadGroupAvailable(int32_t groupId);
    static bool IsCutsceneReady(int32_t cutsceneId);
    static bool IsPreRenderReady(int32_t movieId);
    static bool IsBankSetReady(int32_t bankSetId);

    uint32_t GetWaitBits() const { return m_bits; }
    bool IsIndicatorShown() const { return m_shown; }
    int32_t GetAwaitedLoadSet() const { return m_loadSet; }
    int32_t GetAwaitedLoadGroup() const { return m_loadGroup; }
    int32_t GetAwaitedCutscene() const { return m_cutscene; }
    int32_t GetAwaitedPreRender() const { return m_preRender; }
    int32_t GetAwaitedBankSet() const { return m_bankSet; }

    // Null restores the default services.
    void SetServices(LoadWaiterServices* services);

private:
    // Sets `bit`: raises the pause when it was clear, shows the indicator
    // when no bit was set. Returns true.
    bool SetBit(uint32_t bit);
    // Clears a set `bit` and lowers the pause; hides when it was the last.
    void ClearBit(uint32_t bit);
    bool IsThere(uint32_t bit) const;

    bool m_shown = false;
    uint32_t m_bits = 0;
    int32_t m_loadSet = kNoId;
    int32_t m_loadGroup = kNoId;
    int32_t m_cutscene = kNoId;
    int32_t m_preRender = kNoId;
    int32_t m_bankSet = 0;
    LoadWaiterServices* m_services;
};

}  // namespace Game::Story
