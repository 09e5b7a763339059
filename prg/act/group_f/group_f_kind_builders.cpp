// The builders of group F's kinds whose combat trees are not built yet:
// their sets carry the lists, the start-up root, pad control and every
// shared node class, while their combat roots stay empty and their
// movement roots move nothing.
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_move_roots.h"
#include "act/group_f/group_f_set_builder.h"
#include "act/group_f/yuukon_k_shared_nodes.h"

namespace CharacterAct::YUUKON_K_ComBehavior {

Character::ActMacroDataBehavior* BuildBehavior(void* memory)
{
    using Nodes = GroupF::GroupFNodes<Root, YUUKON_K_MoveBehavior::Root, Initialize, PadControl, DAMAGE_REACTION_L, PAD_CONTROL>;
    return GroupF::BuildGroupFSet<Nodes>(memory, GroupF::kYuukonK);
}

void BuildRootTree(Root*) {}

}  // namespace CharacterAct::YUUKON_K_ComBehavior
