// KAGOME's whole decision tree built in the behaviour arena, with the
// helpers that find its nodes and read the weights they give.
//
// Header-only; for test programs that link the game.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_b/kagome/kagome_behavior.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "support/arena_scope.h"

namespace testsupport {

// The first node of type T in the subtree, depth first.
template <class T>
T* FindNode(Act::BehaviorNode* node)
{
    if (node == nullptr)
        return nullptr;
    if (auto* found = dynamic_cast<T*>(node))
        return found;
    if (auto* composite = dynamic_cast<Act::CompositeBehaviorNode*>(node)) {
        for (int32_t i = 0; i < composite->GetChildCount(); ++i) {
            if (T* found = FindNode<T>(composite->GetChild(i)))
                return found;
        }
    }
    return nullptr;
}

inline std::vector<int32_t> WeightsOf(const Act::CompositeBehaviorNode* node)
{
    std::vector<int32_t> weights;
    for (int32_t i = 0; i < node->GetChildCount(); ++i)
        weights.push_back(node->GetChild(i)->GetPriority());
    return weights;
}

// KAGOME's whole decision tree in the behaviour arena.
class KagomeTreeRig : public testing::Test {
protected:
    void SetUp() override
    {
        root = Act::NewBehaviorNode<CharacterAct::KAGOME_ComBehavior::Root>();
        ASSERT_NE(root, nullptr);
        CharacterAct::KAGOME_ComBehavior::BuildRootTree(root);
    }
    void TearDown() override { Act::DeleteBehaviorNode(root); }

    testsupport::ArenaScope arenas;
    CharacterAct::KAGOME_ComBehavior::Root* root = nullptr;
    Act::Blackboard bb;
};

}  // namespace testsupport
