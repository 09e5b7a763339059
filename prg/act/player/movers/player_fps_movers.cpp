// PLAYER_MAIN_MoveFps: the Finder view acts (25..29). Every frame of them
// shows the Finder view.
#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyCamIn = 60;
constexpr int32_t kKeyCamStand = 61;
constexpr int32_t kKeyCamWalk = 62;
constexpr int32_t kKeyCamOut = 63;
// The raw motion of a shot.
constexpr int32_t kMotionCamShot = 140;
// The move mode of the Finder walk.
constexpr int32_t kMoveModeFinderWalk = 11;
// The Finder rises once the raising motion has passed this time.
constexpr float kFinderRaiseTime = 0.16666667f;
// The raising motion's base speed while the player is weakened.
constexpr float kWeakenedRaiseSpeed = 0.65f;
// A Finder walk slower than this stands.
constexpr float kFinderWalkStill = 0.1f;

void FinderWalk(PlayerMover& m)
{
    const float g = m.blackboard.FindFloat(Act::Keys::TargetHorizontalDistance);
    const int32_t key = g < kFinderWalkStill ? kKeyCamStand : kKeyCamWalk;
    if (m.Entry() || !m.Variant(key))
        m.PlayKey(key);
    const Math::Vector4 direction = m.blackboard.FindVector(Act::Keys::MoveDirection);
    m.Face(g > 0.0f ? direction : m.work->bodyFacing);
    m.character->moveState.SetTargetPoint(Math::Vector4{direction.x * g, direction.y * g, direction.z * g,
                                                        direction.w * g});
    m.SetMoveMode(kMoveModeFinderWalk);
    m.HoldRootMotion();
}

}  // namespace

int32_t PLAYER_MAIN_MoveFps::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    m.work->finderViewFlag = 1;
    const bool entry = m.Entry();
    switch (m.Act()) {
    case PlayerAct::CAM_IN_INIT:
        // The raise starts only in the act's second frame.
        if (!entry) {
            m.PlayKey(kKeyCamIn, kHeldRootMode);
            m.Face(blackboard.FindVector(Act::Keys::MoveDirection));
            m.SetMoveMode(kMoveModeFace);
            m.End();
        }
        break;
    case PlayerAct::CAM_IN:
        if (entry) {
            m.work->finderFace = 1;
            if (m.player->IsWeakened())
                m.animation->SetBaseSpeed(kWeakenedRaiseSpeed);
        } else if (m.PassedOn() || m.animation->PassedFrame(kFinderRaiseTime)) {
            m.player->RaiseFinder();
            m.End();
        }
        break;
    case PlayerAct::CAM_WALK:
        FinderWalk(m);
        break;
    case PlayerAct::CAM_SHOT:
        if (entry)
            m.PlayMotion(kMotionCamShot);
        else if (m.MotionEnded() || m.CancelWindow())
            m.End();
        break;
    case PlayerAct::CAM_OUT:
        if (entry) {
            if (!m.Variant(kKeyCamOut)) {
                m.PlayMotion(Character::CharacterObject::ResolveMotion(m.character, kKeyCamOut));
                m.SetMoveMode(kMoveModeStand);
            }
            m.SetTimer(1.0f + m.params.finderOutTimeExtra);
        } else if (m.MotionEnded()) {
            m.End();
            m.PlayKey(kStandKey, 0, kStandBlend);
        } else if (m.character->GetType() == PLAYER_ComBehavior::kZavuroType && m.CancelWindow()) {
            m.PlayKey(kStandKey);
        }
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
