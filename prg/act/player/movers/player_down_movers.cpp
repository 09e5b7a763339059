// PLAYER_MAIN_MoveDown: the knock-downs, the endures and the face-up acts
// (34..44).
#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/player_act_params.h"
#include "act/player/player_move_nodes.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

// Motion keys of the down acts.
constexpr int32_t kKeyDownFront = 78;
constexpr int32_t kKeyEndureFront = 79;
constexpr int32_t kKeyDownBack = 88;
constexpr int32_t kKeyEndureBack = 89;
constexpr int32_t kKeyFaceUp = 90;
constexpr int32_t kKeyFaceUpToStand = 91;
constexpr int32_t kKeyFaceUpCamIn = 92;
constexpr int32_t kKeyFaceUpCam = 93;
constexpr int32_t kKeyFaceUpCamOut = 94;

void KnockDown(PlayerMover& m, int32_t key)
{
    if (m.Entry()) {
        m.PlayKey(key);
        // On the model root: the world takes the model matrix with the pivot
        // it carries, so that the model matrix stays where it is.
        Character::CharacterObject::SetModelMatrix(m.character, m.character->modelMatrix, true);
        m.SetMoveMode(kMoveModeStand);
        return;
    }
    // The checkers may turn the knock-down into an avoid only this long.
    if ((m.Variant(kKeyDownFront) || m.Variant(kKeyDownBack)) && m.MotionTime() > m.params.checkAvoidWindow)
        m.End();
}

void Endure(PlayerMover& m, int32_t key)
{
    if (m.Entry()) {
        m.PlayKey(key, kHeldRootMode);
        m.SetMoveMode(kMoveModeStand);
        m.PostDefaultCamera();
    } else if (m.MotionEnded() || m.PassedOn()) {
        m.End();
        m.PlayKey(kStandKey);
    }
}

}  // namespace

int32_t PLAYER_MAIN_MoveDown::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    const bool entry = m.Entry();
    switch (m.Act()) {
    case PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID:
        KnockDown(m, kKeyDownFront);
        break;
    case PlayerAct::DOWN_DMG_BACK_CHECK_AVOID:
        KnockDown(m, kKeyDownBack);
        break;
    case PlayerAct::DOWN_DMG_FRONT:
    case PlayerAct::DOWN_DMG_BACK:
        if (m.PassedOn())
            m.End();
        break;
    case PlayerAct::DOWN_ENDURE_FRONT:
        Endure(m, kKeyEndureFront);
        break;
    case PlayerAct::DOWN_ENDURE_BACK:
        Endure(m, kKeyEndureBack);
        break;
    case PlayerAct::FACE_UP:
        if (entry) {
            if (!m.Variant(kKeyFaceUp))
                m.PlayKey(kKeyFaceUp, kHeldRootMode);
            m.SetMoveMode(kMoveModeStand);
            m.SetTimer(1.0f + m.params.downTimeExtra);
        }
        break;
    case PlayerAct::FACE_UP_INSTANT:
        m.PlayKey(kKeyFaceUp, 0, 0.0f);
        m.SetMoveMode(kMoveModeStand);
        m.End();
        break;
    case PlayerAct::FACE_UP_TO_STAND:
        if (entry) {
            const bool fromCam = blackboard.FindInt(Act::Keys::ActAtFrameStart) == PlayerAct::GRAPPLE_DEFENCE_CAM;
            m.PlayKey(kKeyFaceUpToStand, fromCam ? kHeldRootMode : 0);
            m.SetMoveMode(kMoveModeStand);
            m.PostDefaultCamera();
        } else {
            m.LeaveRule(false);
        }
        break;
    case PlayerAct::FACE_UP_CAM:
        m.work->finderViewFlag = 1;
        if (entry) {
            m.work->finderFace = 1;
            m.PlayKey(kKeyFaceUpCamIn);
            m.SetMoveMode(kMoveModeStand);
        } else if (m.Variant(kKeyFaceUpCam) && m.animation->HasChainedMotion() && !m.animation->HasLooped()) {
            m.player->RaiseFinder();
        }
        break;
    case PlayerAct::FACE_UP_CAM_OUT:
        if (entry) {
            m.PlayKey(kKeyFaceUpCamOut);
            m.SetMoveMode(kMoveModeStand);
            m.player->LowerFinder();
        } else if (m.MotionEnded()) {
            m.End();
        }
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
