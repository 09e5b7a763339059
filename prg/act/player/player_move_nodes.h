// The node classes of the player's performing tree: a priority selector
// over nine movers, each taking a range of `NextAct` (read without
// inserting the key; ranges inclusive), with PLAYER_MAIN_MoveStand as the
// catch-all:
//   MoveEvent 69..72, MoveGrapple 45..50, MoveEventGrapple 73..75,
//   MoveDown 34..44, MoveCrawl 52..68, MoveFps 25..29, MoveWalk 12..17,
//   MoveRun 18..24.
// Every mover's Run returns 1.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::PLAYER_MoveBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

class Root : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class PLAYER_MAIN_MoveEvent : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveGrapple : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveEventGrapple : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveDown : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveCrawl : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveFps : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveWalk : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_MoveRun : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The catch-all mover (Check: always true).
class PLAYER_MAIN_MoveStand : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::PLAYER_MoveBehavior
