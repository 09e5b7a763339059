#include "act/group_c/koro_miko/koro_miko_node_steps.h"

#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_bc_keys.h"
#include "qmx/math/random.h"

namespace CharacterAct::KORO_MIKO_ComBehavior {

float Draw(const DrawSpan& span) { return qmx::math::RandomFloat() * span.scale + span.base; }

int32_t HalfPick() { return std::min(static_cast<int32_t>(qmx::math::RandomFloat() * 2.0f), 1); }

void RequestState(Act::Blackboard& blackboard, int32_t state, float time)
{
    blackboard.GetInt(KeysBC::MoveState) = state;
    blackboard.GetFloat(KeysBC::MoveTime) = time;
}

bool IsInMode(const Act::Blackboard& blackboard, int32_t mode) { return blackboard.FindInt(KeysBC::Mode) == mode; }

bool IsTargetFree(const Act::Blackboard& blackboard)
{
    return !blackboard.FindBool(KeysBC::TargetDown) && blackboard.FindUInt(KeysBC::OtherAttackerCount) == 0;
}

}  // namespace CharacterAct::KORO_MIKO_ComBehavior
