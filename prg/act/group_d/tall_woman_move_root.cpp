// The TALL_WOMAN's movement root. It glides (mode 13) like the DOLL, and
// while it stands, turns, approaches, strikes or seizes it cannot be
// outrun: the distance clamp pulls it after a target that moves away, never
// farther than at the act's start (or the least distance since), and pushes
// it out to 200 when the target comes closer.
#include "act/group_d/tall_woman_move_root.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "act/group_d/tall_woman_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"

namespace CharacterAct::TALL_WOMAN_MoveBehavior {
namespace {

using namespace GroupD;
namespace TallWomanAct = TALL_WOMAN_ComBehavior::TallWomanAct;

// Motions.
constexpr int32_t kMoveMotionA = 1;
constexpr int32_t kMoveMotionB = 2;
constexpr int32_t kTurnLeftMotion = 4;
constexpr int32_t kTurnRightMotion = 5;
constexpr int32_t kStrikeMotion = 6;
constexpr int32_t kSeizeMotion = 7;
constexpr int32_t kStaggerMotion = 15;
constexpr int32_t kDeathMotion = 16;
constexpr int32_t kSecondDeathMotion = 18;
constexpr int32_t kWarpOutMotion = 19;
// Sounds.
constexpr int32_t kSeSmallHit = 129280;
constexpr int32_t kSeStart = 129284;
constexpr int32_t kSeStrike = 129285;
constexpr int32_t kSeSeize = 129286;
// Motion times (seconds) of the strike and the seizure: the sound, when
// following stops and starts again.
constexpr float kBlowSoundAt = 2.8333f;
constexpr float kStrikeStillAt = 1.0f;
constexpr float kStrikeFollowAt = 4.6667f;
constexpr float kSeizeStillAt = 1.3333f;
constexpr float kSeizeFollowAt = 4.0f;
// The second death: the fall after the stagger, and its fade.
constexpr float kSecondDeathAt = 9.3333f;
constexpr float kSecondDeathFadeAt = 11.0f;
// The first death fades after this many updates.
constexpr uint32_t kDeathFadeUpdates = 360;
constexpr float kDeathFade = 1.0f;
// The stop motion lengthens the next act by this (seconds).
constexpr float kStopExtraTime = 4.0f;
// An approach is over this close to the target.
constexpr float kApproachEnd = 300.0f;
// The clamp never lets her closer than this.
constexpr float kNearestDistance = 200.0f;

bool IsMoving(const MoveFrame& f) { return f.Motion() == kMoveMotionA || f.Motion() == kMoveMotionB; }

float DistanceTo(const Math::Vector4& a, const Math::Vector4& b) { return std::sqrt(Math::Vector3LengthSquared(a - b)); }

// Her stop state freezes her: the clamp would move a frozen character.
bool IsFrozen(const Character::CharacterObject& c) { return c.stopTimer > 0.0f && c.stopOverride <= 0.0f; }

Math::Vector4 ModelPosition(const MoveFrame& f) { return f.Self().modelMatrix.r[3]; }

void MoveTo(const MoveFrame& f, const Math::Vector4& target, const Math::Vector4& direction, float distance)
{
    Math::Matrix44 world = f.Self().GetWorldMatrix();
    const Math::Vector4 p = target + direction * distance;
    world.r[3] = Math::Vector4{p.x, p.y, p.z, 1.0f};
    Character::CharacterObject::SetWorldMatrix(&f.Self(), world);
}

void ClampDistance(const MoveFrame& f)
{
    if (f.act < TallWomanAct::STAND || f.act > TallWomanAct::GRAPPLE || !f.HasTarget() || IsFrozen(f.Self()))
        return;
    float& kept = f.blackboard->GetFloat(ActKey::WarpDistance);
    const Math::Vector4 target = TargetPosition(f);
    const float d0 = DistanceTo(ModelPosition(f), target);
    if (f.started)
        kept = d0;
    const float k = kept;
    const Math::Vector4 v = OwnPosition(f) - target;
    const float d = std::sqrt(Math::Vector3LengthSquared(v));
    Math::Vector4 direction;
    Math::Vector3NormalizeSafe(&direction, v);
    if (d < kNearestDistance) {
        MoveTo(f, target, direction, kNearestDistance);
        kept = DistanceTo(ModelPosition(f), target);
    } else if (k > d0) {
        kept = d0;
    } else {
        MoveTo(f, target, direction, d - std::fabs(d0 - k));
    }
}

void ReappearAfterRandomWarp(const MoveFrame& f)
{
    if (!WaitsToReappear(f))
        return;
    ReappearAfterSafeWarp(f);
    PlaceAtWarpOffset(f);
}

// Finishes the previous act on a start pass; true when the stop motion now
// plays and the pass ends. The random warp's reappearance ran before the
// clamp already.
bool FinishPreviousAct(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const int32_t previous = bb.FindInt(ActKey::PreviousAct);
    if (previous == TallWomanAct::MOVE_TO_TARGET) {
        const bool interrupts = f.act >= TallWomanAct::ATTACK && f.act <= TallWomanAct::DEAD_REACTION2;
        if (!interrupts && !bb.FindBool(ActKey::StrongHit) && IsMoving(f)) {
            Play(f, kStopMotion);
            bb.GetFloat(ActKey::ActTimeLimit) += kStopExtraTime;
            SetFollow(f, kFollowNone);
            return true;
        }
    } else if (previous == TallWomanAct::SAFE_WARP && WaitsToReappear(f)) {
        ReappearAfterSafeWarp(f);
    }
    return false;
}

void RunTurn(const MoveFrame& f, int32_t motion)
{
    if (f.started) {
        EnterGlide(f, kFollowNone);
        PlayForced(f, motion);
        return;
    }
    if (f.Motion() == motion && f.ended) {
        EndAct(f);
        Play(f, kStandMotion);
    }
}

void RunStrike(const MoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        PlayForced(f, kStrikeMotion);
    }
    if (!f.HasTarget())
        return;
    if (Passed(f, kBlowSoundAt))
        PlaySe(f, kSeStrike);
    // On the start pass `ended` belongs to the motion the strike replaced:
    // only the strike's own end finishes it.
    if (f.ended && !f.started) {
        EndAct(f);
        Play(f, kStandMotion);
    }
    if (Passed(f, kStrikeStillAt))
        SetFollow(f, kFollowNone);
    if (Passed(f, kStrikeFollowAt))
        SetFollow(f, kFollowPlayer);
}

void RunSeize(const MoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowPlayer);
        PlayForced(f, kSeizeMotion);
        return;
    }
    if (f.Motion() != kSeizeMotion)
        return;
    if (Passed(f, kBlowSoundAt))
        PlaySe(f, kSeSeize);
    if (f.ended) {
        EndAct(f);
        Play(f, kStandMotion);
    }
    if (Passed(f, kSeizeStillAt))
        SetFollow(f, kFollowNone);
    if (Passed(f, kSeizeFollowAt))
        SetFollow(f, kFollowPlayer);
}

void RunStagger(const MoveFrame& f)
{
    if (f.blackboard->FindBool(ActKey::StrongHit)) {
        EnterGlide(f, kFollowNone);
        FaceTargetInPlace(f);
        PlayForced(f, kStaggerMotion);
        f.Self().flags &= ~kFlagStrongHit;
        return;
    }
    if (f.ended && f.Motion() == kStaggerMotion) {
        EndAct(f);
        Play(f, kStandMotion);
    }
}

void RunDeath(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EnterGlide(f, kFollowNone);
        Play(f, kDeathMotion);
        f.Self().flags |= kFlagDying;
        PostEffect(f, kPostEffectDying);
        bb.GetUInt(ActKey::UpdateCounter) = 0;
        return;
    }
    if (bb.FindUInt(ActKey::UpdateCounter) >= kDeathFadeUpdates)
        Character::ActContext::BeginFade(f.context, kDeathFade);
    EndWhenClear(f);
}

void RunSecondDeath(const MoveFrame& f)
{
    if (f.started) {
        EnterGlide(f, kFollowNone);
        FaceTargetInPlace(f);
        PlayForced(f, kStaggerMotion);
    }
    if (!f.HasTarget())
        return;
    if (f.Motion() == kStaggerMotion && Passed(f, kSecondDeathAt)) {
        Play(f, kSecondDeathMotion);
        f.Self().flags |= kFlagDying;
        PostEffect(f, kPostEffectDying);
    }
    if (f.Motion() == kSecondDeathMotion && AtOrPast(f, kSecondDeathFadeAt))
        Character::ActContext::BeginFade(f.context, kDeathFade);
    EndWhenClear(f);
}

void RunWarpRandom(const MoveFrame& f)
{
    if (!f.started)
        return;
    Glide(f);
    f.blackboard->GetBool(ActKey::WarpHidden) = true;
    Vanish(f, kWarpFade);
    PlaySe(f, kSeWarpOut);
    Play(f, kWarpOutMotion);
}

// An act that starts with a glide and a motion and then holds it.
void RunPose(const MoveFrame& f, int32_t follow, int32_t motion, bool forced)
{
    if (!f.started)
        return;
    EnterGlide(f, follow);
    if (forced)
        PlayForced(f, motion);
    else
        Play(f, motion);
}

void RunAct(const MoveFrame& f)
{
    const bool s = f.started;
    switch (f.act) {
    case TallWomanAct::STAND: RunPose(f, kFollowPlayer, kStandMotion, false); return;
    case TallWomanAct::TURN_LEFT: RunTurn(f, kTurnLeftMotion); return;
    case TallWomanAct::TURN_RIGHT: RunTurn(f, kTurnRightMotion); return;
    case TallWomanAct::MOVE_TO_TARGET:
        if (s) {
            EnterGlide(f, kFollowPlayer);
            PlayForced(f, kMoveMotionA);
        }
        if (!f.HasTarget())
            Play(f, kStandMotion);
        else if (f.blackboard->FindFloat(ActKey::TargetDistance) < kApproachEnd)
            EndAct(f);
        return;
    case TallWomanAct::ATTACK: RunStrike(f); return;
    case TallWomanAct::GRAPPLE: RunSeize(f); return;
    case TallWomanAct::DAMAGE_REACTION_L: RunStagger(f); return;
    case TallWomanAct::DEAD_REACTION: RunDeath(f); return;
    case TallWomanAct::DEAD_REACTION2: RunSecondDeath(f); return;
    case TallWomanAct::WARP_RANDOM: RunWarpRandom(f); return;
    case TallWomanAct::INIT:
        if (s) {
            RunPose(f, kFollowPlayer, kStandMotion, false);
            PlaySe(f, kSeStart);
        }
        return;
    case TallWomanAct::SAFE_WARP: RunSafeWarp(f, kWarpOutMotion); return;
    case TallWomanAct::CMN_ENEMY_STAND:
    case TallWomanAct::CMN_ENEMY_STAND_TURN:
        if (s)
            EnterGlide(f, f.act == TallWomanAct::CMN_ENEMY_STAND ? kFollowNone : kFollowPlayer);
        Play(f, kStandMotion);
        return;
    case TallWomanAct::EVENT_CMN_WARP_APPEAR: RunEventWarpAppear(f); return;
    case TallWomanAct::JIDOU_M13A_MYIGM_STAND: RunPose(f, kFollowNone, kStandMotion, false); return;
    case TallWomanAct::JIDOU_M13A_MYIGM_WALK: RunPose(f, kFollowNone, kMoveMotionA, true); return;
    case TallWomanAct::EV_TURN_REACTION:
        if (s) {
            RunPose(f, kFollowNone, kTurnRightMotion, true);
            f.Self().flags &= ~kFlagShown;
        } else if (f.Motion() == kTurnRightMotion && f.ended) {
            SetFollow(f, kFollowPlayer);
            Play(f, kStandMotion);
        }
        return;
    default: return;
    }
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    if (blackboard.FindBool(ActKey::ShotHit))
        PostEffect(f, kPostEffectPlain);
    TakeShotHit(f, kSeSmallHit);
    if (f.act == TallWomanAct::GRASP) {
        if (f.started)
            ReleaseGrasp(f);
        return Act::kBehaviorSuccess;
    }
    CountPass(f);
    // Placed before the clamp measures the start distance, so the clamp keeps
    // the warp's distance instead of writing the old one over it.
    if (f.started && blackboard.FindInt(ActKey::PreviousAct) == TallWomanAct::WARP_RANDOM)
        ReappearAfterRandomWarp(f);
    ClampDistance(f);
    if (f.started && FinishPreviousAct(f))
        return Act::kBehaviorSuccess;
    if (WaitForStopMotion(&f))
        return Act::kBehaviorSuccess;
    RunAct(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::TALL_WOMAN_MoveBehavior
