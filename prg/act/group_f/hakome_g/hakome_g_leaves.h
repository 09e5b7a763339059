// HAKOME_G's own combat-tree leaves. Each Run chooses an act (a position in
// HAKOME_G's act list) with its timer and parameters, adjusts the kind's
// counters and answers success; the movement root carries the act out.
// Checks read keys without creating them, Runs write through the creating
// accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_leaf_macros.h"
#include "character/act/behavior_node.h"

namespace CharacterAct::HAKOME_G_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

// The attacks and grapples start only while no other character is
// attacking the player.
class FreeAttackerLeaf : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
};

// Leaves with their own Check.
QM_ACT_CHECKED_LEAF(INBOX);
QM_ACT_CHECKED_LEAF(GRASP_TRANSITION);
class FLYING_DOWN_GRAPPLE final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
QM_ACT_CHECKED_LEAF(MOVE_DOWN);
QM_ACT_CHECKED_LEAF(CHECKED_STAND);

// Attacks and grapples (FreeAttackerLeaf's Check).
class FLYING_ATTACK final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND_GRAPPLE final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CRAWL_GRAPPLE final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
QM_ACT_PLAIN_LEAF(FLYING_ATTACK_BACK);
QM_ACT_PLAIN_LEAF(FLYING_ATTACK_WARP);
QM_ACT_PLAIN_LEAF(CRAWL_GRAPPLE_WARP);
QM_ACT_PLAIN_LEAF(CRAWL_TO_FLYING);
QM_ACT_PLAIN_LEAF(MOVE_LEFT);
QM_ACT_PLAIN_LEAF(MOVE_RIGHT);
QM_ACT_PLAIN_LEAF(MOVE_UP);

}  // namespace CharacterAct::HAKOME_G_ComBehavior
