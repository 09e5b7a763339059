// The steps the story actors' trees (ante-mortem and sleep) share: the
// deciding leaves that keep or renew the act, the start-up act, the debug
// pad's act choice, and the movement settings and motion changes of their
// performing roots.
//
// Motion keys: these actors' motion tables are indexed by key, so a key is
// the motion number their animation object plays and reports.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once
#include <cstdint>

#include "act/act_time.h"
#include "character/collision/move_state.h"

namespace Act {
class Blackboard;
}
namespace Character {
struct ActContext;
}

namespace CharacterAct::StoryActor {

using Act::kNoTimeLimit;
// The speed limit the stand and rest settings give the move state.
constexpr float kStandMaximumSpeed = 500.0f;
// The movement modes of standing and resting in place.
constexpr int32_t kStandMoveMode = 13;
constexpr int32_t kRestMoveMode = Character::MoveState::kFreeMoveMode;
// Walk motions, and the motion that ends a walk.
constexpr int32_t kWalkMotionA = 6;
constexpr int32_t kWalkMotionB = 7;
constexpr int32_t kWalkEndMotion = 8;

// EVENT's Check: MacroIndex (read without inserting) is 0 or more.
bool HasPostedMacro(const Act::Blackboard& blackboard);
// CHECK_STATUS's Check: the act timer (read without inserting) is above 0.
bool IsActTimeLeft(const Act::Blackboard& blackboard);
// STAND: act 0 with a fresh timer of 1 to 2 seconds, StepCounter 0.
void RenewStand(Act::Blackboard& blackboard);
// Initialize: act 0 for 2 seconds, StepCounter and IdleCounter 0.
void StartFirstAct(Act::Blackboard& blackboard);
// An act of the debug pad: NextAct := act, ActTimer := 0.
void SetPadAct(Act::Blackboard& blackboard, int32_t act);
// Pad 0's game action is enabled and its button held.
bool IsPadActionHeld(int32_t action);

// Speed 0, minimum 0, maximum 500, acceleration 0; mode and facing kept.
void StopMoving(Character::MoveState& moveState);
// Mode 13 with those limits, the facing rule kept.
void EnterModeWithLimits(Character::MoveState& moveState);
// Stand (mode 13) or rest (mode 14): the limits with the facing rule given.
void EnterStandMode(Character::MoveState& moveState, int32_t mode, int32_t facingRule);

// ChangeMotion to the key with the motion's own blend.
void ChangeToMotion(const Character::ActContext& context, int32_t key, bool force);
bool IsWalkMotion(int32_t motion);

}  // namespace CharacterAct::StoryActor
