// NURE_MIKO's builder: the ghost groups' host protocol over NURE_MIKO's two
// move-state lists, with its own decision tree and pad control tree.
#include "character/act/behavior_node.h"
#include "act/group_c/group_c_builders.h"
#include "act/group_c/nure_miko/nure_miko_behavior.h"
#include "act/group_c/nure_miko/nure_miko_leaves.h"
#include "act/group_c/nure_miko/nure_miko_move_root.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "act/group_c/nure_miko/nure_miko_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {
namespace {

using NureMikoNodes = StoryActor::OwnTrees<Root, NURE_MIKO_MoveBehavior::Root, Initialize, PadControl, BuildRootTree,
                                           PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<NureMikoNodes>(
        memory, StoryActor::StoryActorLists{NureMikoDecideStateNames(), NureMikoMoveStateNames(), NureMikoMacroNames(),
                                            NureMikoDecideModeNames(), NureMikoMoveModeNames()});
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
