// The node makers both paired kinds' tree builders use: a child with a
// weight (made in the behaviour arena, counted when it is dropped), a
// selector with its one child, and a side-move selector with its left
// and right leaves; the down grapples and the turn both kinds' modes open
// with. A null parent makes nothing.
//
// BuildRoot is the decision tree's top level both kinds build alike over
// the kind's classes `N`: the act macros, the grasp, the hold of a running
// state, the special shot, the stun and death, the kind's own guard hits
// (N::AddGuardHits), a plain hit, the stand after a random warp, the kind's
// follow-up of an attack (N::AddAttackFollowUp), the change to the guard
// form, the lock-on counter's mirror attack, the safe warp, the two mode
// subtrees (N::BuildNormalMode, N::BuildGuardMode) and the two stands.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "act/ghost_tree_helpers.h"
#include "act/group_c/pair/pair_tree_steps.h"

namespace CharacterAct::PairTree {

template <class T>
T* Add(Act::CompositeBehaviorNode* parent, int32_t weight = kBuiltWeight)
{
    return AddRoleChild<T>(parent, weight);
}

template <class T, class C>
void AddWithChild(Act::CompositeBehaviorNode* parent)
{
    if (auto* node = Add<T>(parent))
        Add<C>(node);
}

// The grapples of a target that is down, at even shares.
constexpr int32_t kDownGrappleShare = 50;
template <class DownGrapple, class Chest, class Face>
void AddDownGrapples(Act::CompositeBehaviorNode* parent)
{
    if (auto* down = Add<DownGrapple>(parent)) {
        Add<Chest>(down, kDownGrappleShare);
        Add<Face>(down, kDownGrappleShare);
    }
}

// A turn selector with its left and right turns.
template <class Turn, class Left, class Right>
void AddTurn(Act::CompositeBehaviorNode* parent)
{
    if (auto* turn = Add<Turn>(parent)) {
        Add<Left>(turn);
        Add<Right>(turn);
    }
}

template <class Sideways, class Left, class Right>
Act::BehaviorNode* AddSideways(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<Sideways>(parent);
    if (node != nullptr) {
        Add<Left>(node);
        Add<Right>(node);
    }
    return node;
}

// The classes of these names in the kind's namespace KIND, as members of
// the kind's `N`.
#define QM_PAIR_ROOT_CLASSES(KIND)                     \
    using Root = KIND::Root;                           \
    using EVENT = KIND::EVENT;                         \
    using GRASP = KIND::GRASP;                         \
    using CHECK_STATUS = KIND::CHECK_STATUS;           \
    using MORROW_REACTION = KIND::MORROW_REACTION;     \
    using DAMAGE_REACTION_L = KIND::DAMAGE_REACTION_L; \
    using DEAD_REACTION = KIND::DEAD_REACTION;         \
    using DAMAGE_REACTION_S = KIND::DAMAGE_REACTION_S; \
    using WARP_TRANSITION = KIND::WARP_TRANSITION;     \
    using STAND = KIND::STAND;                         \
    using MODE_CHANGE = KIND::MODE_CHANGE;             \
    using LOCKED_COUNTER = KIND::LOCKED_COUNTER;       \
    using MIRROR_ATTACK = KIND::MIRROR_ATTACK;         \
    using SAFE_WARP = KIND::SAFE_WARP;                 \
    using NORMAL_MODE = KIND::NORMAL_MODE;             \
    using GUARD_MODE = KIND::GUARD_MODE;               \
    using GUARD_STAND = KIND::GUARD_STAND;            

template <class N>
void BuildRoot(typename N::Root* root)
{
    if (root == nullptr)
        return;
    Add<typename N::EVENT>(root);
    Add<typename N::GRASP>(root);
    Add<typename N::CHECK_STATUS>(root);
    Add<typename N::MORROW_REACTION>(root);
    Add<typename N::DAMAGE_REACTION_L>(root);
    Add<typename N::DEAD_REACTION>(root);
    N::AddGuardHits(root);
    Add<typename N::DAMAGE_REACTION_S>(root);
    AddWithChild<typename N::WARP_TRANSITION, typename N::STAND>(root);
    N::AddAttackFollowUp(root);
    Add<typename N::MODE_CHANGE>(root);
    AddWithChild<typename N::LOCKED_COUNTER, typename N::MIRROR_ATTACK>(root);
    Add<typename N::SAFE_WARP>(root);
    N::BuildNormalMode(Add<typename N::NORMAL_MODE>(root));
    N::BuildGuardMode(Add<typename N::GUARD_MODE>(root));
    Add<typename N::STAND>(root);
    Add<typename N::GUARD_STAND>(root);
}

}  // namespace CharacterAct::PairTree
