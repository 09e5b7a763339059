#include "act/player/movers/player_mover.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_context.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_options.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/vector_ops.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace CharacterAct::PLAYER_MoveBehavior {

namespace Keys = Act::Keys;

namespace {
// The camera mode the game returns to after a special view.
constexpr int32_t kDefaultCameraMode = 14;
// The stick GetStickVector reads for the camera and the careful look.
constexpr int32_t kRightStick = 1;
// A right stick whose squared length is above this is pushed.
constexpr float kRightStickPushed = 0.01f;
}  // namespace

PlayerMover::PlayerMover(Act::Blackboard& b)
    : blackboard(b),
      character(PLAYER_ComBehavior::GetTreeCharacter(b)),
      player(PLAYER_ComBehavior::GetTreePlayerObject(b)),
      work(player != nullptr ? &player->actWork : nullptr),
      animation(character != nullptr ? &character->animation : nullptr),
      params(PLAYER_ComBehavior::GetPlayerActParams())
{
}

int32_t PlayerMover::Act() const { return blackboard.FindInt(Keys::NextAct); }
bool PlayerMover::Entry() const { return blackboard.FindBool(Keys::ActEnded); }
void PlayerMover::End() { blackboard.GetBool(Keys::EndActRequest) = true; }
float PlayerMover::Timer() const { return blackboard.FindFloat(Keys::ActTimer); }
void PlayerMover::SetTimer(float seconds) { blackboard.GetFloat(Keys::ActTimer) = seconds; }

void PlayerMover::PlayKey(int32_t key, int32_t mode, float blend)
{
    animation->PlayNamedMotion(character, key, mode, 0.0f, 1.0f, blend);
}

float PlayerMover::Phase() const
{
    const float length = animation->GetEndTime();
    return length > 0.0f ? animation->GetPosition() / length : 0.0f;
}

void PlayerMover::PlayKeyPhaseMatched(int32_t key, int32_t mode, float blend)
{
    animation->PlayNamedMotionAt(character, key, Phase(), mode, animation->GetSpeed(), blend);
}

float PlayerMover::RightStickX() const
{
    if (System::Input::IsAnyInputOrScriptLocked())
        return 0.0f;
    const float x = System::Input::GetStickVector(System::Input::GetPad(0), kRightStick).x;
    return Game::Camera::GetThirdPersonInvertHorizontal() ? -x : x;
}

bool PlayerMover::RightStickPushed()
{
    const System::Input::StickVector v = System::Input::GetStickVector(System::Input::GetPad(0), kRightStick);
    return v.x * v.x + v.y * v.y > kRightStickPushed;
}

void PlayerMover::PlayMotion(int32_t motion, int32_t mode, float blend, float start)
{
    animation->PlayMotion(motion, mode, start, 1.0f, blend);
}

float PlayerMover::EventBlend() const
{
    return static_cast<float>(blackboard.FindInt(Keys::EventBlendFrames)) / kEventFramesPerSecond;
}

void PlayerMover::PlayEventMotion(float blend, float start)
{
    PlayMotion(blackboard.FindInt(Keys::EventMotion), blackboard.FindInt(Keys::EventMotionMode), blend, start);
}

bool PlayerMover::Variant(int32_t key) const { return Character::GetCurrentMotionVariant(character, key); }
bool PlayerMover::MotionEnded() const { return animation->IsMotionEnded(); }
bool PlayerMover::PassedOn() const { return animation->HasChainedMotion() || animation->HasLooped(); }
bool PlayerMover::CancelWindow() const { return animation->changingPermitted; }
float PlayerMover::MotionTime() const { return animation->GetPosition(); }
void PlayerMover::SetPlaybackSpeed(float speed) { animation->SetSpeed(speed); }

void PlayerMover::SetMoveMode(int32_t mode) { character->moveState.SetMode(mode); }
void PlayerMover::Face(const Math::Vector4& direction) { character->moveState.SetDirection(direction); }
void PlayerMover::HoldRootMotion() { character->motion.SetRootAccumulationFrozen(true); }

float PlayerMover::StickLength() const { return blackboard.FindFloat(Keys::TargetDistance); }

void PlayerMover::PostDefaultCamera(bool restart)
{
    Game::Camera::CameraRequest request(kDefaultCameraMode);
    request.restart = restart;
    request.blendFromPrevious = true;
    Game::Camera::CameraManager::PostRequest(request);
}

void PlayerMover::LeaveRule(bool passOnEnds)
{
    const bool finder = player->GetControlMode() && work->finderPressed != 0;
    if (CancelWindow() && (StickLength() > kMovingStick || work->runCounter > 0 || finder)) {
        End();
        PlayKey(kStandKey, 0, kStandBlend);
    } else if (MotionEnded() || (passOnEnds && PassedOn())) {
        PlayKey(kStandKey);
        End();
    }
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
