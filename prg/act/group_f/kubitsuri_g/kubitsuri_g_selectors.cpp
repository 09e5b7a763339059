// KUBITSURI_G's own composites (kubitsuri_g_nodes.h): the mode gates, the
// transitions after a hanging hit and after an attack, the counter attack,
// the range actions and the search, whose weights follow the attack
// pressure (AttackPressure) and the warp pressure (WarpPressure).
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/kubitsuri_g/kubitsuri_g_nodes.h"
#include "character/navigation/ground_height.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::KUBITSURI_G_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::KubitsuriGAct;
namespace M = GroupF::KubitsuriGMode;

// The distance bands (to the target).
constexpr float kMiddleFrom = 300.0f;
constexpr float kLongFrom = 600.0f;
// The counter attack chokes mostly when the target is within 300.
constexpr float kCounterNear = 300.0f;
// The pressure steps of one decision.
constexpr int32_t kShortAttackStep = 10;
constexpr int32_t kShortWarpStep = 20;
constexpr int32_t kFarAttackStep = 20;
constexpr int32_t kFarWarpStep = 10;
constexpr int32_t kSearchWarpStep = 5;
// The warps need the warp pressure above these; the long range's drop and
// dash need the attack pressure above 20.
constexpr int32_t kMoveWarpOffset = -30;
constexpr int32_t kDropFakeOffset = -10;
constexpr int32_t kLongAttackOffset = -20;

bool IsMode(const Act::Blackboard& bb, int32_t mode) { return bb.FindInt(K::BehaviorMode) == mode; }
float Distance(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }

// Raises a counter by `step` (stopping at the top of the range); answers
// the value before.
int32_t Raise(Act::Blackboard& bb, const Act::BlackboardKey<int32_t>& key, int32_t step)
{
    int32_t& value = bb.GetInt(key);
    const int32_t before = value;
    value = Math::AddClamped(value, step);
    return before;
}

}  // namespace

bool SEARCH_MODE::Check(Act::Blackboard& bb) { return IsMode(bb, M::SEARCH); }
bool GROUND_MODE::Check(Act::Blackboard& bb) { return IsMode(bb, M::GROUND) || IsMode(bb, M::FLYING); }
bool DAMAGE_TRANSITION::Check(Act::Blackboard& bb)
{
    return bb.FindInt(K::CurrentAct) == A::HANGED_DAMAGE_REACTION &&
           Character::IsValidHeight(bb.FindFloat(K::GroundClearance));
}

int32_t SEARCH_PLAYER::Run(Act::Blackboard& bb)
{
    bb.GetInt(K::WarpPressure) = 0;
    return RandomBehaviorSelector::Run(bb);
}

bool GROUND_COUNTER_ATTACK::Check(Act::Blackboard& bb)
{
    return !IsMode(bb, M::FLYING) && bb.FindUInt(K::EngagingCount) == 0;
}
int32_t GROUND_COUNTER_ATTACK::Run(Act::Blackboard& bb)
{
    if (bb.GetFloat(K::TargetHorizontalDistance) < kCounterNear)
        Weigh({70, 15, 15});
    else
        Weigh({0, 1, 1});
    return RandomBehaviorSelector::Run(bb);
}

bool GROUND_ATTACK_TRANSITION::Check(Act::Blackboard& bb)
{
    const int32_t act = bb.FindInt(K::CurrentAct);
    return act >= A::GROUND_ATTACK && act <= A::GROUND_DOWN_GRAPPLE;
}
int32_t GROUND_ATTACK_TRANSITION::Run(Act::Blackboard& bb)
{
    // After a hanging dash only the warp; else backing off two times in three.
    const int32_t act = bb.GetInt(K::CurrentAct);
    if (act == A::HANGED_DASH_ATTACK || act == A::HANGED_DASH_ATTACK_IMMEDIATE)
        Weigh({0, 0, 1});
    else
        Weigh({2, 1, 0});
    return RandomBehaviorSelector::Run(bb);
}

bool GROUND_SHORT_RANGE_ACTION::Check(Act::Blackboard& bb) { return Distance(bb) < kMiddleFrom; }
int32_t GROUND_SHORT_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    Raise(bb, K::AttackPressure, kShortAttackStep);
    const int32_t a = bb.GetInt(K::AttackPressure);
    const int32_t b = Raise(bb, K::WarpPressure, kShortWarpStep);
    Weigh({a, a, 20, Math::AddClamped(b, kMoveWarpOffset)});
    return RandomBehaviorSelector::Run(bb);
}

bool GROUND_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& bb)
{
    return Distance(bb) >= kMiddleFrom && Distance(bb) < kLongFrom;
}
int32_t GROUND_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t a = Raise(bb, K::AttackPressure, kFarAttackStep);
    const int32_t b = Raise(bb, K::WarpPressure, kFarWarpStep);
    Weigh({60, 10, a, a, Math::AddClamped(b, kMoveWarpOffset), Math::AddClamped(b, kDropFakeOffset)});
    return RandomBehaviorSelector::Run(bb);
}

bool GROUND_LONG_RANGE_ACTION::Check(Act::Blackboard& bb) { return Distance(bb) >= kLongFrom; }
int32_t GROUND_LONG_RANGE_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t a = Raise(bb, K::AttackPressure, kFarAttackStep);
    const int32_t b = Raise(bb, K::WarpPressure, kFarWarpStep);
    const int32_t attack = Math::AddClamped(a, kLongAttackOffset);
    Weigh({45, 5, 10, attack, attack, Math::AddClamped(b, kMoveWarpOffset), Math::AddClamped(b, kDropFakeOffset)});
    return RandomBehaviorSelector::Run(bb);
}

int32_t SEARCH_ACTION::Run(Act::Blackboard& bb)
{
    const int32_t a = Raise(bb, K::WarpPressure, kSearchWarpStep);
    Weigh({a, 30, 70});
    return RandomBehaviorSelector::Run(bb);
}

}  // namespace CharacterAct::KUBITSURI_G_ComBehavior
