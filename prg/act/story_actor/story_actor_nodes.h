// The node classes of both story actors' behaviours (ante-mortem and
// sleep), made distinct per behaviour by its tag type: the deciding root
// over EVENT, CHECK_STATUS and STAND, the start-up leaf, the pad control
// root and its leaf, and the movement root. EVENT's Run, the pad leaf's
// Run and the movement root's Run are each behaviour's own: it declares
// their specialisations beside its tag and defines them. Every node is
// built with priority 1; Enter and Exit do nothing.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/story_actor/story_actor_steps.h"

namespace CharacterAct::StoryActor {

using Leaf = Act::behavior_macro_detail::action_node;

// Tries its children in list order.
template <class Tag>
class PriorityRoot : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Keeps the act while its timer runs.
template <class Tag>
class CheckStatusLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return IsActTimeLeft(blackboard); }
    int32_t Run(Act::Blackboard&) override { return Act::kBehaviorSuccess; }
};

// Asks for act 0 with a fresh timer.
template <class Tag>
class StandLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override
    {
        RenewStand(blackboard);
        return Act::kBehaviorSuccess;
    }
};

// Starts the character in act 0; succeeds, so installation runs one Move.
template <class Tag>
class InitializeLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override
    {
        StartFirstAct(blackboard);
        return Act::kBehaviorSuccess;
    }
};

// Check: MacroIndex (read without inserting) is 0 or more. Run: the
// macro's act and timer; a macro the behaviour does not handle is cleared
// and the Run fails.
template <class Tag>
class EventLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override { return HasPostedMacro(blackboard); }
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The debug pad's act choice; returns 1.
template <class Tag>
class PadControlLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Turns the act into move-state settings and motion requests; returns 1.
template <class Tag>
class MoveRootLeaf : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::StoryActor
