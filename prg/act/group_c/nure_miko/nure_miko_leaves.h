// NURE_MIKO's decision leaves. Each Run requests a move state (a
// NureState number) with its time limit and parameters and answers success
// unless its row says otherwise; the movement root carries the request
// out. Checks read keys without creating them and stop at the first part
// that fails; Runs go through the creating accessors. `EVENT` turns an act
// macro into a move state, `Initialize` writes the start state, mode and
// counters, PAD_CONTROL turns pad 0's held actions into a state.
//
// A leaf class that stands at several places of the tree (ATTACK,
// MOVE_BACK, MOVE_TO_TARGET, MOVE_WARP, STAND, WARP_RANDOM) is a separate
// node at each.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

// Leaves with their own Check.
class EVENT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GRASP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CHECK_STATUS final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_REACTION_L final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DEAD_REACTION final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_REACTION_S final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class TURN_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class TURN_RIGHT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TO_TARGET_SLIDE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_BACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class PUSH_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DOWN_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BUDDY_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SAFE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// Leaves that always pass their Check.
class Initialize final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class PAD_CONTROL final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_A final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_B final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class KAGURA_C final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHOW_EYE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BUDDY_TO_SAFE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
