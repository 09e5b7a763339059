#include "act/group_c/nure_miko/nure_miko_node_steps.h"

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "act/group_c/nure_miko/nure_miko_names.h"
#include "character/act/act_context.h"
#include "qmx/math/random.h"

namespace CharacterAct::NURE_MIKO_ComBehavior {

float Draw(const DrawSpan& span) { return qmx::math::RandomFloat() * span.scale + span.base; }

void RequestState(Act::Blackboard& blackboard, int32_t state, float time)
{
    blackboard.GetInt(KeysBC::MoveState) = state;
    blackboard.GetFloat(KeysBC::MoveTime) = time;
}

void RequestPlacement(Act::Blackboard& blackboard, float distance, float angle)
{
    blackboard.GetFloat(KeysBC::MoveDistance) = distance;
    blackboard.GetFloat(KeysBC::MoveAngle) = angle;
}

bool IsFreeWithin(const Act::Blackboard& blackboard, float reach)
{
    return blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0 &&
           blackboard.FindFloat(KeysBC::DistanceToTarget) < reach;
}

int32_t StartAttack(Act::Blackboard& blackboard, int32_t state, float time)
{
    RequestState(blackboard, state, time);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    return Act::kBehaviorSuccess;
}

bool IsSlotDisabled(const Act::Blackboard& blackboard, int32_t slot)
{
    return Act::FindSharedModeIndex(blackboard, slot) == NureMode::DISABLED;
}

}  // namespace CharacterAct::NURE_MIKO_ComBehavior
