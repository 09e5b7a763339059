// KUBITSURI_K's builder: its lists, its combat tree, and under pad control
// the grasp and the large damage reaction before PAD_CONTROL.
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/kubitsuri_k_shared_nodes.h"

namespace CharacterAct::KUBITSURI_K_ComBehavior {

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, KUBITSURI_K_MoveBehavior::Root, Initialize, PadControl, GRASP,
                                      DAMAGE_REACTION_L, PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kKubitsuriK);
}

}  // namespace CharacterAct::KUBITSURI_K_ComBehavior
