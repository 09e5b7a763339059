// KORO_MIKO's decision leaves. Each Run requests a move state (a KoroState
// number) with its time limit and parameters and answers success unless its
// row says otherwise (the two mode checks answer 0, CHECK_STATUS lets a
// shot hit or a switch to the warp-grapple mode fall through, EVENT refuses
// a macro it does not know); the movement root carries the request out.
// Checks read keys without creating them, Runs through the creating
// accessors. `Initialize` writes the start state and mode; PAD_CONTROL
// turns pad 0's held actions into a state or a macro.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/behavior_node.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {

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
class FREE_TO_NOTICE_CHECK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class NOTICE_TO_FREE_CHECK final : public Leaf {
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
class ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FACE_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class INV_DOUBLE_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class INV_ATTACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FLOAT final : public Leaf {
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
class DOWN_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class DOWN_GRAPPLE_WARP final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_GRAPPLE final : public Leaf {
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
class BUDDY_GRAPPLE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FREE_MOVE_SLIDE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class TARGET_SLIDE_MOVE_TURN final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FREE_STAND final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class FREE_INV_ATTACK final : public Leaf {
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
class MOVE_BACK final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class MOVE_BACK2 final : public Leaf {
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
class MOVE_TO_TARGET_SLIDE final : public Leaf {
public:
    using Leaf::Leaf;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class SHORT_MOVE_TO_TARGET final : public Leaf {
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
class BUDDY_TO_SAFE final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class WARP_RANDOM final : public Leaf {
public:
    using Leaf::Leaf;
    int32_t Run(Act::Blackboard& blackboard) override;
};

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
