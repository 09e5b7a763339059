// ISAME's composites: the transitions after a warp, a dive and an attack,
// the reset warp, and the range selectors that raise the attack urge and
// weigh (middle range) or rank (long range) their children by it.
#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/isame/isame_nodes.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::ISAME_ComBehavior {
namespace {

using Math::AddClamped;

// What the urge rises by when a range selector runs.
constexpr int32_t kMiddleUrgeStep = 4;
constexpr int32_t kLongUrgeStep = 2;
// The middle range's moves, and the offsets of its urge-driven attacks.
constexpr int32_t kMiddleToTargetWeight = 14;
constexpr int32_t kMiddleSideWeight = 18;
constexpr int32_t kMiddleAttackOffset = 15;
constexpr int32_t kMiddleDiveOffset = 5;
// The long range's moves, and the offsets of its urge-driven acts.
constexpr int32_t kLongToTargetPriority = 25;
constexpr int32_t kLongSidePriority = 20;
constexpr int32_t kLongAttackOffset = 10;
constexpr int32_t kLongFlyOffset = 2;
// The short range's weights: back, the second and third fly attacks, the
// hand grapple.
constexpr int32_t kShortBackWeight = 5;
constexpr int32_t kShortFly2Weight = 20;
constexpr int32_t kShortFly3Weight = 40;
constexpr int32_t kShortHandWeight = 35;
// Far enough away for a reset warp; attacks before one.
constexpr float kResetWarpBeyond = 800.0f;
constexpr int32_t kAttacksBeforeWarp = 2;
// Nearer than this an attack is followed by a step back.
constexpr float kBackOffWithin = 300.0f;

int32_t IsameActOf(const Act::Blackboard& bb) { return bb.FindInt(KeysE::kAct); }

}  // namespace

bool WARP_TRANSITION::Check(Act::Blackboard& bb) { return IsameActOf(bb) == IsameAct::WARP_RANDOM; }

bool CHECK_RESET_WARP::Check(Act::Blackboard& bb)
{
    return bb.FindFloat(KeysE::kTargetFlatDistance) > kResetWarpBeyond || bb.FindInt(KeysE::kKindState) >= kAttacksBeforeWarp;
}

bool DIVE_TRANSITION::Check(Act::Blackboard& bb) { return IsameActOf(bb) == IsameAct::WATER_DIVE; }

int32_t DIVE_TRANSITION::Run(Act::Blackboard& bb)
{
    const bool free = bb.GetUInt(KeysE::kAttackSlotWait) == 0;
    Weigh({free ? 1 : 0, free ? 0 : 1});
    return RandomBehaviorSelector::Run(bb);
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& bb)
{
    const int32_t act = IsameActOf(bb);
    return act >= IsameAct::ATTACK && act <= IsameAct::HAND_GRAPPLE;
}

int32_t ATTACK_TRANSITION::Run(Act::Blackboard& bb)
{
    if (IsameActOf(bb) == IsameAct::WATER_GRAPPLE)
        Weigh({1, 1});
    else if (bb.FindFloat(KeysE::kTargetFlatDistance) < kBackOffWithin)
        Weigh({0, 1});
    else
        return Act::kBehaviorFailure;
    return RandomBehaviorSelector::Run(bb);
}

int32_t MIDDLE_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t u = bb.GetInt(KeysE::kAttackUrge);
    GroupE::RaiseUrge(bb, KeysE::kAttackUrge, kMiddleUrgeStep);
    const int32_t attack = AddClamped(u, kMiddleAttackOffset);
    Weigh({kMiddleToTargetWeight, kMiddleSideWeight, kMiddleSideWeight, attack, attack, attack,
           AddClamped(u, kMiddleDiveOffset)});
    return RandomBehaviorSelector::Run(bb);
}

int32_t LONG_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t u = bb.GetInt(KeysE::kAttackUrge);
    GroupE::RaiseUrge(bb, KeysE::kAttackUrge, kLongUrgeStep);
    const int32_t attack = AddClamped(u, kLongAttackOffset);
    Weigh({kLongToTargetPriority, kLongSidePriority, kLongSidePriority, attack, attack, AddClamped(u, kLongFlyOffset)});
    return PriorityBehaviorSelector::Run(bb);
}

void MIDDLE_RANGE_ACTION::BuildChildren(MIDDLE_RANGE_ACTION* s)
{
    if (s == nullptr)
        return;
    s->SetRole(kMoveToTarget, AddRoleChild<MOVE_TO_TARGET>(s, kMiddleToTargetWeight));
    s->SetRole(kMoveLeft, AddRoleChild<MOVE_LEFT>(s, kMiddleSideWeight));
    s->SetRole(kMoveRight, AddRoleChild<MOVE_RIGHT>(s, kMiddleSideWeight));
    s->SetRole(kFlyAttack1, AddRoleChild<FLY_ATTACK1>(s, 1));
    s->SetRole(kFlyAttack2, AddRoleChild<FLY_ATTACK2>(s, 1));
    s->SetRole(kFlyAttack3, AddRoleChild<FLY_ATTACK3>(s, 1));
    s->SetRole(kWaterDive, AddRoleChild<WATER_DIVE>(s, 1));
}

void LONG_RANGE_ACTION::BuildChildren(LONG_RANGE_ACTION* s)
{
    if (s == nullptr)
        return;
    s->SetRole(kMoveToTarget, AddRoleChild<MOVE_TO_TARGET>(s, kLongToTargetPriority));
    s->SetRole(kMoveLeft, AddRoleChild<MOVE_LEFT>(s, kLongSidePriority));
    s->SetRole(kMoveRight, AddRoleChild<MOVE_RIGHT>(s, kLongSidePriority));
    s->SetRole(kAttack, AddRoleChild<ATTACK>(s, kLongAttackOffset));
    s->SetRole(kWaterDive, AddRoleChild<WATER_DIVE>(s, kLongAttackOffset));
    s->SetRole(kFlyAttack3, AddRoleChild<FLY_ATTACK3>(s, kLongFlyOffset));
}

SHORT_RANGE_ACTION* MakeShortRangeAction(Act::CompositeBehaviorNode* parent)
{
    auto* s = AddRoleChild<SHORT_RANGE_ACTION>(parent, 1);
    if (s == nullptr)
        return nullptr;
    AddRoleChild<MOVE_BACK>(s, kShortBackWeight);
    AddRoleChild<FLY_ATTACK2>(s, kShortFly2Weight);
    AddRoleChild<FLY_ATTACK3>(s, kShortFly3Weight);
    AddRoleChild<HAND_GRAPPLE>(s, kShortHandWeight);
    return s;
}

}  // namespace CharacterAct::ISAME_ComBehavior
