// TORIKO's builder: the story actors' host protocol over TORIKO's lists,
// with its own decision tree and pad control tree.
#include "character/act/behavior_node.h"
#include "act/group_b/group_b_builders.h"
#include "act/group_b/toriko/toriko_behavior.h"
#include "act/group_b/toriko/toriko_leaves.h"
#include "act/group_b/toriko/toriko_move_root.h"
#include "act/group_b/toriko/toriko_names.h"
#include "act/group_b/toriko/toriko_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::TORIKO_ComBehavior {
namespace {

// A grasp and a stun are answered even under pad control.
using TorikoNodeClasses = StoryActor::OwnTrees<Root, TORIKO_MoveBehavior::Root, Initialize, PadControl, BuildRootTree,
                                               GRASP, DAMAGE_REACTION_L, PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<TorikoNodeClasses>(
        memory, StoryActor::StoryActorLists{TorikoMoveStateNames(), TorikoActNames(), TorikoMacroNames(),
                                            TorikoDecideModeNames(), TorikoMoveModeNames()});
}

}  // namespace CharacterAct::TORIKO_ComBehavior
