// MUSUBIME's builder: the ghost groups' host protocol over MUSUBIME's two
// move-state lists, with its own decision tree and pad control tree (the
// grasp, the stun and the pad leaf).
#include "character/act/behavior_node.h"
#include "act/group_c/group_c_builders.h"
#include "act/group_c/musubime/musubime_behavior.h"
#include "act/group_c/musubime/musubime_leaves.h"
#include "act/group_c/musubime/musubime_move_root.h"
#include "act/group_c/musubime/musubime_names.h"
#include "act/group_c/musubime/musubime_selectors.h"
#include "act/story_actor/story_actor_builder.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct::MUSUBIME_ComBehavior {
namespace {

// A grasp and a stun are answered even under pad control.
using MusubimeNodes = StoryActor::OwnTreesCountingPadDrops<Root, MUSUBIME_MoveBehavior::Root, Initialize, PadControl,
                                                           BuildRootTree, GRASP, DAMAGE_REACTION_L, PAD_CONTROL>;

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<MusubimeNodes>(
        memory, StoryActor::StoryActorLists{MusubimeDecideStateNames(), MusubimeMoveStateNames(), MusubimeMacroNames(),
                                            MusubimeDecideModeNames(), MusubimeMoveModeNames()});
}

}  // namespace CharacterAct::MUSUBIME_ComBehavior
