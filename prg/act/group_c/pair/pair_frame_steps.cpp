#include "act/group_c/pair/pair_frame_steps.h"

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::PairMove {
namespace {

using Character::MoveState;

// The grasp release's root-motion word.
constexpr int32_t kReleaseRootMotion = 5;
// The walks and their stop motions, with the time each stop adds.
constexpr int32_t kWalkMotionA = 2;
constexpr int32_t kWalkMotionB = 3;
constexpr int32_t kWalkStopMotion = 4;
constexpr float kWalkStopTime = 1.367f;
constexpr int32_t kBackMotionA = 5;
constexpr int32_t kBackMotionB = 6;
constexpr int32_t kBackStopMotion = 7;
constexpr float kBackStopTime = 2.367f;
constexpr float kMirrorStopTime = 3.367f;
// The guard stop motion, also waited for.
constexpr int32_t kGuardStopMotion = 30;
// The death motions, alone and paired, and its fade (seconds).
constexpr int32_t kDeathMotion = 83;
constexpr int32_t kPairedDeathMotion = 84;
constexpr float kDeathFade = 1.0f;
// The stun motions, the special-shot motions, and the target-set row the
// reactions show.
constexpr int32_t kStunMotionA = 79;
constexpr int32_t kStunMotionB = 80;
constexpr int32_t kMorrowMotionA = 81;
constexpr int32_t kMorrowMotionB = 82;
constexpr int32_t kReactionRow = 0;
// The stun's warp: 300-400 from the target, 90-270 degrees around it.
constexpr float kStunWarpDistanceScale = 100.0f;
constexpr float kStunWarpDistanceBase = 300.0f;
constexpr float kStunWarpBearingScale = 180.0f;
constexpr float kStunWarpBearingBase = 90.0f;

using PairTree::DrawBelow;

bool StopFirst(const PairMoveFrame& f, bool allowed, int32_t motionA, int32_t motionB, int32_t stop, float time)
{
    if (!allowed || (f.Motion() != motionA && f.Motion() != motionB))
        return false;
    Play(f, stop);
    f.blackboard->GetFloat(KeysBC::MoveTime) += time;
    return true;
}

// The reactions' common start: facing the target point, no resistance, the
// target set's reaction row.
void BeginReaction(const PairMoveFrame& f, const PairStates& states)
{
    Reset(f, kGroundChase, MoveState::kFaceTargetPoint);
    Character::ActContext::SetTargetRow(f.context, kReactionRow);
    SetResistance(f, 0);
    if (states.reactionPostEffect)
        PostEffect(f, kPostEffectPlain);
}

}  // namespace

void AnswerShotHit(const PairMoveFrame& f, int32_t seHit)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysBC::ShotHit))
        return;
    PostEffect(f, kPostEffectPlain);
    Character::CharacterObject::SetFlagBit5(&f.Self(), false);
    if (!bb.FindBool(KeysBC::Stunned))
        PlaySe(f, seHit);
}

void ReleaseGrasp(const PairMoveFrame& f)
{
    if (!f.entered)
        return;
    Act::Blackboard& bb = *f.blackboard;
    if (!bb.FindBool(KeysBC::Visible)) {
        bb.GetBool(KeysBC::WarpPlaced) = false;
        f.Self().flags |= kFlagShown;
        PostEffect(f, kPostEffectPlain);
        GhostMove::FadeIn(f, 0.0f);  // shown at once
    }
    f.context.moveState->SetMode(0);
    ResetSpeeds(f);
    Character::ActLink& link = *f.context.actLink;
    // A cleared link holds no motion and an identity matrix: it would move
    // the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    f.context.animation->PlayMotion(link.ownMotion2, kReleaseRootMotion, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&f.Self(), link.matrix, true);
    link.Reset();
}

void CountFrameSinceWarp(const PairMoveFrame& f)
{
    int32_t& frames = f.blackboard->GetInt(KeysBC::FramesSinceWarp);
    frames = Math::AddClamped(frames, 1);
}

bool LeavePreviousState(const PairMoveFrame& f, bool allowed, const PairStates& states)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t left = bb.FindInt(KeysBC::PreviousMoveState);
    if (left == PairState::DAMAGE_REACTION || left == states.safeWarp) {
        if (bb.FindBool(KeysBC::WarpPlaced) || !bb.FindBool(KeysBC::Visible)) {
            bb.GetBool(KeysBC::WarpPlaced) = false;
            Reappear(f);
        }
    } else if (left == PairState::WARP_RANDOM || left == PairState::DOWN_MOVE_WARP) {
        // The warp only hid the character; it is placed now that it shows.
        if (IsClear(f)) {
            Reappear(f);
            PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), true);
        }
    } else if (left == PairState::MOVE_TO_TARGET) {
        return StopFirst(f, allowed, kWalkMotionA, kWalkMotionB, kWalkStopMotion, kWalkStopTime);
    } else if (left == PairState::MOVE_BACK) {
        return StopFirst(f, allowed, kBackMotionA, kBackMotionB, kBackStopMotion, kBackStopTime);
    } else if (left == states.mirrorAttack) {
        f.Self().flags &= ~kFlagPartLocked;
        return StopFirst(f, allowed, kMirrorMotion, kMirrorMissMotion, kMirrorCloseMotion, kMirrorStopTime);
    } else if (left == states.changeWarpCall) {
        int32_t& mode = bb.GetInt(KeysBC::Mode);
        if (mode == kChangeWarpMode)
            mode = kNormalMode;
    }
    return false;
}

bool WaitForStopMotion(PairMoveFrame* f, bool ownsCloseMotion)
{
    const int32_t m = f->Motion();
    // A state that plays motion 21 itself runs through it: waiting for it
    // would enter the state anew when it ends, so it would never finish.
    const bool stop = m == kWalkStopMotion || m == kBackStopMotion || m == kGuardStopMotion ||
                      (m == kMirrorCloseMotion && !ownsCloseMotion);
    if (f->entered || !stop)
        return false;
    if (!f->ended)
        return true;
    ResetSpeeds(*f);
    f->entered = true;
    return false;
}

bool BeginStateStep(PairMoveFrame* f, int32_t seHit, bool enteredAtOnce, bool ownsCloseMotion,
                    const PairStates& states)
{
    AnswerShotHit(*f, seHit);
    if (f->state == PairState::GRASP) {
        ReleaseGrasp(*f);
        return false;
    }
    CountFrameSinceWarp(*f);
    if (f->entered) {
        f->Self().flags &= ~kFlagActive;
        const bool allowed = !f->blackboard->FindBool(KeysBC::Stunned) && !enteredAtOnce;
        if (LeavePreviousState(*f, allowed, states))
            return false;
    }
    return !WaitForStopMotion(f, ownsCloseMotion);
}

void RunDeath(const PairMoveFrame& f, double fadeFrames, const PairStates& states)
{
    if (f.entered) {
        Reset(f, kAirChase, MoveState::kFaceNothing);
        f.Self().flags |= kFlagDying;
        PostEffect(f, kPostEffectDying);
        if (PairTree::IsPaired(*f.blackboard)) {
            Play(f, kPairedDeathMotion);
            if ((f.Self().flags & kFlagDefeatedByTouch) != 0)
                f.Self().flags &= ~kFlagActive;
            else
                f.Self().flags |= kFlagActive;
        } else {
            Play(f, kDeathMotion);
        }
    } else if (IsTimeAtLeast(f, fadeFrames, states.unit)) {
        Character::ActContext::BeginFade(f.context, kDeathFade);
    }
    if (IsClear(f)) {
        f.Self().flags |= Character::kCharacterFlagVanished;
        Finish(f);
    }
}

void RunStun(const PairMoveFrame& f, const PairStates& states)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::Stunned)) {
        BeginReaction(f, states);
        AimAtTarget(f);
        FaceTargetInPlace(f);
        PlayForced(f, DrawBelow(2) == 0 ? kStunMotionA : kStunMotionB);
        f.Self().flags &= ~kFlagStunned;  // the stun is taken
        return;
    }
    if (f.Motion() == kStunMotionA || f.Motion() == kStunMotionB) {
        if (f.ended) {
            Finish(f);
            Play(f, kStandMotion);
        }
        if (bb.FindInt(KeysBC::HitPoints) > 0 && Passed(f, states.stunWarpAt) && DrawBelow(3) == 0)
            HideForWarp(f);
        bool& placed = bb.GetBool(KeysBC::WarpPlaced);
        if (placed || !IsClear(f))
            return;
        placed = true;
        if (f.HasTarget()) {
            const float d = qmx::math::RandomFloat() * kStunWarpDistanceScale + kStunWarpDistanceBase;
            const float a = qmx::math::RandomFloat() * kStunWarpBearingScale + kStunWarpBearingBase;
            PlaceAroundTarget(f, a, d, false);
        }
        PlayForced(f, kStandMotion);
    } else if (f.Motion() == kStandMotion && Passed(f, states.stunWarpAt)) {
        Finish(f);
    }
}

void RunMorrowReaction(const PairMoveFrame& f, const PairStates& states)
{
    if (!f.blackboard->FindBool(KeysBC::MorrowShot)) {
        if (f.ended)
            Finish(f);
        return;
    }
    BeginReaction(f, states);
    FaceTargetInPlace(f);
    int32_t m = kMorrowMotionB;
    if (f.Motion() == kMorrowMotionB)
        m = kMorrowMotionA;
    else if (f.Motion() != kMorrowMotionA && DrawBelow(2) != 0)
        m = kMorrowMotionA;
    PlayForced(f, m);
    f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
}

void RunWarpOut(const PairMoveFrame& f, bool withSound)
{
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFaceNothing);
        PlayForced(f, kWarpOutMotion);
        return;
    }
    if (!f.ended)
        return;
    if (withSound) {
        HideForWarp(f);
    } else {
        Hide(f);
        PostEffect(f, kPostEffectVanished);
    }
    Play(f, kStandMotion);
}

void RunSafeWarp(const PairMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFaceNothing);
        HideForWarp(f);
        PlayForced(f, kWarpOutMotion);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceAroundTarget(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), false);
        bb.GetBool(KeysBC::WarpPlaced) = true;
        Finish(f);
    }
    bb.GetInt(KeysBC::FramesSinceWarp) = 0;
}

bool RunSharedState(const PairMoveFrame& f, double fadeFrames, const PairStates& states, bool downWarpSound)
{
    if (f.state == states.safeWarp) {
        RunSafeWarp(f);
        return true;
    }
    switch (f.state) {
    case PairState::DEAD_REACTION:
        RunDeath(f, fadeFrames, states);
        return true;
    case PairState::DAMAGE_REACTION:
        RunStun(f, states);
        return true;
    case PairState::MORROW_REACTION:
        RunMorrowReaction(f, states);
        return true;
    case PairState::WARP_RANDOM:
        RunWarpOut(f, true);
        return true;
    case PairState::DOWN_MOVE_WARP:
        RunWarpOut(f, downWarpSound);
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::PairMove
