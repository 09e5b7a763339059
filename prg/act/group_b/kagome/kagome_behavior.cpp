// KAGOME's builder: the story actors' host protocol over KAGOME's lists,
// with its own decision tree and pad control tree.
#include "character/act/behavior_node.h"
#include "act/group_b/group_b_builders.h"
#include "act/group_b/kagome/kagome_behavior.h"
#include "act/group_b/kagome/kagome_leaves.h"
#include "act/group_b/kagome/kagome_move_root.h"
#include "act/group_b/kagome/kagome_names.h"
#include "act/group_b/kagome/kagome_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::KAGOME_ComBehavior {
namespace {

// A stunned KAGOME reacts even under pad control.
using KagomeNodes = StoryActor::OwnTrees<Root, KAGOME_MoveBehavior::Root, Initialize, PadControl, BuildRootTree,
                                         DAMAGE_REACTION, PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    // The decision and movement sides share one state list.
    const StoryActor::NameList states = KagomeMoveStateNames();
    return StoryActor::BuildStoryActor<KagomeNodes>(
        memory, StoryActor::StoryActorLists{states, states, KagomeMacroNames(), KagomeDecideModeNames(),
                                            KagomeMoveModeNames()});
}

}  // namespace CharacterAct::KAGOME_ComBehavior
