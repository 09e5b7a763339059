// TADASUME's builder: the ghost groups' host protocol over TADASUME's two
// move-state lists, with its own decision tree and pad control tree (the
// grasp, the stun and the pad leaf).
#include "act/behavior_node.h"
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

struct TadasumeNodes {
    using ComRoot = Root;
    using MoveRoot = TADASUME_MoveBehavior::Root;
    using Initialize = TADASUME_ComBehavior::Initialize;
    using PadRoot = PadControl;

    static void BuildCom(Root* root) { BuildRootTree(root); }
    static void BuildPad(PadControl* pad)
    {
        if (pad == nullptr)
            return;
        AddRoleChild<GRASP>(pad);
        AddRoleChild<DAMAGE_REACTION_L>(pad);
        AddRoleChild<PAD_CONTROL>(pad);
    }
};

}  // namespace

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    return StoryActor::BuildStoryActor<TadasumeNodes>(
        memory, StoryActor::StoryActorLists{TadasumeDecideStateNames(), TadasumeMoveStateNames(), TadasumeMacroNames(),
                                            TadasumeDecideModeNames(), TadasumeMoveModeNames()});
}

}  // namespace CharacterAct::TADASUME_ComBehavior
