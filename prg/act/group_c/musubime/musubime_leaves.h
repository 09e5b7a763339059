// MUSUBIME's decision leaves. Each Run requests a move state (a MusuState
// number) with its time limit and parameters and answers success unless
// its row says otherwise; the movement root carries the request out.
// Checks read keys without creating them; Runs go through the creating
// accessors. `EVENT` turns an act macro into a move state, `Initialize`
// writes the start state, counters and the pair marker, PAD_CONTROL turns
// pad 0's held actions into a state or an act macro.
//
// A leaf class that stands at several places of the tree is a separate
// node at each.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

namespace CharacterAct::MUSUBIME_ComBehavior {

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
class MORROW_REACTION final : public Leaf {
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
class DAMAGE_WARP_GRAPPLE final : public Leaf {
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
class MODE_CHANGE final : public Leaf {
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
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_STAND final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MOVE_TO_TARGET final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BACK_SLIDE_MOVE final : public Leaf {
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
class DOWN_MOVE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class CHANGE_WARP_CALL final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_BACK_SLIDE_MOVE_SHOOT final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_STAND_GRAPPLE final : public Leaf {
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
class GUARD_MOVE_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MOVE_RIGHT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHOOT1 final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MOVE_LEFT_SHOOT_MIRROR final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MOVE_RIGHT_SHOOT_MIRROR final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MOVE_LEFT_SHOOT_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GUARD_MOVE_RIGHT_SHOOT_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MIRROR_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DOWN_CHEST_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DOWN_FACE_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::MUSUBIME_ComBehavior
