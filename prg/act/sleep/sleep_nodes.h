// The node classes of the sleep behaviour (story actors of types 19 to 23).
// Deciding root: EVENT (a posted sleep macro becomes its act), CHECK_STATUS
// (a running timer keeps the act), STAND (act 0 for 1 to 2 s). The
// movement root performs the act; PAD_CONTROL is the debug pad's act
// choice. Every node is built with priority 1.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/story_actor/story_actor_nodes.h"

namespace CharacterAct::SLEEP_ComBehavior {

struct SleepTag;

using Root = StoryActor::PriorityRoot<SleepTag>;
using CHECK_STATUS = StoryActor::CheckStatusLeaf<SleepTag>;
using STAND = StoryActor::StandLeaf<SleepTag>;
using Initialize = StoryActor::InitializeLeaf<SleepTag>;
struct SleepPadTag;
using PadControl = StoryActor::PriorityRoot<SleepPadTag>;

// Check: MacroIndex (read without inserting) is 0 or more. Run: macro m
// of 0..9 gives act m and is cleared; any other is cleared and fails.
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

}  // namespace CharacterAct::SLEEP_ComBehavior

namespace CharacterAct::SLEEP_MoveBehavior {

// Turns the act into rest settings and motion requests; returns 1.
class Root : public StoryActor::Leaf {
public:
    using StoryActor::Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::SLEEP_MoveBehavior
