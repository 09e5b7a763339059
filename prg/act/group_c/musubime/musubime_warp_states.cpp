// MUSUBIME's own warps: the change to the guard form (a vanish, a
// placement around the target and the reappearance in guard mode), the
// warp off a hit in the guard form that ends in a grapple, and the pair
// call that takes the waiting TADASUME's place.
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/musubime/musubime_move_frame.h"
#include "act/group_c/pair/pair_frame_steps.h"
#include "act/group_c/pair/pair_tree_steps.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"

namespace CharacterAct::MUSUBIME_MoveBehavior {
namespace {

using Character::MoveState;
namespace Mode = MUSUBIME_ComBehavior::MusuMode;

// The form change hides at frame 10 and shows at frame 30 of its motion.
constexpr float kFormHideAt = 10.0f * kMusuFrame;
constexpr float kFormShowAt = 30.0f * kMusuFrame;
// Motions.
constexpr int32_t kWarpMotion = 24;
constexpr int32_t kHitWarpGrappleMotion = 25;
// The warp off a hit: its decisions to the placement, the reappearance
// and the grapple, and how far ahead of the target it lands.
constexpr uint32_t kHitWarpPlaceAt = 30;
constexpr uint32_t kHitWarpShowAt = 40;
constexpr uint32_t kHitWarpGrappleAt = 55;
constexpr float kHitWarpReach = 250.0f;
// The call takes the partner's place at frame 20 of its vanish motion.
constexpr float kTakePlaceAt = 20.0f * kMusuFrame;
// The pair call waits this much longer once the partner answers.
constexpr float kCallExtraTime = 15.0f;
// Where the joint position of a partner is searched and how it is found.
constexpr int32_t kNoNewMode = -1;

void RunHitWarp(const PairMoveFrame& f)
{
    uint32_t& decisions = f.blackboard->GetUInt(KeysBC::DecisionCount);
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kWarpMotion);
        HideForWarp(f);
        decisions = 0;
        return;
    }
    if (f.Motion() == kWarpMotion) {
        if (decisions == kHitWarpPlaceAt)
            PlaceAheadOfTarget(f, 0.0f, kHitWarpReach, false);
        if (decisions == kHitWarpShowAt)
            Reappear(f);
        if (decisions == kHitWarpGrappleAt)
            PlayForced(f, kHitWarpGrappleMotion);
    }
    if (f.Motion() == kHitWarpGrappleMotion && f.ended) {
        Finish(f);
        PlayForced(f, kGuardMotion);
    }
}

void RunPairCall(const PairMoveFrame& f)
{
    constexpr int32_t kSeFrame = 10;
    Act::Blackboard& bb = *f.blackboard;
    if (f.entered) {
        Reset(f, kGroundChase, MoveState::kFacePlayer);
        PlayForced(f, kStandMotion);
        return;
    }
    if (Act::CountInModeIndex(bb, Mode::TADASUME_CHANGE_WARP_READY) != 0 && f.Motion() == kStandMotion) {
        PlayForced(f, kMirrorMotion);
        bb.GetVector(KeysBC::ActTargetPosition) = Act::FindNearestOfType(
            bb, PairTree::kTadasumeType, Mode::TADASUME_CHANGE_WARP_READY, kNoNewMode);
        bb.GetFloat(KeysBC::MoveTime) += kCallExtraTime;
    }
    if (f.Motion() == kMirrorMotion) {
        if (At(f, kSeFrame))
            PlaySe(f, kSeMirror);
        if (f.ended) {
            PlayForced(f, kMirrorMissMotion);
            HideForWarp(f);
        }
    }
    if (f.Motion() == kMirrorMissMotion)
        TakePartnersPlace(f, kTakePlaceAt);
}

}  // namespace

bool RunWarpState(const PairMoveFrame& f)
{
    switch (f.state) {
    case State::MODE_CHANGE:
        RunModeChange(f, kFormHideAt, kFormShowAt, Mode::GUARD);
        return true;
    case State::DAMAGE_WARP_GRAPPLE:
        RunHitWarp(f);
        return true;
    case State::CHANGE_WARP_CALL:
        RunPairCall(f);
        return true;
    default:
        return false;
    }
}

}  // namespace CharacterAct::MUSUBIME_MoveBehavior
