// KUBITSURI_K's own combat-tree nodes. The leaves choose an act (a position
// in KUBITSURI_K's act list) with its timer and parameters and answer
// success; the composites gate by mode and by the act that has just ended,
// and the range actions weigh their children from the attack and warp
// pressures before the framework's selection. Checks read keys without
// creating them, Runs read and write through the creating accessors.
//
// The weighting composites are RoleSelectors: each keeps the node it built
// for every role (null when dropped) and weighs through that.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::KUBITSURI_K_ComBehavior {

using Leaf = Act::behavior_macro_detail::action_node;

#define KUBITSURI_K_LEAF(NAME)                           \
    class NAME final : public Leaf {                     \
    public:                                              \
        using Leaf::Leaf;                                \
        bool Check(Act::Blackboard& blackboard) override; \
        int32_t Run(Act::Blackboard& blackboard) override; \
    };
#define KUBITSURI_K_GATE(NAME, BASE)                     \
    class NAME final : public Act::BASE {                \
    public:                                              \
        using BASE::BASE;                                \
        bool Check(Act::Blackboard& blackboard) override; \
    };

KUBITSURI_K_LEAF(HANGED_DEAD_REACTION)
KUBITSURI_K_LEAF(GROUND_DEAD_REACTION)
KUBITSURI_K_LEAF(HANGED_HURL_ATTACK)
KUBITSURI_K_LEAF(CHOKING_GRAPPLE)
KUBITSURI_K_LEAF(CHANCE)
KUBITSURI_K_LEAF(GROUND_MOVE_WARP)
KUBITSURI_K_LEAF(HANGED_MOVE_WARP_LEFT)
KUBITSURI_K_LEAF(HANGED_MOVE_WARP_RIGHT)
KUBITSURI_K_LEAF(FACE_TO_TARGET)
KUBITSURI_K_LEAF(HANGED_DOWN_GRAPPLE)
KUBITSURI_K_LEAF(FACE_UP)
KUBITSURI_K_LEAF(HANGED_HURL_ATTACK_WARP)
KUBITSURI_K_LEAF(HANG_UP_GRAPPLE_WARP)
KUBITSURI_K_LEAF(HANGED_HURL_ATTACK_MOVE_WARP)
KUBITSURI_K_LEAF(HANGED_MOVE_SLIDE_BACK)
KUBITSURI_K_LEAF(HANGED_MOVE_TO_TARGET)
KUBITSURI_K_LEAF(HANGED_CLOSE_TO_TARGET_WARP)
KUBITSURI_K_LEAF(HANGED_MOVE_SLIDE_FORWARD)
KUBITSURI_K_LEAF(HANGED_MOVE_SLIDE_LEFT)
KUBITSURI_K_LEAF(HANGED_MOVE_SLIDE_RIGHT)
KUBITSURI_K_LEAF(GROUND_DOWN_GRAPPLE)
KUBITSURI_K_LEAF(GROUND_MOVE_BACK)
KUBITSURI_K_LEAF(GROUND_MOVE_TO_TARGET)

KUBITSURI_K_GATE(HANGED_MODE, PriorityBehaviorSelector)
KUBITSURI_K_GATE(GROUND_MODE, PriorityBehaviorSelector)
KUBITSURI_K_GATE(HANGED_COUNTER_ATTACK, RandomBehaviorSelector)
KUBITSURI_K_GATE(GROUND_COUNTER_ATTACK, RandomBehaviorSelector)
KUBITSURI_K_GATE(HIT_ROPE_TRANSITION, PriorityBehaviorSelector)
KUBITSURI_K_GATE(DAMAGE_TRANSITION_GROUND, PriorityBehaviorSelector)
KUBITSURI_K_GATE(DAMAGE_TRANSITION_FLYING, PriorityBehaviorSelector)
KUBITSURI_K_GATE(CHANCE_TRANSITION, PriorityBehaviorSelector)
KUBITSURI_K_GATE(MOVE_TURN, PriorityBehaviorSelector)
KUBITSURI_K_GATE(HANGED_ATTACK_TRANSITION, PriorityBehaviorSelector)
KUBITSURI_K_GATE(FACE_UP_TRANSITION, PriorityBehaviorSelector)
KUBITSURI_K_GATE(GROUND_ATTACK_TRANSITION, PriorityBehaviorSelector)

#undef KUBITSURI_K_LEAF
#undef KUBITSURI_K_GATE

// Left or right at even chances.
class HANGED_MOVE_WARP final : public Act::RandomBehaviorSelector {
public:
    using RandomBehaviorSelector::RandomBehaviorSelector;
};

// The trap springs once the ghost is shown: hanging from then on, it
// turns to its target when the Finder circles it.
class TRAP_MODE final : public Act::PriorityBehaviorSelector {
public:
    using PriorityBehaviorSelector::PriorityBehaviorSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// After the turn: the face-up when faced and in front of the target, a
// warp when faced from aside, the hurl warp when not yet faced.
class FACE_TO_TARGET_TRANSITION final : public RoleSelector<Act::PriorityBehaviorSelector, 3> {
public:
    enum Role : int32_t { kFaceUp, kWarpRandom, kHurlWarp };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The range actions; their roles are their children in build order.
class HANGED_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 5> {
public:
    enum Role : int32_t { kMoveWarp, kHurl, kHurlMoveWarp, kSlideBack, kFaceUp };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HANGED_MIDDLE_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 9> {
public:
    enum Role : int32_t {
        kMoveToTarget, kCloseWarp, kSlideForward, kSlideLeft, kSlideRight, kMoveWarp, kHurl, kHurlMoveWarp, kFaceUp
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class HANGED_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 8> {
public:
    enum Role : int32_t {
        kMoveToTarget, kCloseWarp, kSlideForward, kSlideLeft, kSlideRight, kMoveWarp, kHurlMoveWarp, kFaceUp
    };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
class GROUND_SHORT_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 3> {
public:
    enum Role : int32_t { kChoke, kMoveBack, kMoveWarp };
    using RoleSelector::RoleSelector;
    bool Check(Act::Blackboard& blackboard) override;
    int32_t Run(Act::Blackboard& blackboard) override;
};
// Its Check is the framework's (it has children).
class GROUND_LONG_RANGE_ACTION final : public RoleSelector<Act::RandomBehaviorSelector, 2> {
public:
    enum Role : int32_t { kMoveToTarget, kMoveWarp };
    using RoleSelector::RoleSelector;
    int32_t Run(Act::Blackboard& blackboard) override;
};

// The two mode subtrees' builders (BuildRootTree calls them in order).
void BuildHangedMode(Act::CompositeBehaviorNode* root);
void BuildGroundMode(Act::CompositeBehaviorNode* root);

}  // namespace CharacterAct::KUBITSURI_K_ComBehavior
