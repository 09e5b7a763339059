// HAKOME_K's own combat-tree leaves. Each Run chooses an act (a position in
// HAKOME_K's act list) with its timer and parameters, adjusts the kind's
// counters and answers success; the movement root carries the act out.
// Checks read keys without creating them, Runs write through the creating
// accessors.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

namespace CharacterAct::HAKOME_K_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

// Leaves with their own Check.
class INBOX final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// The attack starts only while no other character is attacking the player.
class FLYING_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_DOWN_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_DOWN final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
class ATTACK_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CRAWL_TO_FLYING final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLYING_ATTACK_BACK final : public Leaf {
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

}  // namespace CharacterAct::HAKOME_K_ComBehavior
