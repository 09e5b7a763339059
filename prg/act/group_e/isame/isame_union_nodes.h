// ISAME's summon-mode subtrees and its hand union, positions 4 to 7 of the
// combat root: they stand before the status hold, so they can replace a
// running act on any step. The summon modes (1 to 4) come from outside the
// behaviour; the hand union coordinates several ISAME only through the
// modes 5 to 8 each holds and counts in the others (the move controller
// changes them while it carries the union's acts out).
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/group_e/group_e_families.h"
#include "act/group_e/isame/isame_names.h"

namespace CharacterAct::ISAME_ComBehavior {

using Leaf = GroupE::Leaf;

// In BOB modes 4 and 3: the mode's entry act once (kKindCounter guards it),
// then nothing while the mode lasts.
class BOB_UNION_MODE final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BOB_SUMMON_MODE final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// In BOS modes 1 and 2: the water grapple, a large hit's own reaction.
class BOS_SUMMON_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class BOS_SUMMON_DAMAGE_REACTION final : public GroupE::LargeHitCheckLeaf {
public:
    using LargeHitCheckLeaf::LargeHitCheckLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BOS_SUMMON_WATER_GRAPPLE final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The hand union: a call, the answers, the break and the attack.
class CHECK_UNION_BEHAVIOR final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    // Appends the call, the answer, the break and the wait transition over
    // the attack (null does nothing).
    static void BuildChildren(CHECK_UNION_BEHAVIOR* node);
};
class HAND_UNION_CALL final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HAND_UNION_RESPONSE final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HAND_UNION_BREAK final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HAND_UNION_WAIT_TRANSITION final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};
class HAND_UNION_ATTACK final : public GroupE::Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::ISAME_ComBehavior
