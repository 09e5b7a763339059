// HAKOME_G's movement root. Until its movement is built it moves nothing
// and answers success.
#include "act/group_f/group_f_move_roots.h"

int32_t CharacterAct::HAKOME_G_MoveBehavior::Root::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
