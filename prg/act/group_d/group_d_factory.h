// The builder frame every group D kind follows. BuildKind constructs the
// host in `memory` over the kind's act lists and sets it up; with an act
// table it makes the four roots in the host's allocator (the character
// arena), lets `Nodes` fill the decision and pad control roots from the
// behaviour arena, and assigns the mode lists (an empty one stays
// unassigned) and the macro list. A node that cannot be allocated is left
// out and counted (GetDroppedNodeCount), and the build goes on.
//
// `Nodes` names ComRoot, MoveRoot, Initialize and PadRoot and gives
// `static void BuildCom(ComRoot*)` and `static void BuildPad(PadRoot*)`
// (given null for a root that could not be had: they build nothing then).
//
// Thread rules: update thread only.
#pragma once
#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_lists.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::GroupD {

// The kind's lists as the story-actor builder takes them.
StoryActor::StoryActorLists StoryListsOf(Kind kind);

// Counts the roots of a host with an act table that are missing.
void CountDroppedRoots(const Character::ActMacroDataBehavior* host);

// The node classes of a kind with trees and the builders of its decision
// and pad control trees, as BuildKind takes them.
template <class Com, class Move, class Init, class Pad, void (*BuildComTree)(Com*), void (*BuildPadTree)(Pad*)>
struct KindNodes {
    using ComRoot = Com;
    using MoveRoot = Move;
    using Initialize = Init;
    using PadRoot = Pad;
    static void BuildCom(Com* root) { BuildComTree(root); }
    static void BuildPad(Pad* pad) { BuildPadTree(pad); }
};

// The pad control tree of both kinds with trees: a strong hit still reacts
// under pad control, then pad 0 chooses.
template <class DamageReaction, class PadLeaf>
void BuildPadTreeOf(Act::CompositeBehaviorNode* pad)
{
    if (pad == nullptr)
        return;
    AddRoleChild<DamageReaction>(pad);
    AddRoleChild<PadLeaf>(pad);
}

// A pad control tree of one pad leaf.
template <class PadLeaf>
void BuildPadLeafOf(Act::CompositeBehaviorNode* pad)
{
    if (pad != nullptr)
        AddRoleChild<PadLeaf>(pad);
}

template <class Nodes>
Character::ActMacroDataBehavior* BuildKind(void* memory, Kind kind)
{
    Character::ActMacroDataBehavior* host = StoryActor::BuildStoryActor<Nodes>(memory, StoryListsOf(kind));
    CountDroppedRoots(host);
    return host;
}

}  // namespace CharacterAct::GroupD
