// The child ghosts' stands, turns, attacks, reactions, approaches, side
// steps and back steps. A state's entry runs in the frame the act is
// entered (or, for the reactions, hit); the later frames follow the motion
// the frame started with.
#include <algorithm>
#include <cstdlib>

#include "character/act/blackboard.h"
#include "act/group_d/child_ghost/child_ghost_move_steps.h"
#include "act/group_d/group_d_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::ChildGhost {
namespace {

using namespace GroupD;

// A turn ends once the target is within this angle (degrees).
constexpr float kTurnDoneAngle = 5.0f;
// The attack turns no more this far into its motion (s).
constexpr float kAttackAimUntil = 1.0f;
// A grapple's act ends at once after its motion.
constexpr float kGrappleEndTime = 0.01f;
// BOY_K's approach gives up beyond this distance with the target this far off.
constexpr float kApproachGiveUpDistance = 400.0f;
constexpr float kApproachGiveUpAngle = 100.0f;
// The back step turns first unless the target is behind beyond this.
constexpr float kBackTurnAngle = 120.0f;
// The back step vanishes this far into its walk loop (s).
constexpr float kBackVanishAt = 0.26666668f;
// Acts that end after the idle that follows them has played this long (s).
constexpr float kIdleEndAt = 2.0f;
// The side steps: the down roll after this many range actions, its base
// and its odds below; the circle point's angle and radii.
constexpr int32_t kDownRollCounter = 10;
constexpr int32_t kDownRollBase = 100;
constexpr int32_t kDownRollBelow = 44;
constexpr float kSideStepDegrees = 45.0f;
constexpr float kSideStepNear = 300.0f;
constexpr float kSideStepFar = 500.0f;
// A damage reaction vanishes one time in this many, this far in (s); the
// ghost then comes back 300-400 away, 90-270 degrees round the target.
constexpr int32_t kDamageVanishChances = 3;
constexpr float kDamageVanishAt = 2.0f;
constexpr float kDamageWarpDistance = 300.0f;
constexpr float kDamageWarpDistanceSpan = 100.0f;
constexpr float kDamageWarpDegrees = 90.0f;
constexpr float kDamageWarpDegreesSpan = 180.0f;
// The dying fade (s).
constexpr float kDeadFade = 1.0f;
// Lying down sets its flag this far in (s).
constexpr float kLyingAt = 0.16666667f;

void RunStand(const ChildMoveFrame& f, int32_t facing)
{
    if (f.started)
        EnterGlide(f, facing);
    Idle(f);
}

void RunTurn(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PlayForced(f, f.act == ChildAct::TURN_LEFT ? m.turnLeft : m.turnRight);
        return;
    }
    if (!PlaysEither(f, m.turnLeft, m.turnRight))
        return;
    if (f.ended || std::abs(f.blackboard->FindFloat(ActKey::TargetAngleSigned)) < kTurnDoneAngle) {
        EndAct(f);
        SetFollow(f, kFollowPlayer);
        Idle(f);
        FollowTarget(f);
    }
}

void RunAttack(const ChildMoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        PlayForced(f, f.M().attack);
        return;
    }
    if (!Plays(f, f.M().attack))
        return;
    if (Passed(f, kBlowSoundAt))
        PlayKindSe(f, kSeAttack);
    if (f.ended) {
        EndAct(f);
        Idle(f);
    } else if (Passed(f, kAttackAimUntil)) {
        SetFollow(f, kFollowNone);
    }
}

void RunDownGrapple(const ChildMoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        PlayForced(f, f.M().downGrapple);
        return;
    }
    if (!Plays(f, f.M().downGrapple))
        return;
    if (Passed(f, kBlowSoundAt))
        PlayKindSe(f, kSeGrapple);
    if (f.ended) {
        f.blackboard->GetFloat(ActKey::ActTimeLimit) = kGrappleEndTime;
        Idle(f);
    }
}

void RunBuddyToSafe(const ChildMoveFrame& f)
{
    EnterGlide(f, kFollowTargetPoint);
    PlayForced(f, f.M().idle);
    ClearBuddyGrapple(f);
}

void EndBuddyGrapple(const ChildMoveFrame& f)
{
    ClearBuddyGrapple(f);
    PlayForced(f, f.M().idle);
    EndAct(f);
}

void RunBuddyGrapple(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildMotions& m = f.M();
    if (bb.FindBool(ActKey::ShotHit)) {
        EndBuddyGrapple(f);
        return;
    }
    if (bb.FindInt(ActKey::TargetKind) == 0) {
        Character::ActContext::SetBehaviorStateBit0(f.context, true);
        FollowTarget(f);
        return;
    }
    if (f.started || bb.FindBool(ActKey::TargetChanged)) {
        EnterGlide(f, kFollowTargetPoint);
        PlayForced(f, m.walkStart);
    } else if (PlaysEither(f, m.walkStart, m.walkLoop) &&
               bb.FindFloat(ActKey::TargetHorizontalDistance) < f.kind->buddyAttackDistance) {
        PlayForced(f, m.attack);
    } else if (Plays(f, m.attack) && f.ended) {
        EndBuddyGrapple(f);
    }
    FollowTarget(f);
}

void RunApproach(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildKind& k = *f.kind;
    if (EnterWalkOrIdle(f, kFollowTargetPoint, k.motions.approachStart, true))
        return;
    const float horizontal = bb.FindFloat(ActKey::TargetHorizontalDistance);
    if (f.act == ChildAct::MOVE_TO_TARGET) {
        const bool givesUp = k.approachEndsWhenFarBehind
                                 ? horizontal >= kApproachGiveUpDistance &&
                                       bb.FindFloat(ActKey::TargetAngle) > kApproachGiveUpAngle
                                 : horizontal < k.approachEndBelow;
        if (givesUp)
            EndAct(f);
    } else if (k.shortApproachEndBelow > 0.0f && horizontal < k.shortApproachEndBelow) {
        EndAct(f);
    }
    if (Plays(f, k.motions.walkLoop))
        SetFollow(f, kFollowNone);
    FollowTarget(f);
}

void RunApproachAndStop(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    if (EnterWalkOrIdle(f, kFollowPlayer, m.walkStart, true))
        return;
    if (PlaysEither(f, m.walkStart, m.walkLoop) &&
        f.blackboard->FindFloat(ActKey::TargetDistance) < f.kind->stopDistance)
        PlayForced(f, m.stop);
    if (Plays(f, m.stop) && f.ended)
        PlayForced(f, m.idle);
    if (Plays(f, m.idle) && Passed(f, kIdleEndAt))
        EndAct(f);
    FollowTarget(f);
}

void RunApproachAndAttack(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    if (EnterWalkOrIdle(f, kFollowPlayer, m.approachStart, true))
        return;
    if (PlaysEither(f, m.approachStart, m.walkLoop) &&
        f.blackboard->FindFloat(ActKey::TargetDistance) < f.kind->approachAttackDistance)
        PlayForced(f, m.attack);
    if (Plays(f, m.attack)) {
        if (Passed(f, kBlowSoundAt))
            PlayKindSe(f, kSeAttack);
        if (f.ended) {
            EndAct(f);
            PlayForced(f, m.idle);
        }
    }
    FollowTarget(f);
}

// The fall chance of a long side-stepping ghost grows with its hit points.
void RollForDown(const ChildMoveFrame& f)
{
    const Character::CharacterObject& c = f.Self();
    // A maximum of 0 or less has no share to scale by: no roll, where the
    // division would trap.
    if (c.maxHitPoints <= 0)
        return;
    // The share is clamped to 0..factor: negative hit points would leave no
    // count to pick from, hit points far past the maximum would wrap it.
    const int64_t share = std::clamp<int64_t>(int64_t{f.kind->downRollFactor} * c.hitPoints / c.maxHitPoints, 0,
                                              f.kind->downRollFactor);
    if (Math::RandomIndex(static_cast<int32_t>(kDownRollBase + share)) < kDownRollBelow)
        f.blackboard->GetInt(ActKey::Mode) = ChildMoveMode::OWN_DOWN;
}

void RunSideStep(const ChildMoveFrame& f)
{
    if (EnterWalkOrIdle(f, kFollowTargetPoint, f.M().walkStart, false))
        return;
    if (f.blackboard->FindInt(ActKey::CounterD) >= kDownRollCounter && Plays(f, f.M().walkLoop))
        RollForDown(f);
    const float degrees = f.act == ChildAct::MOVE_LEFT ? kSideStepDegrees : -kSideStepDegrees;
    WalkAroundTarget(f, degrees, kSideStepNear, kSideStepFar);
}

void WalkAwayFromTarget(const ChildMoveFrame& f)
{
    SetFollow(f, kFaceAway);
    PlayForced(f, f.M().walkStart);
    FollowTarget(f);
}

void RunBackStep(const ChildMoveFrame& f)
{
    const ChildMotions& m = f.M();
    if (f.started) {
        EnterGlide(f, kFollowNone);
        if (f.blackboard->FindFloat(ActKey::TargetAngle) > kBackTurnAngle)
            WalkAwayFromTarget(f);
        else
            PlayForced(f, Math::RandomIndex(2) != 0 ? m.turnRight : m.turnLeft);
        return;
    }
    if (!f.HasTarget()) {
        Idle(f);
        return;
    }
    if (PlaysEither(f, m.turnLeft, m.turnRight) && f.ended)
        WalkAwayFromTarget(f);
    if (Plays(f, m.walkLoop) && Passed(f, kBackVanishAt)) {
        Vanish(f, kWarpFade);
        PlaySe(f, kSeWarpOut);
        f.context.animation->SetSpeed(f.kind->moveBackVanishSpeed);
        FollowTarget(f);
    }
}

void RunDamageReaction(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildMotions& m = f.M();
    if (bb.FindBool(ActKey::StrongHit)) {
        EnterGlide(f, kFollowTargetPoint);
        FaceTargetInPlace(f);
        PlayForced(f, m.damage);
        f.Self().flags &= ~kFlagStrongHit;
        int32_t& mode = bb.GetInt(ActKey::Mode);
        if (mode == ChildMoveMode::OWN_CRY)
            mode = ChildMoveMode::OWN_FREE;
        Character::ActContext::SetTargetRow(f.context, 0);
        return;
    }
    if (Plays(f, m.damage)) {
        if (f.ended) {
            EndAct(f);
            Idle(f);
        }
        if (bb.FindInt(ActKey::HitPoints) > 0 && Passed(f, kDamageVanishAt) &&
            Math::RandomIndex(kDamageVanishChances) == 0) {
            Vanish(f, kWarpFade);
            PlaySe(f, kSeWarpOut);
        }
        if (!bb.FindBool(ActKey::WarpHidden) && IsClear(f)) {
            bb.GetBool(ActKey::WarpHidden) = true;
            if (f.HasTarget()) {
                const float d = kDamageWarpDistance + kDamageWarpDistanceSpan * qmx::math::RandomFloat();
                const float a = kDamageWarpDegrees + kDamageWarpDegreesSpan * qmx::math::RandomFloat();
                PlaceFacingTarget(f, Character::FindGroundPointInPlayerSight(
                                         f.context.target, a * GhostMove::kDegreesToRadians, d, true));
            }
            PlayForced(f, m.idle);
        }
    } else if (Plays(f, m.idle) && Passed(f, kIdleEndAt)) {
        EndAct(f);
    }
}

void RunHeavyReaction(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildMotions& m = f.M();
    if (!bb.FindBool(ActKey::MorrowHit)) {
        if (f.ended)
            EndAct(f);
        return;
    }
    EnterGlide(f, kFollowTargetPoint);
    TurnToTarget(f);
    int32_t motion = m.heavyA;
    if (Plays(f, m.heavyA))
        motion = m.heavyB;
    else if (!Plays(f, m.heavyB) && Math::RandomIndex(2) == 0)
        motion = m.heavyB;
    PlayForced(f, motion);
    f.Self().flags &= ~(kFlagStrongHit | kFlagHeavyDamage);
    Character::ActContext::SetTargetRow(f.context, 0);
}

void RunDeadReaction(const ChildMoveFrame& f)
{
    Character::CharacterObject& c = f.Self();
    if (f.started) {
        EnterGlide(f, kFollowNone);
        Play(f, f.M().dead);
        c.flags |= kFlagDying;
        if ((c.flags & kFlagKeepStanding) == 0)
            c.flags |= kFlagLying;
        else
            c.flags &= ~kFlagLying;
        PostEffect(f, kPostEffectDying);
    } else if (AtOrPast(f, f.kind->deadFadeAt)) {
        Character::ActContext::BeginFade(f.context, kDeadFade);
    }
    EndWhenClear(f);
}

void GetUpIfNear(const ChildMoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    const GetUpRule& rule = f.kind->getUp;
    const float d = bb.FindFloat(ActKey::TargetDistance);
    if (d < rule.minimumDistance || d >= rule.maximumDistance || bb.FindFloat(ActKey::TargetAngle) >= rule.maximumAngle)
        return;
    if (rule.forced)
        PlayForced(f, f.M().getUp);
    else
        Play(f, f.M().getUp);
    f.blackboard->GetInt(ActKey::Mode) = ChildMoveMode::OWN_FREE;
}

void RunDown(const ChildMoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const ChildMotions& m = f.M();
    if (f.started || bb.FindBool(ActKey::StrongHit)) {
        EnterGlide(f, kFollowNone);
        f.Self().flags &= ~kFlagStrongHit;
        PlayForced(f, m.fallDown);
        PlayKindSe(f, kSeFall);
        return;
    }
    if (!f.HasTarget()) {
        Idle(f);
        return;
    }
    if (Plays(f, m.fallDown)) {
        if (Passed(f, f.kind->downRowAt))
            Character::ActContext::SetTargetRow(f.context, 1);
        if (Passed(f, f.kind->downDecisionAt)) {
            if (bb.FindInt(ActKey::DownFlag) == 0)
                GetUpIfNear(f);
            else
                PlayKindSe(f, kSeStayDown);
            EndAct(f);
        }
    }
    if (Plays(f, m.lieDown) && Passed(f, kLyingAt))
        f.Self().flags |= kFlagLying;
    FollowTarget(f);
}

}  // namespace

bool RunCombatAct(const ChildMoveFrame& f)
{
    const ChildKind& k = *f.kind;
    switch (f.act) {
    case ChildAct::STAND:
        RunStand(f, kFollowPlayer);
        return true;
    case ChildAct::TURN_LEFT:
    case ChildAct::TURN_RIGHT:
        RunTurn(f);
        return true;
    case ChildAct::ATTACK:
        RunAttack(f);
        return true;
    case ChildAct::DOWN_GRAPPLE:
        RunDownGrapple(f);
        return true;
    case ChildAct::MOVE_TO_TARGET:
    case ChildAct::MOVE_TO_TARGET_SHORT:
        RunApproach(f);
        return true;
    case ChildAct::MOVE_TO_TARGET_STOP:
        RunApproachAndStop(f);
        return true;
    case ChildAct::MOVE_TO_TARGET_ATTACK:
        RunApproachAndAttack(f);
        return true;
    case ChildAct::MOVE_LEFT:
    case ChildAct::MOVE_RIGHT:
        RunSideStep(f);
        return true;
    case ChildAct::MOVE_BACK:
        RunBackStep(f);
        return true;
    case ChildAct::DAMAGE_REACTION_L:
        RunDamageReaction(f);
        return true;
    case ChildAct::MORROW_REACTION:
        RunHeavyReaction(f);
        return true;
    case ChildAct::DEAD_REACTION:
        RunDeadReaction(f);
        return true;
    case ChildAct::DOWN:
        RunDown(f);
        return true;
    default:
        break;
    }
    if (f.act == k.cmnEnemyStandTurn) {
        RunStand(f, kFollowPlayer);
        return true;
    }
    if (f.act == k.cmnEnemyStand) {
        RunStand(f, kFollowNone);
        return true;
    }
    if (f.act == k.buddyToSafe) {
        RunBuddyToSafe(f);
        return true;
    }
    if (f.act == k.buddyGrapple) {
        RunBuddyGrapple(f);
        return true;
    }
    return false;
}

}  // namespace CharacterAct::ChildGhost
