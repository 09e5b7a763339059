// HAKOME_G's turns, moves, flying attacks, grapples, the companion acts
// and the anguish.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_g_move_frame.h"
#include "act/group_f/shared/buddy_grapple_act.h"
#include "act/group_f/shared/hakome_flight.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"

namespace CharacterAct::HAKOME_G_MoveBehavior {
namespace {

namespace K = KeysF;
namespace HakomeFlight = GroupF::HakomeFlight;

// Motions.
constexpr int32_t kAnguishMotion = 3;
constexpr int32_t kFlyingApproachMotion = 4;
constexpr int32_t kCrawlApproachMotion = 7;
constexpr int32_t kCrawlApproachMotionB = 8;
constexpr int32_t kGroundApproachMotion = 10;
constexpr int32_t kGroundApproachMotionB = 11;
constexpr int32_t kBackMotion = 14;
constexpr int32_t kLeftMotion = 17;
constexpr int32_t kRightMotion = 20;
constexpr int32_t kTurnLeftMotion = 23;
constexpr int32_t kTurnRightMotion = 24;
constexpr int32_t kFlyingAttackMotion = 25;
constexpr int32_t kLungeMotion = 26;
constexpr int32_t kDownGrappleMotion = 37;
constexpr int32_t kStandGrappleMotion = 47;
constexpr int32_t kCrawlGrappleMotion = 57;

// Sounds.
constexpr int32_t kSeAnguish = 103689;
constexpr int32_t kSeAnguishLate = 103690;
constexpr int32_t kSeFlyingAttack = 103691;
constexpr int32_t kSeFlyingAttackBack = 103692;
constexpr int32_t kSeStandGrapple = 103693;
constexpr int32_t kSeCrawlGrapple = 103694;
constexpr int32_t kSeDownGrapple = 103695;

// A crawling approach or grapple gives up once the target is this far off
// (degrees).
constexpr float kGiveUpAngle = 80.0f;
// The gentle drift of the flying and sideways moves (ceiling and
// acceleration alike).
constexpr float kDriftRate = 30.0f;

// The flying attack: half rate while it rises to the target's height plus
// 130, full rate from 0.6 s with the climb braked hard; the lunge toward
// the target from 0.8 s to 1 s, then as both kinds end it.
constexpr float kAttackStartRate = 0.5f;
constexpr int32_t kAttackRootMotionKind = 0;
constexpr float kAttackLungeStart = 0.8f;
// The stand grapple's reach; the companion grapple closes in to 300 first.
constexpr float kGrappleReach = 270.0f;
constexpr float kBuddyGrappleStart = 300.0f;
// The companion grapple: a ground approach, then the stand grapple.
constexpr GroupF::BuddyGrappleMotions kBuddyGrapple{kGroundStandMotion,     kGroundChase,       kGroundApproachMotion,
                                                    kGroundApproachMotionB, kStandGrappleMotion, kBuddyGrappleStart,
                                                    kGrappleReach};
// The down grapple: 280 in front of the target, shown at 0.5 s while the
// target lies.
constexpr float kDownGrappleDistance = 280.0f;
constexpr float kDownGrappleShowAt = 0.5f;
// The anguish's late sound and lying row, then airborne again.
constexpr float kAnguishLateAt = 4.0f;
constexpr float kAnguishRowBackAt = 5.0f;

void RunMoveToTarget(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t mode = bb.FindInt(K::BehaviorMode);
    if (f.entering) {
        if (mode == Mode::GROUND) {
            SetMoveMode(f, kGroundChase);
            Play(f, kGroundApproachMotion);
        } else if (mode == Mode::CRAWL) {
            SetMoveMode(f, kGroundChase);
            Play(f, kCrawlApproachMotion);
        } else {
            SetMoveMode(f, kFreeFlight);
            Play(f, kFlyingApproachMotion);
        }
        SetFacing(f, kFacePlayer);
        ResetSpeeds(f);
        if (mode != Mode::GROUND && mode != Mode::CRAWL)
            SetSpeeds(f, 0.0f, kDriftRate, kDriftRate);
    }
    if (mode == Mode::FLYING)
        AimAboveTargetGround(f);
    if ((f.Motion() == kCrawlApproachMotion || f.Motion() == kCrawlApproachMotionB) &&
        bb.FindFloat(K::TargetAngle) > kGiveUpAngle) {
        SetFacing(f, kFaceNothing);
        EndAct(f);
    }
}

void RunSideways(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Play(f, f.act == Acts::MOVE_LEFT ? kLeftMotion : kRightMotion);
        SetSpeeds(f, 0.0f, kDriftRate, kDriftRate);
    }
    AimAboveTargetGround(f);
}

void RunUpDown(const MoveFrame& f)
{
    const bool down = f.act == Acts::MOVE_DOWN;
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Play(f, kFlyingStandMotion);
        SetSpeeds(f, 0.0f, HakomeFlight::kClimbRate, HakomeFlight::kClimbRate);
        Math::Vector4 p = OwnPosition(f);
        p.y += down ? -HakomeFlight::kDescent : HakomeFlight::kClimb;
        SetTargetPoint(f, p);
    }
    HakomeFlight::BrakeRiseOrFall(f, down);
}

void EnterFlyingAttack(const MoveFrame& f)
{
    Enter(f, kFreeFlight, kFacePlayer);
    // The start copies the request's speed into the rate: the half rate
    // goes into the request as well as the rate itself.
    f.context.animation->PlayMotion(kFlyingAttackMotion, kAttackRootMotionKind, 0.0f, kAttackStartRate, kOwnBlend);
    PlaySe(f, kSeFlyingAttack);
    f.context.animation->SetSpeed(kAttackStartRate);
}

void RunFlyingAttack(const MoveFrame& f)
{
    if (f.entering) {
        EnterFlyingAttack(f);
        return;
    }
    Character::MoveState& ms = *f.context.moveState;
    const float t = MotionTime(f);
    if (t < HakomeFlight::kAttackClimbEnd)
        HakomeFlight::LevelWithTarget(f, kWarpRise, 1.0f, 2.0f);
    if (Passes(f, HakomeFlight::kAttackClimbEnd)) {
        f.context.animation->SetSpeed(HakomeFlight::kAttackFullRate);
        SetAcceleration(f, ms.maximumSpeed * HakomeFlight::kAttackClimbBrake);
    }
    if (t >= kAttackLungeStart && t < HakomeFlight::kAttackTurnEnd && f.HasTarget())
        HakomeFlight::LungeAtTarget(f);
    HakomeFlight::EndFlyingAttack(f, t);
}

void RunDownGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFacePlayer);
        Play(f, kFlyingVanishMotion);
        Vanish(f);
        return;
    }
    if (f.Motion() == kFlyingVanishMotion) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (!relocated && IsClear(f)) {
            relocated = true;
            if (f.HasTarget())
                PlaceFacingTarget(f, Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f,
                                                                                     kDownGrappleDistance));
            SetMoveMode(f, kGroundChase);
            Play(f, kDownGrappleMotion);
            PlaySe(f, kSeDownGrapple);
        }
    } else if (f.Motion() == kDownGrappleMotion) {
        if (Passes(f, kDownGrappleShowAt)) {
            if (bb.FindBool(K::TargetDown)) {
                Show(f);
                bb.GetBool(K::Relocated) = false;
            } else {
                EndAct(f);
            }
        }
        if (f.ended)
            EndAct(f);
    }
}

// The grapple motion, its translation stretched to reach a target beyond
// the grapple's reach.
void PlayReachingGrapple(const MoveFrame& f)
{
    Play(f, kStandGrappleMotion);
    const float distance = f.blackboard->FindFloat(K::TargetHorizontalDistance);
    if (distance > kGrappleReach)
        ScaleTranslation(f, distance / kGrappleReach);
}

void RunStandGrapple(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        PlayReachingGrapple(f);
        PlaySe(f, kSeStandGrapple);
    } else if (f.ended) {
        EndAct(f);
    }
}

void RunCrawlGrapple(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        Play(f, kCrawlGrappleMotion);
        PlaySe(f, kSeCrawlGrapple);
        return;
    }
    if (f.Motion() == kCrawlGrappleMotion && f.blackboard->FindFloat(K::TargetAngle) > kGiveUpAngle) {
        SetFacing(f, kFaceNothing);
        EndAct(f);
    }
    if (f.ended)
        EndAct(f);
}

void RunBuddyToSafe(const MoveFrame& f)
{
    Enter(f, kGroundChase, kFaceNothing);
    Play(f, kGroundStandMotion);
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    f.blackboard->GetInt(K::BuddyGrappleWait) = 0;
}

void RunAnguish(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kAnguishMotion);
        PlaySe(f, kSeAnguish);
        return;
    }
    if (Passes(f, kAnguishLateAt)) {
        PlaySe(f, kSeAnguishLate);
        SetRow(f, kRowLying);
    } else if (Passes(f, kAnguishRowBackAt)) {
        SetRow(f, kRowAirborne);
    }
    if (f.ended)
        EndAct(f);
}

// The flight acts HAKOME_K plays alike (shared/hakome_flight.h).
constexpr HakomeFlight::FlightMotions kFlight{kTurnLeftMotion,    kTurnRightMotion, kBackMotion,
                                              kFlyingStandMotion, kLungeMotion,     kSeFlyingAttackBack};
constexpr HakomeFlight::FlightBodies kFlightBodies{RunMoveToTarget, RunSideways, RunUpDown, RunFlyingAttack};

}  // namespace

bool RunMoveOrAttackAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::FLYING_DOWN_GRAPPLE: RunDownGrapple(f); return true;
    case Acts::STAND_GRAPPLE: RunStandGrapple(f); return true;
    case Acts::CRAWL_GRAPPLE: RunCrawlGrapple(f); return true;
    case Acts::BUDDY_GRAPPLE:
        GroupF::RunBuddyGrapple(f.context, *f.blackboard, f.entering, kBuddyGrapple);
        return true;
    case Acts::BUDDY_TO_SAFE: RunBuddyToSafe(f); return true;
    case Acts::ANGUISH: RunAnguish(f); return true;
    default: return HakomeFlight::RunFlightAct(f, GroupF::kHakomeG, kFlight, kFlightBodies);
    }
}

}  // namespace CharacterAct::HAKOME_G_MoveBehavior
