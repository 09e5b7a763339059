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

#include "act/behavior_node.h"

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
class CHECK_EVENT_BEGIN final : public Leaf {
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
class DAMAGE_REACTION final : public Leaf {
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
class WARP_TRANSITION final : public Leaf {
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
class SAFE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class ATTACK_TRANSITION final : public Leaf {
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
class TOO_HIGH_CHECK final : public Leaf {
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
class MOVE_BACKWARD final : public Leaf {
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
class CHECK_EVENT_END final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class STAND final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class BUDDY_TO_SAFE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_MOVE_LEFT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DAMAGE_MOVE_RIGHT final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_FAST_RISE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_FAKE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_DISTURB final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM_S final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM_M final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM_L final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_TO_TARGET final : public Leaf {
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
class WRITHE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KAGOME_ComBehavior
