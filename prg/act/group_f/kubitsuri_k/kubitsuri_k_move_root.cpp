// KUBITSURI_K's movement root: the steps of every Run, the hand-over from
// the act before (closing motions, showing again, the slide and noose
// restored), the grasp, and the stand, event and companion acts.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_move.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/kubitsuri_shared_acts.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/character_manager.h"

namespace CharacterAct::KUBITSURI_K_MoveBehavior {
namespace {

namespace K = KeysF;

// The sound of a shot hit that did not damage.
constexpr int32_t kSeShotHit = 90880;
// The event acts' motions.
constexpr int32_t kGraspOutMotion = 91;
constexpr int32_t kHangUpGrappleMotion = 24;
// The hang-up grapple event waits this long on the ground stand.
constexpr float kHangUpGrappleWait = 0.5f;
// The tree-turn event: the ghost turns back after 3 s or once the target
// is within 350, and faces it again within 5 degrees; the fade starts
// 0.4 s before the face-up ends and lasts a second.
constexpr float kTreeTurnWait = 3.0f;
constexpr float kTreeTurnNear = 350.0f;
constexpr float kTreeTurnFacing = 5.0f;
constexpr float kTreeTurnFadeBefore = 0.4f;
constexpr float kEventFade = 1.0f;

// A closing motion: the act it closes, the motions it follows, the time it
// adds to the next act's timer and, for the chance, the time at which the
// next act enters (0: when it ends).
constexpr ClosingMotion kClosingMotions[] = {
    {Acts::GROUND_MOVE_TO_TARGET, kWalkMotion, kWalkMotion2, 7, 4.067f},
    {Acts::CMN_SNEAK_WANDERING_WALK, kWalkMotion, kWalkMotion2, 7, 4.067f},
    {Acts::CMN_SNEAK_WATCHMOVE_WALK, kWalkMotion, kWalkMotion2, 7, 4.067f},
    {Acts::GROUND_MOVE_BACK, 8, 9, 10, 1.967f},
    {Acts::CHANCE, 104, 104, 105, 4.0f},
};
// The chance's closing motion hands over at this time, not at its end.
constexpr int32_t kChanceClosingMotion = 105;
constexpr float kChanceClosingAt = 4.0f;

// The acts entered without a closing motion: deaths, reactions, the warps
// and the safe warp.
bool SkipsClosingMotion(int32_t act)
{
    return (act >= Acts::HANGED_DEAD_REACTION_1 && act <= Acts::HANGED_DAMAGE_REACTION) ||
           (act >= Acts::GROUND_DAMAGE_REACTION && act <= Acts::HANGED_MOVE_WARP_RIGHT) ||
           act == Acts::GROUND_MOVE_WARP || act == Acts::HANG_UP_GRAPPLE_WARP || act == Acts::SAFE_WARP;
}

// The acts that vanish and relocate the ghost.
bool RelocatesGhost(int32_t act)
{
    return act == Acts::GROUND_DAMAGE_REACTION || (act >= Acts::WARP_RANDOM && act <= Acts::HANG_UP_GRAPPLE_WARP) ||
           act == Acts::SAFE_WARP;
}

// Finishes the act before; true when a closing motion now plays and the
// step ends.
bool LeavePreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(K::ActAtStepStart);
    if (previous == Acts::GRASP)
        f.Self().flags |= GroupF::kFlagShown;
    if (RelocatesGhost(previous)) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !bb.FindBool(K::Visible)) {
            relocated = false;
            AppearFor(f, kWarpFade);
            SetMode(f, Mode::FLYING);
            SetRow(f, kRowHanging);
        }
    }
    if (previous >= Acts::HANGED_MOVE_SLIDE_FORWARD && previous <= Acts::HANGED_MOVE_SLIDE_RIGHT) {
        f.Self().flags &= ~kFlagSliding;
        GhostMove::PostEffect(f, GroupF::kPostEffectNone);
    }
    if (previous >= Acts::HANG_UP_GRAPPLE && previous <= Acts::GROUND_DOWN_GRAPPLE)
        ShowNoose(f, true);
    if (previous == Acts::CMN_SNEAK_WANDERING_WALK && !bb.FindBool(K::Visible))
        AppearFor(f, kWarpFade);
    if (SkipsClosingMotion(f.act) || bb.FindBool(K::DamageHit))
        return false;
    return PlayClosingMotion(f, kClosingMotions, previous);
}

// While a closing motion plays the new act waits; true while it does. The
// step in which it ends (or the chance's passes 4 s) is the entry step.
bool WaitsForClosing(MoveFrame& f)
{
    const int32_t motion = f.Motion();
    if (motion == kChanceClosingMotion) {
        if (!GhostMove::Passed(f, kChanceClosingAt))
            return true;
        f.entering = true;
        return false;
    }
    return WaitForClosingMotion(f, kClosingMotions);
}

void RunGrasp(const MoveFrame& f)
{
    if (!f.entering)
        return;
    EnterGrasp(f);
    SetFacing(f, kFaceNothing);
    SetMode(f, Mode::GROUND);
    SetRow(f, kRowGround);
}

// The flag's schedule in the grasp motions that blink the ghost.
void BlinkInGrasp(const MoveFrame& f)
{
    constexpr int32_t kBlinkMotions[] = {27, 37, 47};
    constexpr float kBlinkTimes[] = {2.4f, 4.2f, 6.0f, 7.8f, 9.6f, 11.4f};
    const int32_t motion = f.Motion();
    if (motion == 25 || motion == 45) {
        f.Self().flags &= ~GroupF::kFlagShown;
        return;
    }
    for (int32_t blinking : kBlinkMotions) {
        if (blinking != motion)
            continue;
        for (int32_t i = 0; i < 6; ++i) {
            if (!GhostMove::Passed(f, kBlinkTimes[i]))
                continue;
            if (i % 2 == 0)
                f.Self().flags |= GroupF::kFlagShown;
            else
                f.Self().flags &= ~GroupF::kFlagShown;
        }
    }
}

void RunStand(const MoveFrame& f)
{
    if (!f.entering)
        return;
    SetFacing(f, kFacePlayer);
    GhostMove::ResetSpeeds(f);
    if (f.blackboard->FindInt(K::BehaviorMode) == Mode::GROUND) {
        SetMoveMode(f, kGroundSteer);
        GhostMove::Play(f, kGroundStandMotion);
    } else {
        SetMoveMode(f, kFreeSteer);
        GhostMove::Play(f, kHangMotion);
    }
}

void RunHangUpGrappleEvent(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kGroundSteer, kFacePlayer);
        GhostMove::PlayForced(f, kGroundStandMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        return;
    }
    if (f.Motion() == kGroundStandMotion && bb.FindFloat(K::BehaviorClock) >= kHangUpGrappleWait)
        GhostMove::PlayForced(f, kHangUpGrappleMotion);
    if (f.Motion() == kHangUpGrappleMotion && f.ended) {
        SetRow(f, kRowGround);
        EndAct(f);
    }
}

void RunTreeTurnEvent(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        GhostMove::PlayForced(f, kHangMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        bb.GetInt(K::KindCounter) = 0;
        return;
    }
    if (f.Motion() == kHangMotion) {
        int32_t& turning = bb.GetInt(K::KindCounter);
        if (turning == 0) {
            if (bb.FindFloat(K::BehaviorClock) > kTreeTurnWait ||
                bb.FindFloat(K::TargetHorizontalDistance) < kTreeTurnNear) {
                turning = 1;
                SetFacing(f, kFacePlayer);
            } else if (f.HasTarget()) {
                const Math::Vector4 own = GhostMove::OwnPosition(f);
                const Math::Vector4 t = GhostMove::TargetPosition(f);
                FaceAlong(f, Math::Vector4{own.x - t.x, own.y - t.y, own.z - t.z, 0.0f});
            }
        }
        if (turning != 0) {
            const float angle = bb.FindFloat(K::TargetSignedAngle);
            if (f.ended || (angle < kTreeTurnFacing && angle > -kTreeTurnFacing))
                GhostMove::PlayForced(f, kFaceUpMotion);
        }
    } else if (f.Motion() == kFaceUpMotion && GhostMove::Passed(f, MotionLength(f) - kTreeTurnFadeBefore)) {
        FadeAway(f, kEventFade);
    }
}

// The stand, event and companion acts; false for another act.
bool RunStandOrEventAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::INIT:
        MoveReset(f, kFreeSteer, kFaceNothing);
        SetMode(f, Mode::TRAP);
        SetRow(f, kRowHanging);
        return true;
    case Acts::STAND: RunStand(f); return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        RunEventStand(f, f.act == Acts::EVENT_CMN_STAND_TURN, kGroundStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunEventWarpAppear(f, kGroundStandMotion); return true;
    case Acts::EVENT_HANGED_STAND_STOP:
    case Acts::EVENT_HANGED_STAND_SWING:
    case Acts::EVENT_HANGED_FACE_UP:
        if (f.entering) {
            MoveReset(f, kFreeSteer, kFaceNothing);
            GhostMove::PlayForced(f, kHangMotion + (f.act - Acts::EVENT_HANGED_STAND_STOP));
        }
        return true;
    case Acts::EVENT_GRASP_OUT_FADEOUT:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            GhostMove::PlayForced(f, kGraspOutMotion);
            return true;
        }
        if (GhostMove::Passed(f, MotionLength(f) - kEventFade)) {
            FadeAway(f, kEventFade);
            GhostMove::PlaySe(f, kSeVanish);
        }
        VanishedCheck(f);
        return true;
    case Acts::EVENT_HANGED_UP_GRAPPLE: RunHangUpGrappleEvent(f); return true;
    case Acts::EVENT_JIDOU_M03A_JYUKA_KUBITREE_TURN: RunTreeTurnEvent(f); return true;
    case Acts::BUDDY_GRAPPLE: {
        constexpr GroupF::BuddyGrappleMotions kMotions{kGroundStandMotion, kGroundSteer, kWalkMotion, kWalkMotion2,
                                                       14, 250.0f, 0.0f};
        GroupF::RunBuddyGrapple(f.context, *f.blackboard, f.entering, kMotions);
        return true;
    }
    case Acts::BUDDY_TO_SAFE: RunBuddyToSafe(f, kGroundStandMotion); return true;
    default: return false;
    }
}

void RunGraspStep(const MoveFrame& f)
{
    RunGrasp(f);
    BlinkInGrasp(f);
}

void VanishForSafeWarp(const MoveFrame& f) { VanishFor(f, kWarpFade, true); }

// The safe warp lands hanging.
constexpr StepStart kStepStart{kSeShotHit,    Acts::GRASP,     RunGraspStep,
                               LeavePreviousAct, WaitsForClosing, Acts::kCount,
                               Acts::SAFE_WARP,
                               {Mode::GROUND, kGroundVanishMotion, kHangVanishMotion, VanishForSafeWarp, kFreeSteer,
                                Mode::FLYING, kRowHanging}};

void RunStep(MoveFrame& f)
{
    if (BeginStep(f, kStepStart) && !RunStandOrEventAct(f) && !RunReactionAct(f) && !RunWarpAct(f) &&
        !RunHangedAct(f))
        RunGroundAct(f);
}

}  // namespace

void VanishFor(const MoveFrame& f, float seconds, bool withSound)
{
    GhostMove::Vanish(f, seconds);
    if (withSound)
        GhostMove::PlaySe(f, kSeVanish);
}

void AppearFor(const MoveFrame& f, float seconds) { GhostMove::Appear(f, seconds); }

void ShowNoose(const MoveFrame& f, bool visible) { Character::SetPartVisible(&f.Self(), kNoosePart, visible); }

}  // namespace CharacterAct::KUBITSURI_K_MoveBehavior

int32_t CharacterAct::KUBITSURI_K_MoveBehavior::Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (BeginFrame(&f, blackboard))
        RunStep(f);
    return Act::kBehaviorSuccess;
}
