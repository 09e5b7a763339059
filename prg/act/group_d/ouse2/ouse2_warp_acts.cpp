// OUSE2's acts that change its place or reach its target: the warps hide
// it, put it somewhere around the target while it is invisible and leave
// the showing to the next act (the event appearance shows it at once); the
// attack and the grapple hide it, put it in front of the target, show it
// again and keep their offset to a moving target while they strike; the
// summons queue ISAME, a ring of five or a single one when none is left.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse2/ouse2_behavior.h"
#include "act/group_d/ouse2/ouse2_move_steps.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmx/math/random.h"

namespace CharacterAct::OUSE2_MoveBehavior {
namespace {

using namespace GroupD;
namespace Ouse2Act = OUSE2_ComBehavior::Ouse2Act;
namespace Ouse2Mode = OUSE2_ComBehavior::Ouse2Mode;

// The side warps creep towards their placement while they fade.
constexpr float kSideWarpSpeed = 300.0f;
constexpr float kSideWarpFadeAt = 0.8f;
// The forward warp rushes at the target, over most of the distance.
constexpr float kForwardRushShare = 0.8f;
constexpr float kForwardWarpFade = 1.0f;
// The back warp backs away from the target; done this long after landing.
constexpr float kBackWarpSpeed = -200.0f;
constexpr float kBackWarpSettle = 0.5f;
// The side warps circle the target by this share of their angle.
constexpr float kCircleShare = 1.0f / 3.0f;

// The timed script of the attack and the grapple (motion seconds).
constexpr float kStrikeHideAt = 3.0f;
constexpr float kStrikePlaceAt = 3.5f;
constexpr float kStrikeOffsetAt = 3.55f;
constexpr float kStrikeShowAt = 3.8f;
constexpr float kStrikeLateAt = 6.5f;
constexpr float kAttackStillAt = 7.3f;
// Where the strike lands: a random angle (degrees) off the target's facing.
constexpr float kStrikeAngleSpread = 40.0f;
constexpr float kStrikeAngleBase = -20.0f;
// The root joint whose offset to the target's the strike keeps.
constexpr int32_t kRootJoint = 0;
struct Strike {
    int32_t motion;
    int32_t seStart;
    float distance;
    float height;
    float followUntil;
};
constexpr Strike kAttackStrike{17, 60164, 500.0f, 150.0f, 7.0f};
constexpr Strike kGrappleStrike{19, 60166, 700.0f, 430.0f, 6.0f};
constexpr int32_t kSeAttackLate = 60165;

// The summons: motion, the ring of five (motion seconds, angle in
// radians, height change) at 130 around OUSE2, and the single ISAME of
// the union 1000 below it.
constexpr int32_t kSummonMotion = 16;
constexpr float kRingRadius = 130.0f;
struct RingRow {
    float at;
    float angle;
    float height;
};
constexpr float kPi = 3.14159265f;
constexpr RingRow kRing[] = {
    {3.75f, -kPi / 5.0f, -30.0f},       {4.0f, -3.0f * kPi / 5.0f, 80.0f}, {4.25f, -kPi, 190.0f},
    {4.5f, -7.0f * kPi / 5.0f, 80.0f}, {4.75f, -9.0f * kPi / 5.0f, -30.0f},
};
constexpr int32_t kRingCount = 5;
constexpr float kUnionAt = 4.0f;
constexpr float kUnionDepth = 1000.0f;
constexpr float kUnionYaw = 0.0f;
constexpr int32_t kRingKeepsFade = 0;
constexpr int32_t kUnionKeepsFade = 1;

float WarpRadians(const Act::Blackboard& bb) { return bb.FindFloat(ActKey::WarpAngle) * GhostMove::kDegreesToRadians; }

// Around the target in the player's sight, raised to hover (plus the extra
// height); facing the target.
void PlaceToAppear(const MoveFrame& f)
{
    PlaceAtWarpSightPoint(f, f.blackboard->FindFloat(ActKey::WarpHeightOffset) + kHoverHeight);
}

// Beside the target at `distance`, hovering over the ground found there.
void PlaceBeside(const MoveFrame& f, float distance)
{
    const Math::Vector4 q = Character::CharacterObject::TransformLocalPoint(f.context.target,
                                                                            WarpRadians(*f.blackboard), distance);
    const Math::Vector4 g = Character::SampleGroundHeight(q);
    PlaceFacingTarget(f, Math::Vector4{g.x, g.y + kHoverHeight, g.z, 1.0f});
}

void StartWarp(const MoveFrame& f, int32_t follow)
{
    f.context.moveState->SetMode(Character::MoveState::kFreeMoveMode);
    SetFollow(f, follow);
    PlayForced(f, kStandMotion);
}

// Acts 7 and 12: hidden, then placed to appear; they never end themselves.
void RunHiddenWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        StartWarp(f, kFollowNone);
        ResetSpeeds(f);
        Vanish(f, kWarpFade);
        return;
    }
    if (bb.FindBool(ActKey::WarpHidden) || !IsClear(f))
        return;
    bb.GetBool(ActKey::WarpHidden) = true;
    PlayForced(f, kStandMotion);
    if (f.HasTarget())
        PlaceToAppear(f);
}

// The side warps circle the target while they fade, then land beside it
// (at the distance they had when the warp asks for none).
void RunSideWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::MoveState& ms = *f.context.moveState;
    if (f.started) {
        StartWarp(f, kFollowPlayer);
        ResetSpeeds(f);
        ms.maximumSpeed = kSideWarpSpeed;
        ms.acceleration = kSideWarpSpeed;
        // Without a target to circle it holds its place instead of heading
        // for whatever point the last act left.
        if (!f.HasTarget())
            ms.SetTargetPoint(OwnPosition(f));
    }
    if (Passed(f, kSideWarpFadeAt))
        Vanish(f, kWarpFade);
    if (IsClear(f)) {
        bb.GetBool(ActKey::WarpHidden) = true;
        if (f.HasTarget()) {
            const float d = bb.FindFloat(ActKey::WarpDistance);
            PlaceBeside(f, d == 0.0f ? DistanceToTarget(f) : d);
        }
        EndAct(f);
        return;
    }
    CircleTarget(f, bb.FindFloat(ActKey::WarpAngle) * kCircleShare);
}

// The forward warp rushes at the hover point over the target while it
// fades, then lands beside it at the warp's distance.
void RunForwardWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::MoveState& ms = *f.context.moveState;
    if (f.started) {
        StartWarp(f, kFollowPlayer);
        ms.speed = 0.0f;
        ms.minimumSpeed = 0.0f;
        if (f.HasTarget()) {
            const float rush = kForwardRushShare * DistanceToTarget(f);
            ms.maximumSpeed = rush;
            ms.acceleration = rush;
            const Math::Vector4 g = Character::SampleGroundHeight(TargetPosition(f));
            ms.SetTargetPoint(Math::Vector4{g.x, g.y + kHoverHeight, g.z, 1.0f});
        }
        Vanish(f, kForwardWarpFade);
        return;
    }
    if (bb.FindBool(ActKey::WarpHidden) || !IsClear(f))
        return;
    bb.GetBool(ActKey::WarpHidden) = true;
    if (f.HasTarget())
        PlaceBeside(f, bb.FindFloat(ActKey::WarpDistance));
    EndAct(f);
}

// The back warp backs away while it fades, lands behind the target as it
// is (no ground probe), and ends a moment later.
void RunBackWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::MoveState& ms = *f.context.moveState;
    if (f.started) {
        StartWarp(f, kFollowPlayer);
        ms.speed = 0.0f;
        ms.minimumSpeed = kBackWarpSpeed;
        ms.maximumSpeed = 0.0f;
        ms.acceleration = kBackWarpSpeed;
        if (f.HasTarget())
            ms.SetTargetPoint(TargetPosition(f));
        return;
    }
    if (Passed(f, kSideWarpFadeAt))
        Vanish(f, kWarpFade);
    if (!bb.FindBool(ActKey::WarpHidden) && IsClear(f)) {
        bb.GetBool(ActKey::WarpHidden) = true;
        PlaceAtWarpOffset(f);
        // The settle time counts from the landing with or without a target:
        // an old clock would end the warp at once.
        bb.GetFloat(ActKey::Clock) = 0.0f;
    }
    if (bb.FindBool(ActKey::WarpHidden) && bb.FindFloat(ActKey::Clock) > kBackWarpSettle)
        EndAct(f);
}

Math::Vector4 RootOffsetToTarget(const MoveFrame& f)
{
    return Character::CharacterObject::GetJointPosition(&f.Self(), kRootJoint) -
           Character::CharacterObject::GetJointPosition(f.context.target, kRootJoint);
}

// The attack and the grapple. WarpDistance and WarpHeightOffset hold the
// root joint's x and z offset to the target's from frame 3.55 on.
void RunStrike(const MoveFrame& f, const Strike& strike, bool attack)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        PlayForced(f, strike.motion);
        PlaySe(f, strike.seStart);
    }
    if (f.HasTarget()) {
        if (Passed(f, kStrikeHideAt))
            Vanish(f, kWarpFade);
        if (Passed(f, kStrikePlaceAt)) {
            const float degrees = kStrikeAngleSpread * qmx::math::RandomFloat() + kStrikeAngleBase;
            Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(
                f.context.target, degrees * GhostMove::kDegreesToRadians, strike.distance);
            p.y += strike.height;
            PlaceFacingTarget(f, p);
        }
        if (Passed(f, kStrikeOffsetAt)) {
            const Math::Vector4 offset = RootOffsetToTarget(f);
            bb.GetFloat(ActKey::WarpDistance) = offset.x;
            bb.GetFloat(ActKey::WarpHeightOffset) = offset.z;
        }
        if (Passed(f, kStrikeShowAt))
            Show(f, kWarpFade);
        if (Passed(f, kStrikeLateAt)) {
            if (attack)
                PlaySe(f, kSeAttackLate);
            else
                SetFollow(f, kFollowNone);
        }
        const float t = f.context.animation->GetPosition();
        if (t > kStrikeShowAt && t < strike.followUntil) {
            const Math::Vector4 offset = RootOffsetToTarget(f);
            Math::Matrix44 world = f.Self().GetWorldMatrix();
            world.r[3].x += bb.FindFloat(ActKey::WarpDistance) - offset.x;
            world.r[3].z += bb.FindFloat(ActKey::WarpHeightOffset) - offset.z;
            Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
        }
        if (attack && Passed(f, kAttackStillAt))
            SetFollow(f, kFollowNone);
    }
    if (OwnMotionEnded(f))
        EndAct(f);
}

void StartSummon(const MoveFrame& f)
{
    EnterFree(f, kFollowPlayer);
    PlayForced(f, kSummonMotion);
}

// One ISAME of the ring per frame it passes. The count grows even when the
// queue drops the spawn, so a dropped one cannot hold back the others.
void RunSummonRing(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        StartSummon(f);
        bb.GetInt(ActKey::SummonCount) = 0;
    } else {
        const int32_t n = bb.FindInt(ActKey::SummonCount);
        if (n >= 0 && n < kRingCount && Passed(f, kRing[n].at)) {
            Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(&f.Self(), kRing[n].angle, kRingRadius);
            p.y += kRing[n].height;
            Character::ActCommandQueue::PutNewCharacter(kIsameType, &bb, p,
                                                        Character::CharacterObject::GetYaw(&f.Self()),
                                                        Ouse2Mode::ISAME_BOB_SUMMON_MODE, kRingKeepsFade);
            bb.GetInt(ActKey::SummonCount) = n + 1;
        }
    }
    if (OwnMotionEnded(f))
        EndAct(f);
}

void RunSummonUnion(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        StartSummon(f);
    } else if (Passed(f, kUnionAt) &&
               Character::CharacterManager::CountOfType(kIsameType, false) == 0) {
        Math::Vector4 p = OwnPosition(f);
        p.y -= kUnionDepth;
        Character::ActCommandQueue::PutNewCharacter(kIsameType, &bb, p, kUnionYaw,
                                                    Ouse2Mode::ISAME_BOB_UNION_MODE, kUnionKeepsFade);
    }
    if (OwnMotionEnded(f))
        EndAct(f);
}

}  // namespace

bool RunPlacementAct(const MoveFrame& f)
{
    switch (f.act) {
    case Ouse2Act::WARP_RANDOM:
    case Ouse2Act::ATTACK_WARP: RunHiddenWarp(f); return true;
    case Ouse2Act::MOVE_LEFT_WARP:
    case Ouse2Act::MOVE_RIGHT_WARP: RunSideWarp(f); return true;
    case Ouse2Act::MOVE_FORWARD_WARP: RunForwardWarp(f); return true;
    case Ouse2Act::MOVE_BACK_WARP: RunBackWarp(f); return true;
    case Ouse2Act::SAFE_WARP: RunSafeWarp(f, kStandMotion, kKeepMoveMode, f.blackboard->FindFloat(ActKey::WarpHeightOffset) + kHoverHeight);
        return true;
    case Ouse2Act::EVENT_CMN_WARP_APPEAR:
        RunEventWarpAppear(f, Character::MoveState::kFreeMoveMode, kHoverHeight);
        if (f.started)
            PostEffect(f, kPostEffectPlain);
        return true;
    case Ouse2Act::ATTACK: RunStrike(f, kAttackStrike, true); return true;
    case Ouse2Act::STAND_GRAPPLE: RunStrike(f, kGrappleStrike, false); return true;
    case Ouse2Act::SUMMON_ISAME: RunSummonRing(f); return true;
    case Ouse2Act::SUMMON_ISAME_UNION: RunSummonUnion(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::OUSE2_MoveBehavior
