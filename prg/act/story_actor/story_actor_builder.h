// StoryActor::BuildStoryActor: the builder protocol both story actors'
// behaviours follow. It constructs the host in the given memory, sets it up
// with the decision and movement act lists and, when the act table is not
// empty, makes in the host's allocator the deciding root (EVENT,
// CHECK_STATUS, STAND from the behaviour arena), the movement root, the
// start-up leaf and the pad control root (PAD_CONTROL); the mode lists given
// (none by default) and the macro list are assigned last. A node that
// cannot be had is left out (a root stays null, and is counted as a
// dropped node) and the build goes on.
//
// `Nodes` names the classes: ComRoot, MoveRoot, Initialize and PadRoot, and
// either Event, CheckStatus, Stand and Pad or, for a character with trees
// of its own, the hooks `static void BuildCom(ComRoot*)` and
// `static void BuildPad(PadRoot*)` that fill the two roots (given null
// when the root could not be had). OwnTrees gives those classes and hooks
// for a kind whose decision tree one function builds and whose pad control
// root holds a fixed row of leaves.
//
// Thread rules: update thread only.
#pragma once
#include "character/act/behavior_node.h"
#include "act/ghost_tree_helpers.h"
#include "act/story_actor/story_actor_names.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::StoryActor {

struct StoryActorLists {
    NameList decideActs;
    NameList moveActs;
    NameList macros;
    // Assigned only when not empty.
    NameList decideModes{};
    NameList moveModes{};
};

// Constructs the host in `memory` and sets it up with the act lists; null
// for no memory.
Character::ActMacroDataBehavior* ConstructStoryActorHost(void* memory, const StoryActorLists& lists);

// Assigns the mode lists given (each only when not empty) and the macro
// list in the host's allocator.
inline void AssignStoryActorLists(Character::ActMacroDataBehavior* host, const StoryActorLists& lists)
{
    qmgl::IMemoryAllocator* own = host->allocator;
    if (lists.decideModes.first != lists.decideModes.end)
        host->decideModes.Assign(lists.decideModes.first, lists.decideModes.end, own);
    if (lists.moveModes.first != lists.moveModes.end)
        host->moveModes.Assign(lists.moveModes.first, lists.moveModes.end, own);
    host->macros.Assign(lists.macros.first, lists.macros.end, own);
}

// A root that could not be had counts as a dropped node.
template <class T>
T* NewStoryActorRoot(qmgl::IMemoryAllocator* allocator)
{
    T* root = Act::NewBehaviorNodeIn<T>(allocator);
    if (root == nullptr)
        CountDroppedNode();
    return root;
}

template <class Nodes>
Character::ActMacroDataBehavior* BuildStoryActor(void* memory, const StoryActorLists& lists)
{
    Character::ActMacroDataBehavior* host = ConstructStoryActorHost(memory, lists);
    if (host == nullptr || !host->HasActTable())
        return host;
    qmgl::IMemoryAllocator* own = host->allocator;

    auto* com = NewStoryActorRoot<typename Nodes::ComRoot>(own);
    host->comRoot = com;
    if constexpr (requires { Nodes::BuildCom(com); }) {
        Nodes::BuildCom(com);
    } else if (com != nullptr) {
        Act::AddBehaviorChild<typename Nodes::Event>(com);
        Act::AddBehaviorChild<typename Nodes::CheckStatus>(com);
        Act::AddBehaviorChild<typename Nodes::Stand>(com);
    }
    host->moveRoot = NewStoryActorRoot<typename Nodes::MoveRoot>(own);
    host->initializeRoot = NewStoryActorRoot<typename Nodes::Initialize>(own);
    auto* pad = NewStoryActorRoot<typename Nodes::PadRoot>(own);
    host->padControlRoot = pad;
    if constexpr (requires { Nodes::BuildPad(pad); })
        Nodes::BuildPad(pad);
    else if (pad != nullptr)
        Act::AddBehaviorChild<typename Nodes::Pad>(pad);
    AssignStoryActorLists(host, lists);
    return host;
}

// The classes of a kind with trees of its own: `BuildTree` fills the deciding
// root, the pad control root gets `PadLeaves` in order (its pad leaf last,
// the reactions it answers even under pad control before). With
// `kCountPadDrops` a pad leaf that cannot be had counts as a dropped node.
template <class Com, class Move, class Init, class Pad, void (*BuildTree)(Com*), bool kCountPadDrops,
          class... PadLeaves>
struct OwnTreeNodes {
    using ComRoot = Com;
    using MoveRoot = Move;
    using Initialize = Init;
    using PadRoot = Pad;

    static void BuildCom(Com* root) { BuildTree(root); }
    static void BuildPad(Pad* pad)
    {
        if constexpr (kCountPadDrops) {
            if (pad != nullptr)
                (AddRoleChild<PadLeaves>(pad), ...);
        } else {
            (Act::AddBehaviorChild<PadLeaves>(pad), ...);
        }
    }
};
template <class Com, class Move, class Init, class Pad, void (*BuildTree)(Com*), class... PadLeaves>
using OwnTrees = OwnTreeNodes<Com, Move, Init, Pad, BuildTree, false, PadLeaves...>;
template <class Com, class Move, class Init, class Pad, void (*BuildTree)(Com*), class... PadLeaves>
using OwnTreesCountingPadDrops = OwnTreeNodes<Com, Move, Init, Pad, BuildTree, true, PadLeaves...>;

}  // namespace CharacterAct::StoryActor
