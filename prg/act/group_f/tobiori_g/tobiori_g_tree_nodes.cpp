// TOBIORI_G's own combat-tree nodes (tobiori_g_tree_nodes.h).
#include "act/group_f/tobiori_g/tobiori_g_tree_nodes.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::TOBIORI_G_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::TobioriGAct;

// Above this over the ground the ghost counts as flying.
constexpr float kFlyingClearance = 100.0f;
// A long limit that only the movement root's end request cuts short.
constexpr float kLongTimer = 999.0f;
constexpr float kPostureTimer = 10.0f;
constexpr float kKeepAboveTimer = 2.0f;
// The warps' timers grow by a second per 180 degrees off the target's
// facing, from 1.5.
constexpr float kWarpTimerDegrees = 180.0f;
constexpr float kWarpTimerLeast = 1.5f;
// The reset warp: from 1000 away, to 600-700 at any angle.
constexpr float kResetDistance = 1000.0f;
constexpr float kResetSpread = 100.0f;
constexpr float kResetLeast = 600.0f;
// The warp above: within 30 degrees of the target's facing, 200-500 away.
constexpr float kAboveAngleSpread = 60.0f;
constexpr float kAboveDistanceSpread = 300.0f;
constexpr float kAboveDistanceLeast = 200.0f;
// The down grapple reaches a downed target nearer than this.
constexpr float kDownGrappleReach = 300.0f;
// The walks: one of two lengths each.
constexpr float kWalkStep = 6.633f;
constexpr float kWalkLeast = 1.533f;
constexpr float kPushedStep = 5.867f;
constexpr float kPushedLeast = 2.167f;
constexpr int32_t kPushedStepsLeast = 2;
// The bands: a small hit counters with the collapse from 500 on; the
// approach runs from 300 on, the rush below.
constexpr float kLongCounterDistance = 500.0f;
constexpr float kLongRangeDistance = 300.0f;
// Behind the ghost: the turn weighs more.
constexpr float kBehindAngle = 90.0f;
constexpr int32_t kTurnWeightBehind = 50;
constexpr int32_t kTurnWeightAhead = 20;
// The long-range weights: AttackPressure grows this much per choice; each
// walk's weight is its offset plus or minus the pressure.
constexpr int32_t kPressureStep = 5;
constexpr int32_t kFrontOffset = 50;
constexpr int32_t kPushedOffset = -15;
constexpr int32_t kBreakdownOffset = -30;
constexpr int32_t kFakeOffset = -5;

float Clearance(const Act::Blackboard& bb) { return bb.FindFloat(K::GroundClearance); }
bool OnGround(const Act::Blackboard& bb) { return Clearance(bb) <= kFlyingClearance; }
int32_t Current(const Act::Blackboard& bb) { return bb.FindInt(K::CurrentAct); }
bool IsDead(const Act::Blackboard& bb) { return bb.FindInt(K::HitPoints) == 0; }

int32_t Choose(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::CurrentAct) = act;
    bb.GetFloat(K::ActTimer) = timer;
    return Act::kBehaviorSuccess;
}

int32_t ChooseAttack(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::AttackPressure) = 0;
    return Choose(bb, act, timer);
}

float WarpTimer(const Act::Blackboard& bb)
{
    return std::fabs(bb.FindFloat(K::SignedAngleFromTarget)) / kWarpTimerDegrees + kWarpTimerLeast;
}

// One of two: int(r x 2), capped at 1.
int32_t DrawOneOfTwo() { return Math::RandomIndex(2); }

int32_t Weight(int64_t w) { return Math::ClampToInt32(w); }

}  // namespace

bool DEAD_REACTION_GROUND::Check(Act::Blackboard& blackboard)
{
    return Current(blackboard) == A::DEAD_REACTION_GROUND || (IsDead(blackboard) && OnGround(blackboard));
}
int32_t DEAD_REACTION_GROUND::Run(Act::Blackboard& blackboard)
{
    // The death on the ground goes on with the last drop.
    const bool dying = Current(blackboard) == A::DEAD_REACTION_GROUND;
    return Choose(blackboard, dying ? A::FINAL_DROP_ATTACK : A::DEAD_REACTION_GROUND, kLongTimer);
}

bool MORROW_REACTION_GROUND::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::MorrowHit) && OnGround(blackboard);
}
int32_t MORROW_REACTION_GROUND::Run(Act::Blackboard& blackboard)
{
    return Choose(blackboard, A::MORROW_REACTION_GROUND, kLongTimer);
}

bool DAMAGE_REACTION_L_GROUND::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::DamageHit) && OnGround(blackboard);
}
int32_t DAMAGE_REACTION_L_GROUND::Run(Act::Blackboard& blackboard)
{
    const bool ahead = std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) < kBehindAngle;
    return Choose(blackboard, ahead ? A::DAMAGE_REACTION_FRONT : A::DAMAGE_REACTION_BACK, kLongTimer);
}

bool DEAD_REACTION_FLYING::Check(Act::Blackboard& blackboard)
{
    return IsDead(blackboard) && !OnGround(blackboard);
}
int32_t DEAD_REACTION_FLYING::Run(Act::Blackboard& blackboard)
{
    return Choose(blackboard, A::DEAD_REACTION_FLYING, kLongTimer);
}

bool MORROW_REACTION_FLYING::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::MorrowHit) && !OnGround(blackboard);
}
int32_t MORROW_REACTION_FLYING::Run(Act::Blackboard& blackboard)
{
    return Choose(blackboard, A::MORROW_REACTION_FLYING, kLongTimer);
}

bool DAMAGE_REACTION_L_FLYING::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindBool(K::DamageHit) && !OnGround(blackboard);
}
int32_t DAMAGE_REACTION_L_FLYING::Run(Act::Blackboard& blackboard)
{
    return Choose(blackboard, A::DAMAGE_REACTION_FLYING, kLongTimer);
}

bool RESET_WARP::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetDistance) >= kResetDistance;
}
int32_t RESET_WARP::Run(Act::Blackboard& blackboard)
{
    const float r1 = qmx::math::RandomFloat();
    const float r2 = qmx::math::RandomFloat();
    blackboard.GetFloat(K::ActDistance) = r1 * kResetSpread + kResetLeast;
    blackboard.GetFloat(K::ActAngle) = r2 * 360.0f - 180.0f;
    blackboard.GetFloat(K::ActHeight) = 0.0f;
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::WarpPressure) = 0;
    return Choose(blackboard, A::WARP_RANDOM, WarpTimer(blackboard));
}

bool DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetDistance) < kDownGrappleReach && blackboard.FindBool(K::TargetDown);
}
int32_t DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return ChooseAttack(blackboard, A::DOWN_GRAPPLE, kLongTimer);
}

int32_t WARP_ABOVE::Run(Act::Blackboard& blackboard)
{
    const float r1 = qmx::math::RandomFloat();
    const float r2 = qmx::math::RandomFloat();
    blackboard.GetFloat(K::ActAngle) = r1 * kAboveAngleSpread - kAboveAngleSpread / 2.0f;
    blackboard.GetFloat(K::ActDistance) = r2 * kAboveDistanceSpread + kAboveDistanceLeast;
    blackboard.GetFloat(K::ActHeight) = 0.0f;
    blackboard.GetInt(K::SecondaryPressure) = 0;
    blackboard.GetInt(K::WarpPressure) = 0;
    return ChooseAttack(blackboard, A::WARP_ABOVE, WarpTimer(blackboard));
}

int32_t KEEP_ABOVE::Run(Act::Blackboard& blackboard) { return Choose(blackboard, A::KEEP_ABOVE, kKeepAboveTimer); }
int32_t DROP_ATTACK::Run(Act::Blackboard& blackboard) { return ChooseAttack(blackboard, A::DROP_ATTACK, kLongTimer); }
int32_t STANDUP::Run(Act::Blackboard& blackboard) { return Choose(blackboard, A::STANDUP, kPostureTimer); }
int32_t BREAKDOWN::Run(Act::Blackboard& blackboard) { return Choose(blackboard, A::BREAKDOWN, kPostureTimer); }
int32_t SPEEDUP_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return ChooseAttack(blackboard, A::SPEEDUP_GRAPPLE, kLongTimer);
}
int32_t MOVE_FRONT::Run(Act::Blackboard& blackboard)
{
    return Choose(blackboard, A::MOVE_FRONT, static_cast<float>(DrawOneOfTwo()) * kWalkStep + kWalkLeast);
}
int32_t MOVE_PUSHED::Run(Act::Blackboard& blackboard)
{
    const float steps = static_cast<float>(DrawOneOfTwo() + kPushedStepsLeast);
    return ChooseAttack(blackboard, A::MOVE_PUSHED, steps * kPushedStep + kPushedLeast);
}
int32_t MOVE_PUSHED_FAKE::Run(Act::Blackboard& blackboard)
{
    return ChooseAttack(blackboard, A::MOVE_PUSHED_FAKE, kPostureTimer);
}

bool DAMAGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    const int32_t act = Current(blackboard);
    const bool reacting = act >= A::DAMAGE_REACTION_FLYING && act <= A::MORROW_REACTION_FLYING;
    const bool grappling = act == A::DOWN_GRAPPLE || act == A::SPEEDUP_GRAPPLE;
    return blackboard.FindUInt(K::EngagingCount) == 0 && !reacting && !grappling;
}

bool LONG_RANGE_COUNTER::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetHorizontalDistance) >= kLongCounterDistance;
}

bool BREAKDOWN_TRANSITION::Check(Act::Blackboard& blackboard) { return Current(blackboard) == A::BREAKDOWN; }
bool WARP_ABOVE_TRANSITION::Check(Act::Blackboard& blackboard) { return Current(blackboard) == A::WARP_ABOVE; }
bool KEEP_ABOVE_TRANSITION::Check(Act::Blackboard& blackboard) { return Current(blackboard) == A::KEEP_ABOVE; }

bool SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetHorizontalDistance) < kLongRangeDistance;
}

bool TOPPLE_TRANSITION::Check(Act::Blackboard& blackboard)
{
    switch (Current(blackboard)) {
    case A::DAMAGE_REACTION_FLYING:
    case A::DAMAGE_REACTION_FRONT:
    case A::DAMAGE_REACTION_BACK:
    case A::MORROW_REACTION_FLYING:
    case A::DROP_ATTACK:
    case A::DOWN_GRAPPLE:
    case A::SPEEDUP_GRAPPLE:
    case A::EV_JYUKA_GAKE_FALL:
    case A::EV_JYUKA_GAKE_FALL_TO_COMBAT: return true;
    default: return false;
    }
}
int32_t TOPPLE_TRANSITION::Run(Act::Blackboard& blackboard)
{
    int32_t weights[3] = {0, 0, 0};
    switch (Current(blackboard)) {
    case A::DAMAGE_REACTION_FLYING:
    case A::MORROW_REACTION_FLYING:
    case A::DROP_ATTACK:
    case A::DOWN_GRAPPLE:
    case A::EV_JYUKA_GAKE_FALL: weights[kStandUp] = 1; break;
    case A::DAMAGE_REACTION_FRONT:
    case A::DAMAGE_REACTION_BACK:
    case A::SPEEDUP_GRAPPLE: weights[kWarpAbove] = 1; break;
    case A::EV_JYUKA_GAKE_FALL_TO_COMBAT: weights[kStand] = 1; break;
    default: break;
    }
    Weigh(weights);
    return PriorityBehaviorSelector::Run(blackboard);
}

bool LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetHorizontalDistance) >= kLongRangeDistance;
}
int32_t LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    int32_t& pressure = blackboard.GetInt(K::AttackPressure);
    const int64_t a = pressure;
    // Saturating: a pressure at its top must not wrap to a negative one.
    pressure = Math::AddClamped(pressure, kPressureStep);
    const bool behind = std::fabs(blackboard.FindFloat(K::TargetSignedAngle)) > kBehindAngle;
    Weigh({behind ? kTurnWeightBehind : kTurnWeightAhead, Weight(kFrontOffset - a), Weight(a + kPushedOffset),
           Weight(a + kBreakdownOffset), Weight(a + kFakeOffset)});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::TOBIORI_G_ComBehavior
