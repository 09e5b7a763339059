// The node classes of the child ghosts' decision trees, one template per
// class over the kind's tag (BOY_K_ComBehavior::Kind and its twins), so
// each kind has its own classes with one implementation. The kinds'
// headers (boy_k_behavior.h, ...) name them in their namespaces.
//
// Leaves only write keys: an act request with its time limit and the
// parameters the movement root reads. Checks read keys without creating
// them; the weighting selectors rewrite their children's weights. The
// countdown's shared state lives in the act command queue's mode slots.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"

namespace CharacterAct::ChildGhost {

using Leaf = Act::behavior_macro_detail::action_node;

// Only in front of the target (degrees off its facing).
constexpr float kFrontAngle = 60.0f;
// The ghost stands less than kFrontAngle off the target's facing.
bool IsInFrontOfTarget(const Act::Blackboard& blackboard);
// The random warp away: "WARP_RANDOM" for 1.5 + 1.5 r s, 450 + 150 r
// from the target at 270 r - 135 degrees (three draws in that order).
void RequestWarpAway(Act::Blackboard& blackboard);

// A selector whose only own operation is the framework's (no Check of its own).
#define QM_CHILD_PLAIN_SELECTOR(NAME, BASE)  \
    template <class K>                       \
    class NAME final : public BASE {         \
    public:                                  \
        using BASE::BASE;                    \
    }
// A selector with its own Check.
#define QM_CHILD_SELECTOR(NAME, BASE)                     \
    template <class K>                                    \
    class NAME final : public BASE {                      \
    public:                                               \
        using BASE::BASE;                                 \
        bool Check(Act::Blackboard& blackboard) override; \
    }
// A selector with its own Check and Run.
#define QM_CHILD_RUN_SELECTOR(NAME, BASE)                  \
    template <class K>                                     \
    class NAME final : public BASE {                       \
    public:                                                \
        using BASE::BASE;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
// A leaf with the default Check.
#define QM_CHILD_RUN_LEAF(NAME)                            \
    template <class K>                                     \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }
// A leaf with its own Check.
#define QM_CHILD_LEAF(NAME)                                \
    template <class K>                                     \
    class NAME final : public Leaf {                       \
    public:                                                \
        using Leaf::Leaf;                                  \
        bool Check(Act::Blackboard& blackboard) override;  \
        int32_t Run(Act::Blackboard& blackboard) override; \
    }

using Priority = Act::PriorityBehaviorSelector;
using Random = Act::RandomBehaviorSelector;

// The range selectors weigh their children by role, in push order.
namespace MiddleRole {
enum : int32_t { kApproach, kLeft, kRight, kStand, kStop, kApproachAttack, kCount };
}
namespace ShortRole {
enum : int32_t { kApproach, kAttack, kStand, kCount };
}
using MiddleRangeBase = RoleSelector<Random, MiddleRole::kCount>;
using ShortRangeBase = RoleSelector<Random, ShortRole::kCount>;

// The frame: the roots, the combat mode and the fallback.
QM_CHILD_PLAIN_SELECTOR(Root, Priority);
QM_CHILD_PLAIN_SELECTOR(PadControl, Priority);
QM_CHILD_PLAIN_SELECTOR(COMBAT_MODE, Priority);
QM_CHILD_PLAIN_SELECTOR(WARP_OR_STAND, Random);

// Combat and reactions.
QM_CHILD_LEAF(ATTACK);
QM_CHILD_SELECTOR(ATTACK_TRANSITION, Random);
QM_CHILD_LEAF(BUDDY_GRAPPLE);
QM_CHILD_SELECTOR(BUDDY_GRASP_TRANSITION, Priority);
QM_CHILD_RUN_LEAF(BUDDY_TO_SAFE);
QM_CHILD_LEAF(DAMAGE_REACTION_L);
QM_CHILD_LEAF(DAMAGE_REACTION_S);
QM_CHILD_SELECTOR(DAMAGE_REACTION_TRANSITION, Random);
QM_CHILD_LEAF(DEAD_REACTION);
QM_CHILD_LEAF(DOWN_COUNTER);
QM_CHILD_LEAF(DOWN_GRAPPLE);
QM_CHILD_LEAF(DOWN_MOVE_WARP);
QM_CHILD_LEAF(DOWN_TRANSITION);
QM_CHILD_LEAF(GRASP);

// Movement.
QM_CHILD_LEAF(MOVE_BACK);
QM_CHILD_RUN_LEAF(MOVE_BACK2);
QM_CHILD_LEAF(MOVE_LEFT);
QM_CHILD_LEAF(MOVE_RIGHT);
QM_CHILD_SELECTOR(MOVE_SIDE_TRANSITION, Priority);
QM_CHILD_LEAF(MOVE_TO_TARGET);
QM_CHILD_LEAF(MOVE_TO_TARGET_ATTACK);
QM_CHILD_LEAF(MOVE_TO_TARGET_SHORT);
QM_CHILD_LEAF(MOVE_TO_TARGET_STOP);
QM_CHILD_SELECTOR(MOVE_TO_TARGET_STOP_TRANSITION, Priority);
QM_CHILD_SELECTOR(MOVE_TURN, Priority);
QM_CHILD_SELECTOR(SIDE_MOVE_TURN, Priority);
QM_CHILD_LEAF(SIDE_TURN_LEFT);
QM_CHILD_LEAF(SIDE_TURN_RIGHT);
QM_CHILD_LEAF(TURN_LEFT);
QM_CHILD_LEAF(TURN_RIGHT);

// The countdown attack, range actions, warps, events, the mini game and
// the pad.
QM_CHILD_LEAF(CDATK_STATE_CHECK);
QM_CHILD_LEAF(CHECK_STATUS);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_CALL);
QM_CHILD_SELECTOR(COUNTDOWN_ATTACK_CALL_TRANSITION, Priority);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_CALL_WAIT);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_FEINT_STAND);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_MOVE1);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_MOVE2);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_MOVE3);
QM_CHILD_LEAF(COUNTDOWN_ATTACK_MOVE4);
QM_CHILD_SELECTOR(COUNTDOWN_ATTACK_MOVE_TRANSITION, Priority);
QM_CHILD_RUN_LEAF(COUNTDOWN_ATTACK_STAND);
QM_CHILD_SELECTOR(COUNTDOWN_ATTACK_STAND_TRANSITION, Priority);
QM_CHILD_RUN_LEAF(COUNTDOWN_ATTACK_SUCCESS);
QM_CHILD_RUN_LEAF(COUNTDOWN_ATTACK_WARP);
QM_CHILD_RUN_SELECTOR(COUNTDOWN_ATTACK_WARP_TRANSITION, Priority);
QM_CHILD_LEAF(EVENT);
QM_CHILD_RUN_LEAF(Initialize);
QM_CHILD_SELECTOR(LONG_RANGE_ACTION, Priority);
QM_CHILD_LEAF(LONG_WARP_RANDOM);
QM_CHILD_RUN_SELECTOR(MIDDLE_RANGE_ACTION, MiddleRangeBase);
QM_CHILD_SELECTOR(MINI_GAME, Priority);
QM_CHILD_LEAF(MINI_GAME_CHECK_STATUS);
QM_CHILD_RUN_LEAF(ZARNE_KAKURENBO);
QM_CHILD_LEAF(OVERLAP_CHECK);  // BOY_K and GIRL_K only
QM_CHILD_RUN_LEAF(PAD_CONTROL);
QM_CHILD_SELECTOR(RESET_RANGE_ACTION, Priority);  // the girls only
QM_CHILD_LEAF(SAFE_WARP);
QM_CHILD_RUN_SELECTOR(SHORT_RANGE_ACTION, ShortRangeBase);
QM_CHILD_RUN_LEAF(STAND);
QM_CHILD_RUN_LEAF(WARP_RANDOM);
QM_CHILD_SELECTOR(WARP_TRANSITION, Priority);

#undef QM_CHILD_PLAIN_SELECTOR
#undef QM_CHILD_SELECTOR
#undef QM_CHILD_RUN_SELECTOR
#undef QM_CHILD_RUN_LEAF
#undef QM_CHILD_LEAF

// Builds the kind's decision tree under `root` and its pad control tree
// under `pad` (null: nothing). A node that cannot be allocated is left out
// with its subtree and counted; the rest is still built.
template <class K>
void BuildRootTree(Root<K>* root);
template <class K>
void BuildPadTree(PadControl<K>* pad);

}  // namespace CharacterAct::ChildGhost
