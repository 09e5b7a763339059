// KUBITSURI_K's deaths and reactions: the hanging deaths fall and land,
// the rope hit drops the ghost to the ground, the hits and the morrow hits
// on the ground and hanging, and the sneaking stun.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_move.h"
#include "act/group_f/shared/kubitsuri_shared_acts.h"
#include "act/group_f/shared/move_helpers.h"

namespace CharacterAct::KUBITSURI_K_MoveBehavior {
namespace {

namespace K = KeysF;

// The hanging deaths (the fade runs in either landing) and the ground death.
constexpr HangedDeath kHangedDeath1{95, 97, 97, 100, true};
constexpr HangedDeath kHangedDeath2{98, 100, 97, 100, true};
constexpr int32_t kGroundDeathMotion = 94;
// The rope drop lands below this height of joint 2.
constexpr float kDropLandingHeight = 114.0f;
constexpr int32_t kRopeDropMotion = 101;
constexpr int32_t kHangedHitMotion = 114;
// A hanging hit ends a second after the ghost hangs again.
constexpr float kHangedHitRest = 1.0f;
// The ground hit re-places the ghost raised by ActHeight, with the vanish sound.
constexpr GroundHit kGroundHit{90, 91, true, kSeVanish};
// The ground morrow reactions alternate.
constexpr int32_t kMorrowMotionA = 92;
constexpr int32_t kMorrowMotionB = 93;
constexpr int32_t kStunMotion = 90;

void ClearHits(const MoveFrame& f) { f.Self().flags &= ~(GroupF::kFlagDamageHit | GroupF::kFlagMorrowHit); }

// A hanging hit or morrow hit: the hit motion, then hanging again for a second.
void EnterHangedHit(const MoveFrame& f)
{
    MoveReset(f, kFreeSteer, kFaceNothing);
    FaceTargetFromJoint(f);
    GhostMove::PlayForced(f, kHangedHitMotion);
}

void RecoverFromHangedHit(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.Motion() == kHangedHitMotion && f.ended) {
        GhostMove::PlayForced(f, kHangMotion);
        bb.GetFloat(K::BehaviorClock) = 0.0f;
    }
    if (f.Motion() == kHangMotion && bb.FindFloat(K::BehaviorClock) > kHangedHitRest)
        EndAct(f);
}

void RunRopeDrop(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        FallSetting(f);
        FaceTargetFromJoint(f);
        AimBelow(f);
        GhostMove::PlayForced(f, kRopeDropMotion);
        ClearHits(f);
    }
    if (JointHeightAboveGround(f) < kDropLandingHeight || FallOverNoGroundEnds(f)) {
        EndAct(f);
        SetMode(f, Mode::GROUND);
        SetRow(f, kRowGround);
    }
}

void RunGroundMorrow(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::MorrowHit)) {
        EndOnMotionEnd(f);
        return;
    }
    MoveReset(f, kGroundSteer, kFaceNothing);
    FaceTarget(f);
    GhostMove::PlayForced(f, AlternateMotion(f, kMorrowMotionA, kMorrowMotionB));
    ClearHits(f);
    SetMode(f, Mode::GROUND);
    SetRow(f, kRowGround);
}

void RunSneakStun(const MoveFrame& f)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        MoveReset(f, kFreeSteer, kFaceMoveTarget);
        AimAtTarget(f);
        FaceTarget(f);
        GhostMove::PlayForced(f, kStunMotion);
        ClearHits(f);
    } else if (f.ended) {
        GhostMove::Play(f, kGroundStandMotion);
    }
}

}  // namespace

bool RunReactionAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::HANGED_DEAD_REACTION_1: RunHangedDeath(f, kHangedDeath1); return true;
    case Acts::HANGED_DEAD_REACTION_2: RunHangedDeath(f, kHangedDeath2); return true;
    case Acts::GROUND_DEAD_REACTION: RunGroundDeath(f, kGroundDeathMotion); return true;
    case Acts::HANGED_DAMAGE_REACTION:
        if (f.blackboard->FindBool(K::DamageHit)) {
            EnterHangedHit(f);
            f.Self().flags &= ~GroupF::kFlagDamageHit;
        } else {
            RecoverFromHangedHit(f);
        }
        return true;
    case Acts::HANGED_DAMAGE_REACTION_HIT_ROPE: RunRopeDrop(f); return true;
    case Acts::GROUND_DAMAGE_REACTION: RunGroundHit(f, kGroundHit); return true;
    case Acts::HANGED_MORROW_REACTION:
        if (f.entering) {
            EnterHangedHit(f);
            ClearHits(f);
        } else {
            RecoverFromHangedHit(f);
        }
        return true;
    case Acts::GROUND_MORROW_REACTION: RunGroundMorrow(f); return true;
    case Acts::CMN_SNEAK_DAMAGE_STUN: RunSneakStun(f); return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_K_MoveBehavior
