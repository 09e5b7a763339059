// OUSE's warps and slides: the random, side, forward and back warps, the
// event appearance and the two slides around the target. A warp leaves
// OUSE hidden with WarpHidden set; the next act's start pass makes it
// appear (the root's prologue). Without a target the warps finish once
// hidden and place nothing, and the slides follow nothing.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/ouse/ouse_move_steps.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::OUSE_MoveBehavior {
namespace {

using namespace GroupD;

// The side and back warps vanish at this motion time, over the warp fade.
constexpr float kWarpVanishAt = 0.8f;
// The side warps' speeds; the target point turns by the warp angle over
// this many parts while OUSE is still visible.
constexpr float kSideWarpSpeed = 300.0f;
constexpr float kSideWarpTurnParts = 3.0f;
// The forward warp: its fade, and its speed as a part of the distance.
constexpr float kForwardWarpFade = 1.0f;
constexpr float kForwardWarpSpeedPart = 0.8f;
// The back warp: its speeds, and the time it stays hidden before it ends.
constexpr float kBackWarpSpeed = -200.0f;
constexpr float kBackWarpHiddenTime = 0.5f;
// The slides: speeds, the post-effect time, when the limit is cut.
constexpr float kSlideMaximumSpeed = 500.0f;
constexpr float kSlideAcceleration = 2000.0f;
constexpr float kSlideBrake = -1000.0f;
constexpr float kSlideEffectAt = 0.25f;
constexpr float kSlideBehindAngle = 160.0f;
constexpr float kSlideLongest = 2.0f;
constexpr float kSlideCutLimit = 0.5f;
// The slides' target-set row.
constexpr int32_t kSlideRow = 1;

void SetSpeeds(const MoveFrame& f, float minimum, float maximum, float acceleration)
{
    Character::MoveState& ms = *f.context.moveState;
    ms.minimumSpeed = minimum;
    ms.maximumSpeed = maximum;
    ms.acceleration = acceleration;
}

// The vanish of the side and back warps at their motion time.
void VanishAtWarpTime(const MoveFrame& f)
{
    if (!Passed(f, kWarpVanishAt))
        return;
    f.Self().flags &= ~kFlagSliding;
    Vanish(f, kWarpFade);
}

}  // namespace

void RunWarpRandom(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PlayForced(f, kStandMotion);
        Vanish(f, kWarpFade);
        return;
    }
    if (bb.FindBool(ActKey::WarpHidden) || !IsClear(f))
        return;
    bb.GetBool(ActKey::WarpHidden) = true;
    Play(f, kStandMotion);
    PlaceAtWarpSightPoint(f, bb.FindFloat(ActKey::WarpHeightOffset));
}

void RunSideWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        SetSpeeds(f, 0.0f, kSideWarpSpeed, kSideWarpSpeed);
        PlayForced(f, kStandMotion);
        f.Self().flags |= kFlagSliding;
        PostEffect(f, kPostEffectSliding);
    }
    VanishAtWarpTime(f);
    if (!IsClear(f)) {
        CircleTarget(f, bb.FindFloat(ActKey::WarpAngle) / kSideWarpTurnParts);
        return;
    }
    bb.GetBool(ActKey::WarpHidden) = true;
    if (f.HasTarget()) {
        const float d = bb.FindFloat(ActKey::WarpDistance);
        PlaceAtSightPoint(f, bb.FindFloat(ActKey::WarpAngle), d != 0.0f ? d : DistanceToTarget(f), 0.0f);
    }
    EndAct(f);
}

void RunForwardWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        if (f.HasTarget()) {
            const float d = DistanceToTarget(f);
            SetSpeeds(f, 0.0f, kForwardWarpSpeedPart * d, kForwardWarpSpeedPart * d);
            f.context.moveState->SetTargetPoint(TargetPosition(f));
        }
        PlayForced(f, kStandMotion);
        Vanish(f, kForwardWarpFade);
        return;
    }
    if (bb.FindBool(ActKey::WarpHidden) || !IsClear(f))
        return;
    bb.GetBool(ActKey::WarpHidden) = true;
    PlaceAtWarpSightPoint(f, 0.0f);
    EndAct(f);
}

void RunBackWarp(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        SetSpeeds(f, kBackWarpSpeed, 0.0f, kBackWarpSpeed);
        if (f.HasTarget())
            f.context.moveState->SetTargetPoint(TargetPosition(f));
        PlayForced(f, kStandMotion);
        f.Self().flags |= kFlagSliding;
        PostEffect(f, kPostEffectSliding);
        return;
    }
    VanishAtWarpTime(f);
    if (!bb.FindBool(ActKey::WarpHidden) && IsClear(f)) {
        bb.GetBool(ActKey::WarpHidden) = true;
        PlaceAtWarpSightPoint(f, 0.0f);
        bb.GetFloat(ActKey::Clock) = 0.0f;
    }
    if (bb.FindBool(ActKey::WarpHidden) && bb.FindFloat(ActKey::Clock) > kBackWarpHiddenTime)
        EndAct(f);
}

// The common appearance, with the post effect of OUSE's mode.
void RunOuseWarpAppear(const MoveFrame& f)
{
    GroupD::RunEventWarpAppear(f);
    if (f.started)
        PostModeEffect(f);
}

void RunSlide(const MoveFrame& f, float degreesPerPass)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterFree(f, kFollowPlayer);
        PlayForced(f, kStandMotion);
        SetSpeeds(f, 0.0f, kSlideMaximumSpeed, kSlideAcceleration);
        bb.GetFloat(ActKey::Clock) = 0.0f;
        SetTargetRow(f, kSlideRow);
    }
    if (Passed(f, kSlideEffectAt)) {
        PostEffect(f, kPostEffectSliding);
        f.Self().flags |= kFlagSliding;
    }
    const bool behind = std::fabs(bb.FindFloat(ActKey::AngleFromTargetFacingSigned)) > kSlideBehindAngle;
    float& limit = bb.GetFloat(ActKey::ActTimeLimit);
    if ((behind || bb.FindFloat(ActKey::Clock) > kSlideLongest) && limit > kSlideCutLimit) {
        limit = kSlideCutLimit;
        PostEffect(f, kPostEffectPlain);
        f.Self().flags &= ~kFlagSliding;
        f.context.moveState->acceleration = kSlideBrake;
    }
    CircleTarget(f, degreesPerPass);
}

}  // namespace CharacterAct::OUSE_MoveBehavior
