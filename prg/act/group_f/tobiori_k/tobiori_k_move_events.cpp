// TOBIORI_K's stand, turn, posture and event acts, the sneak acts (wander,
// look, watch, warp, stun), the companion grapple and the safe warp.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/tobiori_k/tobiori_k_move_frame.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::TOBIORI_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The turns away end early once the target is this nearly straight behind.
constexpr float kAlmostBehind = 175.0f;
// The crouch settles into its crouching motion at this time.
constexpr float kCrouchSettleAt = 8.5f;
// The watch turn stops once the head is this near the target.
constexpr float kHeadOnTarget = 5.0f;
// The wander's re-placement: any angle within this many degrees each way.
constexpr float kWanderAngle = 180.0f;

// The companion grapple: walk on the ground (motions 1 and 2), grapple
// within 250 (motion 35), stand when it ends.
constexpr BuddyGrappleMotions kBuddyGrappleK{kStandMotion, kGroundChase, kWalkMotion, kWalkAltMotion,
                                             kGrappleFrontMotion, 250.0f, 0.0f};

void EnterStandingK(const MoveFrame& f, int32_t facing, int32_t motion)
{
    Enter(f, kGroundChase, facing);
    Play(f, motion);
}

void RunTurnAwayK(const MoveFrame& f, int32_t motion)
{
    if (f.entering) {
        EnterStandingK(f, kFaceNothing, motion);
    } else if (f.ended || std::fabs(f.blackboard->FindFloat(K::TargetSignedAngle)) > kAlmostBehind) {
        EndAct(f);
        Play(f, kStandMotion);
    }
}

void RunWanderingWalk(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entering) {
        SetMoveMode(f, kGroundChase);
        SetFacing(f, kFaceTargetPoint);
        SetTargetPoint(f, bb.FindVector(K::HomePoint));
        ResetSpeeds(f);
        PlaySoft(f, kWalkMotion);
        Character::NavigateToTarget(&c, true, 0.0f);
        return;
    }
    if (bb.FindBool(K::Visible)) {
        if (bb.FindBool(K::ShotHit)) {
            PlaySoft(f, kStandMotion);
            EndAct(f);
            return;
        }
        if (c.fade0.fadeInRemaining > 0.0f)  // still reappearing
            return;
        bool choose = false;
        if (f.Motion() == kStandMotion) {
            PlaySoft(f, kWalkMotion);
            choose = true;
        }
        if (Character::NavigateToTarget(&c, choose, 0.0f))
            return;
        ResetSpeeds(f);
        Play(f, kVanishMotion);
        Vanish(f);
        return;
    }
    if (c.fade0.fadeOutRemaining > 0.0f)  // still vanishing
        return;
    Character::CharacterObject::SetPosition(&c, bb.FindVector(K::HomePoint));
    const float d = Math::RandomRange(0.0f, bb.FindFloat(K::WanderDistance));
    const float a = Math::RandomRange(-kWanderAngle, kWanderAngle);
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, a * kDegreesToRadians, d, false);
    // A missed search places nothing: the ghost shows again at home.
    if (!Character::IsNoGroundHeight(p.y))
        Character::CharacterObject::SetPosition(&c, p);
    Show(f);
    PlaySoft(f, kStandMotion);
}

void RunWanderingLook(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        PlaySoft(f, Math::RandomIndex(2) == 0 ? kTurnRightMotion : kTurnLeftMotion);
    } else if (f.ended) {
        PlaySoft(f, f.Motion() == kTurnLeftMotion ? kTurnRightMotion : kTurnLeftMotion);
    }
}

void RunWatchTurn(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        PlaySoft(f, bb.FindFloat(K::TargetSignedAngle) >= 0.0f ? kTurnRightMotion : kTurnLeftMotion);
        return;
    }
    const int32_t m = f.Motion();
    if ((m == kTurnLeftMotion || m == kTurnRightMotion) && (bb.FindFloat(K::HeadAngle) < kHeadOnTarget || f.ended))
        PlaySoft(f, kStandMotion);
}

void RunWatchWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        Play(f, kVanishMotion);
        f.Self().fade0.StartFadeOut(kShowVanishTime, 0.0f);  // bit 16 and the post effect kept
    }
    bool& relocated = bb.GetBool(K::Relocated);
    if (!f.HasTarget() || f.Motion() != kVanishMotion || relocated || !IsClear(f))
        return;
    Math::Vector4 p;
    if (FindWarpPoint(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), &p)) {
        const float lift = bb.FindFloat(K::ActHeight);
        if (lift != 0.0f)
            p.y += lift;
        PlaceFacingTarget(f, p);
    }
    relocated = true;
    PlaySoft(f, kStandMotion);
}

void RunDamageStun(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::DamageHit)) {
        if (f.ended)
            PlaySoft(f, kStandMotion);
        return;
    }
    Enter(f, kGroundChase, kFaceTargetPoint);
    if (f.HasTarget()) {
        SetTargetPoint(f, TargetPosition(f));
        FaceTarget(f);
    }
    Play(f, kHitFrontMotion);
    f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit);
}

}  // namespace

bool RunStandOrEventAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    switch (f.act) {
    case Acts::INIT:
        Enter(f, kGroundChase, kFaceNothing);
        SetRow(f, kPlainRow);
        EndAct(f);
        return true;
    case Acts::STAND:
        if (f.entering)
            Enter(f, kGroundChase, kFacePlayer);
        PlaySoft(f, kStandMotion);
        return true;
    case Acts::TURN_LEFT_AWAY: RunTurnAwayK(f, kTurnLeftMotion); return true;
    case Acts::TURN_RIGHT_AWAY: RunTurnAwayK(f, kTurnRightMotion); return true;
    case Acts::CROUCH:
        if (f.entering) {
            EnterStandingK(f, kFaceNothing, kCrouchStartMotion);
            f.Self().flags |= kFlagChance;
        } else if (f.Motion() == kCrouchStartMotion && Passes(f, kCrouchSettleAt)) {
            Play(f, kCrouchMotion);
        }
        return true;
    case Acts::STANDUP:
        if (f.entering)
            EnterStandingK(f, kFaceNothing, kCrouchStartMotion);
        return true;
    case Acts::EVENT_CMN_STAND:
    case Acts::EVENT_CMN_STAND_TURN:
        if (f.entering)
            EnterStandingK(f, f.act == Acts::EVENT_CMN_STAND ? kFaceNothing : kFacePlayer, kStandMotion);
        return true;
    case Acts::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f, kStandMotion); return true;
    case Acts::EVENT_TRANCE_STAND:
        if (f.entering)
            EnterStandingK(f, kFaceNothing, kTranceMotion);
        return true;
    case Acts::CMN_SNEAK_WANDERING_WALK: RunWanderingWalk(f); return true;
    case Acts::CMN_SNEAK_WANDERING_LOOK: RunWanderingLook(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WALK:
        if (f.entering) {
            Enter(f, kGroundChase, kFaceTargetPoint);
            PlaySoft(f, kWalkMotion);
            SetTargetPoint(f, bb.FindVector(K::ActTargetPoint));
        }
        return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case Acts::CMN_SNEAK_DAMAGE_STUN: RunDamageStun(f); return true;
    case Acts::BUDDY_GRAPPLE: RunBuddyGrapple(f.context, bb, f.entering, kBuddyGrappleK); return true;
    case Acts::BUDDY_TO_SAFE:
        EnterStandingK(f, kFaceNothing, kStandMotion);
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        bb.GetInt(K::BuddyGrappleWait) = 0;
        return true;
    case Acts::SAFE_WARP: RunSafeWarp(f, kVanishMotion); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TOBIORI_K_MoveBehavior
