// HAKOME_G's own combat-tree leaves. Each Run chooses an act (a position in
// HAKOME_G's act list) with its timer and parameters, adjusts the kind's
// counters and answers success; the movement root carries the act out.
// Checks read keys without creating them, Runs write through the creating
// accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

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
class INBOX final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GRASP_TRANSITION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_DOWN_GRAPPLE final : public FreeAttackerLeaf {
public:
    using FreeAttackerLeaf::FreeAttackerLeaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_DOWN final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CHECKED_STAND final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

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
class FLYING_ATTACK_BACK final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_ATTACK_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CRAWL_GRAPPLE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CRAWL_TO_FLYING final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_RIGHT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_UP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::HAKOME_G_ComBehavior
