// ISAME's event acts: the warp appearance, the rise and wait, the event
// walks with their grabs, the sudden grasp, the water appearances and the
// wandering walk.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_move_acts.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::ISAME_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::kFaceMovePoint;
using GroupE::kFacePlayer;
using GroupE::MoveStep;
using GroupE::kDegreesToRadians;
using GroupE::Play;

// Motions.
constexpr int32_t kRiseMotion = 1;
constexpr int32_t kSuddenGraspMotion = 42;
constexpr int32_t kWalkGrabMotion = 78;
constexpr int32_t kWaterAppear1Motion = 81;
constexpr int32_t kWaterAppear2Motion = 87;
// The event rise and wait: 200 above the ground, slowing within 100.
constexpr float kWaitRise = 200.0f;
constexpr float kWaitSpeed = 100.0f;
constexpr float kWaitSlowWithin = 100.0f;
constexpr float kWaitDeceleration = -100.0f;
// The event walks: a grab within 80 that carries the ISAME a tenth of its
// way; the first walk goes on at half rate after its grab.
constexpr float kGrabReach = 80.0f;
constexpr float kGrabScale = 0.1f;
constexpr float kAfterGrabRate = 0.5f;
// The rise of the walk that appears: at 6.5 s toward 1000 above the
// ground, slowing from 2.5 s of the behaviour clock, walking from 3.5 s.
constexpr float kAppearRiseAt = 6.5f;
constexpr float kAppearRiseHeight = 1000.0f;
constexpr float kAppearRiseRate = 52.0f;
constexpr float kAppearSlowFrom = 2.5f;
constexpr float kAppearWalkFrom = 3.5f;
// The wandering walk: route walks 130 up (plus up to 50).
constexpr float kWanderHeight = 130.0f;
constexpr float kWanderJitter = 50.0f;

// The ground below the character raised by `rise`; the character's own
// position without ground (a missed probe is no point to fly to).
Math::Vector4 AboveGround(const MoveStep& f, float rise)
{
    const Math::Vector4 own = GroupE::OwnPosition(f);
    Math::Vector4 ground = Character::SampleGround(own);
    if (Character::IsNoGroundHeight(ground.y))
        return own;
    ground.y += rise;
    return ground;
}

void RunWarpAppear(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kIsameStandMotion);
        GroupE::AppearAtWarpPoint(f);
        return;
    }
    if (GroupE::IsFullyVisible(f))
        Finish(f);
}

void RunRiseAndWait(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kIsameStandMotion);
        f.context.moveState->speed = kWaitSpeed;
        f.context.moveState->SetTargetPoint(AboveGround(f, kWaitRise));
        return;
    }
    const Math::Vector4 own = GroupE::OwnPosition(f);
    const Math::Vector4& t = f.context.moveState->targetPoint;
    const float dx = t.x - own.x, dy = t.y - own.y, dz = t.z - own.z;
    if (dx * dx + dy * dy + dz * dz < kWaitSlowWithin * kWaitSlowWithin)
        f.context.moveState->acceleration = kWaitDeceleration;
}

// The event walk toward the target with its grab; the walk that appears
// rises out of the ground first.
void RunEventWalk(const MoveStep& f, bool appears)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t grab = appears ? kIsameHandGrappleMotion : kWalkGrabMotion;
    if (f.changed) {
        Hold(f, kFacePlayer);
        Play(f, appears ? kRiseMotion : kIsameWalkMotion);
        return;
    }
    const int32_t m = f.Motion();
    if (bb.FindBool(KeysE::kLargeDamage)) {
        Force(f, kIsameLargeHitMotion);
        f.Self().flags &= ~kIsameFlagLargeHit;
        return;
    }
    if (m == kIsameLargeHitMotion) {
        if (f.ended)
            Force(f, appears ? kIsameStandMotion : kIsameWalkMotion);
    } else if (m == kIsameWalkMotion || m == kIsameWalkOnMotion) {
        if (!f.HasTarget()) {
            Play(f, kIsameStandMotion);
        } else if (bb.FindUInt(KeysE::kAttackSlotWait) != 0) {
            // Waiting for an attack slot, it walks on the spot.
            f.context.animation->SetUniformRootAxisScale(0.0f, true);
        } else {
            f.context.animation->SetUniformRootAxisScale(1.0f, true);
            if (bb.FindFloat(KeysE::kTargetFlatDistance) < kGrabReach) {
                Force(f, grab);
                f.context.animation->SetUniformRootAxisScale(kGrabScale, false);
            }
        }
    } else if (m == grab) {
        if (!f.ended) {
            Hover(f, kIsameFlyHeight, 1.0f, 0.5f);
        } else {
            SetProfile(f, 0.0f, 500.0f, 0.0f);
            f.context.moveState->speed = 0.0f;
            Force(f, kIsameWalkMotion);
            if (!appears)
                f.context.animation->SetSpeed(kAfterGrabRate);
        }
    } else if (appears && m == kRiseMotion) {
        if (GroupE::Passes(f, kAppearRiseAt)) {
            SetProfile(f, 0.0f, kAppearRiseRate, kAppearRiseRate);
            f.context.moveState->SetTargetPoint(AboveGround(f, kAppearRiseHeight));
            bb.GetFloat(KeysE::kBehaviorClock) = 0.0f;
        }
        if (f.ended)
            Force(f, kIsameStandMotion);
    } else if (appears && m == kIsameStandMotion) {
        const float clock = bb.FindFloat(KeysE::kBehaviorClock);
        if (clock >= kAppearSlowFrom)
            f.context.moveState->acceleration = -kAppearRiseRate;
        if (clock >= kAppearWalkFrom && bb.FindUInt(KeysE::kAttackSlotWait) == 0)
            Force(f, kIsameWalkMotion);
    }
}

void RunUntilEnded(const MoveStep& f, int32_t motion, int32_t seId)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, motion);
        if (seId >= 0)
            GroupE::PlaySound(f, seId);
        return;
    }
    DoneOnEnd(f);
}

void StartWanderWalk(const MoveStep& f)
{
    Play(f, kIsameWalkMotion);
    Character::NavigateToTarget(&f.Self(), true, kWanderHeight);
}

void RunWanderingWalk(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.changed) {
        GroupE::SetupMove(f, Character::MoveState::kFreeMoveMode, kFaceMovePoint);
        f.context.moveState->SetTargetPoint(bb.FindVector(KeysE::kHomePosition));
        StartWanderWalk(f);
        return;
    }
    if (!bb.FindBool(KeysE::kShown)) {
        if (c.fade0.fadeOutRemaining > 0.0f)
            return;
        Character::CharacterObject::SetPosition(&c, bb.FindVector(KeysE::kHomePosition));
        const float distance = Math::RandomRange(0.0f, bb.FindFloat(KeysE::kWanderRadius));
        const float angle = Math::RandomRange(-180.0f, 180.0f);
        Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, angle * kDegreesToRadians, distance, false);
        const float rise = Math::RandomRange(0.0f, kWanderJitter);
        if (!Character::IsNoGroundHeight(p.y)) {
            p.y += rise + kWanderHeight;
            Character::CharacterObject::SetPosition(&c, p);
        }
        GroupE::Reappear(f);
        Play(f, kIsameStandMotion);
        return;
    }
    if (bb.FindBool(KeysE::kSmallDamage)) {
        Play(f, kIsameStandMotion);
        Finish(f);
        return;
    }
    if (c.fade0.fadeInRemaining > 0.0f)
        return;
    if (f.Motion() == kIsameStandMotion)
        StartWanderWalk(f);
    const float jitter = Math::RandomRange(0.0f, kWanderJitter);
    if (Character::NavigateToTarget(&c, false, kWanderHeight + jitter))
        return;
    GroupE::StandardSpeeds(f);
    Force(f, kIsameVanishMotion);
    GroupE::Vanish(f);
}

}  // namespace

bool RunEventAct(const MoveStep& f)
{
    switch (f.act) {
    case IsameAct::EVENT_CMN_WARP_APPEAR: RunWarpAppear(f); return true;
    case IsameAct::EVENT_Y_PLUS_UP_AND_WAIT: RunRiseAndWait(f); return true;
    case IsameAct::EVENT_WALK_M01A: RunEventWalk(f, false); return true;
    case IsameMoveAct::EVENT_APP_WALK_M01A: RunEventWalk(f, true); return true;
    case IsameMoveAct::EVENT_SUDDEN_GRASP: RunUntilEnded(f, kSuddenGraspMotion, kSeIsameFlyAttack); return true;
    case IsameAct::EVENT_M01A_WATER_APPEAR1: RunUntilEnded(f, kWaterAppear1Motion, -1); return true;
    case IsameAct::EVENT_M01A_WATER_APPEAR2: RunUntilEnded(f, kWaterAppear2Motion, -1); return true;
    case IsameAct::CMN_SNEAK_WANDERING_WALK: RunWanderingWalk(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::ISAME_MoveBehavior
