// CRASH_MAN's act handlers: what each act does when it starts (the act
// changed, or a closing motion just ended) and on the steps after.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/crash_man_move_acts.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::CRASH_MAN_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::MoveStep;
using GroupE::Play;
using GroupE::StandardSetup;
using GroupE::kFaceMovePoint;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;

// Motions.
constexpr int32_t kAppearMotion = 1;
constexpr int32_t kWalkMotion = 3;
constexpr int32_t kWalkOnMotion = 4;
constexpr int32_t kRunStartMotion = 6;
constexpr int32_t kRunMotion = 7;
constexpr int32_t kClimbMotion = 11;
constexpr int32_t kDownGrappleMotion = 21;
constexpr int32_t kLegsHoldMotion = 31;
constexpr int32_t kDamageMotionA = 71;
constexpr int32_t kDamageMotionB = 72;
constexpr int32_t kPainMotion = 75;
constexpr int32_t kDeathMotion = 79;
constexpr int32_t kWarpAwayMotion = 80;
constexpr int32_t kWarpMotion = 81;
constexpr int32_t kReappearDashMotion = 82;
constexpr int32_t kSurprizeHoldMotion = 83;
constexpr int32_t kTurnWarpMotion = 84;
// Sounds.
constexpr int32_t kSePain = 80647;
constexpr int32_t kSeClimbGrapple = 80648;
constexpr int32_t kSeDownGrapple = 80649;
// The move mode of running (the standard setup's, with its own facing).
constexpr int32_t kRunMode = 13;
// The morrow reaction's move mode.
constexpr int32_t kMorrowMode = 14;
// Stop distances.
constexpr float kWalkStop = 200.0f;
constexpr float kDashStop = 220.0f;
// The grapples' reach (flat distance) and the time a hold adds.
constexpr float kGrappleReach = 170.0f;
constexpr float kHoldTime = 5.0f;
// The companion grapple runs (6, 7) and holds the legs (31) within reach.
constexpr GroupE::BuddyGrappleMotions kBuddyGrapple{kFaceMovePoint, kRunStartMotion, kRunMotion, kLegsHoldMotion,
                                                   kGrappleReach};

bool Changed(const MoveStep& f) { return f.changed; }
float Flat(const MoveStep& f) { return f.blackboard->FindFloat(KeysE::kTargetFlatDistance); }
float Distance(const MoveStep& f) { return f.blackboard->FindFloat(KeysE::kTargetDistance); }
bool IsRunning(const MoveStep& f) { return f.Motion() == kRunStartMotion || f.Motion() == kRunMotion; }

void RunStand(const MoveStep& f, int32_t facing)
{
    if (!Changed(f))
        return;
    StandardSetup(f, facing);
    Force(f, kStandMotion);
}

void RunDead(const MoveStep& f)
{
    constexpr float kFadeBeforeEnd = 1.0f;
    constexpr float kDeathFade = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Play(f, kDeathMotion);
        c.flags &= ~GroupE::kFlagShown;
        c.flags |= kFlagDying;
        if ((c.flags & kFlagDefeatedByTouch) != 0)
            c.flags &= ~kFlagActive;
        else
            c.flags |= kFlagActive;
        GroupE::SetEffectMode(f, GroupE::kEffectDeath);
        return;
    }
    const Character::CharacterAnimationObject& a = *f.context.animation;
    if (a.GetPosition() >= a.GetEndTime() - kFadeBeforeEnd && Character::ActContext::BeginFade(f.context, kDeathFade))
        GroupE::SetEffectMode(f, GroupE::kEffectWarp);
    // Never done while still visible.
    if (GroupE::IsInvisible(f)) {
        Finish(f);
        c.flags |= Character::kCharacterFlagVanished;
    }
}

void RunMorrow(const MoveStep& f)
{
    if (Changed(f)) {
        if (!f.blackboard->FindBool(KeysE::kMorrowDamage))
            return;
        GroupE::SetupMove(f, kMorrowMode, kFaceMovePoint);
        GroupE::TurnToTarget(f);
        Force(f, Math::RandomIndex(2) == 0 ? kDamageMotionB : kDamageMotionA);
        f.Self().flags &= ~(kFlagLargeHit | kFlagMorrowHit);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunDamage(const MoveStep& f)
{
    constexpr float kVanishAt = 2.0f;
    constexpr int32_t kVanishChances = 3;  // one in three
    constexpr float kStandEndAt = 0.5f;
    // Re-placed behind the target: 300 + 100 r away, 90 + 180 r around.
    constexpr float kAwayBase = 300.0f;
    constexpr float kAwaySpread = 100.0f;
    constexpr float kAroundBase = 90.0f;
    constexpr float kAroundSpread = 180.0f;
    Act::Blackboard& bb = *f.blackboard;
    const bool large = bb.FindBool(KeysE::kLargeDamage);
    if (Changed(f)) {
        if (!large)
            return;
        StandardSetup(f, kFaceNone);
        GroupE::TurnToTarget(f);
        Force(f, Math::RandomIndex(2) == 0 ? kDamageMotionA : kDamageMotionB);
        f.Self().flags &= ~kFlagLargeHit;
        return;
    }
    if (large)
        return;
    if (GroupE::Passes(f, kVanishAt) && bb.FindInt(KeysE::kHitPoints) > 0 && Math::RandomIndex(kVanishChances) == 0)
        GroupE::Vanish(f);
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!placed && GroupE::IsInvisible(f)) {
        placed = true;
        if (f.HasTarget()) {
            const float d = kAwaySpread * qmx::math::RandomFloat() + kAwayBase;
            const float a = kAroundSpread * qmx::math::RandomFloat() + kAroundBase;
            GroupE::PlaceAroundTarget(f, a, d, true);
        }
        Force(f, kStandMotion);
    }
    if (f.Motion() == kStandMotion && GroupE::Passes(f, kStandEndAt))
        Finish(f);
    if (f.ended)
        Finish(f);
}

// Placed once, on the first step the ghost is invisible; true that step.
bool WarpPlacement(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (placed || !GroupE::IsInvisible(f))
        return false;
    placed = true;
    GroupE::PlaceAroundTarget(f, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), false);
    return true;
}

void RunWarp(const MoveStep& f, int32_t motion, bool forced)
{
    if (!Changed(f)) {
        WarpPlacement(f);
        return;
    }
    StandardSetup(f, kFaceNone);
    if (forced)
        Force(f, motion);
    else
        Play(f, motion);
    GroupE::Vanish(f);
}

void RunTurnWarp(const MoveStep& f)
{
    constexpr float kVanishAt = 11.5f;
    // The stand that follows starts at once: start word 1, from 0, at speed 1.
    constexpr int32_t kStandStartWord = 1;
    constexpr float kOwnBlend = -1.0f;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kTurnWarpMotion);
        return;
    }
    if (GroupE::Passes(f, kVanishAt))
        GroupE::Vanish(f);
    if (!WarpPlacement(f))
        return;
    f.context.animation->PlayMotion(kStandMotion, kStandStartWord, 0.0f, 1.0f, kOwnBlend);
    Finish(f);
}

void RunTurn(const MoveStep& f, int32_t motion)
{
    constexpr float kFacedWithin = 5.0f;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, motion);
        return;
    }
    if (f.ended || std::fabs(f.blackboard->FindFloat(KeysE::kTargetAngleSigned)) < kFacedWithin)
        Finish(f);
}

void RunMoveFront(const MoveStep& f)
{
    constexpr float kLookAt = 2.6f;
    constexpr float kLookAwayAt = 4.2f;
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kWalkMotion);
        return;
    }
    if (Distance(f) < kWalkStop)
        Finish(f);
    if (f.Motion() != kWalkOnMotion)
        return;
    if (GroupE::Passes(f, kLookAt))
        GroupE::SetFacing(f, kFacePlayer);
    if (GroupE::Passes(f, kLookAwayAt))
        GroupE::SetFacing(f, kFaceNone);
}

// The runs start running from a walk without a new start.
void StartRun(const MoveStep& f, int32_t facing)
{
    GroupE::SetupMove(f, kRunMode, facing);
    if (f.Motion() == kWalkMotion || f.Motion() == kWalkOnMotion)
        Play(f, kRunMotion);
    else
        Force(f, kRunStartMotion);
}

void RunMoveFrontFast(const MoveStep& f)
{
    if (Changed(f)) {
        StartRun(f, kFaceNone);
        return;
    }
    if (Distance(f) < kWalkStop)
        Finish(f);
    if (f.Motion() == kRunMotion && f.context.animation->HasChainedMotion())
        GroupE::SetFacing(f, kFacePlayer);
}

void RunDash(const MoveStep& f)
{
    constexpr float kReappearFade = 0.2f;
    constexpr float kSideBase = 15.0f;
    constexpr float kSideSpread = 5.0f;
    constexpr float kNearerShare = 0.9f;
    constexpr float kBurstFrom = 300.0f;
    if (Changed(f)) {
        StartRun(f, kFacePlayer);
        return;
    }
    if (Distance(f) < kDashStop)
        Finish(f);
    if (GroupE::IsInvisible(f)) {
        GroupE::Reappear(f, kReappearFade);
        Play(f, kReappearDashMotion);
        if (f.HasTarget()) {
            const Math::Vector4 t = GroupE::TargetPosition(f);
            const Math::Vector4 own = GroupE::OwnPosition(f);
            const float dx = t.x - own.x, dy = t.y - own.y, dz = t.z - own.z;
            const float g = std::sqrt(dx * dx + dy * dy + dz * dz);
            const float offset = kSideSpread * qmx::math::RandomFloat() + kSideBase;
            const float side = Math::RandomIndex(2) != 0 ? 1.0f : -1.0f;
            const float a = side * offset + f.blackboard->FindFloat(KeysE::kAngleFromTargetSigned);
            GroupE::PlaceAroundTarget(f, a, kNearerShare * g, false);
        }
    }
    if (f.Motion() == kReappearDashMotion) {
        if (!f.ended)
            return;
        Play(f, kRunMotion);
    }
    if (f.Motion() == kRunMotion && Flat(f) >= kBurstFrom && f.context.animation->HasLooped()) {
        Play(f, kWarpMotion);
        GroupE::Vanish(f, kReappearFade);
    }
    if (f.Motion() == kWarpMotion && f.ended)
        Play(f, kStandMotion);
}

// A grapple that finishes with its motion.
void RunGrapple(const MoveStep& f, int32_t motion, int32_t seId)
{
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, motion);
        GroupE::PlaySound(f, seId);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunLegsGrapple(const MoveStep& f)
{
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kRunMotion);
        GroupE::PlaySound(f, kSeLegsGrapple);
        return;
    }
    if (IsRunning(f) && Flat(f) < kGrappleReach) {
        Force(f, kLegsHoldMotion);
        GroupE::AddActTime(f, kHoldTime);
    }
    if (f.ended && f.Motion() == kLegsHoldMotion)
        Finish(f);
}

void RunSurprizeGrapple(const MoveStep& f)
{
    constexpr float kWaitAtMost = 2.0f;
    constexpr float kUnseenFrom = 30.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kStandMotion);
        bb.GetFloat(KeysE::kBehaviorClock) = 0.0f;
        return;
    }
    if (f.Motion() == kStandMotion) {
        if (bb.FindFloat(KeysE::kBehaviorClock) > kWaitAtMost || bb.FindFloat(KeysE::kAngleFromTargetSigned) < kUnseenFrom)
            Play(f, kRunStartMotion);
    } else if (IsRunning(f)) {
        if (Flat(f) < kGrappleReach) {
            Force(f, kSurprizeHoldMotion);
            GroupE::PlaySound(f, kSeLegsGrapple);
            GroupE::AddActTime(f, kHoldTime);
        }
    } else if (f.Motion() == kSurprizeHoldMotion && f.ended) {
        Finish(f);
    }
}

// A plain act that finishes with its motion.
void RunUntilEnded(const MoveStep& f, int32_t facing, int32_t motion)
{
    if (Changed(f)) {
        StandardSetup(f, facing);
        Force(f, motion);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunPain(const MoveStep& f)
{
    if (Changed(f)) {
        StandardSetup(f, kFaceNone);
        Force(f, kPainMotion);
        f.Self().flags &= ~(kFlagLargeHit | kFlagMorrowHit);
        f.Self().flags |= kFlagActive;
        GroupE::PlaySound(f, kSePain);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunWarpAppear(const MoveStep& f)
{
    if (Changed(f)) {
        StandardSetup(f, kFacePlayer);
        Force(f, kStandMotion);
        GroupE::AppearAtWarpPoint(f);
        return;
    }
    if (GroupE::IsFullyVisible(f))
        Finish(f);
}

void RunSafeWarp(const MoveStep& f)
{
    if (Changed(f)) {
        GroupE::SetFacing(f, kFaceNone);
        GroupE::StandardSpeeds(f);
        Force(f, kWarpAwayMotion);
        GroupE::VanishWithSound(f);
    }
    GroupE::PlaceSafeWarp(f);
}

}  // namespace

void RunAct(const MoveStep& f)
{
    switch (f.act) {
    case CrashManAct::STAND:
    case CrashManAct::EVENT_CMN_STAND: RunStand(f, kFaceNone); return;
    case CrashManAct::EVENT_CMN_STAND_TURN: RunStand(f, kFacePlayer); return;
    case CrashManAct::DEAD_REACTION: RunDead(f); return;
    case CrashManAct::MORROW_REACTION: RunMorrow(f); return;
    case CrashManAct::DAMAGE_REACTION: RunDamage(f); return;
    case CrashManAct::WARP_RANDOM:
    case CrashManAct::ATTACK_WARP: RunWarp(f, kWarpMotion, false); return;
    case CrashManAct::MOVE_WARP: RunWarp(f, kWarpAwayMotion, true); return;
    case CrashManAct::TURN_WARP: RunTurnWarp(f); return;
    case CrashManAct::TURN_LEFT: RunTurn(f, 9); return;
    case CrashManAct::TURN_RIGHT: RunTurn(f, 10); return;
    case CrashManAct::MOVE_FRONT: RunMoveFront(f); return;
    case CrashManAct::MOVE_FRONT_FAST: RunMoveFrontFast(f); return;
    case CrashManAct::DASH_CLOSE: RunDash(f); return;
    case CrashManAct::CLIMB_GRAPPLE: RunGrapple(f, kClimbMotion, kSeClimbGrapple); return;
    case CrashManAct::DOWN_GRAPPLE: RunGrapple(f, kDownGrappleMotion, kSeDownGrapple); return;
    case CrashManAct::LEGS_GRAPPLE: RunLegsGrapple(f); return;
    case CrashManAct::SURPRIZE_LEGS_GRAPPLE: RunSurprizeGrapple(f); return;
    case CrashManAct::APPEAR: RunUntilEnded(f, kFaceNone, kAppearMotion); return;
    case CrashManAct::PAIN: RunPain(f); return;
    case CrashManAct::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return;
    case CrashManAct::BUDDY_GRAPPLE: GroupE::RunBuddyGrapple(f, kBuddyGrapple); return;
    case CrashManAct::BUDDY_TO_SAFE: GroupE::RunBuddyToSafe(f, kFaceNone); return;
    case CrashManAct::SAFE_WARP: RunSafeWarp(f); return;
    default: return;
    }
}

}  // namespace CharacterAct::CRASH_MAN_MoveBehavior
