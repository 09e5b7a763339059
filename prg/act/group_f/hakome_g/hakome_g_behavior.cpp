// HAKOME_G's builder: its lists, its combat tree, and under pad control the
// large damage reaction before PAD_CONTROL.
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/hakome_g_shared_nodes.h"

namespace CharacterAct::HAKOME_G_ComBehavior {

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, HAKOME_G_MoveBehavior::Root, Initialize, PadControl, DAMAGE_REACTION_L,
                                      PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kHakomeG);
}

}  // namespace CharacterAct::HAKOME_G_ComBehavior
