#include "act/group_e/group_e_move_terms.h"
#include "act/route_walks.h"

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/ghost_tree_helpers.h"
#include "act/group_e/group_e_keys.h"
#include "act/story_actor/story_actor_steps.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_height.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::GroupE {
namespace {

// The motion's own blend.
constexpr float kOwnBlend = -1.0f;
// The move mode of the standard setup.
constexpr int32_t kStandardMode = StoryActor::kStandMoveMode;
// The value every effect mode is set with.
constexpr float kEffectValue = 10.0f;
// PlaceFacing refuses shorter directions.
constexpr float kFacingMinimum = 1.0f;
// The grasp release's start word.
constexpr int32_t kReleaseStartWord = 5;

}  // namespace

bool BeginMoveStep(MoveStep& step, Act::Blackboard& blackboard)
{
    Character::ActContext::FromBlackboard(&step.context, &blackboard);
    if (step.context.character == nullptr)
        return false;
    step.blackboard = &blackboard;
    step.act = blackboard.FindInt(KeysE::kAct);
    step.changed = blackboard.FindBool(KeysE::kActChanged);
    step.ended = step.context.animation->IsMotionEnded();
    return true;
}

void StandardSpeeds(const MoveStep& step) { StoryActor::StopMoving(*step.context.moveState); }

void StandardSetup(const MoveStep& step, int32_t facing) { SetupMove(step, kStandardMode, facing); }

void SetupMove(const MoveStep& step, int32_t mode, int32_t facing)
{
    StoryActor::EnterStandMode(*step.context.moveState, mode, facing);
}

void SetFacing(const MoveStep& step, int32_t facing) { step.context.moveState->facingRule = facing; }

void Play(const MoveStep& step, int32_t motion)
{
    Character::ActContext::ChangeMotion(step.context, motion, kOwnBlend, false);
}

void Force(const MoveStep& step, int32_t motion)
{
    Character::ActContext::ChangeMotion(step.context, motion, kOwnBlend, true);
}

bool Passes(const MoveStep& step, float t) { return step.context.animation->PassedFrame(t); }

void Finish(const MoveStep& step) { step.blackboard->GetBool(KeysE::kActTimerExpire) = true; }

void PlaySound(const MoveStep& step, int32_t seId)
{
    Character::ActContext::PlaySeAtJoint(step.context, seId, kSoundJoint);
}

void AddActTime(const MoveStep& step, float seconds) { step.blackboard->GetFloat(KeysE::kActTimer) += seconds; }

Math::Vector4 TargetPosition(const MoveStep& step) { return step.context.target->GetWorldMatrix().r[3]; }

Math::Vector4 OwnPosition(const MoveStep& step) { return step.Self().GetWorldMatrix().r[3]; }

bool GroundPoint(const MoveStep& step, float angleDegrees, float distance, Math::Vector4* point)
{
    if (!step.HasTarget())
        return false;
    *point = Character::FindGroundPointInPlayerSight(step.context.target, angleDegrees * kDegreesToRadians, distance, true);
    // A missed search answers the no-ground height: nothing is placed there.
    return !Character::IsNoGroundHeight(point->y);
}

void AddWarpHeight(const MoveStep& step, Math::Vector4* point)
{
    const float height = step.blackboard->FindFloat(KeysE::kWarpHeight);
    if (height == 0.0f)
        return;
    point->y += height;
    point->w = 0.0f;
}

void FaceTargetFrom(const MoveStep& step, const Math::Vector4& p)
{
    const Math::Vector4 t = TargetPosition(step);
    const Math::Vector4 direction{t.x - p.x, t.y - p.y, t.z - p.z, 0.0f};
    Character::CharacterObject::PlaceFacing(&step.Self(), direction, p, kFacingMinimum);
}

bool PlaceAroundTarget(const MoveStep& step, float angleDegrees, float distance, bool plusHeight)
{
    Math::Vector4 p;
    if (!GroundPoint(step, angleDegrees, distance, &p))
        return false;
    if (plusHeight)
        AddWarpHeight(step, &p);
    FaceTargetFrom(step, p);
    return true;
}

void TurnToTarget(const MoveStep& step)
{
    if (!step.HasTarget())
        return;
    step.context.moveState->SetTargetPoint(TargetPosition(step));
    FaceTargetFrom(step, OwnPosition(step));
}

void SetEffectMode(const MoveStep& step, int32_t mode)
{
    Character::ActContext::SetMoveParam(step.context, mode, kEffectValue);
}

void Vanish(const MoveStep& step, float seconds)
{
    step.Self().flags &= ~kFlagShown;
    step.Self().fade0.StartFadeOut(seconds, 0.0f);
    SetEffectMode(step, kEffectWarp);
}

void Reappear(const MoveStep& step, float seconds)
{
    step.Self().fade0.StartFadeIn(seconds, 0.0f);
    SetEffectMode(step, kEffectNormal);
    step.Self().flags |= kFlagShown;
}

bool IsInvisible(const MoveStep& step) { return IsFadedClear(step.Self()); }

// The own fade's weight, not the opacity: script transparency or a camera
// fade would otherwise hold an act that waits to be shown for ever.
bool IsFullyVisible(const MoveStep& step) { return IsFadedOpaque(step.Self()); }

void CreepingSetup(const MoveStep& step, int32_t facing)
{
    // The creep's top speed and its acceleration per second.
    constexpr float kCreepSpeed = 30.0f;
    SetupMove(step, kStandardMode, facing);
    step.context.moveState->maximumSpeed = kCreepSpeed;
    step.context.moveState->acceleration = kCreepSpeed;
}

bool OffsetPoint(const MoveStep& step, Math::Vector4* point)
{
    if (!step.HasTarget())
        return false;
    const Act::Blackboard& bb = *step.blackboard;
    *point = Character::CharacterObject::TransformLocalPoint(
        step.context.target, bb.FindFloat(KeysE::kWarpAngle) * kDegreesToRadians, bb.FindFloat(KeysE::kWarpDistance));
    return true;
}

void ReleaseGrasp(const MoveStep& step)
{
    Act::Blackboard& bb = *step.blackboard;
    if (!bb.FindBool(KeysE::kShown)) {
        bb.GetBool(KeysE::kWarpPlaced) = false;
        Reappear(step, 0.0f);
    }
    SetupMove(step, 0, kFaceNone);
    Character::ActLink& link = *step.context.actLink;
    // A cleared link holds no release motion and an identity matrix: it
    // would move the character to the world origin, so nothing is released.
    if (link.self == nullptr)
        return;
    step.context.animation->PlayMotion(link.ownMotion2, kReleaseStartWord, 0.0f, 1.0f, 0.0f);
    Character::CharacterObject::SetModelMatrix(&step.Self(), link.matrix, true);
    link.Reset();
}

void AppearAtWarpPoint(const MoveStep& step)
{
    Act::Blackboard& bb = *step.blackboard;
    PlaceAroundTarget(step, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), true);
    bb.GetBool(KeysE::kWarpPlaced) = false;
    step.Self().fade0.StartFadeIn(kWarpFade, 0.0f);
    SetEffectMode(step, kEffectNormal);
}

void RunWanderingWalk(const MoveStep& step, int32_t walkMotion, int32_t warpMotion, int32_t hitMode)
{
    constexpr int32_t kStand = 0;
    constexpr float kAnyBearing = 180.0f;
    Act::Blackboard& bb = *step.blackboard;
    Character::CharacterObject& c = step.Self();
    if (step.changed) {
        StandardSetup(step, kFaceMovePoint);
        step.context.moveState->SetTargetPoint(bb.FindVector(KeysE::kHomePosition));
        Play(step, walkMotion);
        Character::NavigateToTarget(&c, true, 0.0f);
        return;
    }
    if (bb.FindBool(KeysE::kShown)) {
        if (bb.FindBool(KeysE::kSmallDamage)) {
            Play(step, kStand);
            if (hitMode >= 0)
                bb.GetInt(KeysE::kMode) = hitMode;
            Finish(step);
            return;
        }
        if (c.fade0.fadeInRemaining > 0.0f)  // still reappearing
            return;
        bool restart = false;
        if (step.Motion() == kStand) {
            Play(step, walkMotion);
            restart = true;
        }
        if (Character::NavigateToTarget(&c, restart, 0.0f))
            return;
        StandardSpeeds(step);
        Force(step, warpMotion);
        Vanish(step);
        return;
    }
    if (c.fade0.fadeOutRemaining > 0.0f)  // still vanishing
        return;
    Character::CharacterObject::SetPosition(&c, bb.FindVector(KeysE::kHomePosition));
    const float d = Math::RandomRange(0.0f, bb.FindFloat(KeysE::kWanderRadius));
    const float a = Math::RandomRange(-kAnyBearing, kAnyBearing);
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, a * kDegreesToRadians, d, false);
    // A missed search places nothing: the character shows again at home.
    if (!Character::IsNoGroundHeight(p.y))
        Character::CharacterObject::SetPosition(&c, p);
    Reappear(step);
    Play(step, kStand);
}

void EndBuddyGrapple(const MoveStep& step)
{
    // The stand the grapple ends in.
    constexpr int32_t kBuddyStandMotion = 0;
    Character::ActContext::SetBehaviorStateBit0(step.context, false);
    Force(step, kBuddyStandMotion);
    step.blackboard->GetInt(KeysE::kBuddyGrappleSteps) = 0;
}

void RunBuddyGrapple(const MoveStep& step, const BuddyGrappleMotions& m)
{
    Act::Blackboard& bb = *step.blackboard;
    if (bb.FindBool(KeysE::kSmallDamage)) {
        EndBuddyGrapple(step);
        Finish(step);
        return;
    }
    const bool walking = step.Motion() == m.walk || step.Motion() == m.walkOn;
    if (bb.FindInt(KeysE::kBuddyLinkState) == 0) {
        Character::ActContext::SetBehaviorStateBit0(step.context, true);
    } else if (step.changed || bb.FindBool(KeysE::kBuddyLinkChanged)) {
        StandardSetup(step, m.facing);
        Force(step, m.walk);
    } else if (walking) {
        if (bb.FindFloat(KeysE::kTargetFlatDistance) < m.reach)
            Force(step, m.grapple);
    } else if (step.Motion() == m.grapple && step.ended) {
        EndBuddyGrapple(step);
        Finish(step);
    }
    AimAtTarget(step);
}

void RunBuddyToSafe(const MoveStep& step, int32_t facing)
{
    StandardSetup(step, facing);
    EndBuddyGrapple(step);
}

bool IsOneOf(int32_t value, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        if (v == value)
            return true;
    return false;
}

bool CloseWith(const MoveStep& step, int32_t motion, float seconds)
{
    Play(step, motion);
    AddActTime(step, seconds);
    return true;
}

bool CloseWith(const MoveStep& step, int32_t motion, float seconds, float acceleration)
{
    CloseWith(step, motion, seconds);
    step.context.moveState->acceleration = acceleration;
    return true;
}

void ReappearIfPlaced(const MoveStep& step)
{
    Act::Blackboard& bb = *step.blackboard;
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!placed && bb.FindBool(KeysE::kShown))
        return;
    placed = false;
    Reappear(step);
}

void VanishWithSound(const MoveStep& step)
{
    Vanish(step);
    PlaySound(step, kSeVanish);
}

void PlaceSafeWarp(const MoveStep& step)
{
    Act::Blackboard& bb = *step.blackboard;
    if (step.HasTarget() && IsInvisible(step)) {
        PlaceAroundTarget(step, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), false);
        bb.GetBool(KeysE::kWarpPlaced) = true;
        Finish(step);
    }
    bb.GetInt(KeysE::kSafeWarpSteps) = 0;
}

void RunSafeWarp(const MoveStep& step, int32_t warpMotion)
{
    if (step.changed) {
        StandardSetup(step, kFaceNone);
        VanishWithSound(step);
        Force(step, warpMotion);
    }
    PlaceSafeWarp(step);
}

void RunWatchTurn(const MoveStep& step, int32_t leftMotion, int32_t rightMotion)
{
    // The stand the turn ends in, and how near the head's aim ends it (degrees).
    constexpr int32_t kWatchStandMotion = 0;
    constexpr float kHeadAimedWithin = 5.0f;
    const Act::Blackboard& bb = *step.blackboard;
    if (step.changed) {
        StandardSetup(step, kFaceNone);
        Play(step, bb.FindFloat(KeysE::kTargetAngleSigned) < 0.0f ? leftMotion : rightMotion);
        return;
    }
    if ((step.Motion() == leftMotion || step.Motion() == rightMotion) &&
        (bb.FindFloat(KeysE::kHeadAngleToTarget) < kHeadAimedWithin || step.ended))
        Play(step, kWatchStandMotion);
}

void RunWatchWalk(const MoveStep& step, int32_t walkMotion)
{
    if (!step.changed)
        return;
    StandardSetup(step, kFaceMovePoint);
    Play(step, walkMotion);
    step.context.moveState->SetTargetPoint(step.blackboard->FindVector(KeysE::kActTargetPosition));
}

void RunWatchWarp(const MoveStep& step, int32_t warpMotion)
{
    // The stand after the placement.
    constexpr int32_t kWatchStandMotion = 0;
    Act::Blackboard& bb = *step.blackboard;
    if (step.changed) {
        StandardSetup(step, kFacePlayer);
        Force(step, warpMotion);
        step.Self().flags &= ~kFlagShown;
        step.Self().fade0.StartFadeOut(kWarpFade, 0.0f);
    }
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!step.HasTarget() || step.Motion() != warpMotion || placed || !IsInvisible(step))
        return;
    PlaceAroundTarget(step, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), true);
    placed = true;
    Play(step, kWatchStandMotion);
}

void RunWanderingLook(const MoveStep& step, int32_t leftMotion, int32_t rightMotion)
{
    const auto pick = [&] { Play(step, Math::RandomIndex(2) != 0 ? leftMotion : rightMotion); };
    if (step.changed) {
        StandardSetup(step, kFaceNone);
        pick();
        return;
    }
    if ((step.Motion() == leftMotion || step.Motion() == rightMotion) && step.ended)
        pick();
}

void RunEventWarpAppear(const MoveStep& step)
{
    // The stand the character appears in.
    constexpr int32_t kAppearStandMotion = 0;
    Act::Blackboard& bb = *step.blackboard;
    if (step.changed) {
        StandardSetup(step, kFacePlayer);
        Force(step, kAppearStandMotion);
        PlaceAroundTarget(step, bb.FindFloat(KeysE::kWarpAngle), bb.FindFloat(KeysE::kWarpDistance), true);
        bb.GetBool(KeysE::kWarpPlaced) = false;
        step.Self().fade0.StartFadeIn(kWarpFade, 0.0f);
        return;
    }
    if (IsFullyVisible(step))
        Finish(step);
}

void StandardSpeedsKeepingFacing(const MoveStep& step)
{
    step.context.moveState->SetMode(kStandardMode);
    StandardSpeeds(step);
}

void RunVanishingWarp(const MoveStep& step, int32_t motion)
{
    if (!step.changed)
        return;
    StandardSpeedsKeepingFacing(step);
    VanishWithSound(step);
    Play(step, motion);
}

int32_t RunMoveRoot(Act::Blackboard& blackboard, void (*run)(MoveStep& step))
{
    MoveStep step;
    if (BeginMoveStep(step, blackboard))
        run(step);
    return Act::kBehaviorSuccess;
}

bool EndClosingMotion(MoveStep& step)
{
    if (!step.ended)
        return false;
    StandardSpeeds(step);
    step.changed = true;
    return true;
}

void AimAtTarget(const MoveStep& step)
{
    if (step.HasTarget())
        step.context.moveState->SetTargetPoint(TargetPosition(step));
}

}  // namespace CharacterAct::GroupE
