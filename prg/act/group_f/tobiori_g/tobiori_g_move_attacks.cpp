// TOBIORI_G's warps, moves and attacks: the random warp and the warp above,
// the walks (pushed by the hand or not), the drop from above, the down
// grapple, the rush and the last drop of a ghost that died on the ground.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/tobiori_g/tobiori_g_move_frame.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace CharacterAct::TOBIORI_G_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

constexpr float kWarpYawDegrees = 10.0f;
constexpr float kAboveYawDegrees = 180.0f;
constexpr float kWalkYawDegrees = 10.0f;
// The down grapple falls in motion 13 and grapples in motion 16.
constexpr DownGrappleMotions kDownGrappleG{kStandMotion, kFallMotion, kGroundGrappleMotion, kSeFall};
// The rush stops turning at this time and ends this close to the target;
// after it the ghost vanishes quickly from this time.
constexpr float kRushStopTurningAt = 2.0f;
constexpr float kRushReach = 210.0f;
constexpr float kRushVanishAt = 0.9f;
constexpr float kRushVanishTime = 0.17f;
// The last drop hovers this long on the behaviour clock, with this many
// hit points, and arrives this near its point with none.
constexpr float kFinalHoverTime = 2.0f;
constexpr int32_t kFinalHoverHitPoints = 1;
constexpr int32_t kFinalArrivalHitPoints = 0;
constexpr float kFinalArrival = 30.0f;

float Key(const MoveFrame& f, const Act::BlackboardKey<float>& key) { return f.blackboard->FindFloat(key); }

bool NearTarget(const MoveFrame& f) { return Key(f, K::TargetHorizontalDistance) < kMoveEndDistance; }

// Hit points set to `value`, or the maximum when that is lower.
void SetHitPoints(const MoveFrame& f, int32_t value)
{
    f.Self().hitPoints = std::min(value, f.Self().maxHitPoints);
}

// The warp acts re-place the ghost once, when it is fully vanished.
bool MayRelocate(const MoveFrame& f)
{
    bool& relocated = f.blackboard->GetBool(K::Relocated);
    if (relocated || !IsClear(f))
        return false;
    relocated = true;
    return true;
}

void RunWarpRandom(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        const int32_t m = f.Motion();
        Play(f, m == kRushEndMotion    ? kVanishAfterRushMotion
                : m == kHitFrontMotion ? kVanishAfterFrontMotion
                : m == kHitBackMotion  ? kVanishAfterBackMotion
                                       : kVanishMotion);
        Vanish(f);
        return;
    }
    Math::Vector4 p;
    if (MayRelocate(f) && FindWarpPoint(f, Key(f, K::ActAngle), Key(f, K::ActDistance), &p))
        PlaceFacingTargetTurned(f, GroundBelow(p, p.y), RandomYaw(kWarpYawDegrees));
}

void RunWarpAbove(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        f.Self().flags &= ~kFlagShown;
        if (f.Self().GetOpacity() > 0.0f)
            Fall(f);
        return;
    }
    Math::Vector4 p;
    if (MayRelocate(f) && FindWarpPoint(f, Key(f, K::ActAngle), Key(f, K::ActDistance), &p)) {
        p.y += Key(f, K::ActHeight) + kAboveHeight;
        PlaceFacingTargetTurned(f, p, RandomYaw(kAboveYawDegrees));
    }
}

void RunMoveFront(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceTargetPoint);
        if (f.Motion() != kWalkMotion && f.Motion() != kWalkAltMotion)
            Play(f, kWalkMotion);
        SetTargetPoint(f, Character::CharacterObject::TransformLocalPoint(&f.Self(), RandomYaw(kWalkYawDegrees),
                                                                          kMoveReach));
    } else if (NearTarget(f)) {
        EndAct(f);
    }
}

void RunMovePushed(const MoveFrame& f)
{
    if (f.entering) {
        SetMoveMode(f, kGroundChase);
        ResetSpeeds(f);
        if (f.Motion() != kPushedMotion && f.Motion() != kPushedAltMotion) {
            SetFacing(f, kFacePlayer);
            Play(f, kPushedMotion);
        }
        ShowHand(f);
        PlaySe(f, kSePushed);
        return;
    }
    if (MovedOnToFollowUp(f)) {
        SetFacing(f, kFaceTargetPoint);
        SetTargetPoint(f, Character::CharacterObject::TransformLocalPoint(&f.Self(), 0.0f, kMoveReach));
        PlaySe(f, kSePushedTurn);
    }
    if (NearTarget(f))
        EndAct(f);
}

void RunMovePushedFake(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, kPushedMotion);
        ShowHand(f);
        PlaySe(f, kSePushed);
    } else if (NearTarget(f)) {
        EndAct(f);
    }
}

void RunDropAttack(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        SetTargetPoint(f, Character::SampleGround(OwnPosition(f)));
        SetSpeeds(f, 0.0f, kDropCeiling, kDropAcceleration);
        Play(f, kFallMotion);
        PlaySe(f, kSeFall);
    } else if (f.Motion() == kFallMotion) {
        if (Key(f, K::GroundClearance) < kLandingClearance) {
            Land(f);
            Play(f, kLandMotion);
        }
    } else if (f.ended) {
        EndAct(f);
    }
}

void RunSpeedUpGrapple(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kGroundChase, kFacePlayer);
        ShowHand(f);
        Play(f, kRushMotion);
        PlaySe(f, kSeRush);
        return;
    }
    if (f.Motion() == kRushMotion) {
        if (Passes(f, kRushStopTurningAt))
            SetFacing(f, kFaceNothing);
        if (f.ended || Key(f, K::TargetHorizontalDistance) < kRushReach)
            Play(f, kRushEndMotion);
        return;
    }
    if (IsHandShown(f))
        HideHand(f);
    if (Passes(f, kRushVanishAt))
        Vanish(f, kRushVanishTime);
    if (f.ended)
        EndAct(f);
}

void RunFinalDrop(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kHoverMotion);
        f.Self().flags &= ~kFlagShown;
        SetHitPoints(f, kFinalHoverHitPoints);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
        return;
    }
    if (f.Motion() == kHoverMotion) {
        if (bb.FindFloat(K::BehaviorClock) >= kFinalHoverTime) {
            Rise(f);
            bb.GetBool(K::Relocated) = false;
            SetSpeeds(f, 0.0f, kDropCeiling, kDropAcceleration);
            Play(f, kFallMotion);
            PlaySe(f, kSeFall);
        }
    } else if (f.Motion() == kFallMotion) {
        const Math::Vector4 own = OwnPosition(f);
        const Math::Vector4& point = f.context.moveState->targetPoint;
        const Math::Vector4 d{point.x - own.x, point.y - own.y, point.z - own.z, 0.0f};
        if (Math::Vector3LengthSquared(d) < kFinalArrival * kFinalArrival) {
            Land(f);
            Play(f, kFinalLandMotion);
            SetHitPoints(f, kFinalArrivalHitPoints);
            f.Self().flags |= kFlagDying;
            ToggleChance(f);
            RequestPostEffect(f, kPostEffectDying);
        }
    } else if (f.ended) {
        EndAct(f);
        f.Self().flags |= kFlagFinished;
    }
}

}  // namespace

bool RunAttackAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::WARP_RANDOM: RunWarpRandom(f); return true;
    case Acts::WARP_ABOVE: RunWarpAbove(f); return true;
    case Acts::MOVE_FRONT: RunMoveFront(f); return true;
    case Acts::MOVE_PUSHED: RunMovePushed(f); return true;
    case Acts::MOVE_PUSHED_FAKE: RunMovePushedFake(f); return true;
    case Acts::DROP_ATTACK: RunDropAttack(f); return true;
    case Acts::DOWN_GRAPPLE: RunDownGrapple(f, kDownGrappleG); return true;
    case Acts::SPEEDUP_GRAPPLE: RunSpeedUpGrapple(f); return true;
    case Acts::FINAL_DROP_ATTACK: RunFinalDrop(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TOBIORI_G_MoveBehavior
