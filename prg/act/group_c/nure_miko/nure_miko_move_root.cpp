// NURE_MIKO's movement root: the steps of every frame, the grasp release,
// the leaving actions between states, and the dispatch on the move state.
#include "act/group_c/nure_miko/nure_miko_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_move_frame.h"
#include "act/sensor_pass.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::NURE_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

// The shot-hit sound, unless stunned.
constexpr int32_t kSeShotHit = 116480;
// The grasp release's start word.
constexpr int32_t kReleaseStartWord = 5;

// The states entered at once, without a stop motion before them: the
// attacks and grapples, the stun and death reactions, the warps and dances.
bool IsEnteredAtOnce(int32_t s)
{
    return s == State::ATTACK || s == State::PUSH_ATTACK || s == State::STAND_GRAPPLE ||
           (s >= State::DAMAGE_REACTION_L && s <= State::MOVE_WARP) || (s >= State::KAGURA_A && s <= State::KAGURA_C);
}

bool IsStopMotion(int32_t motion) { return motion == kWalkStopMotion || motion == kBackStopMotion; }

// The grasp is over: shown again at once, the own release motion, the
// link's matrix.
void ReleaseGrasp(const MoveFrame& f)
{
    if (!f.entered)
        return;
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysBC::Visible)) {
        bb.GetBool(KeysBC::WarpPlaced) = false;
        f.Self().flags |= kFlagShown;
        PostEffect(f, kPostEffectPlain);
        f.Self().fade0.StartFadeIn(0.0f, 0.0f);  // shown at once
    }
    SetUpMove(f, 0, MoveState::kFaceNothing);
    Character::ActLink& link = *f.context.actLink;
    // A cleared link holds no release motion and an identity matrix: it
    // would move the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    f.context.animation->PlayMotion(link.ownMotion2, kReleaseStartWord, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&f.Self(), link.matrix, true);
    link.Reset();
}

// The walk's stop motion before the next state; true when it now plays
// and the frame ends.
bool StopWalking(const MoveFrame& f, bool allowed, int32_t motionA, int32_t motionB, int32_t stopMotion)
{
    if (!allowed || (f.Motion() != motionA && f.Motion() != motionB))
        return false;
    Play(f, stopMotion);
    return true;
}

// Shown again after a warp or a hidden reaction, when placed or hidden;
// the states that place the character themselves also forget the placement.
bool ShowIfHidden(const MoveFrame& f, bool forgetPlacement)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysBC::WarpPlaced) && bb.FindBool(KeysBC::Visible))
        return false;
    if (forgetPlacement)
        bb.GetBool(KeysBC::WarpPlaced) = false;
    ShowAgain(f);
    return true;
}

// Leaves PreviousMoveState; true when a stop motion now plays and the
// frame ends.
bool LeavePreviousState(const MoveFrame& f, bool allowed)
{
    Act::Blackboard& bb = *f.blackboard;
    switch (bb.FindInt(KeysBC::PreviousMoveState)) {
    case State::CMN_SNEAK_WANDERING_WALK:
        if (!bb.FindBool(KeysBC::Visible))
            ShowAgain(f);
        [[fallthrough]];
    case State::MOVE_TO_TARGET:
    case State::MOVE_TO_TARGET_SLIDE:
    case State::CMN_SNEAK_WATCHMOVE_WALK:
        return StopWalking(f, allowed, kWalkMotionA, kWalkMotionB, kWalkStopMotion);
    case State::MOVE_BACK:
        return StopWalking(f, allowed, kBackMotionA, kBackMotionB, kBackStopMotion);
    case State::DAMAGE_REACTION_L:
    case State::DAMAGE_REACTION_L2:
    case State::SAFE_WARP:
    case State::CMN_SNEAK_WATCHMOVE_WARP:
        ShowIfHidden(f, true);
        return false;
    case State::MOVE_WARP:
    case State::WARP_RANDOM:
    case State::KAGURA_WARP:
        // Placed where the warp's leaf chose, now that the next state begins.
        if (ShowIfHidden(f, false))
            WarpPlacement(f, 0.0f);
        return false;
    case State::SHOW_EYE:
        bb.GetInt(KeysBC::Mode) = kCombatMode;
        f.Self().flags &= ~kFlagEyeLocked;
        return false;
    default:
        return false;
    }
}

void Dispatch(const MoveFrame& f)
{
    if (!RunMoveOrAttackState(f) && !RunWarpOrReactionState(f))
        RunActState(f);
}

void RunFrame(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool stunned = bb.FindBool(KeysBC::Stunned);
    if (bb.FindBool(KeysBC::ShotHit)) {
        PostEffect(f, kPostEffectPlain);
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!stunned)
            PlaySe(f, kSeShotHit);
    }
    int32_t& chased = bb.GetInt(KeysBC::ElapsedFrames);
    if (stunned && bb.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);  // the player is the target again
        chased = 0;
    }
    // The counters saturate: a character that never warps or stops
    // chasing must not wrap them negative.
    chased = Math::AddClamped(chased, 1);
    if (f.state == State::GRASP) {
        ReleaseGrasp(f);
        return;
    }
    int32_t& framesSinceWarp = bb.GetInt(KeysBC::FramesSinceWarp);
    framesSinceWarp = Math::AddClamped(framesSinceWarp, 1);
    if (f.entered) {
        f.Self().flags &= ~kFlagActive;
        const bool allowed = !stunned && !IsEnteredAtOnce(f.state);
        if (LeavePreviousState(f, allowed))
            return;
    } else if (IsStopMotion(f.Motion())) {
        if (!f.ended)
            return;
        SpeedReset(f);
        f.entered = true;
    }
    Dispatch(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    Character::ActContext::FromBlackboard(&f.context, &blackboard);
    if (f.context.character == nullptr)
        return Act::kBehaviorSuccess;
    f.blackboard = &blackboard;
    f.state = blackboard.FindInt(KeysBC::MoveState);
    f.entered = blackboard.FindBool(KeysBC::MoveStateEntered);
    f.ended = f.context.animation->IsMotionEnded();
    RunFrame(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::NURE_MIKO_MoveBehavior
