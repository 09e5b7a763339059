// Game::IngameRtmManager: runs the real-time cutscene events of the in-game
// scene. It loads an event's load sets into the event, stage and character
// banks, saves the game state the event overrides, lets the event player
// prepare and play the event (skips included), releases the banks, lets the
// stage areas settle and restores the saved state.
//
// States: 0 nothing loaded, 1 idle, 2 requested, 3 issue the loads, 4 wait
// for them, 5 open, 6 wait for the play request, 7 prepare, 8 start, 9 play,
// 10 stop and release, 11 start the area refresh, 12 wait for it, 13
// restore. States go through a four-entry ring whose read index follows
// every push, so the last pushed state is always the current one.
//
// Stage and character bank slots are lent to events as lists of slot
// numbers (a slot of -1 loads and releases nothing). A character entry is a
// run of consecutive event slots (first slot, slot count), as the character
// bank's content marks them; the event's loads fill the whole run as one
// group of the bank's ordinary instance (0).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "app/scene/cutscene/ingame_rtm_aliases.h"
#include "app/scene/cutscene/rtm_restore_state.h"
#include "system/singleton_ptr.h"
#include "app/scene/cutscene/state_ring.h"
#include "system/loadset/loadset_list.h"

namespace Graphics {
class RenderFrame;
}

namespace Rtm {
class RtmEventPlayer;
}

namespace Game {
class IngameRtmServices;

class IngameRtmManager : public stxx::singleton<IngameRtmManager, System::SingletonPolicy>,
                         public System::SingletonPolicy::context<IngameRtmManager>,
                         public IngameRtmAliases<IngameRtmManager> {
public:
    enum State : int32_t {
        kInitial = 0,
        kIdle = 1,
        kRequested = 2,
        kIssueLoads = 3,
        kWaitLoads = 4,
        kOpen = 5,
        kWaitPlayRequest = 6,
        kPrepare = 7,
        kStart = 8,
        kPlay = 9,
        kStop = 10,
        kStartAreaRefresh = 11,
        kWaitAreaRefresh = 12,
        kRestore = 13,
    };
    static constexpr int32_t kNoEvent = 0xFFFF;
    // The event whose request also sets the story's mark.
    static constexpr int32_t kMarkedEvent = 66;

    static IngameRtmManager* GetInstance();

    IngameRtmManager();
    ~IngameRtmManager();
    IngameRtmManager(const IngameRtmManager&) = delete;
    IngameRtmManager& operator=(const IngameRtmManager&) = delete;

    void CreatePlayer();
    void RequestEvent(int32_t eventId);
    void PreloadEvent(int32_t eventId);
    bool IsEventReady(int32_t eventId);
    bool IsLoading() const;
    bool IsBusy() const;
    bool IsPlaying() const;
    // Whether an in-game event holds the screen (the item markers hide then):
    // the same test as IsPlaying.
    bool IsEventActive() const { return IsPlaying(); }
    void RequestSkip();
    bool IsSkipRequested() const { return m_skipRequested != 0; }
    void CancelEvent();
    void Abort();
    void Update(float dt, bool flag);
    // The in-game scene's draw-queue pass of a cutscene frame, once per
    // update: EventHook posts the event's presentation (vignetting, noise,
    // feedback blur, the camera's depth of field), Draw queues its objects,
    // ApplyLightArea lights the frame with the event's light areas.
    void Draw(void* frameRecord);
    void ApplyLightArea(Graphics::RenderFrame* frame);
    void EventHook();

    // Lends `n` free stage bank slots to events (and reserves them in the
    // stage-area manager).
    void SetStageSlotCount(int32_t n);
    // A run of `slotCount` slots from `slot` (a count below 1 lends the slot
    // alone), unless an entry of that slot is there already.
    void AddCharacterSlot(int32_t slot, uint32_t slotCount);
    void ClearCharacterSlots() { m_characterSlots.clear(); }
    int32_t GetCharacterBankEntryCount() const { return static_cast<int32_t>(m_characterSlots.size()); }
    int32_t GetStageBankEntryCount() const { return static_cast<int32_t>(m_stageSlots.size()); }
    bool HasStageSlot(int32_t slot) const;
    // Command numbers; 0 for an entry outside the list or a slot of -1.
    uint32_t LoadToCharacterBank(const System::LoadsetList& list, int32_t entry);
    uint32_t LoadToStageBank(const System::LoadsetList& list, int32_t entry);
    void GetStageBankLoadsets(int32_t entry, System::LoadsetList& out) const;
    void GetCharacterBankLoadsets(int32_t entry, System::LoadsetList& out) const;
    // Not while the slot holds a stage of the game stage manager (0 then).
    uint32_t ReleaseStageBank(int32_t entry);
    uint32_t ReleaseCharacterBank(int32_t entry);

    int32_t GetState() const { return m_ring.Current(); }
    int32_t GetEventId() const { return m_eventId; }
    bool IsPlayRequested() const { return m_playRequested != 0; }
    bool IsLoadingShown() const { return m_loadingShown != 0; }
    Rtm::RtmEventPlayer* GetPlayer() const { return m_player; }
    const RtmRestoreState& GetSavedState() const { return m_saved; }
    void PushState(int32_t state);
    // Null restores the default services (GameRtmServices).
    void SetServices(IngameRtmServices* services);

private:
    bool PlayerReady();
    void ResetEvent();
    void DestroyPlayer();
    void ReleaseEventBanks();
    void ShowLoading();
    void HideLoading();
    // One state's work; false when the update stops here.
    bool Step(int32_t state, float dt, bool flag);
    int32_t StageSlotOf(int32_t entry) const;
    int32_t CharacterSlotOf(int32_t entry) const;

    Rtm::RtmEventPlayer* m_player = nullptr;
    StateRing m_ring;
    int32_t m_eventId = kNoEvent;
    uint32_t m_loadCommand = 0;
    uint8_t m_playRequested = 0;
    uint8_t m_skipRequested = 0;
    uint8_t m_loadingShown = 0;
    uint8_t m_lightReported = 0;  // the event's light has been told once
    RtmRestoreState m_saved;
    std::vector<uint64_t> m_stageSlots;      // low 32 bits: slot
    std::vector<uint64_t> m_characterSlots;  // low 32 bits: slot, high 32: slot count
    IngameRtmServices* m_services;
};

}  // namespace Game
