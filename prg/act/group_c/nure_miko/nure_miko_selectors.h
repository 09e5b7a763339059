// NURE_MIKO's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The follow-up selectors
// pass only right after the move state they follow; the three range
// selectors of COMBAT_MODE split DistanceToTarget into long (750 and more),
// middle (300 to 750) and short (below 300) without a gap.
//
// MIDDLE_RANGE_ACTION and SHORT_RANGE_ACTION step the draw counters and
// rewrite their children's weights at every Run before the framework's
// draw; they keep the node they built for every role (null when dropped)
// and weigh through that. WARP_TRANSITION steps the kagura counter,
// LOCKON_REACT draws whether the eye opens.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {

// Framework priority selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class COMBAT_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Priority selectors with their own Check.
QM_ACT_GATE(BUDDY_GRASP_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(KAGURA_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(KAGURA_WARP_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(TURN, PriorityBehaviorSelector);
QM_ACT_GATE(LONG_RANGE_ACTION, PriorityBehaviorSelector);

// The eye opens by chance while the Finder stays locked on.
QM_ACT_SELECTOR(LOCKON_REACT, PriorityBehaviorSelector);

// Random selectors with their own Check.
QM_ACT_GATE(KAGURA_STAND_TRANSITION, RandomBehaviorSelector);
QM_ACT_GATE(ATTACK_TRANSITION, RandomBehaviorSelector);
QM_ACT_GATE(KAGURA_RANDOM, RandomBehaviorSelector);

// After a warp: the kagura counter rises, then a stand.
QM_ACT_SELECTOR(WARP_TRANSITION, RandomBehaviorSelector);

// The middle band: walk in, warp in, slide in, dance or attack.
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveWarp, kMoveToTargetSlide, kKaguraRandom, kAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The short band: attack, grapple or push.
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kAttack, kStandGrapple, kPushAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
