// Game::Touchmode::FlowControl: the base of the touch controls. One control
// runs one close-range interaction as a fifteen-state machine with a fixed
// table of thirty-six transitions, built once in this constructor. The
// guards and actions the table binds are virtual members, so a concrete
// control changes behaviour only by overriding them.
//
// The defaults here decide the states and the result: the state time, the
// input rate, the start flag, the pause end and every result write. The
// world effects (camera, motions, prompt panel) belong to the controls.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/touch/needle_state_machine.h"
#include "game/touch/touch_flow_transitions.h"

namespace System::Input {
struct PadEntry;
}

namespace Game::Touchmode {

class HelperHandle;
struct TouchRequest;

// The payload of the per-frame tick.
struct TickContext {
    float dt = 0.0f;  // seconds
    const System::Input::PadEntry* pad = nullptr;
    float stick[2][2] = {};  // both sticks in the touch's frame of reference
};

// The touch action of the input layer.
constexpr int32_t kTouchAction = 35;
constexpr int32_t kFlowTransitionCount = 36;

enum FlowResult : int32_t {
    kFlowRunning = 0,
    kFlowSucceeded = 1,
    kFlowCancelled = 2,
};

class FlowControl : public Needle::StateMachine<FlowControl, GameArenaBytes> {
public:
    // `helper`: the runner's helper handle (may be null: no helper).
    explicit FlowControl(const HelperHandle* helper);
    virtual ~FlowControl();
    FlowControl(const FlowControl&) = delete;
    FlowControl& operator=(const FlowControl&) = delete;

    // One tick; the machine's result (a state, -2 or -1).
    int32_t Tick(TickContext& context);

    int32_t GetResult() const { return m_result; }
    bool HasHelperAppeared() const { return m_helperAppeared; }
    float GetStateTime() const { return m_stateTime; }
    float GetRate() const { return m_rate; }
    bool IsStarted() const { return m_started; }
    bool IsCancelAllowed() const { return m_cancelAllowed; }
    void SetCancelAllowed(bool allowed) { m_cancelAllowed = allowed; }
    int32_t GetLookAtCountdown() const { return m_lookAtCountdown; }
    // How many of the table's transitions are in the machine.
    int32_t CountTransitions() const { return m_transitionCount; }

    // Hooks and queries, in table-slot order.
    virtual void PauseEnd() { m_pauseEnded = true; }
    virtual const TouchRequest* GetParams() const = 0;
    virtual bool UsesTouchPostEffect() { return true; }
    virtual bool IsImmediateSuccess() { return false; }
    virtual int32_t GetTouchMotionId() { return -1; }
    virtual int32_t GetInMotionId() { return -1; }
    virtual int32_t GetPromptText(TickContext*) { return 0; }
    virtual int32_t GetMoveMotionId() { return -1; }
    virtual int32_t GetFailedMotionId() { return -1; }
    virtual int32_t GetPostActAct() { return -1; }
    virtual float GetMoveInput(TickContext*) { return 0.0f; }
    virtual int32_t GetPhase() { return 6; }

    // Guards and actions of the table.
    virtual void EnterIn1(TickContext*) {}
    virtual void LeaveResult(TickContext*) {}
    virtual void BeginFlow(TickContext*) { m_started = true; }
    virtual bool CanPreOut(TickContext*) { return false; }
    virtual bool CanEnterIn(TickContext*) { return true; }
    virtual bool IsFailedAtStart(TickContext*) { return false; }
    virtual void EnterPreOut(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsPreOutDone(TickContext*);
    virtual void CancelPreOut(TickContext*) { m_result = kFlowCancelled; }
    virtual void EnterIn(TickContext*);
    virtual bool ShouldLeaveIn(TickContext*) { return false; }
    virtual bool IsInDone(TickContext*);
    virtual void EnterWait(TickContext*) {}
    virtual bool ShouldStartMove(TickContext* context) { return GetMoveInput(context) > 0.0f; }
    virtual void EnterMove(TickContext*) { m_stateTime = 0.0f; }
    virtual void UpdateMove(TickContext*);
    virtual bool IsTouchReleased(TickContext*);
    virtual bool IsMoveDone(TickContext*);
    virtual bool ShouldGhostHold(TickContext*) { return false; }
    virtual bool ShouldGhostDisp(TickContext*) { return false; }
    virtual bool ShouldFail(TickContext*) { return false; }
    virtual void EnterSuccess(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsSuccessDone(TickContext*) { return m_pauseEnded; }
    virtual void LeaveSuccess(TickContext*) {}
    virtual void EnterFailed(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsFailedDone(TickContext*);
    virtual void EndFailed(TickContext*) { m_result = kFlowCancelled; }
    virtual void UpdateResult(TickContext*);
    virtual void EnterGhostHold(TickContext*) { m_stateTime = 0.0f; }
    virtual void UpdateGhostHold(TickContext* context) { UpdateScript(context); }
    virtual bool IsGhostHoldDone(TickContext*) { return m_stateTime >= 1.5000001f; }
    virtual void EnterGhostDisp(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsGhostDispDone(TickContext*) { return m_pauseEnded; }
    virtual void EndGhostDisp(TickContext*) {}
    virtual void EnterPostMove(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsPostMoveDone(TickContext*);
    virtual void EnterPostAct(TickContext*) { m_stateTime = 0.0f; }
    virtual void UpdatePostAct(TickContext* context) { UpdateScript(context); }
    virtual void EnterImmediateSuccess(TickContext*) {}
    virtual bool IsPostActDone(TickContext*) { return m_stateTime >= 0.5f; }
    virtual void EndPostAct(TickContext*) { m_result = kFlowSucceeded; }
    virtual void EnterOut(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsOutDone(TickContext*);
    virtual void UpdateOut(TickContext* context) { UpdateScript(context); }
    virtual void EnterCancel(TickContext*);
    virtual void EnterGhostOut(TickContext*) { m_stateTime = 0.0f; }
    virtual void UpdateGhostOut(TickContext* context) { UpdateScript(context); }
    virtual bool IsGhostOutDone(TickContext*);

    // Fixed members of the table.
    bool IsStarting(TickContext*) { return !m_started; }
    void UpdateScript(TickContext* context);
    void DisablePlayerLookAt(TickContext*) {}
    void RequestBuddyReaction(TickContext*) {}
    // The flow is over: the player is free again.
    void Finish(TickContext*);

    bool IsFinished() const { return m_finished; }

protected:
    float m_stateTime = 0.0f;
    float m_rate = 1.0f;
    int32_t m_result = kFlowRunning;
    bool m_helperAppeared = false;
    bool m_started = false;
    bool m_pauseEnded = false;
    bool m_cancelAllowed = true;
    bool m_finished = false;
    int32_t m_lookAtCountdown = -1;

private:
    void BuildTable();
    enum class PlayerMotion { kNoPlayer, kSettled, kBusy };
    // Settled: the player's current motion is in key 1, 0 or 2, or has ended.
    static PlayerMotion GetPlayerMotion();

    const HelperHandle* m_helper;
    int32_t m_transitionCount = 0;
};

}  // namespace Game::Touchmode
