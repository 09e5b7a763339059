// JISHOU_K's builder: its lists, its combat tree, and under pad control
// the large damage reaction before PAD_CONTROL.
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/jishou_k_shared_nodes.h"

namespace CharacterAct::JISHOU_K_ComBehavior {

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, JISHOU_K_MoveBehavior::Root, Initialize, PadControl, DAMAGE_REACTION_L,
                                      PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kJishouK);
}

}  // namespace CharacterAct::JISHOU_K_ComBehavior
