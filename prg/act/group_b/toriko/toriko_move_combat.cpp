// TORIKO's reactions, warps and grapples: the stun, special-shot and death
// reactions, the random, water and safety warps, the grapples and the
// companion grapple.
#include "character/act/blackboard.h"
#include "act/group_b/toriko/toriko_move_states.h"
#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::TORIKO_MoveBehavior {
namespace {

using namespace TorikoMove;

constexpr int32_t kCombatWarpMotion = 105;
constexpr int32_t kWaterGrappleMotion = 76;
constexpr int32_t kWaterReleaseMotion = 135;
constexpr int32_t kSeWaterGrapple = 139534;
constexpr float kWaterGrappleSoundAt = 0.6666667f;
constexpr float kWaterReleaseAt = 1.0f;
// Target-set rows: plain, and held in a water grapple.
constexpr int32_t kCombatPlainRow = 0;
constexpr int32_t kWaterRow = 2;

void RunStun(const MoveFrame& f, int32_t motion, bool aimAtTarget)
{
    constexpr float kVanishAt = 2.0f;
    constexpr int32_t kVanishChances = 3;  // one in three
    constexpr float kStandEndAt = 2.0f;
    constexpr float kAwayAngleScale = 180.0f;
    constexpr float kAwayAngleBase = 90.0f;
    constexpr float kAwayDistanceScale = 100.0f;
    constexpr float kAwayDistanceBase = 300.0f;
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::Stunned)) {
        EnterStun(f, motion, aimAtTarget, kFlagStunned);
        TypedFragment(f, kCombatPlainRow);
        return;
    }
    if (f.Motion() == motion) {
        if (f.ended)
            FinishAndStand(f);
        if (bb.GetInt(KeysBC::HitPoints) > 0 && At(f, kVanishAt) && Math::RandomIndex(kVanishChances) == 0) {
            Hide(f);
        }
        bool& placed = bb.GetBool(KeysBC::WarpPlaced);
        if (!placed && IsClear(f)) {
            placed = true;
            if (f.HasTarget()) {
                const float distance = qmx::math::RandomFloat() * kAwayDistanceScale + kAwayDistanceBase;
                const float angle = qmx::math::RandomFloat() * kAwayAngleScale + kAwayAngleBase;
                PlaceInSight(f, angle, distance);
            }
            PlayForced(f, kStandMotion);
        }
        return;
    }
    if (f.Motion() == kStandMotion && At(f, kStandEndAt))
        Finish(f);
}

void RunMorrowReaction(const MoveFrame& f)
{
    constexpr int32_t kMorrowMotionA = 101;
    constexpr int32_t kMorrowMotionB = 102;
    if (f.blackboard->FindBool(KeysBC::MorrowShot)) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        FaceTarget(f);
        int32_t m = kMorrowMotionA;
        if (f.Motion() == kMorrowMotionA)
            m = kMorrowMotionB;
        else if (f.Motion() != kMorrowMotionB && Math::RandomIndex(2) == 0)
            m = kMorrowMotionB;
        PlayForced(f, m);
        f.Self().flags &= ~(kFlagStunned | kFlagMorrowShot);
        TypedFragment(f, kCombatPlainRow);
        return;
    }
    if (f.ended)
        Finish(f);
}

void RunDeadReaction(const MoveFrame& f)
{
    constexpr int32_t kDeathMotionA = 103;
    constexpr int32_t kDeathMotionB = 104;
    // The fade starts once the playhead is strictly past these.
    constexpr float kFadeAfterA = 2.8666668f;
    constexpr float kFadeAfterB = 7.3f;
    constexpr float kDeathFade = 1.0f;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        Play(f, Math::RandomIndex(2) == 0 ? kDeathMotionB : kDeathMotionA);
        c.flags |= kFlagDying;
        if ((c.flags & kFlagDefeatedByTouch) != 0)
            c.flags &= ~kFlagInAction;
        else
            c.flags |= kFlagInAction;
        SetPostEffect(f, kPostEffectDying);
    }
    if (f.HasTarget()) {
        const float t = f.context.animation->GetPosition();
        if ((f.Motion() == kDeathMotionA && t > kFadeAfterA) || (f.Motion() == kDeathMotionB && t > kFadeAfterB))
            Character::ActContext::BeginFade(f.context, kDeathFade);
    }
    if (IsClear(f)) {
        c.flags |= Character::kCharacterFlagVanished;
        Finish(f);
    }
}

// A warp's frame: on entry hidden in `mode` with the warp motion; true
// once, on the first later frame that finds it clear and not yet placed
// (then marked placed).
bool WarpPlacesNow(const MoveFrame& f, int32_t mode)
{
    if (f.entered) {
        ResetKeepFacing(f, mode);
        Hide(f);
        Play(f, kCombatWarpMotion);
        return false;
    }
    bool& placed = f.blackboard->GetBool(KeysBC::WarpPlaced);
    if (placed || !IsClear(f))
        return false;
    placed = true;
    return true;
}

void RunWarpRandom(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (!WarpPlacesNow(f, kGroundMoveMode))
        return;
    PlaceInSight(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance));
}

void RunWaterGrappleWarp(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    if (!WarpPlacesNow(f, MoveState::kFreeMoveMode))
        return;
    Math::Vector4 p;
    if (FindPointInSight(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance), 0.0f, &p)) {
        const Math::Vector4 ground = Character::SampleGroundHeight(p);
        // A missed probe places nothing.
        if (!Character::IsNoGroundHeight(ground.y))
            PlaceFacingTarget(f, ground);
    }
    PlayForced(f, kWaterGrappleMotion, kNoBlend);
}

void RunWaterGrapple(const MoveFrame& f)
{
    // Only a decided entry counts: after a stop motion the grapple goes on.
    if (f.decided) {
        ResetMove(f, MoveState::kFreeMoveMode, MoveState::kFacePlayer);
        Play(f, kWaterGrappleMotion, kNoBlend);
        TypedFragment(f, kWaterRow);
        return;
    }
    RunWaterGrappleMotions(f);
}

void RunSafeWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceNothing);
        Hide(f);
        PlayForced(f, kCombatWarpMotion);
    }
    if (f.HasTarget() && IsClear(f)) {
        PlaceInSight(f, bb.FindFloat(KeysBC::MoveAngle), bb.FindFloat(KeysBC::MoveDistance));
        bb.GetBool(KeysBC::WarpPlaced) = true;
        Finish(f);
    }
    bb.GetInt(KeysBC::FramesSinceWarp) = 0;
}

// The player is the target again.
void ReleaseCompanion(const MoveFrame& f)
{
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    PlayForced(f, kStandMotion);
    f.blackboard->GetInt(KeysBC::ElapsedFrames) = 0;
}

void RunBuddyGrapple(const MoveFrame& f)
{
    constexpr float kGrabDistance = 250.0f;
    constexpr int32_t kWalkMotionA = 4;
    constexpr int32_t kWalkMotionB = 5;
    constexpr int32_t kGrabMotion = 29;
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit)) {
        ReleaseCompanion(f);
        Finish(f);
        return;
    }
    // Without a target there is no point to walk to: TORIKO stands instead.
    if (!f.HasTarget()) {
        Stand(f);
        return;
    }
    // The companion becomes the target at the next sensor pass.
    if (bb.FindInt(KeysBC::TargetKind) == 0) {
        Character::ActContext::SetBehaviorStateBit0(f.context, true);
    } else if (f.entered || bb.FindBool(KeysBC::TargetChanged)) {
        ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
        PlayForced(f, kWalkMotionA);
    } else if ((f.Motion() == kWalkMotionA || f.Motion() == kWalkMotionB) &&
               bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kGrabDistance) {
        PlayForced(f, kGrabMotion);
    } else if (f.Motion() == kGrabMotion && f.ended) {
        ReleaseCompanion(f);
        Finish(f);
    }
    SetTargetPoint(f, TargetPosition(f));
}

void RunBuddyToSafe(const MoveFrame& f)
{
    ResetMove(f, kGroundMoveMode, MoveState::kFaceTargetPoint);
    ReleaseCompanion(f);
}

}  // namespace

void RunWaterGrappleMotions(const MoveFrame& f)
{
    if (f.Motion() == kWaterGrappleMotion) {
        if (At(f, kWaterGrappleSoundAt))
            PlaySe(f, kSeWaterGrapple);
        if (f.ended)
            Play(f, kWaterReleaseMotion);
    } else if (f.Motion() == kWaterReleaseMotion) {
        if (At(f, kWaterReleaseAt)) {
            SetMoveMode(f, kGroundMoveMode);
            TypedFragment(f, kCombatPlainRow);
        }
        if (f.ended)
            FinishAndStand(f);
    }
}

bool RunCombatState(const MoveFrame& f)
{
    constexpr int32_t kStunMotion = 99;
    constexpr int32_t kStunMotion2 = 100;
    switch (f.state) {
    case Acts::DAMAGE_REACTION_L: RunStun(f, kStunMotion, true); return true;
    case Acts::DAMAGE_REACTION_L2: RunStun(f, kStunMotion2, false); return true;
    case Acts::MORROW_REACTION: RunMorrowReaction(f); return true;
    case Acts::DEAD_REACTION: RunDeadReaction(f); return true;
    case Acts::WARP_RANDOM: RunWarpRandom(f); return true;
    case Acts::WATER_GRAPPLE_WARP: RunWaterGrappleWarp(f); return true;
    case Acts::WATER_GRAPPLE: RunWaterGrapple(f); return true;
    case Acts::SAFE_WARP: RunSafeWarp(f); return true;
    case Acts::STAND_GRAPPLE: RunAttack(f, kStandGrappleRow); return true;
    case Acts::DOWN_GRAPPLE: RunAttack(f, kDownGrappleRow); return true;
    case Acts::BUDDY_GRAPPLE: RunBuddyGrapple(f); return true;
    case Acts::BUDDY_TO_SAFE: RunBuddyToSafe(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TORIKO_MoveBehavior
