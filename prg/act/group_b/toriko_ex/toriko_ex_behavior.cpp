// TORIKO_EX's builder: the story actors' host protocol over TORIKO_EX's lists,
// with its own decision tree and pad control tree.
#include "character/act/behavior_node.h"
#include "act/group_b/group_b_builders.h"
#include "act/group_b/toriko_ex/toriko_ex_behavior.h"
#include "act/group_b/toriko_ex/toriko_ex_leaves.h"
#include "act/group_b/toriko_ex/toriko_ex_move_root.h"
#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "act/group_b/toriko_ex/toriko_ex_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::TORIKO_EX_ComBehavior {
namespace {

// A grasp and a stun are answered even under pad control.
using TorikoExNodeClasses = StoryActor::OwnTrees<Root, TORIKO_EX_MoveBehavior::Root, Initialize, PadControl,
                                                 BuildRootTree, GRASP, DAMAGE_REACTION_L, PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<TorikoExNodeClasses>(
        memory, StoryActor::StoryActorLists{TorikoExMoveStateNames(), TorikoExActNames(), TorikoExMacroNames(),
                                            TorikoExDecideModeNames(), TorikoExMoveModeNames()});
}

}  // namespace CharacterAct::TORIKO_EX_ComBehavior
