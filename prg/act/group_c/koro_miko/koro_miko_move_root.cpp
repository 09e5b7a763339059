// KORO_MIKO's movement root: the steps of every frame, the grasp release
// and the leaving step (stop motions between states, warp landings).
#include "act/group_c/koro_miko/koro_miko_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_move_frame.h"
#include "act/sensor_pass.h"
#include "character/act/act_link.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KORO_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

// The shot-hit sound, unless stunned.
constexpr int32_t kSeShotHit = 119040;
// The grasp release's start word.
constexpr int32_t kReleaseStartWord = 5;
// The stop motions: after an approach, after backing off, after the
// second back-off; the states wait for them to end.
constexpr int32_t kApproachStopMotion = 5;
constexpr int32_t kBackStopMotion = 8;
constexpr int32_t kBack2StopMotion = 9;
// What a stop motion adds to the next state's time limit (in double
// precision, stored as float).
constexpr double kBackStopSeconds = 2.666666805744171;
constexpr double kBack2StopSeconds = 9.03333380445838;
// The back slide's steer, sliding window and brake.
constexpr float kBackSlideSteerAt = 65.03333f;
constexpr double kBackSlideFrom = 2.2333334498107433;
constexpr double kBackSlideTo = 3.0000001564621925;
constexpr float kBackSlideBrakeAt = 3.2333336f;

bool IsStopMotion(int32_t motion)
{
    return motion == kApproachStopMotion || motion == kBackStopMotion || motion == kBack2StopMotion;
}

// States a stop motion may not delay.
bool IsUnstoppable(int32_t s)
{
    switch (s) {
    case State::ATTACK:
    case State::INV_ATTACK:
    case State::INV_DOUBLE_ATTACK:
    case State::FACE_GRAPPLE:
    case State::DAMAGE_REACTION_L:
    case State::DAMAGE_REACTION_L2:
    case State::DEAD_REACTION:
    case State::DEAD_REACTION2:
    case State::FREE_TURN_LEFT:
    case State::FREE_TURN_RIGHT:
    case State::FREE_INV_ATTACK:
    case State::WARP_GRAPPLE: return true;
    default: return false;
    }
}

void AddToMoveTime(Act::Blackboard& bb, double seconds)
{
    float& time = bb.GetFloat(KeysBC::MoveTime);
    time = static_cast<float>(static_cast<double>(time) + seconds);
}

// The grasp is over: shown again, the release motion, the link's matrix.
void ReleaseGrasp(const MoveFrame& f)
{
    if (!f.entered)
        return;
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysBC::Visible)) {
        bb.GetBool(KeysBC::WarpPlaced) = false;
        f.Self().flags |= kFlagShown;
        RequestPostEffect(f, kPostEffectPlain);
        ReappearOver(f, 0.0f);  // at once
    }
    Reset(f, 0, MoveState::kFaceNothing);
    Character::ActLink& link = *f.context.actLink;
    // A cleared link holds no release motion and an identity matrix: it
    // would move the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    f.context.animation->PlayMotion(link.ownMotion2, kReleaseStartWord, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&f.Self(), link.matrix, true);
    link.Reset();
}

// The second back-off's slide, run when it is left for its sliding form.
void RunBackSlideFragment(const MoveFrame& f)
{
    // Without a target there is no side to slide to: skipped.
    if (!f.HasTarget())
        return;
    if (At(f, kBackSlideSteerAt)) {
        Ramp(f, 0.0f, kSlideSpeed, kSlideSpeed);
        SetTargetPoint(f, TurnedPoint(f, kBackSlideTurn));
    }
    if (IsTimeWithin(f, kBackSlideFrom, kBackSlideTo))
        f.Self().flags |= kFlagSliding;
    if (At(f, kBackSlideBrakeAt)) {
        Ramp(f, 0.0f, kBrakeSpeed, -kBrakeSpeed);
        SetTargetPoint(f, TargetPosition(f));
    }
}

// Back from a warp: shown again, and placed when the warp lands there.
void LandWarp(const MoveFrame& f, bool place)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysBC::WarpPlaced);
    if (!placed && bb.FindBool(KeysBC::Visible))
        return;
    placed = false;
    Show(f);
    if (place && f.HasTarget())
        PlaceAtMoveParameters(f, false);
}

// Leaves PreviousMoveState; true when a stop motion now plays and the
// frame ends.
bool LeavePreviousState(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool stoppable = !bb.FindBool(KeysBC::Stunned) && !IsUnstoppable(f.state);
    const int32_t motion = f.Motion();
    const bool walking = motion == kWalkMotion || motion == kSlideWalkMotion;
    const bool backing = motion == kBackMotion || motion == kSlideBackMotion;
    switch (bb.FindInt(KeysBC::PreviousMoveState)) {
    case State::CMN_SNEAK_WANDERING_WALK:
        if (!bb.FindBool(KeysBC::Visible))
            Show(f);
        [[fallthrough]];
    case State::MOVE_TO_TARGET:
    case State::INV_MOVE_TO_TARGET:
    case State::MOVE_TO_TARGET_RIGHT_SLIDE:
    case State::MOVE_TO_TARGET_LEFT_SLIDE:
    case State::CMN_SNEAK_WATCHMOVE_WALK:
        if (!stoppable || !walking)
            return false;
        Play(f, kApproachStopMotion);
        return true;
    case State::MOVE_BACK:
    case State::INV_MOVE_BACK:
    case State::MOVE_BACK_RIGHT_SLIDE:
        if (!stoppable || !backing)
            return false;
        Play(f, kBackStopMotion);
        AddToMoveTime(bb, kBackStopSeconds);
        return true;
    case State::MOVE_BACK2:
    case State::MOVE_BACK2_LEFT_SLIDE:
        if (!stoppable)
            return false;
        if (backing) {
            Play(f, kBack2StopMotion);
            AddToMoveTime(bb, kBack2StopSeconds);
            return true;
        }
        if (motion == kBack2StopMotion && f.state == State::MOVE_BACK2_LEFT_SLIDE)
            RunBackSlideFragment(f);
        return false;
    case State::MOVE_WARP:
    case State::WARP_RANDOM:
    case State::WAIT_WARP_RANDOM:
    case State::FREE_WARP_RANDOM: LandWarp(f, true); return false;
    case State::DAMAGE_REACTION_L:
    case State::DAMAGE_REACTION_L2:
    case State::DOWN_GRAPPLE_WARP:
    case State::CMN_SNEAK_WATCHMOVE_WARP:
    case State::SAFE_WARP: LandWarp(f, false); return false;
    default: return false;
    }
}

void RunFrame(MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit)) {
        RequestPostEffect(f, kPostEffectPlain);
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!bb.FindBool(KeysBC::Stunned))
            PlaySe(f, kSeShotHit);
    }
    if (bb.FindBool(KeysBC::Stunned) && bb.FindInt(KeysBC::TargetKind) == Act::kTargetBuddy) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        bb.GetInt(KeysBC::ElapsedFrames) = 0;
    }
    // Both counters saturate: a character that never grapples or warps must
    // not wrap to a negative count.
    int32_t& buddyFrames = bb.GetInt(KeysBC::ElapsedFrames);
    buddyFrames = Math::AddClamped(buddyFrames, 1);
    if (f.state == State::GRASP) {
        ReleaseGrasp(f);
        return;
    }
    int32_t& framesSinceWarp = bb.GetInt(KeysBC::FramesSinceWarp);
    framesSinceWarp = Math::AddClamped(framesSinceWarp, 1);
    if (f.entered) {
        if (IsClear(f))
            Show(f);
        f.Self().flags &= ~kFlagActive;
        if (LeavePreviousState(f))
            return;
    } else if (IsStopMotion(f.Motion())) {
        if (!f.ended)
            return;
        StopMove(f);
        f.entered = true;
    }
    if (!RunCombatState(f))
        RunFreeEventOrCompanionState(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (BeginMoveFrame(&f, blackboard))
        RunFrame(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::KORO_MIKO_MoveBehavior
