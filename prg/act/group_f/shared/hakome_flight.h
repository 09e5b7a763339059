// The flight acts HAKOME_G and HAKOME_K play alike on the movement frame:
// the turns, the back move and the attack back, with the kind's motions;
// and the approach, the side steps, the rise and fall and the flying attack
// through the kind's own bodies. Both kinds number these ten acts in a row
// from TURN_LEFT (HakomeGAct, HakomeKAct), in the same order. The pieces
// of the flying attack and of the rise and fall both play alike are here
// too, for the kinds' own bodies.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_names.h"
#include "act/group_f/shared/move_frame.h"

namespace CharacterAct::GroupF::HakomeFlight {

// The rise (100 up) and the fall (1000 down) at the climb rate; they brake
// with the negative of it in their last second, the fall also near the
// ground (BrakeRiseOrFall).
constexpr float kClimbRate = 20.0f;
constexpr float kClimb = 100.0f;
constexpr float kDescent = 1000.0f;
// The flying attack: levelled with the target's height plus 130 until
// 0.6 s, when the climb brakes hard; no more turning from 1 s
// (EndFlyingAttack).
constexpr float kAttackLift = 130.0f;
constexpr float kAttackClimbEnd = 0.6f;
constexpr float kAttackClimbBrake = -2.5f;
constexpr float kAttackTurnEnd = 1.0f;
constexpr float kAttackFullRate = 1.0f;

// The kind's motions of the acts played alike, and its sound of the attack back.
struct FlightMotions {
    int32_t turnLeft;
    int32_t turnRight;
    int32_t back;
    int32_t stand;
    int32_t lunge;
    int32_t seAttackBack;
};
// The kind's own bodies of the other flight acts.
using ActBody = void (*)(const MoveFrame& f);
struct FlightBodies {
    ActBody moveToTarget;
    ActBody sideways;
    ActBody upDown;
    ActBody flyingAttack;
};
// One step of a flight act of `kind`; false for another act.
bool RunFlightAct(const MoveFrame& f, GroupFKind kind, const FlightMotions& motions, const FlightBodies& bodies);

// The braking of the rise and the fall (nothing without a target).
void BrakeRiseOrFall(const MoveFrame& f, bool down);
// The target point level with the target's height plus `above`, over the
// ghost; the speeds follow the height still to climb (nothing without a
// target).
void LevelWithTarget(const MoveFrame& f, float above, float ceilingFactor, float accelerationFactor);
// The lunge: toward the point 130 above the target, 1000 on (a target
// needed).
void LungeAtTarget(const MoveFrame& f);
// The flying attack from 1 s on (t: its motion time): no more turning,
// braking from 1.8 s, the end with its motion, and a shot turns it 30
// degrees aside.
void EndFlyingAttack(const MoveFrame& f, float t);

}  // namespace CharacterAct::GroupF::HakomeFlight
