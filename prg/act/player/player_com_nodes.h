// The node classes of the player's deciding trees: the ComBehavior tree,
// the start-up leaf and the debug pad-control tree. Every node is built
// with priority 1, so the priority selectors try their children in list
// order; every Run of the ComBehavior leaves returns 1.
//
// The act checkers under PLAYER_MAIN_ActCheckState each take a range of
// `NextAct` (read without inserting the key; ranges inclusive), with
// PLAYER_MAIN_ActCheckStand as the catch-all:
//   ActCheckEvent 69..71, ActCheckEventGrapple 73..75, ActCheckGrapple
//   45..50, ActCheckDown 34..44, ActCheckCrawl 52..68, ActCheckDamage
//   30..33 and 51, ActCheckMoveFps 25..28.
// The grapple checker's Check also starts and stops the grasp voice.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::PLAYER_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

// Runs all six children in order every frame.
class Root : public Act::ConcurrentBahaviorSelector {
public:
    using ConcurrentBahaviorSelector::ConcurrentBahaviorSelector;
};

// The per-frame service leaves (Check: always true).
class PLAYER_MAIN_ActWorkUpdate : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_DamageCheck : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_EventCheck : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckCommon : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Runs the first checker whose range holds `NextAct`.
class PLAYER_MAIN_ActCheckState : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

class PLAYER_MAIN_ActCheckEvent : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckEventGrapple : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckGrapple : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckDown : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckCrawl : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckDamage : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_ActCheckMoveFps : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The catch-all checker (Check: always true).
class PLAYER_MAIN_ActCheckStand : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

class PLAYER_MAIN_DataSet : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The start-up leaf: asks for "STAND" and returns 0.
class Initialize : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The debug pad-control tree: PAD_CONTROL, then its own event checks.
class PadControl : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Debug control from pad 0: with action 7 held it requests a macro and
// returns 0; otherwise it chooses an act, zeroes `ActTimer` and returns 1.
class PAD_CONTROL : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::PLAYER_ComBehavior
