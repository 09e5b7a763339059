// The combat tree HAKOME_G and HAKOME_K build alike, over the kind's node
// classes `N` (its tree file names them; N::AttackWarp is the kind's attack
// warp leaf):
//
//   event and status     the event, the grasp and the companion's, the hold
//   reactions            death, the box, the special shot, the stun, the
//                        light hit's counter (then N::AddShotTail)
//   rise                 N::AddBeforeRise, the down grapple, the rise after
//                        a damage reaction
//   transitions          after a random warp, the attack's turn-back and
//                        reset, the reset warp, then the kind's spacing
//                        (N::AddSpacing) and the companion grapple
//   modes                the kind's (N::AddModes), with the flying range
//                        actions both have (AddFlyingLongRange,
//                        AddFlyingShortRange) and the turn (AddTurn)
//
// Every node is made with weight 1; a node that cannot be allocated is left
// out with its subtree (and counted), and the weighting composites keep
// what they built by role.
//
// Thread rules: update thread only.
#pragma once

#include "act/ghost_tree_helpers.h"

namespace CharacterAct::GroupF::HakomeTree {

// The classes of these names in the kind's namespace KIND, as members of
// the kind's `N`.
#define QM_HAKOME_TREE_CLASSES(KIND)                                     \
    using Root = KIND::Root;                                             \
    using EVENT = KIND::EVENT;                                           \
    using CHECK_EVENT_BEGIN = KIND::CHECK_EVENT_BEGIN;                   \
    using GRASP = KIND::GRASP;                                           \
    using CHECK_EVENT_END = KIND::CHECK_EVENT_END;                       \
    using BUDDY_GRASP_TRANSITION = KIND::BUDDY_GRASP_TRANSITION;         \
    using BUDDY_TO_SAFE = KIND::BUDDY_TO_SAFE;                           \
    using CHECK_STATUS = KIND::CHECK_STATUS;                             \
    using DEAD_REACTION = KIND::DEAD_REACTION;                           \
    using INBOX = KIND::INBOX;                                           \
    using MORROW_REACTION = KIND::MORROW_REACTION;                       \
    using DAMAGE_REACTION_L = KIND::DAMAGE_REACTION_L;                   \
    using DAMAGE_REACTION_S = KIND::DAMAGE_REACTION_S;                   \
    using COUNTER_ATTACK = KIND::COUNTER_ATTACK;                         \
    using FLYING_ATTACK = KIND::FLYING_ATTACK;                           \
    using FLYING_DOWN_GRAPPLE = KIND::FLYING_DOWN_GRAPPLE;               \
    using DAMAGE_REACTION_TRANSITION = KIND::DAMAGE_REACTION_TRANSITION; \
    using CRAWL_TO_FLYING = KIND::CRAWL_TO_FLYING;                       \
    using WARP_TRANSITION = KIND::WARP_TRANSITION;                       \
    using ATTACK_TRANSITION_TO_BACK = KIND::ATTACK_TRANSITION_TO_BACK;   \
    using FLYING_ATTACK_BACK = KIND::FLYING_ATTACK_BACK;                 \
    using ATTACK_TRANSITION_TO_RESET = KIND::ATTACK_TRANSITION_TO_RESET; \
    using WARP_RANDOM = KIND::WARP_RANDOM;                               \
    using CHECK_RESET_WARP = KIND::CHECK_RESET_WARP;                     \
    using OVERLAP_CHECK = KIND::OVERLAP_CHECK;                           \
    using MOVE_TO_TARGET = KIND::MOVE_TO_TARGET;                         \
    using MOVE_BACK = KIND::MOVE_BACK;                                   \
    using MOVE_LEFT = KIND::MOVE_LEFT;                                   \
    using MOVE_RIGHT = KIND::MOVE_RIGHT;                                 \
    using BUDDY_GRAPPLE = KIND::BUDDY_GRAPPLE;                           \
    using SAFE_WARP = KIND::SAFE_WARP;                                   \
    using TURN_ACTION = KIND::TURN_ACTION;                               \
    using TURN_LEFT = KIND::TURN_LEFT;                                   \
    using TURN_RIGHT = KIND::TURN_RIGHT;                                 \
    using FLYING_LONG_RANGE_ACTION = KIND::FLYING_LONG_RANGE_ACTION;     \
    using FLYING_SHORT_RANGE_ACTION = KIND::FLYING_SHORT_RANGE_ACTION;   \
    using MOVE_NORMAL = KIND::MOVE_NORMAL;                               \
    using MOVE_SIDEWAYS = KIND::MOVE_SIDEWAYS;                           \
    using MOVE_UPDOWN = KIND::MOVE_UPDOWN;                               \
    using MOVE_DOWN = KIND::MOVE_DOWN;                                   \
    using MOVE_UP = KIND::MOVE_UP;                                      

template <class T>
T* Add(Act::CompositeBehaviorNode* parent)
{
    return AddRoleChild<T>(parent);
}

template <class N>
Act::BehaviorNode* AddMoveNormal(Act::CompositeBehaviorNode* parent)
{
    using R = typename N::MOVE_NORMAL;
    auto* node = Add<R>(parent);
    if (node != nullptr) {
        node->SetRole(R::kMoveToTarget, Add<typename N::MOVE_TO_TARGET>(node));
        node->SetRole(R::kMoveBack, Add<typename N::MOVE_BACK>(node));
    }
    return node;
}

template <class N>
Act::BehaviorNode* AddMoveSideways(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<typename N::MOVE_SIDEWAYS>(parent);
    if (node != nullptr) {
        Add<typename N::MOVE_LEFT>(node);
        Add<typename N::MOVE_RIGHT>(node);
    }
    return node;
}

template <class N>
Act::BehaviorNode* AddMoveUpDown(Act::CompositeBehaviorNode* parent)
{
    auto* node = Add<typename N::MOVE_UPDOWN>(parent);
    if (node != nullptr) {
        Add<typename N::MOVE_DOWN>(node);
        Add<typename N::MOVE_UP>(node);
    }
    return node;
}

template <class N>
void AddTurn(Act::CompositeBehaviorNode* parent)
{
    if (auto* turn = Add<typename N::TURN_ACTION>(parent)) {
        Add<typename N::TURN_LEFT>(turn);
        Add<typename N::TURN_RIGHT>(turn);
    }
}

template <class N>
void AddOverlap(typename N::Root* root)
{
    using R = typename N::OVERLAP_CHECK;
    if (auto* overlap = Add<R>(root)) {
        overlap->SetRole(R::kMoveToTarget, Add<typename N::MOVE_TO_TARGET>(overlap));
        overlap->SetRole(R::kMoveBack, Add<typename N::MOVE_BACK>(overlap));
        overlap->SetRole(R::kMoveLeft, Add<typename N::MOVE_LEFT>(overlap));
        overlap->SetRole(R::kMoveRight, Add<typename N::MOVE_RIGHT>(overlap));
    }
}

template <class N>
void AddFlyingLongRange(Act::CompositeBehaviorNode* mode)
{
    using R = typename N::FLYING_LONG_RANGE_ACTION;
    if (auto* s = Add<R>(mode)) {
        s->SetRole(R::kMoveNormal, AddMoveNormal<N>(s));
        s->SetRole(R::kMoveSideways, AddMoveSideways<N>(s));
        s->SetRole(R::kMoveUpDown, AddMoveUpDown<N>(s));
        s->SetRole(R::kAttackWarp, Add<typename N::AttackWarp>(s));
        s->SetRole(R::kWarpRandom, Add<typename N::WARP_RANDOM>(s));
    }
}

template <class N>
void AddFlyingShortRange(Act::CompositeBehaviorNode* mode)
{
    using R = typename N::FLYING_SHORT_RANGE_ACTION;
    if (auto* s = Add<R>(mode)) {
        s->SetRole(R::kMoveNormal, AddMoveNormal<N>(s));
        s->SetRole(R::kFlyingAttack, Add<typename N::FLYING_ATTACK>(s));
        s->SetRole(R::kAttackWarp, Add<typename N::AttackWarp>(s));
        s->SetRole(R::kWarpRandom, Add<typename N::WARP_RANDOM>(s));
    }
}

template <class N>
void AddEventAndStatus(typename N::Root* root)
{
    if (auto* event = Add<typename N::EVENT>(root)) {
        Add<typename N::CHECK_EVENT_BEGIN>(event);
        Add<typename N::GRASP>(event);
        Add<typename N::CHECK_EVENT_END>(event);
    }
    Add<typename N::GRASP>(root);
    if (auto* buddy = Add<typename N::BUDDY_GRASP_TRANSITION>(root))
        Add<typename N::BUDDY_TO_SAFE>(buddy);
    Add<typename N::CHECK_STATUS>(root);
}

template <class N>
void AddReactions(typename N::Root* root)
{
    Add<typename N::DEAD_REACTION>(root);
    Add<typename N::INBOX>(root);
    Add<typename N::MORROW_REACTION>(root);
    Add<typename N::DAMAGE_REACTION_L>(root);
    if (auto* shot = Add<typename N::DAMAGE_REACTION_S>(root)) {
        using R = typename N::COUNTER_ATTACK;
        if (auto* counter = Add<R>(shot)) {
            counter->SetRole(R::kAttackWarp, Add<typename N::AttackWarp>(counter));
            counter->SetRole(R::kFlyingAttack, Add<typename N::FLYING_ATTACK>(counter));
        }
        N::AddShotTail(shot);
    }
}

template <class N>
void AddTransitions(typename N::Root* root)
{
    N::AddBeforeRise(root);
    Add<typename N::FLYING_DOWN_GRAPPLE>(root);
    if (auto* rise = Add<typename N::DAMAGE_REACTION_TRANSITION>(root))
        Add<typename N::CRAWL_TO_FLYING>(rise);
    Add<typename N::WARP_TRANSITION>(root);
    if (auto* back = Add<typename N::ATTACK_TRANSITION_TO_BACK>(root))
        Add<typename N::FLYING_ATTACK_BACK>(back);
    if (auto* reset = Add<typename N::ATTACK_TRANSITION_TO_RESET>(root))
        Add<typename N::WARP_RANDOM>(reset);
    if (auto* reset = Add<typename N::CHECK_RESET_WARP>(root))
        Add<typename N::WARP_RANDOM>(reset);
    N::AddSpacing(root);
    Add<typename N::BUDDY_GRAPPLE>(root);
}

// The whole tree under `root` (null does nothing).
template <class N>
void BuildTree(typename N::Root* root)
{
    if (root == nullptr)
        return;
    AddEventAndStatus<N>(root);
    AddReactions<N>(root);
    AddTransitions<N>(root);
    N::AddModes(root);
}

}  // namespace CharacterAct::GroupF::HakomeTree
