// TOBIORI_K's reactions: the deaths on the ground and in the air, the hits
// from the front, from behind and in the air, and the morrow reactions.
// Each hit reaction starts over whenever its hit is set.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/tobiori_k/tobiori_k_move_frame.h"
#include "character/character_manager.h"
#include "qmx/math/random.h"

namespace CharacterAct::TOBIORI_K_MoveBehavior {
namespace {

namespace K = KeysF;
using namespace GroupF;

// The fall of a hit in the air: from this motion time toward the ground.
constexpr float kAirFallAtK = 0.8f;
constexpr float kAirFallCeilingK = 600.0f;
constexpr float kAirFallAccelerationK = 300.0f;
// The ground hits may vanish (one chance in three) at this time, and end
// this long into the stand that follows a re-placement.
constexpr float kHitVanishAt = 2.0f;
constexpr int32_t kHitVanishChances = 3;
constexpr float kHitStandEndAt = 0.5f;
// The re-placement after a ground hit: at 90 + 180 r2 degrees, 350 + 50 r1
// away (front) or 300 + 100 r1 (back).
constexpr float kReplaceAngleLeast = 90.0f;
constexpr float kReplaceAngleSpread = 180.0f;
constexpr float kFrontReplaceLeast = 350.0f;
constexpr float kFrontReplaceSpread = 50.0f;
constexpr float kBackReplaceLeast = 300.0f;
constexpr float kBackReplaceSpread = 100.0f;

void ClearHitsK(const MoveFrame& f, uint32_t flags) { f.Self().flags &= ~flags; }

void RunDeadOnGroundK(const MoveFrame& f)
{
    if (!f.entering) {
        RunDeadFade(f);
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    if (f.HasTarget()) {
        SetTargetPoint(f, TargetPosition(f));
        FaceTarget(f);
    }
    Play(f, DrawOneOfTwo() == 0 ? kDeadMotionB : kDeadMotionA);
    ClearHitsK(f, kFlagDamageHit);
    f.Self().flags |= kFlagDying;
    ToggleChance(f);
    RequestPostEffect(f, kPostEffectDying);
}

// The fall of motion 76 toward the ground below; true on the landing step.
bool FallInAirK(const MoveFrame& f)
{
    if (Passes(f, kAirFallAtK)) {
        const float fallback = f.HasTarget() ? TargetPosition(f).y : OwnPosition(f).y;
        SetTargetPoint(f, GroundBelow(OwnPosition(f), fallback));
        SetSpeeds(f, 0.0f, kAirFallCeilingK, kAirFallAccelerationK);
    }
    if (!(f.blackboard->FindFloat(K::GroundClearance) < kLandingClearance))
        return false;
    Land(f);
    return true;
}

void RunDeadInAirK(const MoveFrame& f)
{
    if (f.entering) {
        Enter(f, kFreeFlight, kFaceNothing);
        Play(f, kHitInAirMotion);
        ClearHitsK(f, kFlagDamageHit);
        f.Self().flags |= kFlagDying;
        RequestPostEffect(f, kPostEffectDying);
        PlaySe(f, kSeDeadInAir);
        return;
    }
    if (f.Motion() == kHitInAirMotion) {
        if (FallInAirK(f)) {
            ToggleChance(f);
            Play(f, kFinalLandMotion);
            PlaySe(f, kSeFinalLand);
        }
    } else if (f.Motion() == kFinalLandMotion) {
        RunDeadFade(f);
    }
}

void RunHitInAirK(const MoveFrame& f, uint32_t clears)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        Enter(f, kFreeFlight, kFaceNothing);
        PlaySe(f, kSeHitInAir);
        Play(f, kHitInAirMotion);
        ClearHitsK(f, clears);
        return;
    }
    if (f.Motion() == kHitInAirMotion) {
        if (FallInAirK(f)) {
            Play(f, kLandMotion);
            SetRow(f, kPlainRow);
            PlaySe(f, kSeLandAir);
        }
    } else if (f.Motion() == kLandMotion && f.ended) {
        EndAct(f);
    }
}

// The hits on the ground, from the front or from behind.
void RunGroundHitK(const MoveFrame& f, bool front)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::DamageHit)) {
        Enter(f, kGroundChase, kFaceNothing);
        FaceTarget(f);
        PlayAtOnce(f, front ? kHitFrontMotion : kHitBackMotion);
        ClearHitsK(f, kFlagDamageHit);
        SetRow(f, kPlainRow);
        return;
    }
    if (Passes(f, kHitVanishAt) && bb.FindInt(K::HitPoints) > 0 &&
        static_cast<int32_t>(qmx::math::RandomFloat() * kHitVanishChances) == 0)
        Vanish(f);
    bool& relocated = bb.GetBool(K::Relocated);
    if (!relocated && IsClear(f)) {
        relocated = true;
        if (f.HasTarget()) {
            const float r1 = qmx::math::RandomFloat();
            const float r2 = qmx::math::RandomFloat();
            const float distance =
                front ? kFrontReplaceLeast + kFrontReplaceSpread * r1 : kBackReplaceLeast + kBackReplaceSpread * r1;
            Math::Vector4 p;
            if (FindWarpPoint(f, kReplaceAngleLeast + kReplaceAngleSpread * r2, distance, &p)) {
                const float lift = bb.FindFloat(K::ActHeight);
                if (front && lift != 0.0f)
                    p.y += lift;
                PlaceFacingTarget(f, p);
            }
        }
        Play(f, kStandMotion);
    }
    if ((f.Motion() == kStandMotion && Passes(f, kHitStandEndAt)) || f.ended)
        EndAct(f);
}

void RunMorrowOnGroundK(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::MorrowHit)) {
        if (f.ended)
            EndAct(f);
        return;
    }
    Enter(f, kGroundChase, kFaceNothing);
    FaceTarget(f);
    if (f.Motion() == kMorrowMotionA)
        Play(f, kMorrowMotionB);
    else if (f.Motion() == kMorrowMotionB)
        Play(f, kMorrowMotionA);
    else
        PlayAtOnce(f, DrawOneOfTwo() == 0 ? kMorrowMotionA : kMorrowMotionB);
    ClearHitsK(f, kFlagDamageHit | kFlagMorrowHit);
}

}  // namespace

bool RunReactionAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::DEAD_REACTION_GROUND: RunDeadOnGroundK(f); return true;
    case Acts::DEAD_REACTION_FLYING: RunDeadInAirK(f); return true;
    case Acts::DAMAGE_REACTION_FLYING: RunHitInAirK(f, kFlagDamageHit); return true;
    case Acts::MORROW_REACTION_FLYING: RunHitInAirK(f, kFlagDamageHit | kFlagMorrowHit); return true;
    case Acts::DAMAGE_REACTION_FRONT: RunGroundHitK(f, true); return true;
    case Acts::DAMAGE_REACTION_BACK: RunGroundHitK(f, false); return true;
    case Acts::MORROW_REACTION_GROUND: RunMorrowOnGroundK(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::TOBIORI_K_MoveBehavior
