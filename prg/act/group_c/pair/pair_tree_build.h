// The node makers both paired kinds' tree builders use: a child with a
// weight (made in the behaviour arena, counted when it is dropped), a
// selector with its one child, and a side-move selector with its left
// and right leaves. A null parent makes nothing.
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

}  // namespace CharacterAct::PairTree
