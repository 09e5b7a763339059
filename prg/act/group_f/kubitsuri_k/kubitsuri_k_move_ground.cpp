// KUBITSURI_K's acts on the ground and the grapples: the turns, the walk
// toward the target and the back-off, the choking and the three grapples
// that take the noose off, the chance, and the sneaking acts (wandering
// round the home point, looking, watching).
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/kubitsuri_k/kubitsuri_k_move.h"
#include "act/group_f/shared/move_helpers.h"
#include "act/route_walks.h"
#include "character/character_manager.h"
#include "character/navigation/ground_height.h"
#include "character/navigation/ground_probes.h"
#include "qmgl/core/math/random_index.h"

namespace CharacterAct::KUBITSURI_K_MoveBehavior {
namespace {

namespace K = KeysF;

// The walk ends at a cycle's end once the target is within 300.
constexpr float kWalkArrival = 300.0f;
constexpr int32_t kBackOffMotion = 8;
// The grapples: motion and sound of each; the down grapple from hanging
// re-places the ghost 110 behind the target and appears quickly.
constexpr int32_t kChokeMotion = 14;
constexpr int32_t kSeChoke = 90889;
constexpr int32_t kHangUpMotion = 24;
constexpr int32_t kSeHangUp = 90891;
constexpr int32_t kHangedDownMotion = 34;
constexpr int32_t kGroundDownMotion = 44;
constexpr int32_t kSeDownGrapple = 90890;
constexpr float kBehindTarget = 180.0f;
constexpr float kDownGrappleDistance = 110.0f;
// The chance's stun motion.
constexpr int32_t kChanceMotion = 103;
// The wandering walk navigates without a height offset; it re-appears
// anywhere round the home point within the wander distance.
constexpr float kNavigateHeight = 0.0f;
constexpr float kWanderAngle = 180.0f;
// The watch turn stops within 5 degrees of the head's aim.
constexpr float kWatchTurnDone = 5.0f;

void RunWalk(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kGroundSteer, kFacePlayer);
        GhostMove::PlayForced(f, kWalkMotion);
        return;
    }
    if (!f.HasTarget()) {
        EndAct(f);
        return;
    }
    if ((Looped(f) || HandedOver(f)) && f.blackboard->FindFloat(K::TargetDistance) < kWalkArrival)
        EndAct(f);
}

// A grapple's entry: motion, sound, and for the hanging ones the ground mode.
void EnterGrapple(const MoveFrame& f, int32_t mode, int32_t motion, int32_t seId)
{
    MoveReset(f, mode, kFacePlayer);
    GhostMove::PlayForced(f, motion);
    GhostMove::PlaySe(f, seId);
}

void RunHangedDownGrapple(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (!f.entering) {
        bool& relocated = bb.GetBool(K::Relocated);
        if (relocated && GhostMove::IsClear(f)) {
            relocated = false;
            AppearFor(f, kQuickFade);
        }
        EndOnMotionEnd(f);
        return;
    }
    MoveReset(f, kGroundSteer, kFacePlayer);
    GhostMove::PlayForced(f, kHangedDownMotion);
    SetMode(f, Mode::GROUND);
    SetRow(f, kRowGround);
    if (f.HasTarget()) {
        bb.GetBool(K::Relocated) = true;
        VanishFor(f, kWarpFade, true);
        Relocate(f, kBehindTarget, kDownGrappleDistance, 0.0f);
    }
    ShowNoose(f, false);
    GhostMove::PlaySe(f, kSeDownGrapple);
}

void RunWanderingWalk(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    Character::CharacterObject& self = f.Self();
    if (f.entering) {
        SetMoveMode(f, kFreeSteer);
        SetFacing(f, kFaceMoveTarget);
        SetTargetPoint(f, bb.FindVector(K::HomePoint));
        GhostMove::ResetSpeeds(f);
        GhostMove::Play(f, kWalkMotion);
        Character::NavigateToTarget(&self, true, kNavigateHeight);
        return;
    }
    if (bb.FindBool(K::Visible)) {
        if (bb.FindBool(K::ShotHit)) {
            GhostMove::Play(f, kGroundStandMotion);
            EndAct(f);
            return;
        }
        if (self.fade0.fadeInRemaining > 0.0f)
            return;
        const bool restart = f.Motion() == kGroundStandMotion;
        if (restart)
            GhostMove::Play(f, kWalkMotion);
        if (Character::NavigateToTarget(&self, restart, kNavigateHeight))
            return;
        GhostMove::ResetSpeeds(f);
        GhostMove::PlayForced(f, kGroundVanishMotion);
        VanishFor(f, kWarpFade, false);
        return;
    }
    if (self.fade0.fadeOutRemaining > 0.0f)
        return;
    Character::CharacterObject::SetPosition(&self, bb.FindVector(K::HomePoint));
    const float distance = Math::RandomRange(0.0f, bb.FindFloat(K::WanderDistance));
    const float angle = Math::RandomRange(-kWanderAngle, kWanderAngle);
    const Math::Vector4 p =
        Character::FindGroundPointInPlayerSight(&self, angle * GhostMove::kDegreesToRadians, distance, false);
    // A missed search places nothing: the ghost shows again at home.
    if (!Character::IsNoGroundHeight(p.y))
        Character::CharacterObject::SetPosition(&self, p);
    AppearFor(f, kWarpFade);
    GhostMove::Play(f, kGroundStandMotion);
}

void RunWanderingLook(const MoveFrame& f)
{
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        GhostMove::Play(f, Math::RandomIndex(2) == 0 ? kTurnRightMotion : kTurnLeftMotion);
    } else if (f.ended) {
        GhostMove::Play(f, f.Motion() == kTurnLeftMotion ? kTurnRightMotion : kTurnLeftMotion);
    }
}

void RunWatchTurn(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.entering) {
        MoveReset(f, kFreeSteer, kFaceNothing);
        GhostMove::Play(f, bb.FindFloat(K::TargetSignedAngle) < 0.0f ? kTurnLeftMotion : kTurnRightMotion);
    } else if ((f.Motion() == kTurnLeftMotion || f.Motion() == kTurnRightMotion) &&
               (bb.FindFloat(K::HeadAngle) < kWatchTurnDone || f.ended)) {
        GhostMove::Play(f, kGroundStandMotion);
    }
}

}  // namespace

bool RunGroundAct(const MoveFrame& f)
{
    switch (f.act) {
    case Acts::TURN_LEFT:
    case Acts::TURN_RIGHT:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFaceNothing);
            GhostMove::PlayForced(f, f.act == Acts::TURN_LEFT ? kTurnLeftMotion : kTurnRightMotion);
        } else {
            EndOnMotionEnd(f);
        }
        return true;
    case Acts::GROUND_MOVE_TO_TARGET: RunWalk(f); return true;
    case Acts::GROUND_MOVE_BACK:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFacePlayer);
            GhostMove::PlayForced(f, kBackOffMotion);
        }
        return true;
    case Acts::CHOKING_GRAPPLE:
        if (f.entering)
            EnterGrapple(f, kGroundSteer, kChokeMotion, kSeChoke);
        else
            EndOnMotionEnd(f);
        return true;
    case Acts::HANG_UP_GRAPPLE:
        if (f.entering) {
            EnterGrapple(f, kFreeSteer, kHangUpMotion, kSeHangUp);
            SetMode(f, Mode::GROUND);
            SetRow(f, kRowGround);
            ShowNoose(f, false);
        } else {
            EndOnMotionEnd(f);
        }
        return true;
    case Acts::HANGED_DOWN_GRAPPLE: RunHangedDownGrapple(f); return true;
    case Acts::GROUND_DOWN_GRAPPLE:
        if (f.entering) {
            EnterGrapple(f, kGroundSteer, kGroundDownMotion, kSeDownGrapple);
            ShowNoose(f, false);
        } else {
            EndOnMotionEnd(f);
        }
        return true;
    case Acts::CHANCE:
        if (f.entering) {
            MoveReset(f, kGroundSteer, kFaceNothing);
            GhostMove::Play(f, kChanceMotion);
            f.Self().flags |= GroupF::kFlagChance;
        }
        AimAtTarget(f);
        return true;
    case Acts::CMN_SNEAK_WANDERING_WALK: RunWanderingWalk(f); return true;
    case Acts::CMN_SNEAK_WANDERING_LOOK: RunWanderingLook(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_TURN: RunWatchTurn(f); return true;
    case Acts::CMN_SNEAK_WATCHMOVE_WALK:
        if (f.entering) {
            MoveReset(f, kFreeSteer, kFaceMoveTarget);
            GhostMove::Play(f, kWalkMotion);
            SetTargetPoint(f, f.blackboard->FindVector(K::ActTargetPoint));
        }
        return true;
    default: return false;
    }
}

}  // namespace CharacterAct::KUBITSURI_K_MoveBehavior
