// KORO_MIKO's builder: the story actors' host protocol over KORO_MIKO's
// lists, with its own decision tree and pad control tree.
#include "character/act/behavior_node.h"
#include "act/group_c/group_c_builders.h"
#include "act/group_c/koro_miko/koro_miko_behavior.h"
#include "act/group_c/koro_miko/koro_miko_leaves.h"
#include "act/group_c/koro_miko/koro_miko_move_root.h"
#include "act/group_c/koro_miko/koro_miko_names.h"
#include "act/group_c/koro_miko/koro_miko_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {
namespace {

using KoroMikoNodes = StoryActor::OwnTrees<Root, KORO_MIKO_MoveBehavior::Root, Initialize, PadControl, BuildRootTree,
                                           PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<KoroMikoNodes>(
        memory, StoryActor::StoryActorLists{KoroMikoMoveStateNames(), KoroMikoActNames(), KoroMikoMacroNames(),
                                            KoroMikoDecideModeNames(), KoroMikoMoveModeNames()});
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
