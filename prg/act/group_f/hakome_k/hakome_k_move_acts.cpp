// HAKOME_K's turns, moves, flying attacks and grapple, the sneaking acts
// (wander, look, watch-move turn and walk) and the companion acts.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_k/hakome_k_move_frame.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/hakome_flight.h"
#include "act/group_f/shared/jishou_move_steps.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::HAKOME_K_MoveBehavior {
namespace {

namespace K = KeysF;
namespace HakomeFlight = GroupF::HakomeFlight;

// Motions.
constexpr int32_t kBackMotion = 6;
constexpr int32_t kLeftMotion = 9;
constexpr int32_t kRightMotion = 12;
constexpr int32_t kTurnLeftMotion = 15;
constexpr int32_t kTurnRightMotion = 16;
constexpr int32_t kFlyingAttackMotion = 17;
constexpr int32_t kLungeMotion = 18;
constexpr int32_t kGrappleMotion = 19;

// Sounds.
constexpr int32_t kSeFlyingAttack = 70408;
constexpr int32_t kSeFlyingAttackBack = 70409;
constexpr int32_t kSeFlyingGrapple = 70410;

// The drifts: approach, left and right (ceiling and acceleration alike).
constexpr float kApproachRate = 80.0f;
constexpr float kLeftRate = 40.0f;
constexpr float kRightRate = 60.0f;

// The flying attack: a quarter rate while it rises level with the target's
// height plus 130, half rate from 0.6 s with the climb braked hard, full
// rate and the lunge toward the target at 0.8 s, then as both kinds end it.
constexpr float kAttackStartRate = 0.25f;
constexpr float kAttackMiddleRate = 0.5f;
constexpr int32_t kAttackBlendMode = 0;
constexpr float kAttackLungeAt = 0.8f;
// The companion grapple: the approach, then the flying attack within 250.
constexpr float kBuddyReach = 250.0f;
constexpr GroupF::BuddyGrappleMotions kBuddyGrapple{
    kStandMotion, kFreeFlight, kApproachMotion, kApproachMotionB, kFlyingAttackMotion, kBuddyReach, 0.0f};
// The wander: 130 up, plus up to 50 for each later waypoint and for the
// reappearance near home.
constexpr float kWanderLift = 130.0f;
constexpr float kWanderSpread = 50.0f;
// The watch-move turn stops once the head is this close to the target.
constexpr float kHeadFacedAngle = 5.0f;

void SetDrift(const MoveFrame& f, float rate) { SetSpeeds(f, 0.0f, rate, rate); }

// The target's position raised by `above` (fourth component 0).
Math::Vector4 AboveTarget(const MoveFrame& f, float above)
{
    Math::Vector4 p = TargetPosition(f);
    p.y += above;
    p.w = 0.0f;
    return p;
}

void RunMoveToTarget(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        SetDrift(f, kApproachRate);
        Play(f, kApproachMotion);
    }
    if (f.HasTarget() && f.blackboard->FindInt(K::BehaviorMode) == Mode::FLYING)
        SetTargetPoint(f, AboveTarget(f, kLift));
}

void RunSideways(const MoveFrame& f)
{
    const bool left = f.act == Acts::MOVE_LEFT;
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Play(f, left ? kLeftMotion : kRightMotion);
        SetDrift(f, left ? kLeftRate : kRightRate);
    }
    if (f.HasTarget())
        SetTargetPoint(f, AboveTarget(f, kLift));
}

void RunUpDown(const MoveFrame& f)
{
    const bool down = f.act == Acts::MOVE_DOWN;
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        PlaySoft(f, kStandMotion);
        SetDrift(f, HakomeFlight::kClimbRate);
        const Math::Vector4 own = OwnPosition(f);
        Math::Vector4 p = own;
        if (down) {
            p = Character::SampleGroundHeight(own);
            // Without ground below, 1000 below the ghost rather than 1000
            // below the no-ground height.
            if (!Character::IsValidHeight(p.y))
                p.y = own.y;
            p.y -= HakomeFlight::kDescent;
        } else {
            p.y += HakomeFlight::kClimb;
        }
        SetTargetPoint(f, p);
    }
    HakomeFlight::BrakeRiseOrFall(f, down);
}

void RunFlyingAttack(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        // The start copies the request's rate: the quarter rate goes into
        // the request as well as into the rate itself.
        f.context.animation->PlayMotion(kFlyingAttackMotion, kAttackBlendMode, 0.0f, kAttackStartRate, kOwnBlend);
        f.context.animation->SetSpeed(kAttackStartRate);
        PlaySe(f, kSeFlyingAttack);
        return;
    }
    Character::MoveState& ms = *f.context.moveState;
    const float t = MotionTime(f);
    if (t < HakomeFlight::kAttackClimbEnd)
        HakomeFlight::LevelWithTarget(f, kLift, 1.0f, 2.0f);
    if (Passes(f, HakomeFlight::kAttackClimbEnd)) {
        f.context.animation->SetSpeed(kAttackMiddleRate);
        SetAcceleration(f, ms.maximumSpeed * HakomeFlight::kAttackClimbBrake);
    }
    if (Passes(f, kAttackLungeAt)) {
        f.context.animation->SetSpeed(HakomeFlight::kAttackFullRate);
        HakomeFlight::LungeAtTarget(f);
    }
    HakomeFlight::EndFlyingAttack(f, t);
}

void RunFlyingGrapple(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Play(f, kGrappleMotion);
        PlaySe(f, kSeFlyingGrapple);
    } else if (f.ended) {
        EndAct(f);
    }
}

void RunWander(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    // The act's own entry: a step that starts it after a stop motion is none.
    if (bb.FindBool(K::ActChanged)) {
        Enter(f, kFreeFlight, kFaceTargetPoint);
        SetTargetPoint(f, bb.FindVector(K::HomePoint));
        PlaySoft(f, kApproachMotion);
        Character::NavigateToTarget(&c, true, kWanderLift);
        return;
    }
    if (!bb.FindBool(K::Visible)) {
        if (c.fade0.fadeOutRemaining <= 0.0f)  // the vanish is over
            GroupF::JishouMove::ReappearNearHome(f, kWanderLift, kWanderSpread, kAppearMotion);
        return;
    }
    if (bb.FindBool(K::ShotHit)) {
        PlaySoft(f, kStandMotion);
        EndAct(f);
        return;
    }
    if (c.fade0.fadeInRemaining > 0.0f)  // still appearing
        return;
    bool choose = false;
    if (f.ended || f.Motion() == kAppearMotion) {
        PlaySoft(f, kApproachMotion);
        choose = true;
    }
    if (Character::NavigateToTarget(&c, choose, Math::RandomRange(0.0f, kWanderSpread) + kWanderLift))
        return;
    ResetSpeeds(f);
    Play(f, kVanishMotion);
    Vanish(f);
}

void RunLook(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        PlaySoft(f, Math::RandomIndex(2) == 0 ? kTurnRightMotion : kTurnLeftMotion);
    } else if (f.ended) {
        PlaySoft(f, f.Motion() == kTurnLeftMotion ? kTurnRightMotion : kTurnLeftMotion);
    }
}

void RunWatchTurn(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        PlaySoft(f, bb.FindFloat(K::TargetSignedAngle) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        return;
    }
    if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
        (bb.FindFloat(K::HeadAngle) < kHeadFacedAngle || f.ended))
        PlaySoft(f, kStandMotion);
}

void RunBuddyToSafe(const MoveFrame& f)
{
    Enter(f, kFreeFlight, kFaceNothing);
    Play(f, kStandMotion);
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    f.blackboard->GetInt(K::BuddyGrappleWait) = 0;
}

// The flight acts HAKOME_G plays alike (shared/hakome_flight.h).
constexpr HakomeFlight::FlightMotions kFlight{kTurnLeftMotion, kTurnRightMotion, kBackMotion,
                                              kStandMotion,    kLungeMotion,     kSeFlyingAttackBack};
constexpr HakomeFlight::FlightBodies kFlightBodies{RunMoveToTarget, RunSideways, RunUpDown, RunFlyingAttack};

}  // namespace

bool RunMovesAndAttacks(const MoveFrame& f)
{
    // The attacks follow their target throughout: without one they end.
    const bool needsTarget = f.act == Acts::FLYING_ATTACK || f.act == Acts::FLYING_ATTACK_BACK;
    if (needsTarget && !f.HasTarget()) {
        EndAct(f);
        return true;
    }
    switch (f.act) {
    case Acts::FLYING_GRAPPLE: RunFlyingGrapple(f); return true;
    case Acts::CMN_SNEAK_WANDERING_WALK: RunWander(f); return true;
    case Acts::CMN_SNEAK_WANDERING_LOOK: RunLook(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WALK:
        if (f.entering) {
            Enter(f, kFreeFlight, kFaceTargetPoint);
            PlaySoft(f, kApproachMotion);
            SetTargetPoint(f, f.blackboard->FindVector(K::ActTargetPoint));
        }
        return true;
    case Acts::BUDDY_GRAPPLE:
        GroupF::RunBuddyGrapple(f.context, *f.blackboard, f.entering, kBuddyGrapple);
        return true;
    case Acts::BUDDY_TO_SAFE: RunBuddyToSafe(f); return true;
    default: return HakomeFlight::RunFlightAct(f, GroupF::kHakomeK, kFlight, kFlightBodies);
    }
}

}  // namespace CharacterAct::HAKOME_K_MoveBehavior
