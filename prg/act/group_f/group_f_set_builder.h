// GroupF::BuildGroupFSet: the builder every group F kind runs. It builds
// the kind's behaviour set over its name lists with the story actors'
// protocol (the act table, then in the set's allocator the combat root
// filled by the kind's BuildRootTree, the movement root, the start-up root
// and the pad control root with its children, then the tree mode, move
// mode and macro lists). A node that cannot be had is left out and the
// build goes on.
//
// `GroupFNodes` names a kind's classes; its pad control children are
// appended in the order given (PAD_CONTROL last).
//
// Thread rules: update thread only.
#pragma once

#include "character/act/behavior_node.h"
#include "act/group_f/group_f_names.h"
#include "act/story_actor/story_actor_builder.h"

namespace CharacterAct::GroupF {

template <class RootT, class MoveRootT, class InitializeT, class PadRootT, class... PadChildren>
struct GroupFNodes {
    using ComRoot = RootT;
    using MoveRoot = MoveRootT;
    using Initialize = InitializeT;
    using PadRoot = PadRootT;

    // The kind's BuildRootTree, found beside its Root.
    static void BuildCom(ComRoot* root) { BuildRootTree(root); }
    static void BuildPad(PadRoot* pad) { (Act::AddBehaviorChild<PadChildren>(pad), ...); }
};

template <class Nodes>
Character::ActMacroDataBehavior* BuildGroupFSet(void* memory, GroupFKind kind)
{
    const GroupFLists& lists = GetGroupFLists(kind);
    // The tree and the movement share one act list: the act table is the identity.
    return StoryActor::BuildStoryActor<Nodes>(
        memory, StoryActor::StoryActorLists{lists.acts, lists.acts, lists.macros, lists.treeModes, lists.moveModes});
}

}  // namespace CharacterAct::GroupF
