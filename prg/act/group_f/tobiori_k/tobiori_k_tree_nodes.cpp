// TOBIORI_K's own combat-tree nodes (tobiori_k_tree_nodes.h).
#include "act/group_f/tobiori_k/tobiori_k_tree_nodes.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "qmx/math/random.h"

namespace CharacterAct::TOBIORI_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::TobioriKAct;

// Above this over the ground the ghost counts as flying.
constexpr float kFlyingClearanceK = 130.0f;
// A long limit that only the movement root's end request cuts short.
constexpr float kLongTimerK = 999.0f;
constexpr float kPostureTimerK = 10.0f;
constexpr float kKeepAboveTimerK = 3.0f;
// The crouch lasts 16.333 to 21.333 s, the back-off 5.617 to 7.167 s.
constexpr float kCrouchSpread = 5.0f;
constexpr float kCrouchLeast = 5.0f + 11.333f;
constexpr float kMoveAwaySpread = 1.55f;
constexpr float kMoveAwayLeast = 1.55f + 4.067f;
// The bands by TargetDistance: short below 300, long from 600; the down
// grapple reaches a downed target nearer than 600.
constexpr float kShortRange = 300.0f;
constexpr float kLongRange = 600.0f;
// The target behind the ghost: from 90 for the hits and the grapple, from
// 135 for the turns away.
constexpr float kBehindAngleK = 90.0f;
constexpr float kTurnLimit = 135.0f;

float ClearanceK(const Act::Blackboard& bb) { return bb.FindFloat(K::GroundClearance); }
bool OnGroundK(const Act::Blackboard& bb) { return ClearanceK(bb) <= kFlyingClearanceK; }
int32_t CurrentK(const Act::Blackboard& bb) { return bb.FindInt(K::CurrentAct); }
bool IsDeadK(const Act::Blackboard& bb) { return bb.FindInt(K::HitPoints) == 0; }
float DistanceK(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }

int32_t ChooseK(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::CurrentAct) = act;
    bb.GetFloat(K::ActTimer) = timer;
    return Act::kBehaviorSuccess;
}

int32_t ChooseWithPressure(Act::Blackboard& bb, int32_t act, float timer, int32_t pressure)
{
    bb.GetInt(K::AttackPressure) = pressure;
    return ChooseK(bb, act, timer);
}

int32_t ChooseTurn(Act::Blackboard& bb, int32_t act)
{
    bb.GetInt(K::SecondaryPressure) = 0;
    return ChooseK(bb, act, kLongTimerK);
}

}  // namespace

bool MORROW_REACTION_GROUND::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::MorrowHit) && OnGroundK(blackboard);
}
int32_t MORROW_REACTION_GROUND::Run(Act::Blackboard& blackboard)
{
    return ChooseK(blackboard, A::MORROW_REACTION_GROUND, kLongTimerK);
}

bool DAMAGE_REACTION_L_GROUND::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::DamageHit) && OnGroundK(blackboard);
}
int32_t DAMAGE_REACTION_L_GROUND::Run(Act::Blackboard& blackboard)
{
    const bool ahead = std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) < kBehindAngleK;
    return ChooseK(blackboard, ahead ? A::DAMAGE_REACTION_FRONT : A::DAMAGE_REACTION_BACK, kLongTimerK);
}

bool DEAD_REACTION_GROUND::Check(Act::Blackboard& blackboard)
{
    return IsDeadK(blackboard) && OnGroundK(blackboard);
}
int32_t DEAD_REACTION_GROUND::Run(Act::Blackboard& blackboard)
{
    return ChooseK(blackboard, A::DEAD_REACTION_GROUND, kLongTimerK);
}

bool DEAD_REACTION_FLYING::Check(Act::Blackboard& blackboard)
{
    return IsDeadK(blackboard) && !OnGroundK(blackboard);
}
int32_t DEAD_REACTION_FLYING::Run(Act::Blackboard& blackboard)
{
    return ChooseK(blackboard, A::DEAD_REACTION_FLYING, kLongTimerK);
}

bool MORROW_REACTION_FLYING::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::MorrowHit) && !OnGroundK(blackboard);
}
int32_t MORROW_REACTION_FLYING::Run(Act::Blackboard& blackboard)
{
    return ChooseK(blackboard, A::MORROW_REACTION_FLYING, kLongTimerK);
}

bool DAMAGE_REACTION_L_FLYING::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::DamageHit) && !OnGroundK(blackboard);
}
int32_t DAMAGE_REACTION_L_FLYING::Run(Act::Blackboard& blackboard)
{
    return ChooseK(blackboard, A::DAMAGE_REACTION_FLYING, kLongTimerK);
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return DistanceK(blackboard) < kLongRange && blackboard.FindBool(K::TargetDown);
}
int32_t DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return ChooseWithPressure(blackboard, A::DOWN_GRAPPLE, kLongTimerK, 1);
}

bool TURN_LEFT_AWAY::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetSignedAngle) > -kTurnLimit;
}
int32_t TURN_LEFT_AWAY::Run(Act::Blackboard& blackboard) { return ChooseTurn(blackboard, A::TURN_LEFT_AWAY); }

bool TURN_RIGHT_AWAY::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetSignedAngle) < kTurnLimit;
}
int32_t TURN_RIGHT_AWAY::Run(Act::Blackboard& blackboard) { return ChooseTurn(blackboard, A::TURN_RIGHT_AWAY); }

int32_t LOOK_BACK_WARP_ATTACK::Run(Act::Blackboard& blackboard)
{
    return ChooseWithPressure(blackboard, A::LOOK_BACK_WARP_ATTACK, kLongTimerK, 1);
}
int32_t BREAKDOWN::Run(Act::Blackboard& blackboard) { return ChooseK(blackboard, A::BREAKDOWN, kLongTimerK); }
int32_t DROP_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return ChooseWithPressure(blackboard, A::DROP_GRAPPLE, kLongTimerK, 0);
}
int32_t KEEP_ABOVE::Run(Act::Blackboard& blackboard) { return ChooseK(blackboard, A::KEEP_ABOVE, kKeepAboveTimerK); }
int32_t RISE_ABOVE::Run(Act::Blackboard& blackboard) { return ChooseK(blackboard, A::RISE_ABOVE, kLongTimerK); }
int32_t CROUCH::Run(Act::Blackboard& blackboard)
{
    return ChooseK(blackboard, A::CROUCH, qmx::math::RandomFloat() * kCrouchSpread + kCrouchLeast);
}
int32_t STANDUP::Run(Act::Blackboard& blackboard) { return ChooseK(blackboard, A::STANDUP, kPostureTimerK); }
int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    const bool behind = blackboard.FindFloat(K::TargetAngle) > kBehindAngleK;
    return ChooseWithPressure(blackboard, behind ? A::STAND_GRAPPLE_BACK : A::STAND_GRAPPLE_FRONT, kLongTimerK, 1);
}
int32_t MOVE_AWAY::Run(Act::Blackboard& blackboard)
{
    blackboard.GetInt(K::SecondaryPressure) = 0;
    return ChooseK(blackboard, A::MOVE_AWAY, qmx::math::RandomFloat() * kMoveAwaySpread + kMoveAwayLeast);
}

bool DAMAGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindUInt(K::EngagingCount) == 0 && CurrentK(blackboard) == A::MOVE_AWAY;
}
bool MOVE_AWAY_TRANSITION::Check(Act::Blackboard& blackboard) { return CurrentK(blackboard) == A::MOVE_AWAY; }
bool BREAKDOWN_TRANSITION::Check(Act::Blackboard& blackboard) { return CurrentK(blackboard) == A::BREAKDOWN; }
bool RISE_ABOVE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t act = CurrentK(blackboard);
    return act == A::ATTACK || act == A::RISE_ABOVE;
}
bool KEEP_ABOVE_TRANSITION::Check(Act::Blackboard& blackboard) { return CurrentK(blackboard) == A::KEEP_ABOVE; }
bool ATTACK_TRANSITION_1::Check(Act::Blackboard& blackboard)
{
    const int32_t act = CurrentK(blackboard);
    return act == A::STAND_GRAPPLE_FRONT || act == A::STAND_GRAPPLE_BACK;
}
bool ATTACK_TRANSITION_2::Check(Act::Blackboard& blackboard)
{
    return CurrentK(blackboard) == A::LOOK_BACK_WARP_ATTACK;
}
bool MOVE_TURN_AWAY::Check(Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) < kTurnLimit;
}
bool MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = DistanceK(blackboard);
    return d >= kShortRange && d < kLongRange;
}
bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return DistanceK(blackboard) >= kLongRange; }

bool DROP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t act = CurrentK(blackboard);
    return act == A::DAMAGE_REACTION_FLYING || act == A::MORROW_REACTION_FLYING || act == A::DOWN_GRAPPLE ||
           act == A::DROP_GRAPPLE;
}
int32_t DROP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    const int32_t act = CurrentK(blackboard);
    const bool grappled = act == A::DOWN_GRAPPLE || act == A::DROP_GRAPPLE;
    Weigh({grappled ? 1 : 0, grappled ? 0 : 1});
    return RandomBehaviorSelector::Run(blackboard);
}

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return DistanceK(blackboard) < kShortRange; }
int32_t SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const bool fresh = blackboard.FindInt(K::AttackPressure) == 0;
    Weigh({fresh ? 1 : 0, fresh ? 0 : 1});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::TOBIORI_K_ComBehavior
