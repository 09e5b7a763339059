// TADASUME's builder: the ghost groups' host protocol over TADASUME's two
// move-state lists, with its own decision tree and pad control tree (the
// grasp, the stun and the pad leaf).
#include "character/act/behavior_node.h"
#include "act/group_c/group_c_builders.h"
#include "act/group_c/tadasume/tadasume_behavior.h"
#include "act/group_c/tadasume/tadasume_leaves.h"
#include "act/group_c/tadasume/tadasume_move_root.h"
#include "act/group_c/tadasume/tadasume_names.h"
#include "act/group_c/tadasume/tadasume_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::TADASUME_ComBehavior {
namespace {

// A grasp and a stun are answered even under pad control.
using TadasumeNodes = StoryActor::OwnTreesCountingPadDrops<Root, TADASUME_MoveBehavior::Root, Initialize, PadControl,
                                                           BuildRootTree, GRASP, DAMAGE_REACTION_L, PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<TadasumeNodes>(
        memory, StoryActor::StoryActorLists{TadasumeDecideStateNames(), TadasumeMoveStateNames(), TadasumeMacroNames(),
                                            TadasumeDecideModeNames(), TadasumeMoveModeNames()});
}

}  // namespace CharacterAct::TADASUME_ComBehavior
