// The bodies TORIKO's and TORIKO_EX's decision nodes have in common. The
// two kinds keep separate node classes; where a Check or a Run reads the
// same keys and writes the same request, both call the helper here. The
// helpers write the states both kinds number alike (toriko_shared_names.h).
//
// Checks read keys without creating them; Runs write through the creating
// accessors. Every draw is one qmx::math::RandomFloat, in the order given.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"

namespace Act {
class Blackboard;
}

namespace CharacterAct::TorikoNodes {

using Act::kNoTimeLimit;

// draw * scale + base.
struct DrawSpan {
    float scale;
    float base;
};
float Draw(const DrawSpan& span);
// The random warp's spans: distance and angle (degrees).
constexpr DrawSpan kWarpDistance{150.0f, 400.0f};
constexpr DrawSpan kWarpAngle{90.0f, -45.0f};
// min(int(draw * 2), 1) == 0: one draw picks the first of two ways.
bool DrawFirstOfTwo();

void RequestState(Act::Blackboard& blackboard, int32_t state, float time);
// An attack's request: the state with its time, the action counters reset.
void RequestAttack(Act::Blackboard& blackboard, int32_t state, float time);
// Event answers: the macro answered (ActMacro -1) and success; after a
// mode change alone, or after a state request with its time limit.
int32_t AnswerMacro(Act::Blackboard& blackboard);
int32_t AnswerMode(Act::Blackboard& blackboard, int32_t mode);
int32_t AnswerTimed(Act::Blackboard& blackboard, int32_t state, float time);
bool IsInMode(const Act::Blackboard& blackboard, int32_t mode);
bool IsMoveState(const Act::Blackboard& blackboard, int32_t state);

// Checks both kinds share.
bool HasPendingMacro(const Act::Blackboard& blackboard);
bool IsActLinked(const Act::Blackboard& blackboard);
bool HasTimeLeft(const Act::Blackboard& blackboard);
bool IsStunned(const Act::Blackboard& blackboard);
bool IsDead(const Act::Blackboard& blackboard);
bool IsPlainShotHit(const Act::Blackboard& blackboard);
bool FollowsStunReaction(const Act::Blackboard& blackboard);
bool IsTargetNear(const Act::Blackboard& blackboard, float distance);  // DistanceToTarget < distance
bool IsTargetAtLeast(const Act::Blackboard& blackboard, float distance);  // DistanceToTarget >= distance
bool CanWaterGrapple(const Act::Blackboard& blackboard);
bool IsLockedOnInCombat(const Act::Blackboard& blackboard);
// The lock-on approach: beyond 370, and two draws in five.
bool LockedMoveApplies(const Act::Blackboard& blackboard);
bool LockedAttackApplies(const Act::Blackboard& blackboard);
bool FollowsAttack(const Act::Blackboard& blackboard);
bool IsCrowded(const Act::Blackboard& blackboard);
bool HearsSqueal(const Act::Blackboard& blackboard);
bool DetectsTarget(const Act::Blackboard& blackboard);
bool IsTargetOffLevel(const Act::Blackboard& blackboard);
bool IsTargetBehind(const Act::Blackboard& blackboard);
bool LookAroundApplies(const Act::Blackboard& blackboard);
bool LookAroundTurnApplies(const Act::Blackboard& blackboard);
bool PartyIsAside(const Act::Blackboard& blackboard);
bool DownGrappleApplies(const Act::Blackboard& blackboard);
bool TargetDownAndFree(const Act::Blackboard& blackboard);
bool IsMiddleRange(const Act::Blackboard& blackboard);
bool IsLongRange(const Act::Blackboard& blackboard);
bool IsShortRange(const Act::Blackboard& blackboard);
// A side step alone with the target, not reversing `opposite`.
bool SideStepApplies(const Act::Blackboard& blackboard, int32_t opposite);

// Runs both kinds share (each answers success unless it says otherwise).
// CHECK_STATUS: resets a high ActionCounter; false after a shot hit.
bool RunCheckStatus(Act::Blackboard& blackboard);
void RunStunReaction(Act::Blackboard& blackboard);
void RunDamageMoveBack(Act::Blackboard& blackboard);
void RunDamageMoveSide(Act::Blackboard& blackboard);
void RunAttackMoveBack(Act::Blackboard& blackboard);
void RunStand(Act::Blackboard& blackboard);
void RunWarpRandom(Act::Blackboard& blackboard);
void RunResetAction(Act::Blackboard& blackboard);
void RunMoveToTarget(Act::Blackboard& blackboard);
void RunSideStep(Act::Blackboard& blackboard, int32_t state);
void RunLookAround(Act::Blackboard& blackboard);
void RunLookAroundTurn(Act::Blackboard& blackboard);
void RunMoveToParty(Act::Blackboard& blackboard);
void RunSqueal(Act::Blackboard& blackboard);
void RunSquealReact(Act::Blackboard& blackboard);
void RunDetect(Act::Blackboard& blackboard);
void RunOverlap(Act::Blackboard& blackboard);
void RunDownGrapple(Act::Blackboard& blackboard);
// The grapple or, with another attacker busy, a squeal; ActionCounter 0.
void RunGrappleOrSqueal(Act::Blackboard& blackboard, int32_t grapple, float grappleTime);
// FAST_MOVE_TO_TARGET for 10 s (a downed target).
void RunRushToDownedTarget(Act::Blackboard& blackboard);
// The shot reaction's first steps (combat mode); true when its approach
// child is to run: beyond 350, n + 1 chances in 15 for n = int(d / 60).
bool ShotReactionApproaches(Act::Blackboard& blackboard);

// The range selectors' counters: the values before this Run, after which
// ActionCounter rises by `actionStep`, ActionRepeatCount by 1 and
// ModeCounter by 4.
struct RangeCounters {
    int32_t action;
    int32_t repeat;
    int32_t mode;
};
RangeCounters StepRangeCounters(Act::Blackboard& blackboard, int32_t actionStep);
// The counter steps of the middle and the short range, and the fixed parts
// of the weights both kinds give alike.
constexpr int32_t kMiddleActionStep = 16;
constexpr int32_t kShortActionStep = 18;
constexpr int32_t kMiddleSideStep = 12;
constexpr int32_t kMiddleApproach = 2;
constexpr int32_t kSquealWeight = -8;
constexpr int32_t kShortSideStep = 8;
constexpr int32_t kShortApproach = 5;
constexpr int32_t kShortReset = -30;

// Pad control: the modifier actions asked in this order (8, 6, 15).
constexpr int32_t kPadActionA = 8;
constexpr int32_t kPadActionB = 6;
constexpr int32_t kPadActionC = 15;
// The first held modifier: 0 for A, 1 for B, 2 for C, kPadModifierNone for
// none.
constexpr int32_t kPadModifierNone = 3;
int32_t HeldPadModifier();
// The rows both kinds give game actions 11 and 12 (turns, look-around or
// death, side steps, attacks); false with neither held.
bool PadTurnOrAttack(int32_t* result);

}  // namespace CharacterAct::TorikoNodes
