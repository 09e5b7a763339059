// The node classes of the companion's decision tree. The tree only decides:
// a leaf writes the act (BuddyActNames numbering) into NextAct and its hold
// time into ActTimer; the movement root carries it out. The root and the
// mode selectors are priority selectors whose children all have priority
// 1, so they are tried in push order; CHECK_STATUS keeps an act while its
// timer runs.
//
// Checks read keys without creating them. Every leaf's Run returns 1
// unless its comment says otherwise; no node returns 2.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"

namespace CharacterAct::BUDDY_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

// A leaf with its own Check and Run.
#define BUDDY_DECISION_LEAF(Name)                                   \
    class Name : public Leaf {                                      \
    public:                                                         \
        using Leaf::Leaf;                                           \
        bool Check(Act::Blackboard& blackboard) override;           \
        int32_t Run(Act::Blackboard& blackboard) override;          \
    }

// A priority selector whose Check is its own (false without children).
#define BUDDY_MODE_SELECTOR(Name)                                   \
    class Name : public Act::PriorityBehaviorSelector {             \
    public:                                                         \
        using PriorityBehaviorSelector::PriorityBehaviorSelector;   \
        bool Check(Act::Blackboard& blackboard) override;           \
    }

// The ComBehavior root and the PadControl root.
class Root : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};
class PadControl : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
};

// Act 0 for 2 s, HomeRange -1, counters 0, normal mode; succeeds.
class Initialize : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// A posted act macro (MacroIndex >= 0) becomes its act: held (re-requested
// every frame), consumed or refused (fails). The door macro always fails.
BUDDY_DECISION_LEAF(EVENT);
BUDDY_DECISION_LEAF(GRASP);
BUDDY_DECISION_LEAF(SAFE_WARP);
// Passes while the timer runs; fails on damage and on a path move's arrival.
BUDDY_DECISION_LEAF(CHECK_STATUS);
BUDDY_DECISION_LEAF(DAMAGE_REACTION);
BUDDY_DECISION_LEAF(PATH_RUN_TO_POSITION_TRANSITION);
BUDDY_DECISION_LEAF(PATH_RUN_TO_POSITION);
BUDDY_DECISION_LEAF(TARGETED_REACTION);
BUDDY_DECISION_LEAF(MOVE_TO_PLAYER_TRANSITION);
BUDDY_DECISION_LEAF(FACEUP_TRANSITION);
// Fails unless the current motion is of kind 8, 9 or 14.
BUDDY_DECISION_LEAF(FACEUP);
BUDDY_DECISION_LEAF(GRASP_TRANSITION);
BUDDY_DECISION_LEAF(MODE_CHANGE_PATH_MOVE);
BUDDY_DECISION_LEAF(DOOR_BACK);
BUDDY_DECISION_LEAF(DOOR_WALK);
BUDDY_DECISION_LEAF(DOOR_STAND);
BUDDY_DECISION_LEAF(FRAME_OUT_REACTION);
BUDDY_DECISION_LEAF(MODE_CHANGE_BATTLE);
BUDDY_DECISION_LEAF(PLAYER_IS_FRONT);
BUDDY_DECISION_LEAF(PLAYER_IS_BACK);
BUDDY_DECISION_LEAF(BATTLE_CLOSE_TO_PLAYER);
BUDDY_DECISION_LEAF(BATTLE_FEAR_STAND);
BUDDY_DECISION_LEAF(MODE_CHANGE_NOMAL);
BUDDY_DECISION_LEAF(TURN);
BUDDY_DECISION_LEAF(PATH_MOVE);
BUDDY_DECISION_LEAF(WALL_HIT_ACTION);
BUDDY_DECISION_LEAF(BACK_TO_TARGET);
BUDDY_DECISION_LEAF(MOVE_TO_TARGET);
BUDDY_DECISION_LEAF(RUN_TO_TARGET);
BUDDY_DECISION_LEAF(STAND);
BUDDY_DECISION_LEAF(STAND_IDLE);
// Manual control through pad 0; timer 0.
BUDDY_DECISION_LEAF(PAD_CONTROL);

BUDDY_MODE_SELECTOR(ESCAPE_MODE);
BUDDY_MODE_SELECTOR(DOOR_MODE);
BUDDY_MODE_SELECTOR(BATTLE_MODE);
BUDDY_MODE_SELECTOR(NOMAL_MODE);

#undef BUDDY_DECISION_LEAF
#undef BUDDY_MODE_SELECTOR

// The player in front or behind, or the fear stand, drawn with equal
// weights while the player is within 800.
class BATTLE_ACTION : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
};

// STAND (weight 100) or STAND_IDLE (weight IdleCounter - 50, so only after
// eleven stand decisions in a row); each Run adds 5 to IdleCounter. The
// weights are written through the children kept when they were built, so
// a child that could not be made shifts nothing onto the other.
class STAND_ACTION : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
    void Keep(STAND* stand, STAND_IDLE* idle)
    {
        m_stand = stand;
        m_idle = idle;
    }

private:
    STAND* m_stand = nullptr;
    STAND_IDLE* m_idle = nullptr;
};

}  // namespace CharacterAct::BUDDY_ComBehavior

namespace CharacterAct::BUDDY_MoveBehavior {

// Carries out the act in force (BuddyMoveActNames numbering); returns 1.
class Root : public Act::behavior_macro_detail::action_node {
public:
    using action_node::action_node;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::BUDDY_MoveBehavior
