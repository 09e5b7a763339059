// KUBITSURI_G's deaths and reactions: the hanging death falls and lands,
// the ground death, the morrow reaction, the hanging hit's drop, the hit on
// the ground, and the stuns (the glass hit, the chance, standing up) with
// the recovery that warps the ghost away.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_move.h"
#include "act/group_f/shared/kubitsuri_shared_acts.h"
#include "act/group_f/shared/move_helpers.h"
#include "character/character_manager.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::KUBITSURI_G_MoveBehavior {
namespace {

namespace K = KeysF;

constexpr HangedDeath kHangedDeath{64, 66, 66, 66, false};
constexpr int32_t kGroundDeathMotion = 63;
constexpr int32_t kMorrowMotionA = 61;
constexpr int32_t kMorrowMotionB = 62;
// The hanging hit drops the ghost.
constexpr int32_t kHangedHitMotion = 70;
constexpr int32_t kSeHangedHit = 88327;
// The ground hit re-places the ghost on the ground, silently.
constexpr GroundHit kGroundHit{59, 60, false, -1};
// The stuns: the stagger, the stun that follows it and the recovery; the
// glass hit and the chance recover with 3 s of their timer left, standing
// up 0.5 s into the stun; the recovery vanishes 2.1 s in and reappears 500
// away within 120 degrees of the target's facing.
constexpr int32_t kStaggerMotion = 72;
constexpr int32_t kStunMotion = 73;
constexpr int32_t kRecoveryMotion = 74;
constexpr float kRecoverWithTimerLeft = 3.0f;
constexpr float kStandUpAt = 0.5f;
constexpr float kRecoveryVanishAt = 2.1f;
constexpr float kRecoveryAngle = 120.0f;
constexpr float kRecoveryDistance = 500.0f;
// The glass prop.
constexpr const char* kGlassPart = "G_KBG_A_P_glass";

void ClearHits(const MoveFrame& f) { f.Self().flags &= ~(GroupF::kFlagDamageHit | GroupF::kFlagMorrowHit); }

void RunMorrow(const MoveFrame& f)
{
    if (!f.blackboard->FindBool(K::MorrowHit)) {
        EndOnMotionEnd(f);
        return;
    }
    MoveReset(f, kGroundSteer, kFaceNothing);
    FaceTarget(f);
    GhostMove::PlayForced(f, AlternateMotion(f, kMorrowMotionA, kMorrowMotionB));
    ClearHits(f);
}

void RunHangedHit(const MoveFrame& f)
{
    if (f.blackboard->FindBool(K::DamageHit)) {
        MoveReset(f, kFreeSteer, kFacePlayer);
        FallSetting(f);
        FaceTargetFromJoint(f);
        AimBelow(f);
        GhostMove::PlayForced(f, kHangedHitMotion);
        f.Self().flags &= ~GroupF::kFlagDamageHit;
        GhostMove::PlaySe(f, kSeHangedHit);
    }
    if (JointHeightAboveGround(f) < kDropLandingHeight || FallOverNoGroundEnds(f)) {
        EndAct(f);
        SetMode(f, Mode::GROUND);
        SetGroundRow(f);
    }
}

void RunRecovery(const MoveFrame& f)
{
    if (GhostMove::Passed(f, kRecoveryVanishAt))
        GhostMove::Vanish(f, GroupF::kShowVanishTime);
    bool& relocated = f.blackboard->GetBool(K::Relocated);
    if (relocated || !GhostMove::IsClear(f))
        return;
    relocated = true;
    EndAct(f);
    if (f.HasTarget())
        Relocate(f, Math::RandomRange(-kRecoveryAngle, kRecoveryAngle), kRecoveryDistance, 0.0f);
}

// The stun acts after their entry: the recovery starts with 3 s of the
// timer left (standing up: 0.5 s into the stun).
void RunStun(const MoveFrame& f)
{
    if (f.Motion() == kStunMotion) {
        const bool recovers = f.act == Acts::STANDUP ? GhostMove::Passed(f, kStandUpAt)
                                                     : f.blackboard->FindFloat(K::ActTimer) < kRecoverWithTimerLeft;
        if (recovers)
            GhostMove::Play(f, kRecoveryMotion);
    } else if (f.Motion() == kRecoveryMotion) {
        RunRecovery(f);
    }
}

void EnterStun(const MoveFrame& f)
{
    MoveReset(f, kGroundSteer, kFaceNothing);
    GhostMove::Play(f, kStaggerMotion);
    if (f.act == Acts::GROUND_DAMAGE_REACTION_HIT_GLASS) {
        Character::SetPartVisible(&f.Self(), kGlassPart, false);
        SetRow(f, kRowGlassBroken);
        f.blackboard->GetInt(K::KindCounter) = 1;
        ClearHits(f);
    }
    if (f.act != Acts::STANDUP)
        f.Self().flags |= GroupF::kFlagChance;
}

}  // namespace

bool RunReactionAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::HANGED_DEAD_REACTION: RunHangedDeath(f, kHangedDeath); return true;
    case Acts::GROUND_DEAD_REACTION: RunGroundDeath(f, kGroundDeathMotion); return true;
    case Acts::GROUND_MORROW_REACTION: RunMorrow(f); return true;
    case Acts::HANGED_DAMAGE_REACTION: RunHangedHit(f); return true;
    case Acts::GROUND_DAMAGE_REACTION: RunGroundHit(f, kGroundHit); return true;
    case Acts::GROUND_DAMAGE_REACTION_HIT_GLASS:
    case Acts::CHANCE:
    case Acts::STANDUP:
        if (f.entering)
            EnterStun(f);
        else
            RunStun(f);
        return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_G_MoveBehavior
