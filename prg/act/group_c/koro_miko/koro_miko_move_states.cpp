// KORO_MIKO's combat states: stands, turns, approaches and back-offs with
// their slides, the strikes and the four-part attack, the grapples, the
// stun, death, float and the warps.
#include <cstddef>
#include <iterator>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/koro_miko/koro_miko_move_frame.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::KORO_MIKO_MoveBehavior {
namespace {

using Character::MoveState;

// An approach ends this near.
constexpr float kApproachNear = 150.0f;
// In the free mode the approach stops turning once the target is this
// close to the head's line (degrees).
constexpr float kFacedHeadAngle = 20.0f;
constexpr float kFreeFacingOffAt = 0.33333334f;

// A slide's steer, its window of flag 0x4000, its turn to braking and its
// end (motion times); the back slide ends braking at its brake time.
struct Slide {
    float turn;
    float steerAt;
    double from, to;
    float brakeAt;
    float endAt;
};
constexpr Slide kRightSlide{kSlideTurn, 1.5000001f, 1.5666667483747005, 3.5000001825392246, 2.5000002f, 3.5000002f};
constexpr Slide kLeftSlide{-kSlideTurn, 9.0f, 9.066667139530182, 11.000000573694706, 10.000001f, 11.000001f};
constexpr Slide kBackRightSlide{kSlideTurn, 1.5000001f, 1.5666667483747005, 2.5000001303851604, 2.5000002f, 2.5000002f};

// Sounds and motions of the attacks.
constexpr int32_t kSeStrike = 119048;
constexpr int32_t kSeDoubleAttack = 119049;
constexpr int32_t kSeFaceGrapple = 119050;
constexpr int32_t kSeDownGrapple = 119051;
constexpr float kStrikeSoundAt = 0.5f;
constexpr float kDoubleAttackSoundAt = 0.16666667f;
constexpr float kFaceGrappleSoundAt = 1.3333334f;
constexpr float kFaceGrappleFacingOffAt = 20.0f;
constexpr float kDownGrappleAt = 1.0f;
constexpr int32_t kDownGrappleMotion = 18;
constexpr int32_t kDownMotion = 12;
constexpr int32_t kDeathMotionA = 75;
constexpr int32_t kDeathMotionB = 76;
constexpr int32_t kWarpFromSlideMotion = 78;
// The death fade starts at these motion times (double precision).
constexpr double kDeathFadeFromA = 2.866666816174984;
constexpr double kDeathFadeFromB = 7.3000003807246685;
constexpr float kDeathFade = 1.0f;
// The stun: the vanish after 2 s (one chance in three), the landing around
// the target 300-400 away, 90-270 degrees round, and the stand's end.
constexpr float kStunVanishAt = 2.0f;
constexpr int32_t kStunVanishWays = 3;
constexpr float kStunLandDistance = 300.0f;
constexpr float kStunLandSpread = 100.0f;
constexpr float kStunLandBearing = 90.0f;
constexpr float kStunLandArc = 180.0f;
constexpr float kStunStandEndAt = 2.0f;
// The warp grapple's placement and showing decisions.
constexpr uint32_t kWarpGrapplePlaceAt = 38;
constexpr uint32_t kWarpGrappleShowAt = 39;

// The four parts of the double attack: motion, sound, the switch to the
// next part and the facing's end.
struct AttackPart {
    int32_t motion;
    bool sound;
    float nextAt;  // 0: the last part, which ends with its motion
    float facingOffAt;
};
constexpr AttackPart kAttackParts[] = {
    {14, true, 4.0f, 2.6666667f},
    {15, false, 2.6666667f, 1.6666667f},
    {16, true, 3.3333335f, 2.1333334f},
    {17, false, 0.0f, 1.6000001f},
};

bool IsWalking(const MoveFrame& f) { return f.Motion() == kWalkMotion || f.Motion() == kSlideWalkMotion; }

void RunSlide(const MoveFrame& f, const Slide& s, bool brakes)
{
    if (At(f, s.steerAt)) {
        RequestPostEffect(f, kPostEffectSlide);
        Ramp(f, 0.0f, kSlideSpeed, kSlideSpeed);
        SetTargetPoint(f, SidePoint(f, s.turn));
    }
    if (IsTimeWithin(f, s.from, s.to))
        f.Self().flags |= kFlagSliding;
    if (brakes) {
        // The back slide brakes and ends at once.
        if (At(f, s.brakeAt)) {
            RequestPostEffect(f, kPostEffectPlain);
            Ramp(f, 0.0f, kBrakeSpeed, -kBrakeSpeed);
            SetTargetPoint(f, TargetPosition(f));
        }
        return;
    }
    if (At(f, s.brakeAt))
        Ramp(f, 0.0f, kSlideSpeed, -kSlideSpeed);
    if (At(f, s.endAt)) {
        RequestPostEffect(f, kPostEffectPlain);
        SetTargetPoint(f, TargetPosition(f));
    }
}

void RunApproach(const MoveFrame& f)
{
    if (f.entered)
        Reset(f, kWalkMoveMode, f.state == State::INV_MOVE_TO_TARGET ? MoveState::kFaceNothing : MoveState::kFacePlayer);
    if (!f.HasTarget()) {
        Play(f, kIdleMotion);
        return;
    }
    if (f.ended || !IsWalking(f))
        PlayForced(f, kWalkMotion);
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindFloat(KeysBC::DistanceToTarget) < kApproachNear)
        Finish(f);
    if (f.Motion() != kSlideWalkMotion)
        return;
    if (bb.GetInt(KeysBC::Mode) == kFreeMode) {
        FacingOffAt(f, kFreeFacingOffAt);
        if (bb.FindBool(KeysBC::ShotHit))
            SetFacing(f, MoveState::kFacePlayer);
        if (bb.FindFloat(KeysBC::HeadAngleToTarget) < kFacedHeadAngle)
            SetFacing(f, MoveState::kFaceNothing);
    }
    if (f.state == State::MOVE_TO_TARGET_RIGHT_SLIDE)
        RunSlide(f, kRightSlide, false);
    else if (f.state == State::MOVE_TO_TARGET_LEFT_SLIDE)
        RunSlide(f, kLeftSlide, false);
}

void RunBackOff(const MoveFrame& f)
{
    if (f.entered)
        Reset(f, kWalkMoveMode, f.state == State::INV_MOVE_BACK ? MoveState::kFaceNothing : MoveState::kFacePlayer);
    if (!f.HasTarget()) {
        Play(f, kIdleMotion);
        return;
    }
    const int32_t motion = f.Motion();
    if (f.ended || (motion != kBackMotion && motion != kSlideBackMotion))
        PlayForced(f, kBackMotion);
    if (motion == kSlideBackMotion && f.state == State::MOVE_BACK_RIGHT_SLIDE)
        RunSlide(f, kBackRightSlide, true);
}

void RunStrike(const MoveFrame& f)
{
    if (At(f, kStrikeSoundAt))
        PlaySe(f, kSeStrike);
    if (f.ended)
        FinishStand(f);
    ApplyHitRule(f, true);
}

void RunDoubleAttack(const MoveFrame& f)
{
    for (size_t i = 0; i < std::size(kAttackParts); ++i) {
        const AttackPart& part = kAttackParts[i];
        if (f.Motion() != part.motion)
            continue;
        ApplyHitRule(f, true);
        if (part.sound && At(f, kDoubleAttackSoundAt))
            PlaySe(f, kSeDoubleAttack);
        if (part.nextAt == 0.0f) {
            if (f.ended) {
                Finish(f);
                return;
            }
        } else if (At(f, part.nextAt)) {
            Play(f, kAttackParts[i + 1].motion);
            SetFacing(f, MoveState::kFacePlayer);
            return;
        }
        FacingOffAt(f, part.facingOffAt);
        return;
    }
}

void RunFaceGrapple(const MoveFrame& f)
{
    if (f.Motion() != kGrappleMotion)
        return;
    if (At(f, kFaceGrappleSoundAt))
        PlaySe(f, kSeFaceGrapple);
    ApplyHitRule(f, true);
    if (f.ended)
        FinishStand(f);
    else
        FacingOffAt(f, kFaceGrappleFacingOffAt);
}

void RunDownGrapple(const MoveFrame& f)
{
    if (f.Motion() != kDownGrappleMotion)
        return;
    ApplyHitRule(f, false);
    if (At(f, kDownGrappleAt))
        PlaySe(f, kSeDownGrapple);
    if (f.ended)
        FinishStand(f);
    else
        FacingOffAt(f, kDownGrappleAt);
}

void StartStun(const MoveFrame& f, int32_t motion)
{
    Reset(f, kWalkMoveMode, MoveState::kFaceTargetPoint);
    if (f.HasTarget()) {
        SetTargetPoint(f, OwnPosition(f));
        TurnToTarget(f);
    }
    PlayForced(f, motion);
    f.Self().flags &= ~kFlagStunned;  // the start runs once per stun
    SelectTargetRow(f, 0);
}

void RunStun(const MoveFrame& f, int32_t motion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.Motion() == motion) {
        if (f.ended) {
            Finish(f);
            Play(f, kStandMotion);
        }
        if (bb.GetInt(KeysBC::HitPoints) > 0 && At(f, kStunVanishAt) &&
            static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(kStunVanishWays)) == 0)
            Hide(f);
        bool& placed = bb.GetBool(KeysBC::WarpPlaced);
        if (!placed && IsClear(f)) {
            placed = true;
            if (f.HasTarget()) {
                const float distance = qmx::math::RandomFloat() * kStunLandSpread + kStunLandDistance;
                const float angle = qmx::math::RandomFloat() * kStunLandArc + kStunLandBearing;
                Math::Vector4 p;
                FindPlacementPoint(f, angle, distance, &p);
                StandFacingTarget(f, p);
            }
            PlayForced(f, kStandMotion);
        }
    }
    if (f.Motion() == kStandMotion && At(f, kStunStandEndAt))
        Finish(f);
}

void RunDeadReaction(const MoveFrame& f, int32_t motion, double fadeFrom)
{
    Character::CharacterObject& c = f.Self();
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFaceNothing);
        Play(f, motion);
        c.flags |= kFlagDying;
        if ((c.flags & kFlagDefeatedByTouch) != 0)
            c.flags &= ~kFlagActive;
        else
            c.flags |= kFlagActive;
        RequestPostEffect(f, kPostEffectDying);
    } else if (static_cast<double>(f.context.animation->GetPosition()) >= fadeFrom) {
        Character::ActContext::BeginFade(f.context, kDeathFade);
    }
    if (IsClear(f)) {
        c.flags |= kFlagNotCounted;
        Finish(f);
    }
}

void RunWarpGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kWalkMoveMode, MoveState::kFacePlayer);
        PlayForced(f, kVanishMotion);
        VanishOver(f, kWarpFade);
        PlaySe(f, kSeVanish);
        RequestPostEffect(f, kPostEffectVanished);
        f.Self().flags &= ~kFlagShown;
        PlayForced(f, kGrappleMotion);
        bb.GetUInt(KeysBC::DecisionCount) = 0;
    }
    if (!f.HasTarget() || f.Motion() != kGrappleMotion)
        return;
    const uint32_t decisions = bb.FindUInt(KeysBC::DecisionCount);
    if (decisions == kWarpGrapplePlaceAt) {
        const Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(
            f.context.target, bb.FindFloat(KeysBC::MoveAngle) * kDegreesToRadians, bb.FindFloat(KeysBC::MoveDistance));
        StandFacingTarget(f, p);
    } else if (decisions == kWarpGrappleShowAt) {
        Show(f);
    }
    if (f.ended)
        FinishStand(f);
}

// E: the reset and motion of a state whose rest runs on the later frames.
bool Enter(const MoveFrame& f, int32_t facing, int32_t motion)
{
    if (!f.entered)
        return false;
    Reset(f, kWalkMoveMode, facing);
    PlayForced(f, motion);
    return true;
}

void FinishStandOnEnd(const MoveFrame& f, int32_t motion)
{
    if (f.Motion() == motion && f.ended)
        FinishStand(f);
}

}  // namespace

bool RunCombatState(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    switch (f.state) {
    case State::STAND:
        if (f.entered)
            Reset(f, kWalkMoveMode, bb.GetInt(KeysBC::Mode) != kFreeMode ? MoveState::kFacePlayer : MoveState::kFaceNothing);
        if (f.Motion() > kIdleMotion)
            PlayForced(f, kIdleMotion);
        return true;
    case State::TURN_LEFT:
        if (!Enter(f, MoveState::kFaceNothing, kTurnLeftMotion))
            FinishStandOnEnd(f, kTurnLeftMotion);
        return true;
    case State::TURN_RIGHT:
        if (!Enter(f, MoveState::kFaceNothing, kTurnRightMotion))
            FinishStandOnEnd(f, kTurnRightMotion);
        return true;
    case State::MOVE_TO_TARGET:
    case State::INV_MOVE_TO_TARGET:
    case State::MOVE_TO_TARGET_RIGHT_SLIDE:
    case State::MOVE_TO_TARGET_LEFT_SLIDE: RunApproach(f); return true;
    case State::MOVE_BACK:
    case State::INV_MOVE_BACK:
    case State::MOVE_BACK2:
    case State::MOVE_BACK_RIGHT_SLIDE:
    case State::MOVE_BACK2_LEFT_SLIDE: RunBackOff(f); return true;
    case State::ATTACK:
        if (Enter(f, MoveState::kFacePlayer, kStrikeMotion))
            return true;
        if (f.Motion() == kStrikeMotion)
            RunStrike(f);
        else
            FacingOffAt(f, kFreeFacingOffAt);
        return true;
    case State::INV_ATTACK:
        if (!Enter(f, MoveState::kFaceNothing, kStrikeMotion) && f.Motion() == kStrikeMotion)
            RunStrike(f);
        return true;
    case State::INV_DOUBLE_ATTACK:
        if (!Enter(f, MoveState::kFacePlayer, kAttackParts[0].motion))
            RunDoubleAttack(f);
        return true;
    case State::FACE_GRAPPLE:
        if (!Enter(f, MoveState::kFacePlayer, kGrappleMotion))
            RunFaceGrapple(f);
        return true;
    case State::DOWN_GRAPPLE:
        if (!Enter(f, MoveState::kFacePlayer, kDownGrappleMotion))
            RunDownGrapple(f);
        return true;
    case State::DAMAGE_REACTION_L:
    case State::DAMAGE_REACTION_L2: {
        const int32_t motion = f.state == State::DAMAGE_REACTION_L ? kStunMotionA : kStunMotionB;
        if (bb.FindBool(KeysBC::Stunned))
            StartStun(f, motion);
        else
            RunStun(f, motion);
        return true;
    }
    case State::DEAD_REACTION: RunDeadReaction(f, kDeathMotionA, kDeathFadeFromA); return true;
    case State::DEAD_REACTION2: RunDeadReaction(f, kDeathMotionB, kDeathFadeFromB); return true;
    case State::MOVE_WARP: EnterWarp(f, f.Motion() == kSlideWalkMotion ? kWarpFromSlideMotion : kVanishMotion); return true;
    case State::WARP_RANDOM: EnterWarp(f, kVanishMotion); return true;
    case State::FLOAT:
        if (!Enter(f, MoveState::kFaceNothing, kFloatMotion))
            FinishStandOnEnd(f, kFloatMotion);
        return true;
    case State::DOWN:
        if (Enter(f, MoveState::kFaceNothing, kDownMotion)) {
            f.Self().flags &= ~kFlagStunned;
            f.Self().flags |= kFlagActive;
        } else {
            FinishStandOnEnd(f, kDownMotion);
        }
        return true;
    case State::DOWN_GRAPPLE_WARP:
        EnterWarp(f, kVanishMotion);
        // Placed again on every frame while hidden; shown when left.
        if (f.HasTarget() && IsClear(f))
            PlaceAtMoveParameters(f, false);
        return true;
    case State::WARP_GRAPPLE: RunWarpGrapple(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KORO_MIKO_MoveBehavior
