// Game::Touchmode::TouchControl and the four controls built on it. A
// control's parameter block is its copy of the start request and of the
// extension of its kind that follows the request in the start record; its
// phase follows its state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "game/touch/control/flow_control.h"
#include "game/touch/touch_extensions.h"
#include "game/touch/touch_request.h"

namespace Game::Touchmode {

// The phase the manager asks for, by flow state (6 outside the states).
int32_t GetPhaseOfFlowState(int32_t state);

// A control of the generic flow with its kind's parameter extension; its
// own guards and actions come with its kind's behaviour.
template <class ExtensionType>
class ExtendedTouchControl : public FlowControl {
public:
    using Extension = ExtensionType;

    ExtendedTouchControl(const HelperHandle* helper, const TouchRequest& request) : FlowControl(helper), m_params(request)
    {
        SetUpFlow(m_params);
    }
    ExtendedTouchControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension)
        : FlowControl(helper), m_params(request), m_extension(extension)
    {
        SetUpFlow(m_params);
    }

    const TouchRequest* GetParams() const override { return &m_params; }
    int32_t GetPhase() override { return GetPhaseOfFlowState(GetCurrentState()); }
    const Extension& GetExtension() const { return m_extension; }

private:
    TouchRequest m_params;
    Extension m_extension;
};

// The pass-under control reads the request alone.
struct PassUnderExtension {};

// The generic flow: immediate touches (kinds 1-3, 23-26), the reaching
// touches of four heights (4-11; 8-11 without prompt or release rule) and
// the fixed-view touches 12-14 (14 hides the player and puts it at the end
// position).
class TouchControl : public ExtendedTouchControl<TouchControlExtension> {
public:
    TouchControl(const HelperHandle* helper, const TouchRequest& request);
    TouchControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension);

    bool UsesTouchPostEffect() override { return GetExtension().presentation; }
    bool IsImmediateSuccess() override { return GetExtension().immediate; }
    int32_t GetTouchMotionId() override;
    int32_t GetInMotionId() override { return GetTouchMotionId(); }
    int32_t GetPromptText(TickContext*) override { return 3; }
    int32_t GetMoveMotionId() override { return GetTouchMotionId(); }
    int32_t GetPostActAct() override;
    void OnHelperSpawned(TickContext* context) override { PlaceHelper(context); }
    float GetMoveInput(TickContext* context) override;
    bool PostCameraMotion(float seconds) override;
    void EnterIn1(TickContext* context) override;
    void LeaveResult(TickContext* context) override;
    void PlacePlayer(TickContext* context) override;
    void EnterMove(TickContext* context) override;
    bool ShouldGhostDisp(TickContext* context) override;
    void EnterPostAct(TickContext* context) override;
    void EnterImmediateSuccess(TickContext* context) override;
    bool IsPostActDone(TickContext*) override { return m_stateTime >= kOneScriptFrame; }

    static constexpr float kOneScriptFrame = 1.0f / 30.0f;

private:
    void ClearCancelForKind();
};

// A touchable character's touch (kinds 27-30): it is set before the player,
// and on success defeated for points, with the movie of its ghost list
// group first.
class MortalTouchControl : public ExtendedTouchControl<MortalTouchExtension> {
public:
    MortalTouchControl(const HelperHandle* helper, const TouchRequest& request);
    MortalTouchControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension);
    ~MortalTouchControl() override;

    int32_t GetInMotionId() override;
    int32_t GetPromptText(TickContext*) override { return 3; }
    int32_t GetMoveMotionId() override;
    int32_t GetPostActAct() override;
    float GetMoveInput(TickContext*) override { return 1.0f; }
    void LeaveResult(TickContext* context) override;
    void EnterIn(TickContext* context) override;
    void PlacePlayer(TickContext* context) override;
    void UpdateMove(TickContext* context) override;
    bool IsTouchReleased(TickContext*) override { return m_touched.character == nullptr; }
    void EnterSuccess(TickContext* context) override;
    bool IsSuccessDone(TickContext* context) override;
    void LeaveSuccess(TickContext* context) override;
    void UpdateResult(TickContext* context) override;
    void EnterPostAct(TickContext* context) override;
    bool IsPostActDone(TickContext*) override { return m_stateTime >= TouchControl::kOneScriptFrame; }

    Character::CharacterObject* GetTouchedCharacter() const { return m_touched.character; }
    // The movie the group asks for now, or -1 (the movie rule).
    static int32_t GetWantedMovie(int32_t ghostListGroup);

private:
    void Link(Character::CharacterObject* character);
    void StartFadeIn();

    Character::CharacterHandle m_touched;
};

// A door, gate or window (kind 15): a locked door fails; an opened one
// frees the player early and closes once the player and the companion are
// clear of it.
class OpenDoorControl : public ExtendedTouchControl<OpenDoorExtension> {
public:
    OpenDoorControl(const HelperHandle* helper, const TouchRequest& request);
    OpenDoorControl(const HelperHandle* helper, const TouchRequest& request, const Extension& extension);

    int32_t GetInMotionId() override;
    int32_t GetPromptText(TickContext*) override { return 3; }
    int32_t GetMoveMotionId() override;
    int32_t GetPostActAct() override;
    Stage::StageObject* GetTargetObjectRef() override;
    const TargetMotion* GetTargetMoveMotion() override;
    const TargetMotion* GetTargetFailMotion() override;
    const TargetMotion* GetTargetCancelMotion() override;
    float GetMoveInput(TickContext*) override { return 1.0f; }
    void EnterIn1(TickContext*) override { SaveWeather(); }
    void LeaveResult(TickContext*) override { RestoreWeather(); }
    void BeginFlow(TickContext* context) override;
    bool IsFailedAtStart(TickContext*) override { return IsLocked(); }
    void EnterIn(TickContext* context) override { EnterInPlain(context); }
    void PlacePlayer(TickContext* context) override;
    void UpdateMove(TickContext* context) override;
    bool IsTouchReleased(TickContext*) override { return false; }
    bool ShouldFail(TickContext*) override { return IsLocked(); }
    void EnterFailed(TickContext* context) override;
    void EnterPostAct(TickContext* context) override;
    void UpdatePostAct(TickContext* context) override;
    bool IsPostActDone(TickContext* context) override;
    void EndPostAct(TickContext* context) override;

private:
    bool IsLocked() const;
    void MarkVisited() const;
};

// Passing under an obstacle (kind 16): no input; the enemies stay frozen
// after it.
class PassUnderControl : public ExtendedTouchControl<PassUnderExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;

    int32_t GetInMotionId() override;
    int32_t GetPromptText(TickContext*) override { return 3; }
    int32_t GetMoveMotionId() override;
    int32_t GetPostActAct() override { return 37; }
    float GetMoveInput(TickContext*) override { return 1.0f; }
    void EnterIn1(TickContext*) override { SaveWeather(); }
    void LeaveResult(TickContext*) override { RestoreWeather(); }
    void BeginFlow(TickContext* context) override;
    void EnterIn(TickContext* context) override { EnterInPlain(context); }
    bool IsTouchReleased(TickContext*) override { return false; }
    void EnterPostAct(TickContext* context) override;
    bool IsPostActDone(TickContext*) override { return m_stateTime >= TouchControl::kOneScriptFrame; }
};

// A drawer or similar object (kinds 17-22), pulled at rate 0.9 while the
// touch button is held.
class PullObjectControl : public ExtendedTouchControl<PullObjectExtension> {
public:
    using ExtendedTouchControl::ExtendedTouchControl;

    int32_t GetInMotionId() override;
    int32_t GetPromptText(TickContext*) override { return 3; }
    int32_t GetMoveMotionId() override;
    int32_t GetPostActAct() override;
    Stage::StageObject* GetTargetObjectRef() override;
    const TargetMotion* GetTargetMoveMotion() override;
    const TargetMotion* GetTargetFailMotion() override;
    const TargetMotion* GetTargetCancelMotion() override;
    void OnHelperSpawned(TickContext* context) override { PlaceHelper(context); }
    float GetMoveInput(TickContext* context) override;
    void EnterIn(TickContext* context) override;
    void PlacePlayer(TickContext* context) override;
    bool IsMoveDone(TickContext* context) override;
    void EnterPostMove(TickContext* context) override;
    void EnterPostAct(TickContext* context) override;
    void EndPostAct(TickContext* context) override;

private:
    // The object motion of the kind with `suffix` ("_b", "_a", "_d") or
    // the fixed drawer name; null without one.
    const TargetMotion* FindObjectMotion(int32_t which);
};

}  // namespace Game::Touchmode
