// YOMIBITO's move controller: the common work of every step, the grasp
// release, the motion rate, leaving the previous act and the closing
// motions between acts.
#include "act/group_e/yomibito/yomibito_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/yomibito/yomibito_move_acts.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::YOMIBITO_MoveBehavior {
namespace {

using GroupE::IsOneOf;
using GroupE::MoveStep;
using GroupE::kDegreesToRadians;

// The small hit's sound, unless the hit was also a large one; the target
// set's entries whose lock chips the box, and the chips.
constexpr int32_t kSeSmallHit = 65280;
constexpr int32_t kBoxEntryA = 2;
constexpr int32_t kBoxEntryB = 3;
constexpr int32_t kChipKind = 1;
constexpr int32_t kChipPart = 10;
constexpr int32_t kChipAmount = 1;
// Without the box the ordinary motions run faster.
constexpr float kLightRate = 1.3f;
constexpr float kPlainRate = 1.0f;

bool IsOrdinaryMotion(int32_t m) { return (m >= 0 && m <= 19) || m == 29 || (m >= 65 && m <= 68); }

void CountStep(Act::Blackboard& bb, const Act::BlackboardKey<int32_t>& key)
{
    // Saturates: a ghost that never resets the count must not wrap.
    int32_t& steps = bb.GetInt(key);
    steps = Math::AddClamped(steps, 1);
}

// Leaves a warp: shown again where the target's local point lies.
void LeaveWarp(const MoveStep& f)
{
    if (!GroupE::IsInvisible(f))
        return;
    GroupE::Reappear(f);
    if (!f.HasTarget())
        return;
    const Act::Blackboard& bb = *f.blackboard;
    const Math::Vector4 p = Character::CharacterObject::TransformLocalPoint(
        f.context.target, bb.FindFloat(KeysE::kWarpAngle) * kDegreesToRadians, bb.FindFloat(KeysE::kWarpDistance));
    GroupE::FaceTargetFrom(f, p);
}

// Leaves kPreviousAct; true when a closing motion now plays and the step
// ends.
bool LeavePreviousAct(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    const bool calm = !bb.FindBool(KeysE::kLargeDamage) &&
                      !((f.act >= YomibitoAct::ATTACK && f.act <= YomibitoAct::MASKED_ATTACK) ||
                        (f.act >= YomibitoAct::DAMAGE_REACTION_MASKOFF && f.act <= YomibitoAct::DEAD_REACTION2) ||
                        IsOneOf(f.act, {YomibitoAct::MOVE_WARP, YomibitoAct::DAMAGE_REACTION_BREAK_BOX,
                                        YomibitoAct::DAMAGE_REACTION_BREAK_BOX2}));
    const int32_t m = f.Motion();
    auto close = [&](int32_t motion) {
        GroupE::Play(f, motion);
        return true;
    };
    switch (bb.FindInt(KeysE::kPreviousAct)) {
    case YomibitoAct::FAST_TO_TARGET:
        return calm && (m == 5 || m == 6) && close(7);
    case YomibitoAct::MOVE_BACK:
        return calm && (m == 8 || m == 9) && close(10);
    case YomibitoMoveAct::CMN_SNEAK_WANDERING_WALK:
        if (!bb.FindBool(KeysE::kShown))
            GroupE::Reappear(f);
        [[fallthrough]];
    case YomibitoAct::MOVE_TO_TARGET:
    case YomibitoMoveAct::CMN_SNEAK_WATCHMOVE_WALK:
        return calm && (m == 2 || m == 3) && close(4);
    case YomibitoAct::DAMAGE_REACTION_L:
    case YomibitoAct::DAMAGE_REACTION_L2:
    case YomibitoMoveAct::CMN_SNEAK_WATCHMOVE_WARP:
    case YomibitoMoveAct::SAFE_WARP:
        GroupE::ReappearIfPlaced(f);
        return false;
    case YomibitoAct::WARP_RANDOM:
    case YomibitoAct::WARP_RANDOM_GET_MASK:
    case YomibitoAct::MOVE_WARP:
    case YomibitoAct::DOWN_MOVE_WARP:
    case YomibitoAct::STAND_GRAPPLE_WARP:
        LeaveWarp(f);
        return false;
    default:
        return false;
    }
}

bool IsClosingMotion(int32_t motion) { return motion == 4 || motion == 7 || motion == 10; }

void SmallHit(const MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    GroupE::SetEffectMode(f, GroupE::kEffectNormal);
    Character::CharacterObject::SetFlagBit5(&f.Self(), false);
    if (!bb.FindBool(KeysE::kLargeDamage))
        GroupE::PlaySound(f, kSeSmallHit);
    if (Character::ActContext::IsTargetPartLocked(f.context, kBoxEntryA) ||
        Character::ActContext::IsTargetPartLocked(f.context, kBoxEntryB))
        Character::SpawnFragmentsAtPart(&f.Self(), kChipKind, kChipPart, kChipAmount);
}

void RunStep(MoveStep& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (bb.FindBool(KeysE::kSmallDamage))
        SmallHit(f);
    if (bb.FindBool(KeysE::kLargeDamage) && bb.FindInt(KeysE::kBuddyLinkState) == 1) {
        Character::ActContext::SetBehaviorStateBit0(f.context, false);
        bb.GetInt(KeysE::kBuddyGrappleSteps) = 0;
    }
    CountStep(bb, KeysE::kBuddyGrappleSteps);
    if (f.act == YomibitoAct::GRASP) {
        if (f.changed)
            GroupE::ReleaseGrasp(f);
        return;
    }
    CountStep(bb, KeysE::kSafeWarpSteps);
    // The playback rate by the playing motion (not its movement scale).
    f.context.animation->SetSpeed(IsOrdinaryMotion(f.Motion()) && !IsBoxShown(f) ? kLightRate : kPlainRate);
    if (f.changed) {
        f.Self().flags &= ~kFlagChance;
        if (LeavePreviousAct(f))
            return;
    } else if (IsClosingMotion(f.Motion()) && !GroupE::EndClosingMotion(f)) {
        return;
    }
    RunAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard) { return GroupE::RunMoveRoot(blackboard, &RunStep); }

}  // namespace CharacterAct::YOMIBITO_MoveBehavior
