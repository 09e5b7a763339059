// OUSE's movement root: the prologue every pass runs (the enemy count, the
// hit sound, the grasp, the barrier, the end of the previous act) and the
// dispatch to the state of the current act.
#include "act/group_d/ouse/ouse_move_root.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "act/group_d/ouse/ouse_move_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::OUSE_MoveBehavior {
namespace {

using namespace GroupD;
namespace OuseAct = OUSE_ComBehavior::OuseAct;
namespace OuseMode = OUSE_ComBehavior::OuseMode;

// Motions.
constexpr int32_t kTurnLeftMotion = 12;
constexpr int32_t kTurnRightMotion = 13;
constexpr int32_t kGrappleMotion = 14;
constexpr int32_t kHakograspInMotion = 15;
constexpr int32_t kHakograspOutMotion = 19;
constexpr int32_t kZanneiMotion = 4;
constexpr int32_t kCloseStandMotion = 41;
// Sounds.
constexpr int32_t kSeLightHit = 62720;
constexpr int32_t kSeGrapple = 62725;
constexpr int32_t kSeZannei = 62724;
// A cut walk or summon plays its end motion and lengthens the next act.
constexpr float kCutExtraTime = 1.267f;
// Target-set rows: plain, the grapple, the ZANNEI summon.
constexpr int32_t kPlainRow = 0;
constexpr int32_t kGrappleRow = 4;
constexpr int32_t kZanneiRow = 2;
// A turn is over within this angle of the target.
constexpr float kTurnDoneAngle = 5.0f;
// An approach is over this close; the water stand's close motion within.
constexpr float kApproachDoneDistance = 120.0f;
constexpr float kCloseStandDistance = 100.0f;
// The slides turn the target point by this each pass (degrees).
constexpr float kSlideStep = 5.0f;

bool IsOuseWarp(int32_t act)
{
    return (act >= OuseAct::WARP_RANDOM && act <= OuseAct::MOVE_BACK_WARP) || act == OuseAct::SAFE_WARP;
}

// Acts whose start no cut end motion may delay.
bool IsUrgent(int32_t act)
{
    return (act >= OuseAct::DEAD_REACTION && act <= OuseAct::DAMAGE_REACTION) || act == OuseAct::MODE_CHANGE ||
           act == OuseAct::MODE_CHANGE_OUT || act == OuseAct::SAFE_WARP;
}

// The enemies besides OUSE and the ISAME kinds; the ISAME count stays in
// the frame for the summon.
void CountOtherEnemies(MoveFrame* f)
{
    Act::Blackboard& bb = *f->blackboard;
    int32_t isame = 0, isameLow = 0;
    Character::CharacterManager::CountOfTypes(kIsameType, kIsameLowType, false, &isame, &isameLow);
    f->isamePresent = isame;
    const int64_t others = int64_t{bb.FindUInt(ActKey::ActiveEnemyCount)} - isameLow - isame - 1;
    bb.GetInt(ActKey::OtherEnemyCount) = static_cast<int32_t>(others);
}

void RunGraspRelease(const MoveFrame& f)
{
    const bool hidden = !f.blackboard->FindBool(ActKey::Shown);
    ReleaseGrasp(f);
    // The release shows a hidden OUSE with the post effect of its mode.
    if (hidden)
        PostModeEffect(f);
    f.Self().flags |= kFlagShown;
}

void KeepBarrier(const MoveFrame& f)
{
    int32_t& mode = f.blackboard->GetInt(ActKey::Mode);
    if (mode == OuseMode::OUSE_BARRIER_MODE && Act::CountOwnFragments(*f.blackboard, kBarrierFragmentKind) == 0) {
        mode = OuseMode::OUSE_NORMAL_MODE;
        PostEffect(f, kPostEffectPlain);
    }
    if (mode == OuseMode::OUSE_NORMAL_MODE) {
        f.Self().damageReduction = kNoProtection;
        f.Self().flags |= kFlagShown;
    } else if (mode == OuseMode::OUSE_BARRIER_MODE) {
        f.Self().damageReduction = kFullProtection;
        f.Self().flags &= ~kFlagShown;
    }
}

// The start pass of an act ends the previous one: a warp's reappearance,
// or the end motion of a cut walk or summon; true when that motion now
// plays and the new act's start waits for its end.
bool EndPreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    f.Self().flags &= ~kFlagModeChange;
    SetTargetRow(f, kPlainRow);
    const bool free = !bb.FindBool(ActKey::StrongHit) && !IsUrgent(f.act);
    const int32_t previous = bb.FindInt(ActKey::PreviousAct);
    if (IsOuseWarp(previous)) {
        if (WaitsToReappear(f)) {
            Appear(f, kWarpFade);
            f.Self().flags |= kFlagShown;
        }
        f.Self().flags &= ~kFlagSliding;
        return false;
    }
    int32_t endMotion = -1;
    if (previous == OuseAct::MOVE_TO_TARGET && IsWalking(f) && f.act != OuseAct::MOVE_TO_TARGET)
        endMotion = kStopMotion;
    else if (previous == OuseAct::SUMMON_ISAME && (f.Motion() == kSummonMotion || f.Motion() == kSummonLoopMotion) &&
             f.act != OuseAct::SUMMON_ISAME)
        endMotion = kSummonEndMotion;
    if (!free || endMotion < 0)
        return false;
    Play(f, endMotion);
    bb.GetFloat(ActKey::ActTimeLimit) += kCutExtraTime;
    return true;
}

// An act that starts with a glide or a free move and a motion and then
// holds it.
void RunPose(const MoveFrame& f, bool glide, int32_t follow, int32_t motion, bool forced)
{
    if (!f.started)
        return;
    if (glide)
        EnterGlide(f, follow);
    else
        EnterFree(f, follow);
    if (forced)
        PlayForced(f, motion);
    else
        Play(f, motion);
}

// An act that plays a motion with a sound and a target-set row, and ends
// with it.
void RunMotionAct(const MoveFrame& f, int32_t follow, int32_t motion, int32_t se, int32_t row)
{
    if (f.started) {
        EnterGlide(f, follow);
        PlayForced(f, motion);
        PlaySe(f, se);
        SetTargetRow(f, row);
        return;
    }
    if (f.ended)
        EndAct(f);
}

void RunTurn(const MoveFrame& f, int32_t motion)
{
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PlayForced(f, motion);
        return;
    }
    if (f.ended || std::fabs(f.blackboard->FindFloat(ActKey::TargetAngleSigned)) < kTurnDoneAngle)
        EndAct(f);
}

void RunApproach(const MoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        if (!IsWalking(f))
            Play(f, kWalkMotion);
    }
    if (!f.HasTarget())
        Play(f, kStandMotion);
    else if (f.blackboard->FindFloat(ActKey::TargetDistance) < kApproachDoneDistance)
        EndAct(f);
}

void RunCloseStand(const MoveFrame& f)
{
    RunPose(f, true, kFollowPlayer, kStandMotion, false);
    if (f.HasTarget() && f.blackboard->FindFloat(ActKey::TargetDistance) < kCloseStandDistance)
        Play(f, kCloseStandMotion);
    f.Self().damageReduction = kFullProtection;
}

void RunAct(const MoveFrame& f)
{
    switch (f.act) {
    case OuseAct::INIT_RETURN_MODE: RunInitReturn(f); return;
    case OuseAct::INIT:
        EnterGlide(f, kFollowNone);
        f.blackboard->GetInt(ActKey::Mode) = OuseMode::OUSE_BARRIER_MODE;
        EndAct(f);
        return;
    case OuseAct::STAND: RunPose(f, true, kFollowPlayer, kStandMotion, false); return;
    case OuseAct::DEAD_REACTION: RunDeath(f); return;
    case OuseAct::MORROW_REACTION: RunHitReaction(f, true); return;
    case OuseAct::DAMAGE_REACTION: RunHitReaction(f, false); return;
    case OuseAct::WARP_RANDOM: RunWarpRandom(f); return;
    case OuseAct::MOVE_LEFT_WARP:
    case OuseAct::MOVE_RIGHT_WARP: RunSideWarp(f); return;
    case OuseAct::MOVE_FORWARD_WARP: RunForwardWarp(f); return;
    case OuseAct::MOVE_BACK_WARP: RunBackWarp(f); return;
    case OuseAct::TURN_LEFT: RunTurn(f, kTurnLeftMotion); return;
    case OuseAct::TURN_RIGHT: RunTurn(f, kTurnRightMotion); return;
    case OuseAct::MOVE_TO_TARGET: RunApproach(f); return;
    case OuseAct::MOVE_SLIDE_LEFT: RunSlide(f, -kSlideStep); return;
    case OuseAct::MOVE_SLIDE_RIGHT: RunSlide(f, kSlideStep); return;
    case OuseAct::STAND_GRAPPLE: RunMotionAct(f, kFollowPlayer, kGrappleMotion, kSeGrapple, kGrappleRow); return;
    case OuseAct::MODE_CHANGE: RunModeChange(f); return;
    case OuseAct::MODE_CHANGE_OUT: RunModeChangeOut(f); return;
    case OuseAct::SUMMON_ZANNEI: RunMotionAct(f, kFollowNone, kZanneiMotion, kSeZannei, kZanneiRow); return;
    case OuseAct::SUMMON_ISAME: RunSummonIsame(f); return;
    case OuseAct::HAKOGRASP_IN: RunPose(f, true, kFollowNone, kHakograspInMotion, true); return;
    case OuseAct::HAKOGRASP_OUT: RunPose(f, true, kFollowNone, kHakograspOutMotion, true); return;
    case OuseAct::EVENT_CMN_STAND: RunPose(f, true, kFollowNone, kStandMotion, true); return;
    case OuseAct::EVENT_CMN_STAND_TURN: RunPose(f, true, kFollowPlayer, kStandMotion, true); return;
    case OuseAct::EVENT_CMN_WARP_APPEAR: RunOuseWarpAppear(f); return;
    case OuseAct::EVENT_OUSE_CHASE_WALK:
    case OuseAct::OUSE_M09A_CHASE_WALK:
    case OuseAct::WALK_M01A:
    case OuseAct::OUSE_WALK_M07A: RunChaseWalk(f); return;
    case OuseAct::STAND_M01A: RunCloseStand(f); return;
    case OuseAct::OUSE_WALK:
        if (f.started) {
            EnterGlide(f, kFollowNone);
            if (!IsWalking(f))
                Play(f, kWalkMotion);
        }
        return;
    case OuseAct::OUSE_JIDOU_M14A_SUIJO_WATER_STAND: RunPose(f, false, kFollowNone, kStandMotion, true); return;
    case OuseAct::SAFE_WARP: RunSafeWarp(f, kStandMotion); return;
    default: return;
    }
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    CountOtherEnemies(&f);
    TakeShotHit(f, kSeLightHit);
    if (f.act == OuseAct::GRASP) {
        if (f.started)
            RunGraspRelease(f);
        return Act::kBehaviorSuccess;
    }
    CountPass(f);
    KeepBarrier(f);
    if (f.started && EndPreviousAct(f))
        return Act::kBehaviorSuccess;
    // While a cut's end motion plays the new act waits. The summon's end
    // motion defers the start as the walk's does, so that an act chosen
    // while summoning still starts its motion.
    if (WaitForStopMotion(&f, {kStopMotion, kSummonEndMotion}))
        return Act::kBehaviorSuccess;
    RunAct(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::OUSE_MoveBehavior
