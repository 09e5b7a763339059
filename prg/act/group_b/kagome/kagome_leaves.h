// KAGOME's decision leaves. Each Run requests a move state (a KagomeState
// number) with its time limit and parameters and answers success unless its
// row says otherwise; the movement root carries the request out. Checks
// read keys without creating them, Runs through the creating accessors.
// `Initialize` writes the start state and mode and answers 0, so nothing
// moves at installation; PAD_CONTROL turns pad 0's held actions into a
// state.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"

namespace CharacterAct::KAGOME_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

// The attacks and grapples start only while no other enemy is attacking
// the player.
class FreeAttackerLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
};

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(CHECK_EVENT_BEGIN);
QM_ACT_CHECKED_LEAF(GRASP);
QM_ACT_CHECKED_LEAF(CHECK_STATUS);
QM_ACT_CHECKED_LEAF(MORROW_REACTION);
QM_ACT_CHECKED_LEAF(DAMAGE_REACTION);
QM_ACT_CHECKED_LEAF(DEAD_REACTION);
QM_ACT_CHECKED_LEAF(WARP_TRANSITION);
QM_ACT_CHECKED_LEAF(DOWN_GRAPPLE);
QM_ACT_CHECKED_LEAF(SAFE_WARP);
QM_ACT_CHECKED_LEAF(ATTACK_TRANSITION);
QM_ACT_CHECKED_LEAF(TURN_LEFT);
QM_ACT_CHECKED_LEAF(TURN_RIGHT);
QM_ACT_CHECKED_LEAF(TOO_HIGH_CHECK);
QM_ACT_CHECKED_LEAF(BUDDY_GRAPPLE);
QM_ACT_CHECKED_LEAF(MOVE_BACKWARD);
QM_ACT_CHECKED_LEAF(MOVE_DOWN);

// Attacks and grapples (FreeAttackerLeaf's Check).
class CHASE_ATTACK final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DASH_ATTACK final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HAIR_ATTACK final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_CHASE_ATTACK final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_DASH_ATTACK final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_LIE_GRAPPLE final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_UPSIDEDOWN_GRAPPLE final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(Initialize);
QM_ACT_PLAIN_LEAF(PAD_CONTROL);
QM_ACT_PLAIN_LEAF(CHECK_EVENT_END);
QM_ACT_PLAIN_LEAF(STAND);
QM_ACT_PLAIN_LEAF(BUDDY_TO_SAFE);
QM_ACT_PLAIN_LEAF(DAMAGE_MOVE_LEFT);
QM_ACT_PLAIN_LEAF(DAMAGE_MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(WARP_FAST_RISE);
QM_ACT_PLAIN_LEAF(WARP_FAKE);
QM_ACT_PLAIN_LEAF(WARP_DISTURB);
QM_ACT_PLAIN_LEAF(WARP_RANDOM_S);
QM_ACT_PLAIN_LEAF(WARP_RANDOM_M);
QM_ACT_PLAIN_LEAF(WARP_RANDOM_L);
QM_ACT_PLAIN_LEAF(MOVE_TO_TARGET);
QM_ACT_PLAIN_LEAF(MOVE_LEFT);
QM_ACT_PLAIN_LEAF(MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(MOVE_UP);
QM_ACT_PLAIN_LEAF(WRITHE);

}  // namespace CharacterAct::KAGOME_ComBehavior
