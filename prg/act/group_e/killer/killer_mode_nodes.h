// KILLER's two mode subtrees: COMBAT_MODE (mode 0: the torch lit, it
// approaches, strafes, attacks, charges and sometimes puts the torch out
// to hide) and HIDE_MODE (mode 1: the torch out, it warps around the
// target and creeps until it charges), with their range selectors and
// every leaf they and the transitions use.
//
// The range selectors raise the urge counters and rewrite their
// children's weights before every pick; they keep each child by role, so
// a child that could not be built is skipped, never misaddressed.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_e/killer/killer_nodes.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace CharacterAct::KILLER_ComBehavior {

// Priority composites.
class COMBAT_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class HIDE_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// The torch is out: it is lit again before anything else.
class CHECK_FIRE_ON final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// A far target behind KILLER: look around, then turn.
class TURN_ACTION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class ATTACK_OR_MOVE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
// Replaces the move under way by a warp that depends on it.
class MOVE_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Random composites.
class LONG_RANGE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 9> {
public:
    enum Role : int32_t {
        kMoveLeft, kMoveRight, kMoveToTarget, kRunToTarget, kStand, kBloodPut, kMoveWarp, kWarpAttackCharge, kFireOff
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 13> {
public:
    enum Role : int32_t {
        kMoveLeft, kMoveRight, kMoveToTarget, kAvoidAction, kAttack, kDoubleAttack, kSlashCharge,
        kThrustCharge, kStand, kBloodPut, kMoveWarp, kWarpAttackCharge, kFireOff
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HIDE_LONG_RANGE final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kHideWarp, kHideMove, kHideSideMove, kMoveWarp };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Its MOVE_WARP keeps the weight 1 it was built with: not a weighed role.
class HIDE_SHORT_RANGE final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kHideWarp, kHideMove, kHideSideMove, kHideChargeTimeout };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that pass always.
KILLER_PLAIN_LEAF(STAND);
KILLER_PLAIN_LEAF(MOVE_LEFT);
KILLER_PLAIN_LEAF(MOVE_RIGHT);
KILLER_PLAIN_LEAF(BLOOD_PUT);
KILLER_PLAIN_LEAF(FIRE_ON);
// Leaves with a Check of their own.
KILLER_CHECKED_LEAF(MOVE_TO_TARGET);
KILLER_CHECKED_LEAF(RUN_TO_TARGET);
KILLER_CHECKED_LEAF(MOVE_BACK);
KILLER_CHECKED_LEAF(MOVE_TURN);
KILLER_CHECKED_LEAF(LOOK_AROUND);
KILLER_CHECKED_LEAF(LOOK_AROUND_TRANSITION);
KILLER_CHECKED_LEAF(ATTACK);
KILLER_CHECKED_LEAF(DOUBLE_ATTACK);
KILLER_CHECKED_LEAF(SLASH_CHARGE);
KILLER_CHECKED_LEAF(THRUST_CHARGE);
KILLER_CHECKED_LEAF(TURN_ATTACK);
KILLER_CHECKED_LEAF(AVOID_ACTION);
KILLER_CHECKED_LEAF(KILL_GRAPPLE);
KILLER_CHECKED_LEAF(FIRE_OFF);
KILLER_CHECKED_LEAF(HIDE_CHANGE);
KILLER_CHECKED_LEAF(WARP_ATTACK_CHARGE);
KILLER_CHECKED_LEAF(FRONT_MOVE_WARP);
KILLER_CHECKED_LEAF(BACK_MOVE_WARP);
KILLER_CHECKED_LEAF(LEFT_MOVE_WARP);
KILLER_CHECKED_LEAF(RIGHT_MOVE_WARP);
KILLER_CHECKED_LEAF(HIDE_GRAPPLE_WARP);
KILLER_CHECKED_LEAF(HIDE_CHARGE);
KILLER_CHECKED_LEAF(HIDE_CHARGE_TIMEOUT);
KILLER_CHECKED_LEAF(HIDE_LONG_WARP);
KILLER_CHECKED_LEAF(HIDE_WARP);
KILLER_CHECKED_LEAF(HIDE_MOVE);
KILLER_CHECKED_LEAF(HIDE_BACK);
KILLER_CHECKED_LEAF(HIDE_SIDE_MOVE);

// Builders (null parents do nothing; the makers answer null when their
// composite cannot be had). The makers take the allocator the composite
// comes from: the behaviour-node allocator.
void BuildCombatMode(COMBAT_MODE* mode);
void BuildHideMode(HIDE_MODE* mode);
void BuildDashTransition(DASH_TRANSITION* dash);
MOVE_WARP* MakeMoveWarp(qmgl::IMemoryAllocator* allocator);
SHORT_RANGE_ACTION* MakeShortRangeAction(qmgl::IMemoryAllocator* allocator);
AVOID_TRANSITION* MakeAvoidTransition(qmgl::IMemoryAllocator* allocator);

}  // namespace CharacterAct::KILLER_ComBehavior
