// MUSUBIME's builder: the ghost groups' host protocol over MUSUBIME's two
// move-state lists, with its own decision tree and pad control tree (the
// grasp, the stun and the pad leaf).
#include "act/behavior_node.h"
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

struct MusubimeNodes {
    using ComRoot = Root;
    using MoveRoot = MUSUBIME_MoveBehavior::Root;
    using Initialize = MUSUBIME_ComBehavior::Initialize;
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
    return StoryActor::BuildStoryActor<MusubimeNodes>(
        memory, StoryActor::StoryActorLists{MusubimeDecideStateNames(), MusubimeMoveStateNames(), MusubimeMacroNames(),
                                            MusubimeDecideModeNames(), MusubimeMoveModeNames()});
}

}  // namespace CharacterAct::MUSUBIME_ComBehavior
