// TOBIORI_G's stand, turn, posture and event acts, the companion grapple
// and the safe warp.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/tobiori_g/tobiori_g_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"

namespace CharacterAct::TOBIORI_G_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The falls from a cliff or a roof: from this motion time toward a point
// this far below, accelerating this much up to this speed.
constexpr float kCliffFallAt = 3.1f;
constexpr float kCliffFallDepth = 2000.0f;
constexpr float kCliffFallCeiling = 2000.0f;
constexpr float kCliffFallAcceleration = 1960.0f;
// The cliff fall fades out over this once its behaviour clock is past
// the delay.
constexpr float kCliffFadeTime = 1.0f;
constexpr float kCliffFadeDelay = 1.0f;
// The fall to the ground starts this fast.
constexpr float kGroundFallSpeed = 1500.0f;
// The fall that goes on fighting re-places the ghost behind the target.
constexpr float kBehindAngle = 180.0f;
constexpr float kBehindDistance = 200.0f;
constexpr float kBackInFightAt = 0.5f;
constexpr float kBackInFightTimer = 1.0f;

// The companion grapple: walk on the ground (motions 1 and 2), grapple
// within 250 (motion 31), stand when it ends.
constexpr BuddyGrappleMotions kBuddyGrapple{kStandMotion, kGroundChase, kWalkMotion, kWalkAltMotion,
                                            kBuddyGrappleMotion, 250.0f, 0.0f};

void Finish(const MoveFrame& f)
{
    EndAct(f);
    f.Self().flags |= kFlagFinished;
}

void FallFromHeight(const MoveFrame& f)
{
    Math::Vector4 below = OwnPosition(f);
    below.y -= kCliffFallDepth;
    SetTargetPoint(f, below);
    f.context.moveState->speed = 0.0f;
    SetSpeeds(f, 0.0f, kCliffFallCeiling, kCliffFallAcceleration);
}

void RunOiranCliffFall(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kCollapseMotion);
        return;
    }
    if (MotionTime(f) < kCliffFallAt)
        bb.GetFloat(K::BehaviorClock) = 0.0f;
    if (Passes(f, kCliffFallAt))
        FallFromHeight(f);
    bool& relocated = bb.GetBool(K::Relocated);
    if (!relocated && bb.FindFloat(K::BehaviorClock) > kCliffFadeDelay) {
        relocated = true;
        Fall(f, kCliffFadeTime);
    }
    if (IsClear(f))
        Finish(f);
}

// The falls to the ground; `toCombat` goes on fighting behind the target
// instead of ending the ghost.
void RunGroundFall(const MoveFrame& f, bool toCombat)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kCliffFallMotion);
        SetTargetPoint(f, Character::SampleGround(OwnPosition(f)));
        f.context.moveState->speed = kGroundFallSpeed;
        SetSpeeds(f, 0.0f, kGroundFallSpeed, 0.0f);
        return;
    }
    const int32_t m = f.Motion();
    if (m == kCliffFallMotion) {
        if (bb.FindFloat(K::GroundClearance) < kLandingClearance) {
            Land(f);
            Play(f, kAirLandMotion);
        }
    } else if (m == kAirLandMotion) {
        if (Passes(f, f.context.animation->GetEndTime() - kCliffFadeTime)) {
            if (toCombat)
                Vanish(f, kCliffFadeTime);
            else
                Fall(f, kCliffFadeTime);
        }
        if (!toCombat) {
            if (IsClear(f))
                Finish(f);
            return;
        }
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated || !IsClear(f))
            return;
        relocated = true;
        Math::Vector4 p;
        if (FindWarpPoint(f, kBehindAngle, kBehindDistance, &p))
            PlaceFacingTarget(f, p);
        Play(f, kStandMotion);
    } else if (m == kStandMotion && toCombat && Passes(f, kBackInFightAt)) {
        bb.GetBool(K::Relocated) = false;
        Show(f);
        bb.GetFloat(K::ActTimer) = kBackInFightTimer;
    }
}

void EnterStanding(const MoveFrame& f, int32_t mode, int32_t facing, int32_t motion)
{
    Enter(f, mode, facing);
    Play(f, motion);
}

}  // namespace

bool RunStandOrEventAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    switch (f.act) {
    case Acts::INIT:
        Enter(f, kGroundChase, kFaceNothing);
        HideHand(f);
        bb.GetInt(K::BehaviorMode) = GroupF::TobioriGMode::GROUND;
        EndAct(f);
        return true;
    case Acts::STAND:
        if (f.entering)
            Enter(f, kGroundChase, kFaceNothing);
        PlaySoft(f, kStandMotion);
        return true;
    case Acts::TURN_LEFT:
    case Acts::TURN_LEFT_AWAY:
    case Acts::TURN_RIGHT:
    case Acts::TURN_RIGHT_AWAY: {
        const bool left = f.act == Acts::TURN_LEFT || f.act == Acts::TURN_LEFT_AWAY;
        if (f.entering) {
            EnterStanding(f, kGroundChase, kFaceNothing, left ? kTurnLeftMotion : kTurnRightMotion);
        } else if (f.ended) {
            EndAct(f);
            Play(f, kStandMotion);
        }
        return true;
    }
    case Acts::STANDUP:
        if (f.entering)
            EnterStanding(f, kGroundChase, kFaceNothing, kStandUpMotion);
        return true;
    case Acts::BREAKDOWN:
        if (f.entering)
            EnterStanding(f, kGroundChase, kFaceNothing, kCollapseMotion);
        else if (f.ended)
            EndAct(f);
        return true;
    case Acts::KEEP_ABOVE:
        if (f.entering)
            EnterStanding(f, kFreeFlight, kFaceNothing, kHoverMotion);
        return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        if (f.entering)
            EnterStanding(f, kGroundChase, f.act == Acts::EVENT_CMN_STAND ? kFaceNothing : kFacePlayer,
                          kStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f, kStandMotion); return true;
    case Acts::EV_JIDOU_OIRAN_GAKE_STAND:
        if (f.entering) {
            EnterStanding(f, kGroundChase, kFaceNothing, kStandMotion);
            Rise(f);
        }
        return true;
    case Acts::EV_OIRAN_GAKE_FALL: RunOiranCliffFall(f); return true;
    case Acts::EV_JYUKA_GAKE_FALL: RunGroundFall(f, false); return true;
    case Acts::EV_JYUKA_GAKE_FALL_TO_COMBAT: RunGroundFall(f, true); return true;
    case Acts::TOBIORI_G_JIDOU_M04A_RYOKA_ROOF_FALL:
        if (f.entering) {
            EnterStanding(f, kFreeFlight, kFaceNothing, kCollapseMotion);
            PlaySe(f, kSeCollapse);
        } else if (Passes(f, kCliffFallAt)) {
            FallFromHeight(f);
        }
        return true;
    case Acts::BUDDY_GRAPPLE: RunBuddyGrapple(f.context, bb, f.entering, kBuddyGrapple); return true;
    case Acts::BUDDY_TO_SAFE:
        EnterStanding(f, kGroundChase, kFaceNothing, kStandMotion);
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        bb.GetInt(K::BuddyGrappleWait) = 0;
        return true;
    case Acts::SAFE_WARP: RunSafeWarp(f, kVanishMotion); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TOBIORI_G_MoveBehavior
