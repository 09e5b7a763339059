#include "act/group_f/shared/kubitsuri_shared_acts.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "act/group_f/shared/move_helpers.h"
#include "qmgl/core/math/random_index.h"
#include "system/milestone_report.h"

namespace CharacterAct::GroupF::Kubitsuri {
namespace {

namespace K = KeysF;

// A hanging death lands below this height of joint 2.
constexpr float kDeathLandingHeight = 101.0f;
// The ground hit's vanish: from 2 s in, one time in three; the
// re-placement 300-400 away, 90-270 degrees round; the end 0.5 s into the
// stand.
constexpr float kGroundHitVanishAt = 2.0f;
constexpr int32_t kGroundHitVanishWays = 3;
constexpr float kGroundHitNear = 300.0f;
constexpr float kGroundHitFar = 400.0f;
constexpr float kGroundHitAngleFrom = 90.0f;
constexpr float kGroundHitAngleTo = 270.0f;
constexpr float kGroundHitStandEnd = 0.5f;
constexpr int32_t kStandMotion = 0;

void ClearHits(const MoveFrame& f) { f.Self().flags &= ~(kFlagDamageHit | kFlagMorrowHit); }

}  // namespace

void RunHangedDeath(const MoveFrame& f, const HangedDeath& death)
{
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        FallSetting(f);
        if (death.faceFromJoint)
            FaceTargetFromJoint(f);
        else
            FaceTarget(f);
        AimBelow(f);
        GhostMove::Play(f, death.fall);
        f.Self().flags &= ~kFlagShown;
        f.Self().flags |= kFlagDying;
        GhostMove::PostEffect(f, kPostEffectDying);
        ClearHits(f);
    }
    if (JointHeightAboveGround(f) < kDeathLandingHeight) {
        if (f.Motion() == death.fadeMotionA || f.Motion() == death.fadeMotionB) {
            const bool fading = f.Self().fade0.fadeOutRemaining > 0.0f;
            DeathFade(f);
            if (!fading && f.Self().fade0.fadeOutRemaining > 0.0f)
                System::ReportMilestone("ghost: type %d fades out where its hanged death landed",
                                        static_cast<int>(f.Self().GetType()));
            return;
        }
        SetMoveMode(f, kGroundSteer);
        GhostMove::ResetSpeeds(f);
        ChanceLight(f);
        GhostMove::Play(f, death.landing);
    } else if (FallOverNoGroundEnds(f)) {
        DeathFade(f);
    }
}

void RunGroundDeath(const MoveFrame& f, int32_t motion)
{
    if (!f.entering) {
        DeathFade(f);
        return;
    }
    MoveReset(f, kFreeSteer, kFaceNothing);
    AimAtTarget(f);
    FaceTarget(f);
    f.Self().flags &= ~kFlagShown;
    GhostMove::PlayForced(f, motion);
    f.Self().flags |= kFlagDying;
    ChanceLight(f);
    GhostMove::PostEffect(f, kPostEffectDying);
}

void RunGroundHit(const MoveFrame& f, const GroundHit& hit)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(K::DamageHit)) {
        MoveReset(f, kGroundSteer, kFaceMoveTarget);
        AimAtTarget(f);
        FaceTarget(f);
        GhostMove::PlayForced(f, Math::RandomIndex(2) == 0 ? hit.motionA : hit.motionB);
        f.Self().flags &= ~kFlagDamageHit;
        return;
    }
    if (GhostMove::Passed(f, kGroundHitVanishAt) && bb.FindInt(K::HitPoints) > 0 &&
        Math::RandomIndex(kGroundHitVanishWays) == 0) {
        GhostMove::Vanish(f, kShowVanishTime);
        if (hit.vanishSe >= 0)
            GhostMove::PlaySe(f, hit.vanishSe);
    }
    bool& relocated = bb.GetBool(K::Relocated);
    if (!relocated && GhostMove::IsClear(f)) {
        relocated = true;
        if (f.HasTarget()) {
            const float distance = Math::RandomRange(kGroundHitNear, kGroundHitFar);
            const float angle = Math::RandomRange(kGroundHitAngleFrom, kGroundHitAngleTo);
            Relocate(f, angle, distance, hit.liftByActHeight ? bb.FindFloat(K::ActHeight) : 0.0f);
        }
        GhostMove::PlayForced(f, kStandMotion);
    }
    if (f.Motion() == kStandMotion && GhostMove::Passed(f, kGroundHitStandEnd))
        EndAct(f);
    EndOnMotionEnd(f);
}

int32_t AlternateMotion(const MoveFrame& f, int32_t a, int32_t b)
{
    if (f.Motion() == a)
        return b;
    if (f.Motion() == b)
        return a;
    return Math::RandomIndex(2) == 0 ? a : b;
}

void RunEventWarpAppear(const MoveFrame& f, int32_t standMotion)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.entering) {
        if (IsShown(f.context))
            EndAct(f);
        return;
    }
    MoveReset(f, kGroundSteer, kFacePlayer);
    GhostMove::PlayForced(f, standMotion);
    Relocate(f, bb.FindFloat(K::ActAngle), bb.FindFloat(K::ActDistance), bb.FindFloat(K::ActHeight));
    bb.GetBool(K::Relocated) = false;
    // The shown flag is left as it is.
    GhostMove::FadeIn(f, kShowVanishTime);
    GhostMove::PostEffect(f, kPostEffectNone);
}

void RunBuddyToSafe(const MoveFrame& f, int32_t standMotion)
{
    MoveReset(f, kGroundSteer, kFaceNothing);
    GhostMove::PlayForced(f, standMotion);
    Character::ActContext::SetBehaviorStateBit0(f.context, false);
    f.blackboard->GetInt(K::BuddyGrappleWait) = 0;
}

}  // namespace CharacterAct::GroupF::Kubitsuri
