// TOBIORI_G's reactions: the deaths on the ground and in the air, the hits
// from the front, from behind and in the air, and the morrow reactions.
// Each hit reaction starts over whenever DamageHit is set.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/tobiori_g/tobiori_g_move_frame.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmx/math/random.h"

namespace CharacterAct::TOBIORI_G_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The death on the ground re-places the ghost above the point this far in
// front of the target.
constexpr float kDeathPointDistance = 80.0f;
constexpr float kDeathYawDegrees = 180.0f;
// The fall of a hit in the air: from this motion time toward the ground.
constexpr float kAirFallAt = 0.8f;
constexpr float kAirFallCeiling = 600.0f;
constexpr float kAirFallAcceleration = 300.0f;
// The hit from the front ends here; the hit from behind slows to a fifth
// over its chance window and ends later.
constexpr float kFrontHitEndAt = 1.4f;
constexpr float kBackSlowFrom = 2.8f;
constexpr float kBackSlowUntil = 4.0f;
constexpr float kBackHitEndAt = 4.9f;
constexpr float kBackSlowRate = 0.2f;
constexpr float kNormalRate = 1.0f;
// A motion started at once: blend 1, from frame 0, rate 1, its own blend time.
constexpr int32_t kAtOnceBlend = 1;

void PlayAtOnce(const MoveFrame& f, int32_t motion)
{
    f.context.animation->PlayMotion(motion, kAtOnceBlend, 0.0f, 1.0f, kOwnBlend);
}

void ClearHits(const MoveFrame& f, uint32_t flags) { f.Self().flags &= ~flags; }

void RunDeadOnGround(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        Enter(f, kGroundChase, kFaceNothing);
        Play(f, kCollapseMotion);
        FaceAwayFromTarget(f);
        ClearHits(f, kFlagDamageHit | kFlagMorrowHit);
        PlaySe(f, kSeCollapse);
        return;
    }
    if (f.Motion() != kCollapseMotion)
        return;
    bool& relocated = bb.GetBool(K::Relocated);
    if (f.ended && !relocated) {
        relocated = true;
        Vanish(f);
    }
    if (!IsClear(f))
        return;
    EndAct(f);
    Math::Vector4 p;
    if (FindWarpPoint(f, 0.0f, kDeathPointDistance, &p)) {
        SetTargetPoint(f, p);
        Math::Vector4 above = p;
        above.y += kAboveHeight;
        PlaceFacingTargetTurned(f, above, RandomYaw(kDeathYawDegrees));
    }
}

// The fall of motion 54 toward the ground below; true on the landing step.
bool FallInAir(const MoveFrame& f)
{
    if (Passes(f, kAirFallAt)) {
        const float fallback = f.HasTarget() ? TargetPosition(f).y : OwnPosition(f).y;
        SetTargetPoint(f, GroundBelow(OwnPosition(f), fallback));
        SetSpeeds(f, 0.0f, kAirFallCeiling, kAirFallAcceleration);
    }
    if (!(f.blackboard->FindFloat(K::GroundClearance) < kLandingClearance))
        return false;
    Land(f);
    return true;
}

void RunDeadInAir(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kHitInAirMotion);
        ClearHits(f, kFlagDamageHit);
        f.Self().flags |= kFlagDying;
        RequestPostEffect(f, kPostEffectDying);
        PlaySe(f, kSeDeadInAir);
        return;
    }
    if (f.Motion() == kHitInAirMotion) {
        if (FallInAir(f)) {
            ToggleChance(f);
            Play(f, kFinalLandMotion);
        }
    } else if (f.Motion() == kFinalLandMotion) {
        RunDeadFade(f);
    }
}

// The hits in the air: a new hit starts the fall over; the landing plays
// the landing motion, whose end ends the act.
void RunHitInAir(const MoveFrame& f, uint32_t clears)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        Enter(f, kFreeFlight, kFaceNothing);
        PlaySe(f, kSeHitInAir);
        Play(f, kHitInAirMotion);
        ClearHits(f, clears);
        return;
    }
    if (f.Motion() == kHitInAirMotion) {
        if (FallInAir(f))
            Play(f, kAirLandMotion);
    } else if (f.Motion() == kAirLandMotion && f.ended) {
        EndAct(f);
    }
}

void RunHitFront(const MoveFrame& f)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        Enter(f, kGroundChase, kFacePlayer);
        FaceTarget(f);
        PlayAtOnce(f, kHitFrontMotion);
        ClearHits(f, kFlagDamageHit);
    } else if (Passes(f, kFrontHitEndAt)) {
        EndAct(f);
    }
}

void RunHitBack(const MoveFrame& f)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        Enter(f, kGroundChase, kFaceNothing);
        if (f.HasTarget()) {
            SetTargetPoint(f, TargetPosition(f));
            FaceAwayFromTarget(f);
        }
        PlayAtOnce(f, kHitBackMotion);
        ClearHits(f, kFlagDamageHit);
        return;
    }
    if (Passes(f, kBackSlowFrom)) {
        f.context.animation->SetSpeed(kBackSlowRate);
        f.Self().flags |= kFlagChance;
    }
    if (Passes(f, kBackSlowUntil)) {
        f.context.animation->SetSpeed(kNormalRate);
        f.Self().flags &= ~kFlagChance;
    }
    if (Passes(f, kBackHitEndAt))
        EndAct(f);
}

void RunMorrowOnGround(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::DamageHit)) {
        if (f.ended)
            EndAct(f);
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    FaceTarget(f);
    int32_t motion = kMorrowMotionA;
    if (f.Motion() == kMorrowMotionA) {
        motion = kMorrowMotionB;
    } else if (f.Motion() != kMorrowMotionB) {
        const int32_t pick = std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 2.0f), 1);
        motion = pick == 0 ? kMorrowMotionA : kMorrowMotionB;
    }
    PlayAtOnce(f, motion);
    ClearHits(f, kFlagDamageHit | kFlagMorrowHit);
}

}  // namespace

bool RunReactionAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::DEAD_REACTION_GROUND: RunDeadOnGround(f); return true;
    case Acts::DEAD_REACTION_FLYING: RunDeadInAir(f); return true;
    case Acts::DAMAGE_REACTION_FLYING: RunHitInAir(f, kFlagDamageHit); return true;
    case Acts::MORROW_REACTION_FLYING: RunHitInAir(f, kFlagDamageHit | kFlagMorrowHit); return true;
    case Acts::DAMAGE_REACTION_FRONT: RunHitFront(f); return true;
    case Acts::DAMAGE_REACTION_BACK: RunHitBack(f); return true;
    case Acts::MORROW_REACTION_GROUND: RunMorrowOnGround(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TOBIORI_G_MoveBehavior
