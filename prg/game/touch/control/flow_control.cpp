#include "game/touch/control/flow_control.h"

#include "character/character_manager.h"
#include "character/motion/motion_objects.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/touch_request.h"
#include "game/touch/touchmode_manager.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace Game::Touchmode {

namespace {

using Needle::Callback;
using Needle::kStay;

struct FlowRow {
    int32_t from;
    Callback guard;  // unbound: none
    Callback actions[3];
    int32_t to;
};

template <class Member>
Callback On(Member member)
{
    return Callback::Bind(member);
}

}  // namespace

FlowControl::FlowControl(const HelperHandle* helper) : m_helper(helper)
{
    BuildTable();
}

FlowControl::~FlowControl()
{
    ReleasePlayer();
    DestroyCurrentObject();
}

void FlowControl::BuildTable()
{
    using F = FlowControl;
    // Per source state, in the order the machine tries them.
    const FlowRow rows[kFlowTransitionCount] = {
        {kFlowPreAct, On(&F::IsStarting), {On(&F::BeginFlow), On(&F::UpdateScript)}, kStay},
        {kFlowPreAct, On(&F::IsFailedAtStart), {On(&F::EnterFailed)}, kFlowFailed},
        {kFlowPreAct,
         On(&F::IsImmediateSuccess),
         {On(&F::DisablePlayerLookAt), On(&F::EnterImmediateSuccess), On(&F::EnterSuccess)},
         kFlowSuccess},
        {kFlowPreAct, On(&F::CanPreOut), {On(&F::DisablePlayerLookAt), On(&F::EnterPreOut)}, kFlowPreOut},
        {kFlowPreAct, On(&F::CanEnterIn), {On(&F::EnterIn1), On(&F::EnterIn)}, kFlowIn},
        {kFlowPreAct, {}, {On(&F::UpdateScript)}, kStay},
        {kFlowPreOut, On(&F::IsPreOutDone), {On(&F::CancelPreOut)}, kFlowCancel},
        {kFlowPreOut, {}, {On(&F::UpdateScript)}, kStay},
        {kFlowIn, On(&F::ShouldLeaveIn), {On(&F::EnterOut)}, kFlowOut},
        {kFlowIn, On(&F::IsInDone), {On(&F::EnterWait), On(&F::RequestBuddyReaction)}, kFlowWait},
        {kFlowIn, {}, {On(&F::UpdateScript)}, kStay},
        {kFlowWait, On(&F::IsTouchReleased), {On(&F::EnterOut)}, kFlowOut},
        {kFlowWait, On(&F::ShouldStartMove), {On(&F::EnterMove)}, kFlowMove},
        {kFlowMove, On(&F::ShouldGhostDisp), {On(&F::EnterGhostDisp)}, kFlowGhostDisp},
        {kFlowMove, On(&F::ShouldFail), {On(&F::EnterFailed)}, kFlowFailed},
        {kFlowMove, On(&F::IsTouchReleased), {On(&F::EnterOut)}, kFlowOut},
        {kFlowMove, On(&F::ShouldGhostHold), {On(&F::EnterGhostHold)}, kFlowGhostHold},
        {kFlowMove, On(&F::IsMoveDone), {On(&F::EnterPostMove)}, kFlowPostMove},
        {kFlowMove, {}, {On(&F::UpdateMove)}, kStay},
        {kFlowPostMove, On(&F::IsPostMoveDone), {On(&F::EnterSuccess)}, kFlowSuccess},
        {kFlowPostMove, {}, {On(&F::UpdateScript)}, kStay},
        {kFlowFailed, On(&F::IsFailedDone), {On(&F::LeaveResult), On(&F::EndFailed)}, kFlowCancel},
        {kFlowFailed, {}, {On(&F::UpdateResult)}, kStay},
        {kFlowGhostHold, On(&F::IsGhostHoldDone), {On(&F::LeaveResult), On(&F::EnterGhostOut)}, kFlowGhostOut},
        {kFlowGhostHold, {}, {On(&F::UpdateGhostHold)}, kStay},
        {kFlowGhostDisp,
         On(&F::IsGhostDispDone),
         {On(&F::LeaveResult), On(&F::EndGhostDisp), On(&F::EnterCancel)},
         kFlowCancel},
        {kFlowGhostDisp, {}, {On(&F::UpdateScript)}, kStay},
        {kFlowSuccess,
         On(&F::IsSuccessDone),
         {On(&F::LeaveResult), On(&F::LeaveSuccess), On(&F::EnterPostAct)},
         kFlowPostAct},
        {kFlowSuccess, {}, {On(&F::UpdateResult)}, kStay},
        {kFlowPostAct, On(&F::IsPostActDone), {On(&F::EndPostAct), On(&F::Finish)}, kFlowEnd},
        {kFlowPostAct, {}, {On(&F::UpdatePostAct)}, kStay},
        {kFlowOut, On(&F::IsOutDone), {On(&F::LeaveResult), On(&F::EnterCancel)}, kFlowCancel},
        {kFlowOut, {}, {On(&F::UpdateOut)}, kStay},
        {kFlowGhostOut, On(&F::IsGhostOutDone), {On(&F::EnterCancel)}, kFlowCancel},
        {kFlowGhostOut, {}, {On(&F::UpdateGhostOut)}, kStay},
        {kFlowCancel, {}, {On(&F::Finish)}, kFlowEnd},
    };
    Node** tails[kFlowStateCount];
    if (!CreateStates(kFlowStateCount, tails))
        return;
    for (const FlowRow& row : rows) {
        uint32_t actionCount = 0;
        while (actionCount < 3 && row.actions[actionCount].IsBound())
            ++actionCount;
        const uint32_t guardCount = row.guard.IsBound() ? 1 : 0;
        Needle::TransitionRecord record =
            FlowMachineBase::BuildRecord(row.from, row.to, &kTickEvent, &row.guard, guardCount, row.actions, actionCount);
        if (AddTransition(record, tails))
            ++m_transitionCount;
        FlowMachineBase::ReleaseRecord(record);
    }
}

int32_t FlowControl::Tick(TickContext& context)
{
    return ProcessEvent(Needle::Event{&context, &kTickEvent}, true);
}

FlowControl::PlayerMotion FlowControl::GetPlayerMotion()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr)
        return PlayerMotion::kNoPlayer;
    const int32_t motion = player->animation.GetMotionId();
    for (int32_t key : {1, 0, 2}) {
        if (Character::CharacterObject::FindMotionVariant(player, motion, key, false))
            return PlayerMotion::kSettled;
    }
    return player->animation.IsMotionEnded() ? PlayerMotion::kSettled : PlayerMotion::kBusy;
}

bool FlowControl::IsPreOutDone(TickContext*)
{
    if (const Character::CharacterObject* player = Character::GetPlayerCharacter()) {
        const int32_t motion = player->animation.GetMotionId();
        for (int32_t key : {1, 0, 2}) {
            if (Character::CharacterObject::FindMotionVariant(player, motion, key, false))
                return true;
        }
        if (!player->animation.IsMotionEnded())
            return false;
    }
    // The touched object finishes the way it plays, forwards or back.
    const Animation::MotionObject* object = GetTargetMotionObject();
    if (object != nullptr && GetTargetMoveMotion() != nullptr)
        return object->IsAtEnd(1.0f, 0.0f);
    return true;
}

bool FlowControl::IsInDone(TickContext* context)
{
    const TouchRequest* params = GetParams();
    return IsPreOutDone(context) || (params != nullptr && m_stateTime >= params->times[0]);
}

bool FlowControl::IsTouchReleased(TickContext* context)
{
    if (!m_cancelAllowed)
        return false;
    if (GetMoveInput(context) < 0.0f)
        return true;
    return !IsTouchHeld(context);
}

bool FlowControl::IsActionHeld(const TickContext* context, int32_t action)
{
    return System::Input::IsActionInMask(context->pad, action, System::Input::kQueryHeld);
}

bool FlowControl::IsMoveDone(TickContext*)
{
    if (m_helper != nullptr && m_helper->Get() != nullptr)
        return false;
    const TouchRequest* params = GetParams();
    return params != nullptr && m_stateTime >= params->times[1];
}

bool FlowControl::IsFailedDone(TickContext*)
{
    return m_pauseEnded && GetPlayerMotion() != PlayerMotion::kBusy;
}

bool FlowControl::IsPostMoveDone(TickContext*)
{
    const TouchRequest* params = GetParams();
    return params != nullptr && m_stateTime >= params->times[2];
}

bool FlowControl::IsOutDone(TickContext* context)
{
    return m_stateTime >= 0.5f || IsPreOutDone(context);
}

bool FlowControl::IsGhostOutDone(TickContext*)
{
    // Without a player nobody is held: the flow goes on to CANCEL instead
    // of keeping the input lock for good.
    return GetPlayerMotion() != PlayerMotion::kBusy;
}

int32_t GetPhaseOfFlowState(int32_t state)
{
    switch (state) {
    case kFlowPreAct:
    case kFlowPreOut:
        return 0;
    case kFlowIn:
    case kFlowWait:
    case kFlowMove:
        return 1;
    case kFlowSuccess:
        return 2;
    case kFlowPostMove:
        return 3;
    case kFlowFailed:
        return 4;
    case kFlowGhostHold:
    case kFlowGhostDisp:
    case kFlowGhostOut:
        return 5;
    default:
        return 6;
    }
}

}  // namespace Game::Touchmode
