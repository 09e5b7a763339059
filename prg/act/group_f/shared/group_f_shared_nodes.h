// The node classes group F's kinds share, as templates over the kind: one
// implementation per node name, the kind's numbers and constants taken from
// its row (group_f_kind_table.h). Each kind's own classes
// (CharacterAct::<KIND>_ComBehavior::<NODE>, declared in <kind>_shared_nodes.h)
// derive from these and add nothing, so that every node keeps its kind's
// class name. The definitions live in one file per node family and are
// instantiated there for the kinds that have the node.
//
// Checks read keys without creating them; Runs write through the creating
// accessors. Enter, Exit and Reset are the framework's defaults.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_f/group_f_names.h"

namespace CharacterAct::GroupF {

using Leaf = Act::behavior_macro_detail::action_node;

// Event family (event_nodes.cpp).
// The event gate: a requested macro, or the kind in its event mode.
template <GroupFKind K>
class EventSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
// YUUKON_K's event: a leaf that turns the requested macro into an act.
template <GroupFKind K>
class EventLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class CheckEventBeginLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class CheckEventEndLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Status family (status_nodes.cpp).
template <GroupFKind K>
class GraspLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class BuddyGraspTransitionSelector : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class BuddyToSafeLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class CheckStatusLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class SafeWarpLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class BuddyGrappleLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The behaviour set's start-up root.
template <GroupFKind K>
class InitializeLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Pad control (pad_control.cpp): pad 0's held actions pick the act.
template <GroupFKind K>
class PadControlLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Reactions (reaction_nodes.cpp). The light hit's base is the kind's:
// a priority or random selector, or a leaf (YUUKON_K).
template <GroupFKind K, class Base>
class DamageReactionSmall : public Base {
public:
    using Base::Base;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class DamageReactionLarge : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class MorrowReactionLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class DeadReactionLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Plain movement (move_nodes.cpp).
template <GroupFKind K>
class StandLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class MoveToTargetLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class MoveBackLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class TurnLeftLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K>
class TurnRightLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Warps (warp_nodes.cpp). The transition's base is the kind's: a leaf, or
// a priority or random selector over the kind's follow-up.
template <GroupFKind K>
class WarpRandomLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
template <GroupFKind K, class Base>
class WarpTransition : public Base {
public:
    using Base::Base;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::GroupF
