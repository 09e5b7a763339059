// NURE_MIKO's kagura dances (vanishing in each motion and reappearing
// beside the target for the next), the show-eye act, the sneak and watch
// acts of story events, and the companion acts.
#include <cstddef>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_move_frame.h"
#include "act/route_walks.h"
#include "act/sensor_pass.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"
#include "system/fade_timer.h"

namespace CharacterAct::NURE_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

// A motion of a dance: when it vanishes, where it reappears for the next
// (ahead of the target, turned by an angle in radians), and its sound.
struct DanceStep {
    int32_t motion;
    float vanishAt;
    float distance;
    float angle;
    int32_t seId;
};
struct Dance {
    DanceStep steps[3];
    int32_t count;
};
constexpr float kDanceLeft = -0.5235988f;   // -30 degrees
constexpr float kDanceRight = 0.5235988f;   // +30 degrees
constexpr float kDanceNear = 300.0f;
constexpr float kDanceNearer = 250.0f;
constexpr int32_t kSeDanceFirst = 116492;
constexpr int32_t kSeDanceSecond = 116493;
constexpr int32_t kSeDanceLast = 116494;
constexpr float kDanceSoundAt = 0.33333334f;
constexpr Dance kKaguraA{{{14, 3.3333335f, kDanceNear, kDanceLeft, kSeDanceFirst},
                          {15, 2.0f, kDanceNearer, kDanceRight, kSeDanceSecond},
                          {16, 1.3333334f, 0.0f, 0.0f, kSeDanceLast}},
                         3};
constexpr Dance kKaguraB{{{17, 7.3333335f, kDanceNear, kDanceLeft, kSeDanceFirst},
                          {18, 3.0000002f, kDanceNearer, kDanceRight, kSeDanceSecond},
                          {19, 3.6666667f, 0.0f, 0.0f, kSeDanceLast}},
                         3};
constexpr Dance kKaguraC{{{20, 3.3333335f, kDanceNear, kDanceLeft, kSeDanceFirst},
                          {21, 0.6666667f, 0.0f, 0.0f, kSeDanceLast},
                          {}},
                         2};
// The target-set rows while dancing and after.
constexpr int32_t kDanceRow = 1;
constexpr int32_t kPlainRow = 0;

void DanceVanish(const MoveFrame& f)
{
    FadeAway(f);
    PlaySe(f, kSeVanish);
    PostEffect(f, kPostEffectVanished);
    f.Self().flags &= ~kFlagShown;
}

void RunDance(const MoveFrame& f, const Dance& d)
{
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        PlayForced(f, d.steps[0].motion);
        SelectOwnTargetRow(f, kDanceRow);
    }
    if (!f.HasTarget())
        return;
    for (int32_t i = 0; i < d.count; ++i) {
        const DanceStep& s = d.steps[i];
        if (f.Motion() != s.motion)
            continue;
        if (At(f, kDanceSoundAt))
            PlaySe(f, s.seId);
        const bool last = i == d.count - 1;
        if (last) {
            if (At(f, s.vanishAt)) {
                DanceVanish(f);
                SelectOwnTargetRow(f, kPlainRow);
            }
            // Hidden until the warp after the dance shows the character.
            if (f.ended) {
                Finish(f);
                Idle(f);
            }
            return;
        }
        if (At(f, s.vanishAt))
            DanceVanish(f);
        if (IsClear(f)) {
            const Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(f.context.target, s.angle, s.distance);
            PlaceFacingTarget(f, p);
        }
        if (f.ended) {
            FadeBack(f);
            PostEffect(f, kPostEffectPlain);
            f.Self().flags |= kFlagShown;
            PlayForced(f, d.steps[i + 1].motion);
        }
        return;
    }
}

void RunShowEye(const MoveFrame& f)
{
    constexpr int32_t kOpenMotion = 2;
    constexpr int32_t kShotMotion = 3;
    constexpr int32_t kCloseMotion = 4;
    constexpr int32_t kLockedPart = 0;
    constexpr int32_t kSeShowEye = 116489;
    constexpr float kSoundAt = 0.6666667f;
    constexpr float kDecidedAt = 2.3000002f;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        PlayForced(f, kOpenMotion);
        return;
    }
    if (f.Motion() == kOpenMotion) {
        const bool locked = Character::ActContext::IsTargetPartLocked(f.context, kLockedPart);
        if (locked)
            c.flags |= kFlagEyeLocked;
        else
            c.flags &= ~kFlagEyeLocked;
        if (At(f, kSoundAt))
            PlaySe(f, kSeShowEye);
        if (At(f, kDecidedAt)) {
            f.blackboard->GetInt(KeysBC::Mode) = kCombatMode;
            if (locked) {
                c.flags |= kFlagEyeShot;
                c.flags &= ~kFlagEyeLocked;
                PlayForced(f, kShotMotion);
            } else {
                PlayForced(f, kCloseMotion);
            }
        }
    } else if ((f.Motion() == kShotMotion || f.Motion() == kCloseMotion) && f.ended) {
        Finish(f);
        Idle(f);
    }
}

// Hidden at home, shown again at a random point around it.
void ReappearAroundHome(const MoveFrame& f)
{
    const Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    Character::CharacterObject::SetPosition(&c, bb.FindVector(KeysBC::HomePosition));
    const float r = Math::RandomRange(0.0f, bb.FindFloat(KeysBC::HomeRadius));
    const float a = Math::RandomRange(-180.0f, 180.0f);
    // Without the fallback a miss answers the no-ground height, which
    // SetPosition refuses: the character shows at home.
    const Math::Vector4 p = Character::FindGroundPointInPlayerSight(&c, a * kDegreesToRadians, r, false);
    Character::CharacterObject::SetPosition(&c, p);
    PostEffect(f, kPostEffectPlain);
    c.flags |= kFlagShown;
    FadeBack(f);
    Play(f, kStandMotion);
}

void RunWandering(const MoveFrame& f)
{
    // The walks have no height offset of their own.
    constexpr float kOnGround = 0.0f;
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        SetUpMove(f, kGroundChaseMode, MoveState::kFaceTargetPoint);
        f.context.moveState->SetTargetPoint(bb.FindVector(KeysBC::HomePosition));
        Play(f, kWalkMotionA);
        Character::NavigateToTarget(&c, true, kOnGround);
        return;
    }
    const bool visible = bb.FindBool(KeysBC::Visible);
    if (visible && bb.FindBool(KeysBC::ShotHit)) {
        Play(f, kStandMotion);
        bb.GetInt(KeysBC::Mode) = kCombatMode;
        Finish(f);
        return;
    }
    if (c.fade0.fadeInRemaining > 0.0f)  // still reappearing
        return;
    if (!visible) {
        ReappearAroundHome(f);
        return;
    }
    const bool restart = f.Motion() == kStandMotion;
    if (restart)
        Play(f, kWalkMotionA);
    if (Character::NavigateToTarget(&c, restart, kOnGround))
        return;
    SpeedReset(f);
    PlayForced(f, kVanishMotion);
    PostEffect(f, kPostEffectVanished);
    c.flags &= ~kFlagShown;
    FadeAway(f);
}

// One of the two look motions, drawn.
void PlayLook(const MoveFrame& f)
{
    constexpr int32_t kTwoWays = 2;
    Play(f, Math::RandomIndex(kTwoWays) == 1 ? kTurnLeftMotion : kTurnRightMotion);
}

void RunWanderingLook(const MoveFrame& f)
{
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        PlayLook(f);
        return;
    }
    if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) && f.ended)
        PlayLook(f);
}

void RunWatchTurn(const MoveFrame& f)
{
    constexpr float kFacedDegrees = 5.0f;
    const Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        EntrySetup(f, MoveState::kFaceNothing);
        Play(f, bb.FindFloat(KeysBC::SignedAngleToTarget) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
        return;
    }
    if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
        (bb.FindFloat(KeysBC::HeadAngleToTarget) < kFacedDegrees || f.ended))
        Idle(f);
}

void RunWatchWalk(const MoveFrame& f)
{
    if (!f.entered)
        return;
    EntrySetup(f, MoveState::kFaceTargetPoint);
    Play(f, kWalkMotionA);
    f.context.moveState->SetTargetPoint(f.blackboard->FindVector(KeysBC::ActTargetPosition));
}

// The player is the target again.
void ReleaseCompanion(const MoveFrame& f)
{
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    PlayForced(f, kIdleMotion);
    f.blackboard->GetInt(KeysBC::ElapsedFrames) = 0;
}

void AimAtTarget(const MoveFrame& f)
{
    // Without a target there is nothing to aim at: the point stays.
    if (f.HasTarget())
        f.context.moveState->SetTargetPoint(TargetPosition(f));
}

void RunBuddyGrapple(const MoveFrame& f)
{
    constexpr float kGrabDistance = 250.0f;
    constexpr int32_t kGrabMotion = 25;
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysBC::ShotHit)) {
        ReleaseCompanion(f);
        Finish(f);
        return;
    }
    if (bb.FindInt(KeysBC::TargetKind) == Act::kTargetPlayer) {
        // The companion becomes the target at the next sensor pass.
        Character::ActContext::SetBehaviorStateBit0(f.context, true);
    } else if (f.entered || bb.FindBool(KeysBC::TargetChanged)) {
        EntrySetup(f, MoveState::kFaceTargetPoint);
        PlayForced(f, kWalkMotionA);
    } else if (f.Motion() == kWalkMotionA || f.Motion() == kWalkMotionB) {
        if (bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kGrabDistance)
            PlayForced(f, kGrabMotion);
    } else if (f.ended && f.Motion() == kGrabMotion) {
        ReleaseCompanion(f);
        Finish(f);
    }
    AimAtTarget(f);
}

void RunBuddyToSafe(const MoveFrame& f)
{
    SetUpMove(f, kGroundChaseMode, MoveState::kFaceTargetPoint);
    ReleaseCompanion(f);
}

}  // namespace

bool RunActState(const MoveFrame& f)
{
    switch (f.state) {
    case State::KAGURA_A: RunDance(f, kKaguraA); return true;
    case State::KAGURA_B: RunDance(f, kKaguraB); return true;
    case State::KAGURA_C: RunDance(f, kKaguraC); return true;
    case State::SHOW_EYE: RunShowEye(f); return true;
    case State::CMN_SNEAK_WANDERING_WALK: RunWandering(f); return true;
    case State::CMN_SNEAK_WANDERING_LOOK: RunWanderingLook(f); return true;
    case State::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case State::CMN_SNEAK_WATCHMOVE_WALK: RunWatchWalk(f); return true;
    case State::BUDDY_GRAPPLE: RunBuddyGrapple(f); return true;
    case State::BUDDY_TO_SAFE: RunBuddyToSafe(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::NURE_MIKO_MoveBehavior
