// Game::Touchmode::FlowControl: the base of the touch controls. One control
// runs one close-range interaction as a fifteen-state machine with a fixed
// table of thirty-six transitions, built once in this constructor. The
// guards and actions the table binds are virtual members, so a concrete
// control changes behaviour only by overriding them.
//
// The defaults here decide the states and the result (the state time, the
// input rate, the start flag, the pause end and every result write) and
// present the touch: the player's placement and motions, the touched
// object's motion rate, the camera requests, the prompt panel, the touch
// loop sound, the weather's splash flag and the touch-mode script.
//
// A control's constructor calls SetUpFlow once its parameter block is
// copied: it binds the touch's ghost, picks the ghost's reaction and the
// script, and runs the script's begin hooks; a touch left without a script
// has its pause ended there, since no PauseEnd operation would come. The
// destructor undoes the flow's hold on the player, the camera and the
// weather in any state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_handle.h"
#include "game/environment/weather_state.h"
#include "game/touch/needle_state_machine.h"
#include "game/touch/control/touch_flow_transitions.h"
#include "game/touch/script/touchmode_script_operate.h"
#include "qmgl/core/math/math_types.h"
#include "system/input/stick_shake_detector.h"

namespace System::Input {
struct PadEntry;
}
namespace Stage {
class StageObject;
}
namespace Animation {
class MotionObject;
}
namespace qmgl {
class CG1AAnimation;
}

namespace Game::Touchmode {

class HelperHandle;
class ScriptResource;
struct TouchRequest;
struct TouchVariant;

// The payload of the per-frame tick.
struct TickContext {
    float dt = 0.0f;  // seconds
    const System::Input::PadEntry* pad = nullptr;
    float stick[2][2] = {};  // both sticks in the touch's frame of reference
};

// The touch action of the input layer.
constexpr int32_t kTouchAction = 35;
constexpr int32_t kFlowTransitionCount = 36;
// The player's move mode when a touch hands it back.
constexpr int32_t kFreeMoveMode = 12;

enum FlowResult : int32_t {
    kFlowRunning = 0,
    kFlowSucceeded = 1,
    kFlowCancelled = 2,
};

// A motion of a touched object.
using TargetMotion = qmgl::CG1AAnimation;

class FlowControl : public Needle::StateMachine<FlowControl, GameArenaBytes> {
public:
    // `helper`: the runner's helper handle (may be null: no helper).
    explicit FlowControl(const HelperHandle* helper);
    // Gives the player, the camera request, the weather flag and the ghost
    // back (see the file comment) and runs the script's end hooks.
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
    int32_t GetCameraRequestId() const { return m_cameraRequestId; }
    bool HasScriptCamera() const { return m_scriptCamera; }
    const Math::Matrix44& GetSavedPlayerMatrix() const { return m_savedPlayerMatrix; }
    Character::CharacterObject* GetGhost() const { return m_ghost.character; }
    const TouchVariant* GetReactionRecord() const { return m_reactionRecord; }
    int32_t GetScriptIndex() const { return m_scriptIndex; }
    bool HasScript() const { return m_script != nullptr; }
    bool IsPauseEnded() const { return m_pauseEnded; }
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
    // The touched object while its stage is live, else null.
    virtual Stage::StageObject* GetTargetObjectRef() { return nullptr; }
    virtual const TargetMotion* GetTargetMoveMotion() { return nullptr; }
    virtual const TargetMotion* GetTargetFailMotion() { return nullptr; }
    virtual void OnHelperSpawned(TickContext*) {}
    // Sets the spawned helper beside the player where its hand will meet
    // joint 20 of the player's motion, hidden, and starts its motion.
    virtual void PlaceHelper(TickContext* context);
    virtual const TargetMotion* GetTargetCancelMotion() { return nullptr; }
    virtual float GetMoveInput(TickContext*) { return 0.0f; }
    virtual int32_t GetPhase() { return 6; }
    // A Motion camera of the parameter block's camera motion, `seconds` in
    // (negative: the length of the player's motion); false when the name is
    // missing or not found. True at once while the script owns the camera.
    virtual bool PostCameraMotion(float seconds);
    // Places the player from the parameter block's rotation, offset and
    // target point and keeps the matrix as the saved player matrix.
    virtual void PlacePlayer(TickContext*);

    // Guards and actions of the table.
    virtual void EnterIn1(TickContext*);
    virtual void LeaveResult(TickContext*);
    virtual void BeginFlow(TickContext*);
    virtual bool CanPreOut(TickContext*) { return false; }
    virtual bool CanEnterIn(TickContext*) { return true; }
    virtual bool IsFailedAtStart(TickContext*) { return false; }
    virtual void EnterPreOut(TickContext*);
    virtual bool IsPreOutDone(TickContext*);
    virtual void CancelPreOut(TickContext*);
    virtual void EnterIn(TickContext*);
    virtual bool ShouldLeaveIn(TickContext*) { return false; }
    virtual bool IsInDone(TickContext*);
    virtual void EnterWait(TickContext*) {}
    virtual bool ShouldStartMove(TickContext* context) { return GetMoveInput(context) > 0.0f; }
    virtual void EnterMove(TickContext*);
    virtual void UpdateMove(TickContext*);
    virtual bool IsTouchReleased(TickContext*);
    virtual bool IsMoveDone(TickContext*);
    // The helper reached the player: past its grab time or its motion ended.
    virtual bool ShouldGhostHold(TickContext*);
    virtual bool ShouldGhostDisp(TickContext*) { return false; }
    virtual bool ShouldFail(TickContext*) { return false; }
    virtual void EnterSuccess(TickContext*);
    virtual bool IsSuccessDone(TickContext*) { return m_pauseEnded; }
    virtual void LeaveSuccess(TickContext*) {}
    virtual void EnterFailed(TickContext*) { m_stateTime = 0.0f; }
    virtual bool IsFailedDone(TickContext*);
    virtual void EndFailed(TickContext*) { m_result = kFlowCancelled; }
    virtual void UpdateResult(TickContext*);
    virtual void EnterGhostHold(TickContext*);
    // The script step, then the helper follows the player, whose life
    // drains one point every third script frame.
    virtual void UpdateGhostHold(TickContext* context);
    virtual bool IsGhostHoldDone(TickContext*) { return m_stateTime >= 1.5000001f; }
    virtual void EnterGhostDisp(TickContext*);
    virtual bool IsGhostDispDone(TickContext*) { return m_pauseEnded; }
    // A shown ghost plays its reaction; the helper counts as appeared.
    virtual void EndGhostDisp(TickContext*);
    virtual void EnterPostMove(TickContext*);
    virtual bool IsPostMoveDone(TickContext*);
    virtual void EnterPostAct(TickContext*);
    virtual void UpdatePostAct(TickContext* context) { UpdateScript(context); }
    virtual void EnterImmediateSuccess(TickContext*);
    virtual bool IsPostActDone(TickContext*) { return m_stateTime >= 0.5f; }
    virtual void EndPostAct(TickContext*) { m_result = kFlowSucceeded; }
    virtual void EnterOut(TickContext*);
    virtual bool IsOutDone(TickContext*);
    virtual void UpdateOut(TickContext* context) { UpdateScript(context); }
    virtual void EnterCancel(TickContext*);
    virtual void EnterGhostOut(TickContext*)
    {
        m_stateTime = 0.0f;
        m_shake.Reset();
    }
    // The player shakes free (the shake counter), then the release.
    virtual void UpdateGhostOut(TickContext* context);
    virtual bool IsGhostOutDone(TickContext*);

    // Fixed members of the table.
    bool IsStarting(TickContext*) { return !m_started; }
    void UpdateScript(TickContext* context);
    void DisablePlayerLookAt(TickContext*);
    void RequestBuddyReaction(TickContext*);
    // The flow is over: the player is free again.
    void Finish(TickContext*);

    bool IsFinished() const { return m_finished; }

protected:
    // The control's part of the construction, once GetParams answers.
    void SetUpFlow(const TouchRequest& request);
    // The current zone is one of those without the touch loop (1, 2, 25).
    static bool IsInQuietZone();
    // The prompt panel of the event layouts.
    static void ShowPrompt(int32_t text);
    static void HidePrompt();
    // The touched object's motion object, null without one.
    Animation::MotionObject* GetTargetMotionObject();
    void SetObjectRate(float rate);
    // A Scene camera between two of the parameter block's views.
    void PostSceneCamera(int32_t fromView, int32_t toView, int32_t timeIndex);
    // A Fixed camera at the running camera's orbit when the parameter block
    // names a camera motion, else at the result view.
    void PostResultCamera();
    // The parameter block's camera motion name for the player's type.
    const char* GetCameraMotionName() const;
    // A Motion camera request of `name` on `base`; false when not found.
    bool PostNamedCameraMotion(const char* name, const Math::Matrix44& base, float seconds);
    // The grab's Motion camera (return type 0) or the release's (3).
    void PostGrabCamera(bool release);
    // The player's common steps of entering IN: behaviour, touch flag,
    // placement and the IN motion.
    void TakePlayer(TickContext* context, bool passClothValue);
    // The IN entry of the controls without prompt: the prompt hidden, the
    // player taken (no cloth value) and placed, its IN motion, the camera;
    // the look-at control stays on.
    void EnterInPlain(TickContext* context);
    // The touch action (any game action) is held on the tick's pad.
    static bool IsTouchHeld(const TickContext* context) { return IsActionHeld(context, kTouchAction); }
    static bool IsActionHeld(const TickContext* context, int32_t action);
    // The script step with a tick whose dt is scaled by `rate`.
    void UpdateScriptScaled(TickContext* context, float rate);
    bool IsHelperPresent() const;
    void StartTouchLoop();
    void StopTouchLoop();
    // The weather step alone of EnterIn1 and LeaveResult.
    void SaveWeather() { m_weather.Save(); }
    void RestoreWeather() { m_weather.Restore(); }

    float m_stateTime = 0.0f;
    float m_rate = 1.0f;
    int32_t m_result = kFlowRunning;
    bool m_helperAppeared = false;
    bool m_started = false;
    bool m_pauseEnded = false;
    bool m_cancelAllowed = true;
    bool m_finished = false;
    int32_t m_lookAtCountdown = -1;
    int32_t m_cameraRequestId = -1;
    bool m_scriptCamera = false;
    Game::Environment::SplashSave m_weather;
    Character::CharacterHandle m_ghost;
    Math::Matrix44 m_savedPlayerMatrix{};
    System::Input::StickShakeDetector m_shake;

private:
    void BuildTable();
    void BindGhost(const TouchRequest& request);
    int32_t ChooseScriptIndex(const TouchRequest& request);
    void FillScriptContext(ScriptOperateContext* context, int32_t state) const;
    void TakeScriptContext(const ScriptOperateContext& context);
    void RunEndHooks();
    void ReleasePlayer();
    enum class PlayerMotion { kNoPlayer, kSettled, kBusy };
    // Settled: the player's current motion is in key 1, 0 or 2, or has ended.
    static PlayerMotion GetPlayerMotion();

    const HelperHandle* m_helper;
    int32_t m_transitionCount = 0;
    // The script's resource is held (one counted reference) for as long as
    // the flow runs its list: a mission restore may replace the story
    // manager's resource in the meantime.
    ScriptResource* m_scriptResource = nullptr;
    const void* m_script = nullptr;  // a ScriptResource::OperationList
    int32_t m_scriptIndex = -1;
    int32_t m_helperId = 0;
    const TouchVariant* m_reactionRecord = nullptr;
    // What the script's ghost put reads of the reaction.
    ScriptReactionRecord m_putRecord;
};

}  // namespace Game::Touchmode
