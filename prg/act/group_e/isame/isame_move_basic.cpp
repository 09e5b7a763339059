// ISAME's stands, reactions, warps, turns, approaches and rises, and the
// sneak acts it shares with the other kinds.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_move_acts.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::ISAME_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;
using GroupE::MoveStep;
using GroupE::Play;

// Motions.
constexpr int32_t kBackMotion = 6;
constexpr int32_t kLeftMotion = 9;
constexpr int32_t kRightMotion = 12;
constexpr int32_t kTurnLeftMotion = 15;
constexpr int32_t kTurnRightMotion = 16;
constexpr int32_t kL2Motion = 73;
constexpr int32_t kMorrowMotionA = 75;
constexpr int32_t kMorrowMotionB = 76;
constexpr int32_t kDeathMotion = 77;
// Movement scales of the approaches: their walks cover three and two
// times the way the motions carry, at the motions' own pace.
constexpr float kToTargetScale = 3.0f;
constexpr float kSideScale = 2.0f;
constexpr float kSideMaximum = 10.0f;
constexpr float kSideAcceleration = 10.0f;
// The approach ends nearer than this.
constexpr float kApproachStop = 180.0f;
// Rises and descents: 1000 up or down; slowing in the last second.
constexpr float kRiseReach = 1000.0f;
constexpr float kRiseMaximum = 100.0f;
constexpr float kRiseAcceleration = 100.0f;
constexpr float kSinkMaximum = 50.0f;
constexpr float kSlowFor = 1.0f;
// Large hits: a chance in three of vanishing at 2 s, re-placed 300 + 100 r
// away at 90 + 180 r degrees, done once the stand passes 1 s.
constexpr float kHitVanishAt = 2.0f;
constexpr int32_t kHitVanishChances = 3;
constexpr float kHitAwayBase = 300.0f;
constexpr float kHitAwaySpread = 100.0f;
constexpr float kHitAroundBase = 90.0f;
constexpr float kHitAroundSpread = 180.0f;
constexpr float kHitStandEnd = 1.0f;
// The death fades out over the last second of its motion.
constexpr float kDeathFade = 1.0f;
// Turns end within this many degrees of the target.
constexpr float kFacedWithin = 5.0f;

bool Large(const MoveStep& f) { return f.blackboard->FindBool(KeysE::kLargeDamage); }

void RunStand(const MoveStep& f)
{
    if (f.changed)
        Hold(f, kFacePlayer);
    Play(f, kIsameStandMotion);
}

void RunLargeHit(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (Large(f)) {
        Hold(f, kFaceNone);
        GroupE::TurnToTarget(f);
        Force(f, f.act == IsameAct::DAMAGE_REACTION_L ? kIsameLargeHitMotion : kL2Motion);
        f.Self().flags &= ~kIsameFlagLargeHit;
        return;
    }
    if (GroupE::Passes(f, kHitVanishAt) && bb.FindInt(KeysE::kHitPoints) > 0 &&
        static_cast<int32_t>(kHitVanishChances * qmx::math::RandomFloat()) == 0)
        GroupE::Vanish(f);
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!placed && GroupE::IsInvisible(f)) {
        placed = true;
        if (f.HasTarget()) {
            const float d = qmx::math::RandomFloat() * kHitAwaySpread + kHitAwayBase;
            const float a = qmx::math::RandomFloat() * kHitAroundSpread + kHitAroundBase;
            Math::Vector4 p;
            if (LiftedWarpPoint(f, a, d, &p))
                GroupE::FaceTargetFrom(f, p);
        }
        Force(f, kIsameStandMotion);
    }
    if (f.Motion() == kIsameStandMotion && GroupE::Passes(f, kHitStandEnd))
        Finish(f);
    DoneOnEnd(f);
}

void RunMorrow(const MoveStep& f)
{
    if (f.blackboard->FindBool(KeysE::kMorrowDamage)) {
        Hold(f, kFaceMovePoint);
        TurnToTargetJoint(f);
        if (f.Motion() == kMorrowMotionA)
            Force(f, kMorrowMotionB);
        else if (f.Motion() == kMorrowMotionB)
            Force(f, kMorrowMotionA);
        else
            Force(f, Math::RandomIndex(2) != 0 ? kMorrowMotionB : kMorrowMotionA);
        f.Self().flags &= ~(kIsameFlagLargeHit | kIsameFlagMorrowHit);
        return;
    }
    DoneOnEnd(f);
}

void RunDead(const MoveStep& f)
{
    Character::CharacterObject& c = f.Self();
    if (f.changed) {
        Hold(f, kFaceNone);
        c.flags &= ~GroupE::kFlagShown;
        TurnToTargetJoint(f);
        Force(f, kDeathMotion);
        c.flags |= kIsameFlagDying;
        if ((c.flags & kIsameFlagDefeatedByTouch) != 0)
            c.flags &= ~kIsameFlagDeadLook;
        else
            c.flags |= kIsameFlagDeadLook;
        GroupE::SetEffectMode(f, GroupE::kEffectDeath);
        return;
    }
    const Character::CharacterAnimationObject& a = *f.context.animation;
    if (a.GetPosition() >= a.GetEndTime() - kDeathFade)
        FadeOutWithWarpEffect(f, kDeathFade);
    DropOutWhenInvisible(f);
}

void RunWarpRandom(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        GroupE::SetupMove(f, Character::MoveState::kFreeMoveMode, f.context.moveState->facingRule);
        Play(f, kIsameVanishMotion);
        GroupE::Vanish(f);
        return;
    }
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (placed || !GroupE::IsInvisible(f))
        return;
    placed = true;
    Math::Vector4 p;
    if (LiftedWarpPoint(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), &p))
        GroupE::FaceTargetFrom(f, p);
}

void RunTurn(const MoveStep& f, int32_t motion)
{
    if (f.changed) {
        Hold(f, kFaceNone);
        Play(f, motion);
        return;
    }
    if (f.ended || std::fabs(f.blackboard->FindFloat(KeysE::kTargetAngleSigned)) < kFacedWithin)
        Finish(f);
}

// The approaches: toward the target's position, raised by the character's
// own height where it flies.
void Approach(const MoveStep& f)
{
    if (!f.HasTarget()) {
        Play(f, kIsameStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(KeysE::kTargetDistance) < kApproachStop)
        Finish(f);
    Math::Vector4 p = GroupE::TargetPosition(f);
    const float own = GroupE::OwnPosition(f).y;
    if (own != 0.0f)
        p.y += own;
    f.context.moveState->SetTargetPoint(p);
}

void RunApproach(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFaceMovePoint);
        if (f.act == IsameAct::MOVE_TO_TARGET) {
            Play(f, kIsameWalkMotion);
            f.context.animation->SetUniformRootAxisScale(kToTargetScale, false);
        } else {
            Play(f, f.act == IsameAct::MOVE_LEFT ? kLeftMotion : kRightMotion);
            f.context.animation->SetUniformRootAxisScale(kSideScale, false);
            SetProfile(f, 0.0f, kSideMaximum, kSideAcceleration);
        }
    }
    Approach(f);
}

void RunRise(const MoveStep& f, float reach, float maximum, float slowing)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        SetProfile(f, 0.0f, maximum, kRiseAcceleration);
        Math::Vector4 p = GroupE::OwnPosition(f);
        p.y += reach;
        f.context.moveState->SetTargetPoint(p);
        Play(f, kIsameStandMotion);
        return;
    }
    if (f.blackboard->FindFloat(KeysE::kActTimer) <= kSlowFor)
        f.context.moveState->acceleration = slowing;
}

void RunEventStand(const MoveStep& f, int32_t facing)
{
    if (!f.changed)
        return;
    GroupE::SetupMove(f, Character::MoveState::kFreeMoveMode, facing);
    Force(f, kIsameStandMotion);
}

void RunWanderingLook(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFaceNone);
        Play(f, Math::RandomIndex(2) == 0 ? kTurnRightMotion : kTurnLeftMotion);
        return;
    }
    if (f.ended)
        Play(f, f.Motion() == kTurnLeftMotion ? kTurnRightMotion : kTurnLeftMotion);
}

void RunWatchTurn(const MoveStep& f)
{
    constexpr float kWatchFacedWithin = 5.0f;
    if (f.changed) {
        Hold(f, kFaceNone);
        Play(f, f.blackboard->FindFloat(KeysE::kTargetAngleSigned) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        return;
    }
    if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
        (f.blackboard->FindFloat(KeysE::kHeadAngleToTarget) < kWatchFacedWithin || f.ended))
        Play(f, kIsameStandMotion);
}

void RunWatchWalk(const MoveStep& f)
{
    if (!f.changed)
        return;
    Hold(f, kFaceMovePoint);
    Play(f, kIsameWalkMotion);
    GroupE::AimAtTarget(f);
}

void RunWatchWarp(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kIsameVanishMotion);
        f.Self().fade0.StartFadeOut(GroupE::kWarpFade, 0.0f);
    }
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!f.HasTarget() || f.Motion() != kIsameVanishMotion || placed || !GroupE::IsInvisible(f))
        return;
    if (GroupE::PlaceAroundTarget(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), true)) {
        placed = true;
        Play(f, kIsameStandMotion);
    }
}

void RunDamageStun(const MoveStep& f)
{
    if (Large(f)) {
        Hold(f, kFaceMovePoint);
        GroupE::TurnToTarget(f);
        Force(f, kIsameLargeHitMotion);
        f.Self().flags &= ~(kIsameFlagLargeHit | kIsameFlagMorrowHit);
        return;
    }
    if (f.ended)
        Play(f, kIsameStandMotion);
}

void RunBuddyToSafe(const MoveStep& f)
{
    Hold(f, kFaceNone);
    GroupE::EndBuddyGrapple(f);
}

void RunSafeWarp(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        GroupE::SetFacing(f, kFaceNone);
        GroupE::StandardSpeeds(f);
        Force(f, kIsameVanishMotion);
        GroupE::VanishWithSound(f);
    }
    if (f.HasTarget() && GroupE::IsInvisible(f)) {
        // Always the flying height, whatever warp height a tree asked for.
        Math::Vector4 p;
        if (GroupE::GroundPoint(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), &p)) {
            p.y += kIsameFlyHeight;
            p.w = 0.0f;
            GroupE::FaceTargetFrom(f, p);
        }
        bb.GetBool(KeysE::kWarpPlaced) = true;
        Finish(f);
    }
    bb.GetInt(KeysE::kSafeWarpSteps) = 0;
}

}  // namespace

bool RunBasicAct(const MoveStep& f)
{
    switch (f.act) {
    case IsameAct::STAND:
    case IsameAct::EVENT_STAND: RunStand(f); return true;
    case IsameAct::DAMAGE_REACTION_L:
    case IsameAct::DAMAGE_REACTION_L2: RunLargeHit(f); return true;
    case IsameAct::MORROW_REACTION: RunMorrow(f); return true;
    case IsameAct::DEAD_REACTION: RunDead(f); return true;
    case IsameAct::WARP_RANDOM: RunWarpRandom(f); return true;
    case IsameAct::TURN_LEFT: RunTurn(f, kTurnLeftMotion); return true;
    case IsameAct::TURN_RIGHT: RunTurn(f, kTurnRightMotion); return true;
    case IsameAct::MOVE_TO_TARGET:
    case IsameAct::MOVE_LEFT:
    case IsameAct::MOVE_RIGHT: RunApproach(f); return true;
    case IsameAct::MOVE_BACK:
        if (f.changed) {
            Hold(f, kFacePlayer);
            Play(f, kBackMotion);
        }
        return true;
    case IsameAct::MOVE_UP: RunRise(f, kRiseReach, kRiseMaximum, -kRiseAcceleration); return true;
    case IsameAct::MOVE_DOWN: RunRise(f, -kRiseReach, kSinkMaximum, -kSinkMaximum); return true;
    case IsameAct::EVENT_CMN_STAND: RunEventStand(f, kFaceNone); return true;
    case IsameAct::EVENT_CMN_STAND_TURN: RunEventStand(f, kFacePlayer); return true;
    case IsameAct::CMN_SNEAK_WANDERING_LOOK: RunWanderingLook(f); return true;
    case IsameAct::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case IsameAct::CMN_SNEAK_WATCHMOVE_WALK: RunWatchWalk(f); return true;
    case IsameAct::CMN_SNEAK_WATCHMOVE_WARP: RunWatchWarp(f); return true;
    case IsameAct::CMN_SNEAK_DAMAGE_STUN: RunDamageStun(f); return true;
    case IsameAct::BUDDY_TO_SAFE: RunBuddyToSafe(f); return true;
    case IsameAct::SAFE_WARP: RunSafeWarp(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::ISAME_MoveBehavior
