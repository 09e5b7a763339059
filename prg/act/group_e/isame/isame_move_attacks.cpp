// ISAME's attacks and grapples, the clinging attack, the water acts and the
// down: what each does when it starts and on the steps after.
#include <algorithm>
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_move_acts.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "qmx/math/random.h"

namespace CharacterAct::ISAME_MoveBehavior {
namespace {

using GroupE::Finish;
using GroupE::Force;
using GroupE::kFaceNone;
using GroupE::kFacePlayer;
using GroupE::MoveStep;
using GroupE::kDegreesToRadians;
using GroupE::Play;

// Motions.
constexpr int32_t kAttackMotion = 17;
constexpr int32_t kFly1Motion = 18;
constexpr int32_t kFly2Motion = 20;
constexpr int32_t kClingAppearMotion = 21;
constexpr int32_t kClingVanishMotion = 82;
constexpr int32_t kDownGrappleMotion = 22;
constexpr int32_t kWaterGrappleMotion = 32;
constexpr int32_t kDownMotion = 63;
constexpr int32_t kDownOnMotion = 64;
constexpr int32_t kWaterAppearMotion = 1;
constexpr int32_t kWaterDiveMotion = 2;
constexpr int32_t kSummonHitMotion = 73;
constexpr int32_t kHakoGraspMotion = 19;
// Sounds.
constexpr int32_t kSeAttack = 72972;
constexpr int32_t kSeDownGrapple = 72975;
constexpr int32_t kSeWaterGrapple = 72976;
constexpr int32_t kSeWaterAppear = 72967;
constexpr int32_t kSeWaterDive = 72968;
constexpr int32_t kSeWaterDiveDeep = 72969;
// The attacks turn away their facing at 1 s; the first fly attack and
// the grasp attack speed by range from 3.1 s.
constexpr float kFacingOffAt = 1.0f;
constexpr float kFlyRangeAt = 3.1f;
// The clinging attack: reappears at 1.2 s, 240 in front of the target at
// (30 r - 15) degrees, and follows the target until 6.2 s.
constexpr float kClingAt = 1.2f;
constexpr float kClingDistance = 240.0f;
constexpr float kClingSpread = 30.0f;
constexpr float kClingBase = -15.0f;
constexpr float kClingFollowUntil = 6.2f;
// The down grapple: shown again at 0.1 s of its motion, placed 320 in front
// of the target and 90 up.
constexpr float kDownGrappleShowAt = 0.1f;
constexpr float kDownGrappleDistance = 320.0f;
constexpr float kDownGrappleRise = 90.0f;
// The water grapple: 100 in front of the target, from 100 below it, to 30
// above a standing target; slowing from 1 s.
constexpr float kWaterReach = 100.0f;
constexpr float kWaterDepth = 100.0f;
constexpr float kWaterStandingRise = 30.0f;
constexpr float kWaterSpeed = 100.0f;
constexpr float kWaterSlowAt = 1.0f;
constexpr float kWaterDeceleration = -90.0f;
// The summoned water grapple fades out from 6 s before its motion's end.
constexpr float kSummonFadeBeforeEnd = 6.0f;
constexpr float kFadeOutLength = 1.0f;
// The water appearance: 200-300 from the target at -30 to 30 degrees, then
// a rise to the flying height.
constexpr float kAppearNear = 200.0f;
constexpr float kAppearFar = 300.0f;
constexpr float kAppearSpread = 30.0f;
constexpr float kAppearRise = 43.333332f;
constexpr float kAppearSlowAt = 3.0f;
constexpr float kAppearDeceleration = -50.0f;
constexpr float kAppearArrivedWithin = 10.0f;
// The dive takes three seconds to the ground; its second sound at 4 s.
constexpr float kDiveSeconds = 3.0f;
constexpr float kDiveSoundAt = 4.0f;
// The down falls toward the ground at a quarter of the distance a second.
constexpr float kDownShare = 0.25f;
// The summoned damage reaction fades from 1 s.
constexpr float kSummonHitFadeFrom = 1.0f;
// The grasp attack of the event fades at 2.9666667 s.
constexpr float kHakoFadeAt = 2.9666667f;
constexpr float kHakoMaximum = 100.0f;
constexpr float kHakoAcceleration = 100.0f;

bool Target(const MoveStep& f) { return f.HasTarget(); }

// An attack that turns its facing off at 1 s and ends with its motion.
void AttackStep(const MoveStep& f)
{
    if (f.ended)
        Finish(f);
    else if (GroupE::Passes(f, kFacingOffAt))
        GroupE::SetFacing(f, kFaceNone);
}

void RunAttack(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kAttackMotion);
        RangeScale(f, 110.0f, 320.0f);
        GroupE::PlaySound(f, kSeAttack);
        return;
    }
    AttackStep(f);
    Hover(f, kIsameFlyHeight, 1.0f, 1.0f);
}

void RunFly1(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kFly1Motion);
        GroupE::PlaySound(f, kSeIsameFlyAttack);
        return;
    }
    if (GroupE::Passes(f, kFlyRangeAt))
        RangeScale(f, 100.0f, 700.0f);
    DoneOnEnd(f);
    Hover(f, kIsameFlyHeight, 1.0f, 0.25f);
}

void RunFly2(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kFly2Motion);
        RangeScale(f, 80.0f, 200.0f);
        GroupE::PlaySound(f, kSeIsameFlyAttack);
        return;
    }
    AttackStep(f);
    Hover(f, 210.0f, 2.0f, 2.0f);
}

void RunHandGrapple(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kIsameHandGrappleMotion);
        RangeScale(f, 100.0f, 200.0f);
        GroupE::PlaySound(f, kSeIsameHandGrapple);
        return;
    }
    AttackStep(f);
    Hover(f, kIsameFlyHeight, 1.0f, 0.5f);
}

// The offset of the character's model root from the target's position.
Math::Vector4 ClingOffset(const MoveStep& f)
{
    const Math::Vector4 own = f.Self().modelMatrix.r[3];
    const Math::Vector4 t = GroupE::TargetPosition(f);
    return Math::Vector4{own.x - t.x, own.y - t.y, own.z - t.z, 0.0f};
}

void RunClinging(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        Hold(f, kFaceNone);
        Force(f, kClingVanishMotion);
        GroupE::Vanish(f);
        bb.GetBool(KeysE::kWarpPlaced) = true;
        GroupE::PlaySound(f, kSeIsameFlyAttack);
        return;
    }
    if (!Target(f))
        return;
    if (f.Motion() == kClingVanishMotion) {
        if (!GroupE::Passes(f, kClingAt))
            return;
        const float angle = qmx::math::RandomFloat() * kClingSpread + kClingBase;
        Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(f.context.target, angle * kDegreesToRadians,
                                                                          kClingDistance);
        p.y += kIsameFlyHeight;
        GroupE::FaceTargetFrom(f, p);
        Force(f, kClingAppearMotion);
        const Math::Vector4 offset = ClingOffset(f);
        bb.GetFloat(KeysE::kWarpAngle) = offset.x;
        bb.GetFloat(KeysE::kWarpHeight) = offset.y;
        bb.GetFloat(KeysE::kWarpDistance) = offset.z;
        GroupE::Reappear(f);
        bb.GetBool(KeysE::kWarpPlaced) = false;
        return;
    }
    if (IsTimeStopped(f)) {
        Finish(f);
        return;
    }
    if (!bb.FindBool(KeysE::kWarpPlaced) && f.context.animation->GetPosition() < kClingFollowUntil) {
        const Math::Vector4 now = ClingOffset(f);
        Math::Matrix44 world = f.Self().GetWorldMatrix();
        world.r[3].x += bb.FindFloat(KeysE::kWarpAngle) - now.x;
        world.r[3].y += bb.FindFloat(KeysE::kWarpHeight) - now.y;
        world.r[3].z += bb.FindFloat(KeysE::kWarpDistance) - now.z;
        Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
    }
    DoneOnEnd(f);
}

void RunDownGrapple(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kIsameVanishMotion);
        GroupE::Vanish(f);
        GroupE::PlaySound(f, kSeDownGrapple);
        return;
    }
    if (!Target(f))
        return;
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (f.Motion() == kDownGrappleMotion) {
        if (GroupE::Passes(f, kDownGrappleShowAt)) {
            placed = false;
            GroupE::Reappear(f);
            if (!bb.FindBool(KeysE::kTargetDown))
                Finish(f);
        }
        DoneOnEnd(f);
        return;
    }
    if (placed || !GroupE::IsInvisible(f))
        return;
    placed = true;
    Force(f, kDownGrappleMotion);
    Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f, kDownGrappleDistance);
    p.y += kDownGrappleRise;
    GroupE::FaceTargetFrom(f, p);
}

void RunWaterGrapple(const MoveStep& f)
{
    const bool summoned = f.act == IsameAct::BOS_SUMMON_WATER_GRAPPLE;
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kWaterGrappleMotion);
        if (Target(f)) {
            Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(f.context.target, 0.0f, kWaterReach);
            Math::Vector4 below = p;
            below.y -= kWaterDepth;
            GroupE::FaceTargetFrom(f, below);
            if (!f.blackboard->FindBool(KeysE::kTargetDown))
                p.y += kWaterStandingRise;
            f.context.moveState->SetTargetPoint(p);
            f.context.moveState->speed = kWaterSpeed;
        }
        if (!summoned)
            GroupE::PlaySound(f, kSeWaterGrapple);
        return;
    }
    if (GroupE::Passes(f, kWaterSlowAt))
        f.context.moveState->acceleration = kWaterDeceleration;
    if (!summoned) {
        DoneOnEnd(f);
        return;
    }
    const Character::CharacterAnimationObject& a = *f.context.animation;
    if (a.GetPosition() >= a.GetEndTime() - kSummonFadeBeforeEnd)
        FadeOutWithWarpEffect(f, kFadeOutLength);
    DropOutWhenInvisible(f);
}

void RunDown(const MoveStep& f)
{
    if (!f.changed)
        return;
    Hold(f, kFaceNone);
    if (f.Motion() != kDownMotion && f.Motion() != kDownOnMotion)
        Force(f, kDownMotion);
    f.Self().flags &= ~(kIsameFlagLargeHit | kIsameFlagMorrowHit);
    f.Self().flags |= kIsameFlagDeadLook;
    const Math::Vector4 own = GroupE::OwnPosition(f);
    Math::Vector4 ground = Character::SampleGround(own);
    // No ground below: the target's height stands for it.
    if (Character::IsNoGroundHeight(ground.y)) {
        if (!Target(f))
            return;
        ground = own;
        ground.y = GroupE::TargetPosition(f).y;
    }
    ground.y += kIsameFlyHeight;
    const float dx = ground.x - own.x, dy = ground.y - own.y, dz = ground.z - own.z;
    f.context.moveState->SetTargetPoint(ground);
    f.context.moveState->speed = kDownShare * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The ground height below the character, or false without ground.
bool GroundBelow(const MoveStep& f, float* height)
{
    const Math::Vector4 ground = Character::SampleGround(GroupE::OwnPosition(f));
    if (Character::IsNoGroundHeight(ground.y))
        return false;
    *height = ground.y;
    return true;
}

void RunWaterAppear(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFacePlayer);
        Force(f, kWaterAppearMotion);
        if (Target(f)) {
            const float distance = Math::RandomRange(kAppearNear, kAppearFar);
            const float angle = Math::RandomRange(-kAppearSpread, kAppearSpread);
            Math::Vector4 p;
            // Nothing is placed without ground there.
            if (GroupE::GroundPoint(f, angle, distance, &p)) {
                const Math::Vector4 ground = Character::SampleGroundHeight(p);
                if (!Character::IsNoGroundHeight(ground.y)) {
                    p = ground;
                    const float lift = f.blackboard->FindFloat(KeysE::kWarpHeight) + kIsameFlyHeight;
                    if (lift != 0.0f) {
                        p.y += lift;
                        p.w = 0.0f;
                    }
                    GroupE::FaceTargetFrom(f, p);
                }
            }
        }
        GroupE::PlaySound(f, kSeWaterAppear);
        return;
    }
    float ground = 0.0f;
    if (f.Motion() == kWaterAppearMotion) {
        if (!f.ended)
            return;
        Play(f, kIsameStandMotion);
        SetProfile(f, 0.0f, kAppearRise, kAppearRise);
        // Without ground below the rise has no goal: the character stays.
        Math::Vector4 p = GroupE::OwnPosition(f);
        if (GroundBelow(f, &ground))
            p.y = ground + kIsameFlyHeight;
        f.context.moveState->SetTargetPoint(p);
        return;
    }
    if (GroupE::Passes(f, kAppearSlowAt))
        f.context.moveState->acceleration = kAppearDeceleration;
    if (GroundBelow(f, &ground) && std::fabs(GroupE::OwnPosition(f).y - (ground + kIsameFlyHeight)) <= kAppearArrivedWithin)
        Finish(f);
}

void RunWaterDive(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFaceNone);
        Force(f, kWaterDiveMotion);
        float ground = 0.0f;
        if (GroundBelow(f, &ground)) {
            const float rate = std::fabs(ground - GroupE::OwnPosition(f).y) / kDiveSeconds;
            SetProfile(f, 0.0f, rate, rate);
            Math::Vector4 p = GroupE::OwnPosition(f);
            p.y = ground;
            f.context.moveState->SetTargetPoint(p);
        } else {
            Finish(f);
            Play(f, kIsameStandMotion);
        }
        GroupE::PlaySound(f, kSeWaterDive);
        return;
    }
    if (GroupE::Passes(f, kDiveSoundAt))
        GroupE::PlaySound(f, kSeWaterDiveDeep);
    DoneOnEnd(f);
}

void RunSummonHit(const MoveStep& f)
{
    if (f.changed) {
        Hold(f, kFaceNone);
        GroupE::TurnToTarget(f);
        Force(f, kSummonHitMotion);
        f.Self().flags &= ~kIsameFlagLargeHit;
        return;
    }
    if (f.Motion() == kSummonHitMotion && f.context.animation->GetPosition() >= kSummonHitFadeFrom)
        FadeOutWithWarpEffect(f, kFadeOutLength);
    DropOutWhenInvisible(f);
}

void RunHakoGrasp(const MoveStep& f)
{
    constexpr int32_t kSummonRow = 2;
    constexpr int32_t kSummonHitPoints = 10;
    if (f.changed) {
        Character::CharacterObject& c = f.Self();
        c.hitPoints = std::min(kSummonHitPoints, c.maxHitPoints);
        c.maxHitPoints = kSummonHitPoints;
        Character::ActContext::SetTargetRow(f.context, kSummonRow);
        Hold(f, kFacePlayer);
        Force(f, kHakoGraspMotion);
        SetProfile(f, 0.0f, kHakoMaximum, kHakoAcceleration);
        GroupE::PlaySound(f, kSeIsameFlyAttack);
        return;
    }
    if (GroupE::Passes(f, kFlyRangeAt))
        RangeScale(f, 100.0f, 700.0f);
    if (GroupE::Passes(f, kHakoFadeAt)) {
        f.Self().fade0.StartFadeOut(kFadeOutLength, 0.0f);
        GroupE::SetEffectMode(f, GroupE::kEffectWarp);
    }
    DropOutWhenInvisible(f);
    Hover(f, 170.0f, 1.0f, 0.25f);
}

}  // namespace

bool RunAttackAct(const MoveStep& f)
{
    switch (f.act) {
    case IsameAct::ATTACK: RunAttack(f); return true;
    case IsameAct::FLY_ATTACK1: RunFly1(f); return true;
    case IsameAct::FLY_ATTACK2: RunFly2(f); return true;
    case IsameAct::FLY_ATTACK3: RunClinging(f); return true;
    case IsameAct::DOWN_GRAPPLE: RunDownGrapple(f); return true;
    case IsameAct::WATER_GRAPPLE:
    case IsameAct::BOS_SUMMON_WATER_GRAPPLE: RunWaterGrapple(f); return true;
    case IsameAct::HAND_GRAPPLE: RunHandGrapple(f); return true;
    case IsameAct::DOWN: RunDown(f); return true;
    case IsameAct::WATER_APPEAR: RunWaterAppear(f); return true;
    case IsameAct::WATER_DIVE: RunWaterDive(f); return true;
    case IsameAct::BOS_SUMMON_DAMAGE_REACTION: RunSummonHit(f); return true;
    case IsameAct::EVENT_OUSE_HAKOGRASP_ATTACK: RunHakoGrasp(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::ISAME_MoveBehavior
