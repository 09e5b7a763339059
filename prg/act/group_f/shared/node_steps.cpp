#include "act/group_f/shared/node_steps.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "qmx/math/random.h"

namespace CharacterAct::GroupF {

void SetAct(Act::Blackboard& blackboard, int32_t act, float time)
{
    blackboard.GetInt(KeysF::CurrentAct) = act;
    blackboard.GetFloat(KeysF::ActTimer) = time;
}

void SetMode(Act::Blackboard& blackboard, int32_t mode) { blackboard.GetInt(KeysF::BehaviorMode) = mode; }

int32_t ModeOf(const Act::Blackboard& blackboard) { return blackboard.FindInt(KeysF::BehaviorMode); }

float AngleBehindTime(Act::Blackboard& blackboard, float perDegree, float base)
{
    return std::fabs(blackboard.FindFloat(KeysF::SignedAngleFromTarget)) / perDegree + base;
}

bool IsOneOf(int32_t act, std::initializer_list<int32_t> acts)
{
    for (int32_t a : acts) {
        if (a == act)
            return true;
    }
    return false;
}

bool ActIsOneOf(const Act::Blackboard& blackboard, std::initializer_list<int32_t> acts)
{
    return IsOneOf(blackboard.FindInt(KeysF::CurrentAct), acts);
}

int32_t DrawWay(int32_t ways)
{
    return static_cast<int32_t>(static_cast<float>(ways) * qmx::math::RandomFloat());
}

}  // namespace CharacterAct::GroupF
