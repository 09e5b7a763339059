// KAGOME's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The mode subtrees
// (NORMAL_ACTION, ANGRY_ACTION, SAVEGE_ACTION) pick by range; their range
// selectors, COUNTER_ATTACK, MOVE_UP_DOWN and OVERLAP_CHECK rewrite their
// children's weights (priorities for OVERLAP_CHECK) at every Run before
// the framework's selection.
//
// The weighting composites are RoleSelectors: each keeps the node it built
// for every role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::KAGOME_ComBehavior {

// Framework priority selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class TURN final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class MOVE_NORMAL final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Priority selectors with their own Check.
QM_ACT_GATE(EVENT, PriorityBehaviorSelector);
QM_ACT_GATE(BUDDY_GRASP_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(WRITHE_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(NORMAL_ACTION, PriorityBehaviorSelector);
QM_ACT_GATE(ANGRY_ACTION, PriorityBehaviorSelector);

// Spacing from a close enemy: the side to move to by the enemy's bearing.
class OVERLAP_CHECK final : public RoleSelector<Act::PriorityBehaviorSelector, 4> {
public:
    enum Role : int32_t { kMoveBackward, kMoveLeft, kMoveRight, kMoveToTarget };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Framework random selectors.
class MOVE_SIDEWAYS final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};
class WARP_RANDOM final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};
QM_ACT_GATE(SAVEGE_ACTION, RandomBehaviorSelector);

// Up only when the target is far below, down always.
class MOVE_UP_DOWN final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveUp, kMoveDown };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The answer to a shot: the two grapple-warps join in the savage mode.
class COUNTER_ATTACK final : public RoleSelector<Act::RandomBehaviorSelector, 4> {
public:
    enum Role : int32_t { kWarpChaseAttack, kWarpDashAttack, kWarpLieGrapple, kWarpDisturb };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// A plain shot hit: raises the attack urge, sometimes counter-attacks.
QM_ACT_SELECTOR(DAMAGE_REACTION_S, RandomBehaviorSelector);

// After a special-shot or stun reaction: drift aside, or (angry) rise
// behind a barrier.
QM_ACT_SELECTOR(DAMAGE_REACTION_TRANSITION, RandomBehaviorSelector);

// The range selectors of the three modes (long range: DistanceToTarget of
// 400 or more). Their roles are their children in build order.
class NORMAL_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kMoveNormal, kMoveSideways, kMoveUpDown };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class NORMAL_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kChaseAttack, kMoveNormal, kMoveSideways };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ANGRY_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 9> {
public:
    enum Role : int32_t {
        kDashAttack,
        kHairAttack,
        kWarpChaseAttack,
        kWarpDashAttack,
        kMoveNormal,
        kMoveSideways,
        kMoveUpDown,
        kWarpRandom,
        kWarpFake,
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ANGRY_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t {
        kChaseAttack,
        kDashAttack,
        kHairAttack,
        kWarpChaseAttack,
        kWarpDashAttack,
        kMoveNormal,
        kMoveSideways,
        kWarpRandom,
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SAVAGE_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 12> {
public:
    enum Role : int32_t {
        kDashAttack,
        kHairAttack,
        kWarpChaseAttack,
        kWarpDashAttack,
        kWarpLieGrapple,
        kWarpUpsidedownGrapple,
        kWarpDisturb,
        kMoveNormal,
        kMoveSideways,
        kWarpRandom,
        kWarpFake,
        kWrithe,
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SAVAGE_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 10> {
public:
    enum Role : int32_t {
        kChaseAttack,
        kDashAttack,
        kHairAttack,
        kWarpChaseAttack,
        kWarpDashAttack,
        kWarpLieGrapple,
        kWarpUpsidedownGrapple,
        kWarpDisturb,
        kWarpRandom,
        kWarpFake,
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KAGOME_ComBehavior
