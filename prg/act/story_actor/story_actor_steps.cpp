#include "act/story_actor/story_actor_steps.h"

#include "character/act/blackboard.h"
#include "act/player/player_context.h"
#include "character/act/act_context.h"
#include "character/collision/move_state.h"
#include "qmx/math/random.h"

namespace CharacterAct::StoryActor {
namespace {

// The act every story actor starts in, and how long it lasts.
constexpr float kFirstActTime = 2.0f;
// STAND lasts this long plus a draw of 0 to 1 second.
constexpr float kStandBaseTime = 1.0f;
// The motion's own blend.
constexpr float kDefaultBlend = -1.0f;
constexpr int32_t kStandAct = 0;

}  // namespace

bool HasPostedMacro(const Act::Blackboard& blackboard) { return blackboard.FindInt(Act::Keys::MacroIndex) >= 0; }

bool IsActTimeLeft(const Act::Blackboard& blackboard) { return blackboard.FindFloat(Act::Keys::ActTimer) > 0.0f; }

void RenewStand(Act::Blackboard& blackboard)
{
    blackboard.GetInt(Act::Keys::NextAct) = kStandAct;
    blackboard.GetFloat(Act::Keys::ActTimer) = kStandBaseTime + qmx::math::RandomFloat();
    blackboard.GetInt(Act::Keys::StepCounter) = 0;
}

void StartFirstAct(Act::Blackboard& blackboard)
{
    blackboard.GetInt(Act::Keys::NextAct) = kStandAct;
    blackboard.GetFloat(Act::Keys::ActTimer) = kFirstActTime;
    blackboard.GetInt(Act::Keys::StepCounter) = 0;
    blackboard.GetInt(Act::Keys::IdleCounter) = 0;
}

void SetPadAct(Act::Blackboard& blackboard, int32_t act)
{
    blackboard.GetInt(Act::Keys::NextAct) = act;
    blackboard.GetFloat(Act::Keys::ActTimer) = 0.0f;
}

bool IsPadActionHeld(int32_t action) { return PLAYER_ComBehavior::IsPadActionHeld(action); }

void StopMoving(Character::MoveState& moveState)
{
    moveState.speed = 0.0f;
    moveState.minimumSpeed = 0.0f;
    moveState.maximumSpeed = kStandMaximumSpeed;
    moveState.acceleration = 0.0f;
}

void EnterModeWithLimits(Character::MoveState& moveState)
{
    moveState.SetMode(kStandMoveMode);
    StopMoving(moveState);
}

void EnterStandMode(Character::MoveState& moveState, int32_t mode, int32_t facingRule)
{
    moveState.SetMode(mode);
    moveState.facingRule = facingRule;
    StopMoving(moveState);
}

void ChangeToMotion(const Character::ActContext& context, int32_t key, bool force)
{
    Character::ActContext::ChangeMotion(context, key, kDefaultBlend, force);
}

bool IsWalkMotion(int32_t motion) { return motion == kWalkMotionA || motion == kWalkMotionB; }

}  // namespace CharacterAct::StoryActor
