// ISAME_LOW's combat tree nodes: events, the status hold, the reset warp
// when the target is too near or too far, the side step away from a
// crowding neighbour, and a free choice of side steps and stands. `Root` is
// the combat tree, `PadControl` the tree run instead while pad control is
// on; `Initialize` writes the first act (INIT, which the move controller
// finishes at once).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/isame_low/isame_low_names.h"

namespace CharacterAct::ISAME_LOW_ComBehavior {

using Leaf = GroupE::Leaf;

class Root final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class EVENT final : public GroupE::EventSelector<IsameLowMode::EVENT> {
public:
    using EventSelector::EventSelector;
};
class CHECK_EVENT_BEGIN final : public GroupE::EventBeginLeaf {
public:
    using EventBeginLeaf::EventBeginLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CHECK_EVENT_END final : public GroupE::EventEndLeaf {
public:
    using EventEndLeaf::EventEndLeaf;
};
class CHECK_STATUS final : public GroupE::StatusHoldLeaf {
public:
    using StatusHoldLeaf::StatusHoldLeaf;
};
// The target's flat distance outside [600, 1400] (no target counts as near).
class RESET_WARP final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class OVERLAP_CHECK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FREE_ACTION final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};
// The side steps, never right after one another.
class MOVE_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_RIGHT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class Initialize final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// TEST while actions 9 and 16 are held, else STAND; no time limit.
class PAD_CONTROL final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Appends the combat tree's six top-level children to `root` (null does
// nothing); a node that cannot be had is left out with its subtree and
// counted.
void BuildRootTree(Root* root);

}  // namespace CharacterAct::ISAME_LOW_ComBehavior
