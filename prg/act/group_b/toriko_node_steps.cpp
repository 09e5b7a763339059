#include "act/group_b/toriko_node_steps.h"

#include "character/act/behavior_node.h"
#include "character/act/blackboard.h"
#include "act/group_b/toriko_shared_names.h"
#include "act/group_bc_keys.h"
#include "act/tree_context.h"
#include "character/act/act_context.h"
#include "qmgl/core/math/random_index.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::TorikoNodes {
namespace {

// The helpers write the states and modes both kinds number alike.
namespace State = TorikoNames::SharedState;
constexpr int32_t kCombatMode = TorikoNames::SharedMode::TORIKO_COMBAT_MODE;
constexpr int32_t kProwlMode = TorikoNames::SharedMode::TORIKO_PROWL_MODE;
constexpr int32_t kSquealMode = TorikoNames::SharedMode::TORIKO_SQUEAL_MODE;

// Distances of the checks.
constexpr float kWaterGrappleRange = 450.0f;
constexpr float kLockedRange = 370.0f;
constexpr float kNearestOverlap = 30.0f;
constexpr float kSquealHearing = 1000.0f;
constexpr float kDetectRange = 500.0f;
constexpr float kDetectDegrees = 45.0f;
constexpr float kOffLevel = 250.0f;
constexpr float kBehindDegrees = 135.0f;
constexpr float kPartyDistance = 250.0f;
constexpr float kPartyNearDegrees = 60.0f;
constexpr float kPartyFarDegrees = 120.0f;
constexpr float kDownGrappleRange = 250.0f;
constexpr float kMiddleRange = 400.0f;
constexpr float kLongRange = 750.0f;
constexpr float kSideStepDegrees = 60.0f;
constexpr float kOverlapBackDegrees = 45.0f;
constexpr float kOverlapSideDegrees = 135.0f;
constexpr float kShotReactionHold = 350.0f;
constexpr float kShotReactionStep = 60.0f;  // one chance more per 60 units
constexpr int32_t kShotReactionChances = 15;
// Lock-on approach: int(draw * 5) < 2.
constexpr int32_t kLockedMoveWays = 5;
constexpr int32_t kLockedMoveTaken = 2;
// ActionCounter above this is reset by CHECK_STATUS; LOCKED_ATTACK needs more than 40.
constexpr int32_t kActionCounterCap = 100;
constexpr int32_t kLockedAttackCounter = 40;
constexpr int32_t kModeCounterStep = 4;

// Time limits and parameter spans.
constexpr float kReactionTime = 10.0f;
constexpr float kLookTime = 10.0f;
constexpr float kRushTime = 10.0f;
constexpr float kDownGrappleTime = 18.0f;
constexpr DrawSpan kDamageBackTime{1.5f, 3.5f};
constexpr DrawSpan kDamageSideTime{3.0f, 5.0f};
constexpr DrawSpan kAttackBackTime{1.0f, 5.0f};
constexpr DrawSpan kStandTime{1.0f, 1.0f};
constexpr DrawSpan kWarpTime{2.5f, 0.5f};
constexpr DrawSpan kResetTime{1.0f, 2.0f};
constexpr DrawSpan kApproachTime{1.5f, 5.5f};
constexpr DrawSpan kSideStepTime{3.0f, 5.0f};
constexpr DrawSpan kPartyTime{2.0f, 3.0f};
constexpr DrawSpan kSquealDistance{200.0f, 200.0f};
constexpr DrawSpan kSquealAngle{360.0f, 0.0f};
constexpr DrawSpan kOverlapBackTime{2.0f, 2.0f};
constexpr DrawSpan kOverlapTime{2.0f, 3.0f};

float FindDistance(const Act::Blackboard& bb) { return bb.FindFloat(KeysBC::DistanceToTarget); }

}  // namespace

float Draw(const DrawSpan& span) { return qmx::math::RandomFloat() * span.scale + span.base; }

bool DrawFirstOfTwo() { return Math::RandomIndex(2) == 0; }

void RequestState(Act::Blackboard& blackboard, int32_t state, float time)
{
    blackboard.GetInt(KeysBC::MoveState) = state;
    blackboard.GetFloat(KeysBC::MoveTime) = time;
}

void RequestAttack(Act::Blackboard& blackboard, int32_t state, float time)
{
    RequestState(blackboard, state, time);
    blackboard.GetInt(KeysBC::ActionCounter) = 0;
    blackboard.GetInt(KeysBC::ActionRepeatCount) = 0;
}

int32_t AnswerMacro(Act::Blackboard& blackboard)
{
    blackboard.GetInt(KeysBC::ActMacro) = -1;
    return Act::kBehaviorSuccess;
}

int32_t AnswerMode(Act::Blackboard& blackboard, int32_t mode)
{
    blackboard.GetInt(KeysBC::Mode) = mode;
    return AnswerMacro(blackboard);
}

int32_t AnswerTimed(Act::Blackboard& blackboard, int32_t state, float time)
{
    RequestState(blackboard, state, time);
    return AnswerMacro(blackboard);
}

bool IsInMode(const Act::Blackboard& blackboard, int32_t mode) { return blackboard.FindInt(KeysBC::Mode) == mode; }

bool IsMoveState(const Act::Blackboard& blackboard, int32_t state)
{
    return blackboard.FindInt(KeysBC::MoveState) == state;
}

bool HasPendingMacro(const Act::Blackboard& bb) { return bb.FindInt(KeysBC::ActMacro) >= 0; }
bool IsActLinked(const Act::Blackboard& bb) { return bb.FindBool(KeysBC::ActLinked); }
bool HasTimeLeft(const Act::Blackboard& bb) { return bb.FindFloat(KeysBC::MoveTime) > 0.0f; }
bool IsStunned(const Act::Blackboard& bb) { return bb.FindBool(KeysBC::Stunned); }
bool IsDead(const Act::Blackboard& bb) { return bb.FindInt(KeysBC::HitPoints) == 0; }
bool IsPlainShotHit(const Act::Blackboard& bb) { return bb.FindBool(KeysBC::ShotHit) && !bb.FindBool(KeysBC::Stunned); }

bool FollowsStunReaction(const Act::Blackboard& bb)
{
    return IsMoveState(bb, State::DAMAGE_REACTION_L) || IsMoveState(bb, State::DAMAGE_REACTION_L2);
}

bool IsTargetNear(const Act::Blackboard& bb, float distance) { return FindDistance(bb) < distance; }
bool IsTargetAtLeast(const Act::Blackboard& bb, float distance) { return FindDistance(bb) >= distance; }

bool CanWaterGrapple(const Act::Blackboard& bb)
{
    return FindDistance(bb) < kWaterGrappleRange && bb.FindInt(KeysBC::TargetGroundKind) > 0;
}

bool IsLockedOnInCombat(const Act::Blackboard& bb) { return IsInMode(bb, kCombatMode) && bb.FindBool(KeysBC::LockedOn); }

bool LockedMoveApplies(const Act::Blackboard& bb)
{
    if (!(FindDistance(bb) > kLockedRange))
        return false;
    return static_cast<int32_t>(qmx::math::RandomFloat() * static_cast<float>(kLockedMoveWays)) < kLockedMoveTaken;
}

bool LockedAttackApplies(const Act::Blackboard& bb)
{
    return bb.FindUInt(KeysBC::OtherAttackerCount) == 0 && FindDistance(bb) < kLockedRange &&
           bb.FindInt(KeysBC::ActionCounter) > kLockedAttackCounter;
}

bool FollowsAttack(const Act::Blackboard& bb)
{
    const int32_t s = bb.FindInt(KeysBC::MoveState);
    return s == State::ATTACK || s == State::ATTACK2 || s == State::STAND_GRAPPLE || s == State::DOWN_GRAPPLE ||
           s == State::GRASP;
}

bool IsCrowded(const Act::Blackboard& bb)
{
    return bb.FindUInt(KeysBC::EnemyCount) > 1 && bb.FindFloat(KeysBC::DistanceToNearestEnemy) < kNearestOverlap;
}

bool HearsSqueal(const Act::Blackboard& bb)
{
    return IsInMode(bb, kProwlMode) && bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kSquealHearing &&
           Act::CountInModeIndex(bb, kSquealMode) != 0;
}

bool DetectsTarget(const Act::Blackboard& bb)
{
    const float head = bb.FindFloat(KeysBC::HeadAngleToTarget);
    return -kDetectDegrees < head && head < kDetectDegrees &&
           bb.FindFloat(KeysBC::HorizontalDistanceToTarget) < kDetectRange;
}

bool IsTargetOffLevel(const Act::Blackboard& bb)
{
    const float h = bb.FindFloat(KeysBC::HeightToTarget);
    return h > kOffLevel || h < -kOffLevel;
}

bool IsTargetBehind(const Act::Blackboard& bb) { return bb.FindFloat(KeysBC::AngleToTarget) > kBehindDegrees; }

bool LookAroundApplies(const Act::Blackboard& bb) { return !IsMoveState(bb, State::LOOK_AROUND); }

bool LookAroundTurnApplies(const Act::Blackboard& bb) { return IsMoveState(bb, State::LOOK_AROUND) && IsTargetBehind(bb); }

namespace {
bool IsPartyOnRight(float a) { return a >= kPartyNearDegrees && a <= kPartyFarDegrees; }
}  // namespace

bool PartyIsAside(const Act::Blackboard& bb)
{
    const float a = bb.FindFloat(KeysBC::SignedAngleToNearestEnemy);
    return bb.FindUInt(KeysBC::EnemyCount) > 1 && bb.FindFloat(KeysBC::DistanceToNearestEnemy) >= kPartyDistance &&
           (IsPartyOnRight(a) || IsPartyOnRight(-a));
}

bool DownGrappleApplies(const Act::Blackboard& bb)
{
    return FindDistance(bb) < kDownGrappleRange && bb.FindBool(KeysBC::TargetDown);
}

bool TargetDownAndFree(const Act::Blackboard& bb)
{
    return bb.FindUInt(KeysBC::OtherAttackerCount) == 0 && bb.FindBool(KeysBC::TargetDown);
}

bool IsMiddleRange(const Act::Blackboard& bb)
{
    const float d = FindDistance(bb);
    return d >= kMiddleRange && d < kLongRange;
}

bool IsLongRange(const Act::Blackboard& bb) { return FindDistance(bb) >= kLongRange; }

bool IsShortRange(const Act::Blackboard& bb) { return FindDistance(bb) < kMiddleRange; }

bool SideStepApplies(const Act::Blackboard& bb, int32_t opposite)
{
    return !IsMoveState(bb, opposite) && bb.FindUInt(KeysBC::EnemyCount) <= 1 &&
           bb.FindFloat(KeysBC::AngleToNearestEnemy) <= kSideStepDegrees;
}

bool RunCheckStatus(Act::Blackboard& bb)
{
    int32_t& counter = bb.GetInt(KeysBC::ActionCounter);
    if (counter > kActionCounterCap)
        counter = 0;
    return !bb.GetBool(KeysBC::ShotHit);
}

void RunStunReaction(Act::Blackboard& bb)
{
    bb.GetInt(KeysBC::Mode) = kCombatMode;
    const int32_t state = DrawFirstOfTwo() ? State::DAMAGE_REACTION_L2 : State::DAMAGE_REACTION_L;
    RequestState(bb, state, kReactionTime);
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
}

void RunDamageMoveBack(Act::Blackboard& bb) { RequestState(bb, State::MOVE_BACK, Draw(kDamageBackTime)); }

void RunDamageMoveSide(Act::Blackboard& bb)
{
    const int32_t state = DrawFirstOfTwo() ? State::MOVE_RIGHT : State::MOVE_LEFT;
    RequestState(bb, state, Draw(kDamageSideTime));
}

void RunAttackMoveBack(Act::Blackboard& bb) { RequestState(bb, State::MOVE_BACK, Draw(kAttackBackTime)); }

void RunStand(Act::Blackboard& bb) { RequestState(bb, State::STAND, Draw(kStandTime)); }

void RunWarpRandom(Act::Blackboard& bb)
{
    RequestState(bb, State::WARP_RANDOM, Draw(kWarpTime));
    bb.GetFloat(KeysBC::MoveDistance) = Draw(kWarpDistance);
    bb.GetFloat(KeysBC::MoveAngle) = Draw(kWarpAngle);
}

void RunResetAction(Act::Blackboard& bb) { RequestState(bb, State::RESET_ACTION, Draw(kResetTime)); }

void RunMoveToTarget(Act::Blackboard& bb)
{
    RequestState(bb, State::MOVE_TO_TARGET, Draw(kApproachTime));
    bb.GetInt(KeysBC::ActionRepeatCount) = 0;
}

void RunSideStep(Act::Blackboard& bb, int32_t state) { RequestState(bb, state, Draw(kSideStepTime)); }

void RunLookAround(Act::Blackboard& bb) { RequestState(bb, State::LOOK_AROUND, kLookTime); }

void RunLookAroundTurn(Act::Blackboard& bb)
{
    const int32_t state = bb.GetFloat(KeysBC::SignedAngleToTarget) >= 0.0f ? State::TURN_RIGHT : State::TURN_LEFT;
    RequestState(bb, state, kLookTime);
}

void RunMoveToParty(Act::Blackboard& bb)
{
    const int32_t state = IsPartyOnRight(bb.GetFloat(KeysBC::SignedAngleToNearestEnemy)) ? State::MOVE_RIGHT
                                                                                         : State::MOVE_LEFT;
    RequestState(bb, state, Draw(kPartyTime));
}

void RunSqueal(Act::Blackboard& bb)
{
    RequestState(bb, State::SQUEAL, kReactionTime);
    bb.GetFloat(KeysBC::MoveDistance) = Draw(kSquealDistance);
    bb.GetFloat(KeysBC::MoveAngle) = Draw(kSquealAngle);
    bb.GetInt(KeysBC::ModeCounter) = 0;
}

void RunSquealReact(Act::Blackboard& bb)
{
    RequestState(bb, State::SQUEAL_REACT, kReactionTime);
    bb.GetInt(KeysBC::Mode) = kCombatMode;
}

void RunDetect(Act::Blackboard& bb) { bb.GetInt(KeysBC::Mode) = kCombatMode; }

void RunOverlap(Act::Blackboard& bb)
{
    const float a = bb.GetFloat(KeysBC::SignedAngleToNearestEnemy);
    if (-kOverlapBackDegrees < a && a < kOverlapBackDegrees) {
        RequestState(bb, State::MOVE_BACK, Draw(kOverlapBackTime));
        return;
    }
    int32_t state = State::MOVE_TO_TARGET;
    if (a >= kOverlapBackDegrees && a < kOverlapSideDegrees)
        state = State::MOVE_LEFT;
    else if (a > -kOverlapSideDegrees && a <= -kOverlapBackDegrees)
        state = State::MOVE_RIGHT;
    RequestState(bb, state, Draw(kOverlapTime));
}

void RunGrappleOrSqueal(Act::Blackboard& bb, int32_t grapple, float grappleTime)
{
    if (bb.GetUInt(KeysBC::OtherAttackerCount) == 0)
        RequestState(bb, grapple, grappleTime);
    else
        RequestState(bb, State::SQUEAL, kReactionTime);
    bb.GetInt(KeysBC::ActionCounter) = 0;
}

void RunDownGrapple(Act::Blackboard& bb) { RunGrappleOrSqueal(bb, State::DOWN_GRAPPLE, kDownGrappleTime); }

void RunRushToDownedTarget(Act::Blackboard& bb) { RequestState(bb, State::FAST_MOVE_TO_TARGET, kRushTime); }

bool ShotReactionApproaches(Act::Blackboard& bb)
{
    bb.GetInt(KeysBC::Mode) = kCombatMode;
    const float d = bb.GetFloat(KeysBC::DistanceToTarget);
    const int32_t n = static_cast<int32_t>(d / kShotReactionStep);
    if (d <= kShotReactionHold)
        return false;
    return Math::RandomIndex(kShotReactionChances) <= n;
}

RangeCounters StepRangeCounters(Act::Blackboard& bb, int32_t actionStep)
{
    int32_t& action = bb.GetInt(KeysBC::ActionCounter);
    int32_t& repeat = bb.GetInt(KeysBC::ActionRepeatCount);
    int32_t& mode = bb.GetInt(KeysBC::ModeCounter);
    const RangeCounters old{action, repeat, mode};
    // Nothing may reset them for a long time: they stop at the top of the
    // range instead of wrapping to negative weights.
    action = Math::AddClamped(action, actionStep);
    repeat = Math::AddClamped(repeat, 1);
    mode = Math::AddClamped(mode, kModeCounterStep);
    return old;
}

int32_t HeldPadModifier()
{
    constexpr int32_t kModifiers[] = {kPadActionA, kPadActionB, kPadActionC};
    int32_t i = 0;
    while (i < kPadModifierNone && !IsPadActionHeld(kModifiers[i]))
        ++i;
    return i;
}

bool PadTurnOrAttack(int32_t* result)
{
    // By modifier A, B, C, none: the row of game action 11, then of 12.
    constexpr int32_t kLeftRow[] = {State::TURN_LEFT, State::LOOK_AROUND, State::MOVE_LEFT, State::ATTACK};
    constexpr int32_t kRightRow[] = {State::TURN_RIGHT, State::DEAD_REACTION, State::MOVE_RIGHT, State::ATTACK2};
    constexpr int32_t kLeftAction = 11;
    constexpr int32_t kRightAction = 12;
    if (IsPadActionHeld(kLeftAction)) {
        *result = kLeftRow[HeldPadModifier()];
        return true;
    }
    if (IsPadActionHeld(kRightAction)) {
        *result = kRightRow[HeldPadModifier()];
        return true;
    }
    return false;
}

}  // namespace CharacterAct::TorikoNodes
