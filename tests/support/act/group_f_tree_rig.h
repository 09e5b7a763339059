// A group F kind's whole combat tree (RootT, built by the kind's
// BuildRootTree) in the behaviour arena over a bare blackboard, with the
// keys set so that no node before the mode subtrees passes: hit points
// left, no timer, no hit, no request, mode 0. The node finders and weight
// readers are kagome_tree_rig.h's.
//
// Header-only; for test programs that link the game.
#pragma once
#include <gtest/gtest.h>

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "support/arena_scope.h"
#include "support/act/kagome_tree_rig.h"

namespace testsupport {

template <class RootT>
class GroupFTreeRig : public testing::Test {
protected:
    void SetUp() override
    {
        root = Act::NewBehaviorNode<RootT>();
        ASSERT_NE(root, nullptr);
        BuildRootTree(root);  // the kind's, found beside its Root
        // The default 0 hit points would pass the dead reaction.
        bb.GetInt(CharacterAct::KeysF::HitPoints) = 100;
        bb.GetInt(CharacterAct::KeysF::CurrentAct) = 0;
        bb.GetInt(CharacterAct::KeysF::BehaviorMode) = 0;
    }
    void TearDown() override { Act::DeleteBehaviorNode(root); }

    // One decision of the whole tree once the running act's timer has run
    // out (so the status check lets it decide); answers its result.
    int32_t Decide()
    {
        bb.GetFloat(CharacterAct::KeysF::ActTimer) = 0.0f;
        return root->Run(bb);
    }
    int32_t ChosenAct() { return bb.GetInt(CharacterAct::KeysF::CurrentAct); }
    float Timer() { return bb.GetFloat(CharacterAct::KeysF::ActTimer); }
    // Runs the first node of type T with its own Run (weights first).
    template <class T>
    T* RunNode()
    {
        T* node = FindNode<T>(root);
        if (node != nullptr)
            node->Run(bb);
        return node;
    }

    testsupport::ArenaScope arenas;
    RootT* root = nullptr;
    Act::Blackboard bb;
};

}  // namespace testsupport
