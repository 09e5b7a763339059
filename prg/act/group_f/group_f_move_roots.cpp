// The movement roots of the kinds whose movement is not built yet: each
// step answers success and moves nothing.
#include "act/group_f/group_f_move_roots.h"

#define GROUP_F_IDLE_MOVE_ROOT(KIND) \
    int32_t CharacterAct::KIND##_MoveBehavior::Root::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

GROUP_F_IDLE_MOVE_ROOT(YUUKON_K)

#undef GROUP_F_IDLE_MOVE_ROOT
