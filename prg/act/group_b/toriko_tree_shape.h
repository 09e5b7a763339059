// The decision tree TORIKO and TORIKO_EX build alike, over the kind's node
// classes `N` (its tree file names them):
//
//   requests, reactions       the kind's own (N::AddRequests, N::AddReactions)
//   follow-ups                the shot reaction's approach, then what follows
//                             a stun, the water grapple warp, a random warp
//                             and a reset
//   lock-on                   LOCKED_ACTION (the kind's approach children,
//                             N::AddLockedMoves, then LOCKED_ATTACK), the
//                             step back after an attack, the crowding check,
//                             then the kind's own guards (N::AddGuards)
//   prowl mode                squeal, detection, the search
//   combat mode               the warps off a height and from afar, the turn,
//                             the party, the down grapple, the kind's rush at a
//                             downed target (N::DownRush), the stand grapple,
//                             the range selectors (their children by role the
//                             kind's: N::AddMiddleRange, N::AddShortRange),
//                             the approach and standing
//   STAND
//
// Composites are made with priority 1, leaves with weight 1 unless a weight
// is given; a node that cannot be allocated is left out with its subtree
// (and counted), and the range selectors keep what they built by role.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "act/ghost_tree_helpers.h"

namespace CharacterAct::TorikoTree {

// The weights the builder gives: one by default, and the prowl's draws.
constexpr int32_t kBuiltWeight = 1;
constexpr int32_t kLookAroundWeight = 10;
constexpr int32_t kProwlStandWeight = 30;

// The classes of these names in the kind's namespace KIND, as members of
// the kind's `N`.
#define QM_TORIKO_TREE_CLASSES(KIND)                                           \
    using Root = KIND::Root;                                                   \
    using COMBAT_MODE = KIND::COMBAT_MODE;                                     \
    using PROWL_MODE = KIND::PROWL_MODE;                                       \
    using SEARCH_PLAYER = KIND::SEARCH_PLAYER;                                 \
    using DAMAGE_REACTION_S = KIND::DAMAGE_REACTION_S;                         \
    using DAMAGE_REACTION_TRANSITION = KIND::DAMAGE_REACTION_TRANSITION;       \
    using WATER_GRAPPLE_WARP_TRANSITION = KIND::WATER_GRAPPLE_WARP_TRANSITION; \
    using WARP_TRANSITION = KIND::WARP_TRANSITION;                             \
    using RESET_TRANSITION = KIND::RESET_TRANSITION;                           \
    using LOCKED_ACTION = KIND::LOCKED_ACTION;                                 \
    using LOCKED_MOVE = KIND::LOCKED_MOVE;                                     \
    using ATTACK_TRANSITION = KIND::ATTACK_TRANSITION;                         \
    using RESET_RANGE_ACTION = KIND::RESET_RANGE_ACTION;                       \
    using LONG_RANGE_ACTION = KIND::LONG_RANGE_ACTION;                         \
    using TURN_ACTION = KIND::TURN_ACTION;                                     \
    using MIDDLE_RANGE_ACTION = KIND::MIDDLE_RANGE_ACTION;                     \
    using SHORT_RANGE_ACTION = KIND::SHORT_RANGE_ACTION;                       \
    using MOVE_TO_TARGET = KIND::MOVE_TO_TARGET;                               \
    using STAND_GRAPPLE = KIND::STAND_GRAPPLE;                                 \
    using DAMAGE_MOVE_BACK = KIND::DAMAGE_MOVE_BACK;                           \
    using DAMAGE_MOVE_SIDE = KIND::DAMAGE_MOVE_SIDE;                           \
    using WATER_GRAPPLE = KIND::WATER_GRAPPLE;                                 \
    using STAND = KIND::STAND;                                                 \
    using WARP_RANDOM = KIND::WARP_RANDOM;                                     \
    using LOCKED_ATTACK = KIND::LOCKED_ATTACK;                                 \
    using ATTACK_MOVE_BACK = KIND::ATTACK_MOVE_BACK;                           \
    using OVERLAP_CHECK = KIND::OVERLAP_CHECK;                                 \
    using CHECK_SQUEAL = KIND::CHECK_SQUEAL;                                   \
    using CHECK_DETECT = KIND::CHECK_DETECT;                                   \
    using LOOK_AROUND = KIND::LOOK_AROUND;                                     \
    using CHECK_LOST = KIND::CHECK_LOST;                                       \
    using LOOK_AROUND_TRANSITION = KIND::LOOK_AROUND_TRANSITION;               \
    using MOVE_TO_PARTY = KIND::MOVE_TO_PARTY;                                 \
    using DOWN_GRAPPLE = KIND::DOWN_GRAPPLE;                                  

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t weight = kBuiltWeight)
{
    return AddRoleChild<T>(parent, weight);
}

template <class N>
void AddFollowUps(typename N::Root* root)
{
    if (auto* shot = Add<typename N::DAMAGE_REACTION_S>(root))
        Add<typename N::MOVE_TO_TARGET>(shot);
    if (auto* after = Add<typename N::DAMAGE_REACTION_TRANSITION>(root)) {
        Add<typename N::STAND_GRAPPLE>(after);
        Add<typename N::DAMAGE_MOVE_BACK>(after);
        Add<typename N::DAMAGE_MOVE_SIDE>(after);
    }
    if (auto* after = Add<typename N::WATER_GRAPPLE_WARP_TRANSITION>(root))
        Add<typename N::WATER_GRAPPLE>(after);
    if (auto* after = Add<typename N::WARP_TRANSITION>(root))
        Add<typename N::STAND>(after);
    if (auto* after = Add<typename N::RESET_TRANSITION>(root))
        Add<typename N::WARP_RANDOM>(after);
}

template <class N>
void AddLockOn(typename N::Root* root)
{
    if (auto* locked = Add<typename N::LOCKED_ACTION>(root)) {
        if (auto* move = Add<typename N::LOCKED_MOVE>(locked))
            N::AddLockedMoves(move);
        Add<typename N::LOCKED_ATTACK>(locked);
    }
    if (auto* after = Add<typename N::ATTACK_TRANSITION>(root))
        Add<typename N::ATTACK_MOVE_BACK>(after);
    Add<typename N::OVERLAP_CHECK>(root);
    N::AddGuards(root);
}

template <class N>
void AddProwlMode(typename N::Root* root)
{
    auto* mode = Add<typename N::PROWL_MODE>(root);
    if (mode == nullptr)
        return;
    Add<typename N::CHECK_SQUEAL>(mode);
    Add<typename N::CHECK_DETECT>(mode);
    if (auto* search = Add<typename N::SEARCH_PLAYER>(mode)) {
        Add<typename N::LOOK_AROUND>(search, kLookAroundWeight);
        Add<typename N::STAND>(search, kProwlStandWeight);
    }
}

template <class N>
void AddCombatMode(typename N::Root* root)
{
    auto* mode = Add<typename N::COMBAT_MODE>(root);
    if (mode == nullptr)
        return;
    Add<typename N::CHECK_LOST>(mode);
    if (auto* reset = Add<typename N::RESET_RANGE_ACTION>(mode))
        Add<typename N::WARP_RANDOM>(reset);
    if (auto* far = Add<typename N::LONG_RANGE_ACTION>(mode))
        Add<typename N::WARP_RANDOM>(far);
    if (auto* turn = Add<typename N::TURN_ACTION>(mode)) {
        Add<typename N::LOOK_AROUND>(turn);
        Add<typename N::LOOK_AROUND_TRANSITION>(turn);
    }
    Add<typename N::MOVE_TO_PARTY>(mode);
    Add<typename N::DOWN_GRAPPLE>(mode);
    Add<typename N::DownRush>(mode);
    Add<typename N::STAND_GRAPPLE>(mode);
    if (auto* middle = Add<typename N::MIDDLE_RANGE_ACTION>(mode))
        N::AddMiddleRange(middle);
    if (auto* near = Add<typename N::SHORT_RANGE_ACTION>(mode))
        N::AddShortRange(near);
    Add<typename N::MOVE_TO_TARGET>(mode);
    Add<typename N::STAND>(mode);
}

// The whole tree under `root` (null does nothing).
template <class N>
void BuildTree(typename N::Root* root)
{
    if (root == nullptr)
        return;
    N::AddRequests(root);
    N::AddReactions(root);
    AddFollowUps<N>(root);
    AddLockOn<N>(root);
    AddProwlMode<N>(root);
    AddCombatMode<N>(root);
    Add<typename N::STAND>(root);
}

}  // namespace CharacterAct::TorikoTree
