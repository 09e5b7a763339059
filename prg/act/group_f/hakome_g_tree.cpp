// HAKOME_G's combat tree. Until it is built the root stays empty.
#include "act/group_f/hakome_g_shared_nodes.h"

namespace CharacterAct::HAKOME_G_ComBehavior {

void BuildRootTree(Root*) {}

}  // namespace CharacterAct::HAKOME_G_ComBehavior
