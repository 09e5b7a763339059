// Stand-in until KAGOME's movement states are built: the movement root
// carries nothing out.
#include "act/group_b/kagome_move_root.h"

namespace CharacterAct::KAGOME_MoveBehavior {

int32_t Root::Run(Act::Blackboard& /*blackboard*/) { return Act::kBehaviorSuccess; }

}  // namespace CharacterAct::KAGOME_MoveBehavior
