// KORO_MIKO's decision composites. `Root` is the decision tree, `PadControl`
// the tree run instead while pad control is on. The gates (priority and
// random selectors with their own Check) pass on the mode, the move state
// that just ended or the range; DAMAGE_REACTION_S, MIDDLE_RANGE_ACTION and
// SHORT_RANGE_ACTION weigh their children at every Run before the
// framework's draw, through the node they built for each role (null when
// it was dropped).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {

// Framework priority selectors.
class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Framework random selector.
class RANDOM_FREE_ACT final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// Priority selectors with their own Check.
QM_ACT_GATE(BUDDY_GRASP_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(FLOAT_MODE, PriorityBehaviorSelector);
QM_ACT_GATE(FLOAT_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(WARP_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(DOWN_GRAPPLE_WARP_TRANSITION, PriorityBehaviorSelector);
QM_ACT_GATE(FREE_MODE, PriorityBehaviorSelector);
QM_ACT_GATE(COMBAT_MODE, PriorityBehaviorSelector);
QM_ACT_GATE(TURN, PriorityBehaviorSelector);

// Random selectors with their own Check.
QM_ACT_GATE(FREE_MOVE_SLIDE_TRANSITION, RandomBehaviorSelector);
QM_ACT_GATE(MOVE_BACK_RANDOM, RandomBehaviorSelector);
QM_ACT_GATE(LONG_RANGE_ACTION, RandomBehaviorSelector);

// A shot hit the character: in the notice mode and locked on, sometimes
// a counter-attack (the far target leaves only the double attack).
class DAMAGE_REACTION_S final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kAttack, kFaceGrapple, kInvDoubleAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// 300 to 550 away: approaches, or attacks that grow likelier with the
// attack urge.
class MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveToTarget, kShortMoveToTarget, kMoveToTargetSlide, kInvDoubleAttack, kInvAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Closer than 300: the face grapple or the double attack.
class SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kFaceGrapple, kInvDoubleAttack };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
