// The node classes of the ante-mortem behaviour (story actors of types 11,
// 12, 13, 15 and 16). Deciding root: EVENT (a posted act macro becomes an
// act with a timer), CHECK_STATUS (a running timer keeps the act), STAND
// (act 0 for 1 to 2 s). The movement root performs the act in movement
// numbering; PAD_CONTROL is the debug pad's act choice. Every node is
// built with priority 1.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_nodes.h"

namespace CharacterAct::ANTE_MORTEM_ComBehavior {

struct AnteMortemTag;

using Root = StoryActor::PriorityRoot<AnteMortemTag>;
using CHECK_STATUS = StoryActor::CheckStatusLeaf<AnteMortemTag>;
using STAND = StoryActor::StandLeaf<AnteMortemTag>;
using Initialize = StoryActor::InitializeLeaf<AnteMortemTag>;
struct AnteMortemPadTag;
using PadControl = StoryActor::PriorityRoot<AnteMortemPadTag>;

// Check: MacroIndex (read without inserting) is 0 or more. Run: the
// macro's act and timer; a macro without a row is cleared and fails.
class EVENT : public StoryActor::Leaf {
public:
    using StoryActor::Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PAD_CONTROL : public StoryActor::Leaf {
public:
    using StoryActor::Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::ANTE_MORTEM_ComBehavior

namespace CharacterAct::ANTE_MORTEM_MoveBehavior {

// Turns the act into movement-mode settings and motion requests; returns 1.
class Root : public StoryActor::Leaf {
public:
    using StoryActor::Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::ANTE_MORTEM_MoveBehavior
