#include "act/player/player_decision.h"

#include <cmath>

#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_context.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/math/yaw_angles.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// A move stick longer than this moves.
constexpr float kStickMoving = 0.1f;

}  // namespace

PlayerDecision::PlayerDecision(Act::Blackboard& bb)
    : blackboard(bb),
      character(GetTreeCharacter(bb)),
      player(character != nullptr ? Game::Player::GetPlayerObjectOf(character) : nullptr),
      work(player != nullptr ? &player->actWork : nullptr),
      params(GetPlayerActParams())
{
}

int32_t PlayerDecision::RequestedAct() const { return blackboard.FindInt(Act::Keys::NextAct); }
bool PlayerDecision::Ended() const { return blackboard.FindBool(Act::Keys::ActEnded); }
float PlayerDecision::Timer() const { return blackboard.FindFloat(Act::Keys::ActTimer); }
void PlayerDecision::SetTimer(float seconds) { blackboard.GetFloat(Act::Keys::ActTimer) = seconds; }
void PlayerDecision::SetAct(int32_t act) { blackboard.GetInt(Act::Keys::NextAct) = act; }
void PlayerDecision::SetMode(int32_t mode) { blackboard.GetInt(Act::Keys::ModeIndex) = mode; }

void PlayerDecision::GoTo(int32_t act)
{
    Hold();
    SetAct(act);
}

bool PlayerDecision::StickMoves() const
{
    return std::sqrt(Math::Vector3Dot(work->moveStick, work->moveStick)) > kStickMoving;
}

void PlayerDecision::Latch() { player->LatchCameraBasis(work->moveStick); }
bool PlayerDecision::Pressed(int32_t action) { return IsPadActionPressed(action); }
bool PlayerDecision::Held(int32_t action) { return IsPadActionHeld(action); }
bool PlayerDecision::IsType(int32_t type) const { return character->GetType() == type; }
bool PlayerDecision::IsCareful() const { return player->IsCareful(); }

Math::Vector4 PlayerDecision::StickThroughBasis() const
{
    Math::Matrix44 basis;
    player->GetMoveRecord().GetBasis(&basis);
    Math::Vector4 out;
    Math::Vector3RotateByMatrix(&out, basis, work->moveStick);
    return out;
}

Math::Vector4 PlayerDecision::BasisDirection() const { return Flattened(StickThroughBasis()); }

void PlayerDecision::SetMoveDirection(const Math::Vector4& direction) { character->moveState.SetDirection(direction); }

bool PlayerDecision::FinderDecision(int32_t act)
{
    if (!player->GetControlMode() || work->finderPressed == 0)
        return false;
    GoTo(act);
    return true;
}

void PlayerDecision::ResumeDecision()
{
    // A counter equal to the threshold neither runs nor walks.
    if (work->runCounter > params.runThreshold) {
        GoTo(PlayerAct::PAD_RUN_IN);
    } else if (work->runCounter < params.runThreshold && StickMoves()) {
        Latch();
        GoTo(PlayerAct::PAD_WALK);
    } else if (!FinderDecision(PlayerAct::CAM_IN_INIT)) {
        GoTo(PlayerAct::STAND);
    }
}

bool PlayerDecision::EvadeTest()
{
    if (!Pressed(PlayerAction::Evade) || !player->IsEvadeWindowOpen())
        return false;
    Latch();
    blackboard.GetVector(Act::Keys::MoveDirection) = StickThroughBasis();
    Hold();
    player->LowerFinder();
    SetAct(PlayerAct::AVOID);
    return true;
}

float Yaw(const Math::Vector4& a, const Math::Vector4& b) { return Math::YawBetween(a, b); }

Math::Vector4 NormalizedSafe(const Math::Vector4& v)
{
    Math::Vector4 out;
    Math::Vector3NormalizeSafe(&out, v);
    return out;
}

Math::Vector4 Flattened(const Math::Vector4& v) { return NormalizedSafe(Math::Vector4{v.x, 0.0f, v.z, v.w}); }

}  // namespace CharacterAct::PLAYER_ComBehavior
