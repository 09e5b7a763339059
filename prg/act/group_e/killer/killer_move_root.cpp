// KILLER's move controller: the common work of every step, the grasp
// release, leaving the previous act and the closing motions between acts.
#include "act/group_e/killer/killer_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/killer/killer_move_acts.h"
#include "character/character_manager.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KILLER_MoveBehavior {
namespace {

using GroupE::MoveStep;
using GroupE::IsOneOf;

// The small hit's sound, unless the hit was also a large one.
constexpr int32_t kSeSmallHit = 101120;
// The closing motions of the movement acts.
constexpr int32_t kWalkEnd = 5;
constexpr int32_t kBackEnd = 8;
constexpr int32_t kLeftEnd = 11;
constexpr int32_t kRightEnd = 14;
constexpr int32_t kRunEnd = 19;
constexpr int32_t kGrappleEnd = 48;
// The hitback's hit point back.
constexpr int32_t kHitbackHitPoints = 1;

bool IsClosingMotion(int32_t motion)
{
    return IsOneOf(motion, {kWalkEnd, kBackEnd, kLeftEnd, kRightEnd, kRunEnd, kGrappleEnd});
}

// No closing motion before these acts: attacks, charges, avoids, blood,
// the reactions, warps and the kill grapple start at once.
bool StartsAtOnce(int32_t act)
{
    return (act >= KillerAct::ATTACK && act <= KillerAct::HIDE_CHARGE) || act == KillerAct::TURN_ATTACK ||
           act == KillerAct::AVOID_LEFT || act == KillerAct::AVOID_RIGHT || act == KillerAct::BLOOD_PUT ||
           (act >= KillerAct::DAMAGE_REACTION_L && act <= KillerAct::BURN) || act == KillerAct::MOVE_WARP ||
           act == KillerAct::KILL_GRAPPLE || act == KillerAct::WARP_ATTACK_CHARGE;
}

// Plays the closing motion when the walk pair plays; true when it does.
bool CloseWhen(const MoveStep& f, bool allowed, int32_t a, int32_t b, int32_t closing)
{
    if (!allowed || (f.Motion() != a && f.Motion() != b))
        return false;
    GroupE::Play(f, closing);
    return true;
}

// Seen again after a placement while hidden; in the hide mode without the
// fade-in.
void ShowAfterPlacement(const MoveStep& f, bool fadeIn)
{
    Act::Blackboard& bb = *f.blackboard;
    bool& placed = bb.GetBool(KeysE::kWarpPlaced);
    if (!placed && bb.FindBool(KeysE::kShown))
        return;
    placed = false;
    if (!fadeIn) {
        GroupE::Reappear(f);
        return;
    }
    f.Self().flags |= GroupE::kFlagShown;
    if (bb.FindInt(KeysE::kMode) != kHideMode) {
        f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
        GroupE::SetEffectMode(f, GroupE::kEffectNormal);
    }
}

// Leaves kPreviousAct; true when a closing motion now plays and the step
// ends.
bool LeavePreviousAct(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    f.Self().flags &= ~kFlagChance;
    const bool allowed = !bb.FindBool(KeysE::kLargeDamage) && !StartsAtOnce(f.act);
    switch (bb.FindInt(KeysE::kPreviousAct)) {
    case KillerAct::CMN_SNEAK_WANDERING_WALK:
        if (!bb.FindBool(KeysE::kShown)) {
            f.Self().flags |= GroupE::kFlagShown;
            f.Self().fade0.StartFadeIn(GroupE::kWarpFade, 0.0f);
            GroupE::SetEffectMode(f, GroupE::kEffectNormal);
        }
        return CloseWhen(f, allowed, 3, 4, kWalkEnd);
    case KillerAct::MOVE_TO_TARGET:
    case KillerAct::CMN_SNEAK_WATCHMOVE_WALK: return CloseWhen(f, allowed, 3, 4, kWalkEnd);
    case KillerAct::RUN_TO_TARGET: return CloseWhen(f, allowed, 17, 18, kRunEnd);
    case KillerAct::MOVE_BACK: return CloseWhen(f, allowed, 6, 7, kBackEnd);
    case KillerAct::MOVE_LEFT: return CloseWhen(f, allowed, 9, 10, kLeftEnd);
    case KillerAct::MOVE_RIGHT: return CloseWhen(f, allowed, 12, 13, kRightEnd);
    case KillerAct::KILL_GRAPPLE: return CloseWhen(f, allowed, 46, 47, kGrappleEnd);
    case KillerAct::MOVE_WARP:
    case KillerAct::WARP_ATTACK_WARP:
    case KillerAct::HIDE_GRAPPLE_WARP:
        GroupE::Reappear(f);
        FaceTargetFromOffsetPoint(f);
        return false;
    case KillerAct::HIDE_WARP: FaceTargetFromOffsetPoint(f); return false;
    case KillerAct::DAMAGE_REACTION_L:
    case KillerAct::DAMAGE_REACTION_L2:
    case KillerAct::SAFE_WARP: ShowAfterPlacement(f, true); return false;
    case KillerAct::CMN_SNEAK_WATCHMOVE_WARP: ShowAfterPlacement(f, false); return false;
    case KillerAct::DAMAGE_REACTION_WEAPON_HITBACK:
    case KillerAct::DAMAGE_REACTION_WEAPON_HITBACK2:
        if (bb.FindInt(KeysE::kHitPoints) == 0)
            SetHitPointsAtMost(f, kHitbackHitPoints);
        return false;
    default: return false;
    }
}

void RunAct(const MoveStep& f)
{
    if (RunStandsAndMoves(f) || RunAttacksAndCharges(f) || RunTorchAndDamage(f) || RunDeathsWarpsAndGrapples(f))
        return;
    RunSneakAndEventActs(f);
}

void RunStep(MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool large = bb.FindBool(KeysE::kLargeDamage);
    if (bb.FindBool(KeysE::kSmallDamage)) {
        GroupE::SetEffectMode(f, GroupE::kEffectNormal);
        Character::CharacterObject::SetFlagBit5(&f.Self(), false);
        if (!large)
            GroupE::PlaySound(f, kSeSmallHit);
    }
    int32_t& buddySteps = bb.GetInt(KeysE::kBuddyGrappleSteps);
    if (large && bb.FindInt(KeysE::kBuddyLinkState) == 1) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        buddySteps = 0;
    }
    // Both counts saturate: a ghost that never warps must not wrap around.
    buddySteps = Math::AddClamped(buddySteps, 1);
    if (f.act == KillerAct::GRASP) {
        if (f.changed)
            GroupE::ReleaseGrasp(f);
        return;
    }
    int32_t& safeSteps = bb.GetInt(KeysE::kSafeWarpSteps);
    safeSteps = Math::AddClamped(safeSteps, 1);
    if (f.changed) {
        if (LeavePreviousAct(f))
            return;
    } else if (IsClosingMotion(f.Motion()) && !GroupE::EndClosingMotion(f)) {
        return;
    }
    RunAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return GroupE::RunMoveRoot(blackboard, &RunStep); }

}  // namespace CharacterAct::KILLER_MoveBehavior
