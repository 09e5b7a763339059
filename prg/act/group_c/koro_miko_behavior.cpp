// KORO_MIKO's builder. Its trees are not built yet: the host has no roots.
#include "act/group_b/group_b_builders.h"
#include "act/group_c/group_c_builders.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {

Character::ActMacroDataBehavior* BuildBehavior(void* memory) { return BuildRootlessBehavior(memory); }

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
