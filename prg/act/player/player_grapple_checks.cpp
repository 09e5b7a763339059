// The checkers of the scripted acts and the grapples: the door and prod
// events, the scripted grasps (PLAYER_MAIN_ActCheckEventGrapple) and a
// ghost's grapple from its start to its release (PLAYER_MAIN_ActCheckGrapple).
#include "character/act/blackboard.h"
#include "act/player/player_act_params.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "qmgl/model/camera.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {

// The sound at a grapple's end, weakened and not.
constexpr int32_t kSeGrappleEndWeakened = 163851;
constexpr int32_t kSeGrappleEnd = 163852;
// Bit 0 of the character's flags, cleared when the Finder comes back up.
constexpr uint32_t kCharacterFlagBit0 = 0x1;

void GrappleEndSound(const PlayerDecision& d)
{
    Sound::GameSoundManager::GetSeManager().PlaySeWithDefaults(
        d.player->IsWeakened() ? kSeGrappleEndWeakened : kSeGrappleEnd, 0, 0);
}

bool LinkActive(const PlayerDecision& d) { return d.character->GetActLink().holding != 0; }

// Back to the Finder view the grapple interrupted, aiming where the view
// aimed.
void PostFinderCamera()
{
    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    if (view == nullptr)
        return;
    Game::Camera::CameraRequest request;
    request.InitFps();
    request.orbit.target = view->target;
    request.fpsAimAtTarget = true;
    Game::Camera::CameraManager::PostRequest(request);
}

void DefenceHeldCam(PlayerDecision& d)
{
    Character::ActLink& link = d.character->GetActLink();
    if (d.blackboard.FindBool(Act::Keys::GrappleHeld)) {
        if (d.Ended() && d.Timer() <= 0.0f) {
            d.SetTimer(1.0f);
            GrappleEndSound(d);
            d.SetAct(PlayerAct::GRAPPLE_OUT);
            d.player->LowerFinder();
        } else if (!d.Ended() && link.phase2Time < 0.0f) {
            d.GoTo(PlayerAct::GRAPPLE_DEFENCE_CAM);
        }
        return;
    }
    link.Reset();
    Sound::GameSoundManager::GetSeManager().StopGraspVoice(d.character);
    d.Hold();
    if (!d.character->animation.IsMotionKind8To9Or14()) {
        d.character->flags &= ~kCharacterFlagBit0;
        PostFinderCamera();
        d.SetAct(PlayerAct::CAM_WALK);
    } else {
        d.player->LowerFinder();
        d.SetAct(PlayerAct::FACE_UP_TO_STAND);
    }
}

void GrappleOut(PlayerDecision& d)
{
    if (!d.Ended())
        return;
    d.character->GetActLink().Reset();
    if (d.IsType(kZavuroType)) {
        d.GoTo(PlayerAct::DOWN_ENDURE_FRONT);
    } else if (!d.character->animation.IsMotionKind8To9Or14()) {
        d.GoTo(PlayerAct::STAND);
    } else if (d.character->moveState.HasGroundFlags()) {
        d.work->faceUpGround = 1;
        d.GoTo(PlayerAct::FACE_UP_TO_STAND);
    } else {
        d.GoTo(PlayerAct::FACE_UP);
    }
}

}  // namespace

int32_t PLAYER_MAIN_ActCheckEvent::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    switch (d.RequestedAct()) {
    case PlayerAct::EVENT_OPEN_DOOR_LOCKED:
        d.Hold();
        if (d.Ended())
            d.GoTo(PlayerAct::STAND);
        break;
    case PlayerAct::EVENT_PROD_TO_STAND:
        d.Hold();
        if (d.Ended())
            d.ResumeDecision();
        break;
    case PlayerAct::EVENT_PROD_LOOP:
        d.GoTo(PlayerAct::EVENT_PROD_LOOP);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

int32_t PLAYER_MAIN_ActCheckEventGrapple::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    const int32_t act = d.RequestedAct();
    if (act == PlayerAct::EVENT_GRAPPLE_IN) {
        d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK);
        if (d.Timer() <= 0.0f) {
            d.SetTimer(1.0f);
            d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK_END);
            d.player->RaiseFinder();
            d.character->lookAt.enabled = 0;
            d.SetAct(PlayerAct::EVENT_GRAPPLE_CAM);
        }
    } else if (act == PlayerAct::EVENT_GRAPPLE_OUT && d.Ended()) {
        d.SetTimer(1.0f);
        d.character->lookAt.enabled = 1;
        d.SetAct(PlayerAct::STAND);
    }
    return Act::kBehaviorSuccess;
}

int32_t PLAYER_MAIN_ActCheckGrapple::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    switch (d.RequestedAct()) {
    case PlayerAct::GRAPPLE_ATTACK:
        if (d.Ended())
            d.GoTo(PlayerAct::STAND);
        break;
    case PlayerAct::GRAPPLE_DEFENCE_TO_CAM:
        d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK);
        if (d.work->finderPressed != 0) {
            d.SetTimer(1.0f);
            d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK_END);
            d.SetAct(PlayerAct::GRAPPLE_DEFENCE_CAM_IN);
        } else if (d.Timer() <= 1.0f) {
            d.SetTimer(d.params.finderReentryTime);
            d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK_END);
            d.SetAct(PlayerAct::GRAPPLE_DEFENCE_CAM_IN);
        } else if (!LinkActive(d)) {
            d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK_END);
            d.GoTo(PlayerAct::STAND);
        }
        break;
    case PlayerAct::GRAPPLE_DEFENCE_TO_OUT:
        d.Hold();
        if (d.Ended()) {
            GrappleEndSound(d);
            d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK_END);
            d.GoTo(PlayerAct::GRAPPLE_OUT);
        } else if (!LinkActive(d)) {
            d.SetMode(PlayerMode::PLAYER_GRAPPLE_CAMECHECK_END);
            d.GoTo(PlayerAct::STAND);
        }
        break;
    case PlayerAct::GRAPPLE_DEFENCE_CAM_IN:
        if (d.Ended()) {
            const float struggle = d.character->GetActLink().phase2Time;
            d.SetTimer(struggle > 0.0f ? struggle : 1.0f);
            d.player->RaiseFinder();
            d.SetAct(PlayerAct::GRAPPLE_DEFENCE_CAM);
        }
        break;
    case PlayerAct::GRAPPLE_DEFENCE_CAM:
        DefenceHeldCam(d);
        break;
    case PlayerAct::GRAPPLE_OUT:
        GrappleOut(d);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
