// The checkers of a hit's aftermath: the damage acts and the avoid
// (PLAYER_MAIN_ActCheckDamage), and the knock-downs, lying face up and
// getting up (PLAYER_MAIN_ActCheckDown).
#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_decision.h"
#include "act/player/player_names.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"

namespace CharacterAct::PLAYER_ComBehavior {
namespace {


// A knock-down's end: on the face-up ground flags the player gets up at
// once, else she lies face up.
void EndKnockDown(PlayerDecision& d)
{
    if (d.character->moveState.HasGroundFlags()) {
        d.work->faceUpGround = 1;
        d.GoTo(PlayerAct::FACE_UP_TO_STAND);
    } else {
        d.GoTo(PlayerAct::FACE_UP);
    }
}

// The checking stage of a knock-down: an evade press (or ZAVURO, always)
// endures it instead.
void CheckAvoid(PlayerDecision& d, int32_t fall, int32_t endure, bool lowerFinder)
{
    if (d.Ended()) {
        d.GoTo(fall);
    } else if (d.Pressed(PlayerAction::Evade) || d.IsType(kZavuroType)) {
        if (lowerFinder && d.player->IsFinderRaised())
            d.player->LowerFinder();
        d.GoTo(endure);
    }
}

}  // namespace

int32_t PLAYER_MAIN_ActCheckDamage::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid() || !d.Ended())
        return Act::kBehaviorSuccess;
    switch (d.RequestedAct()) {
    case PlayerAct::DMG_FRONT_S:
    case PlayerAct::DMG_BACK_S:
    case PlayerAct::AVOID:
        d.GoTo(d.player->IsFinderRaised() ? PlayerAct::CAM_WALK : PlayerAct::STAND);
        break;
    case PlayerAct::DMG_FRONT_L:
    case PlayerAct::DMG_BACK_L:
        d.GoTo(PlayerAct::STAND);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

int32_t PLAYER_MAIN_ActCheckDown::Run(Act::Blackboard& blackboard)
{
    PlayerDecision d(blackboard);
    if (!d.Valid())
        return Act::kBehaviorSuccess;
    switch (d.RequestedAct()) {
    case PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID:
        CheckAvoid(d, PlayerAct::DOWN_DMG_FRONT, PlayerAct::DOWN_ENDURE_FRONT, true);
        break;
    case PlayerAct::DOWN_DMG_BACK_CHECK_AVOID:
        CheckAvoid(d, PlayerAct::DOWN_DMG_BACK, PlayerAct::DOWN_ENDURE_BACK, false);
        break;
    case PlayerAct::DOWN_ENDURE_FRONT:
    case PlayerAct::DOWN_ENDURE_BACK:
        d.Hold();
        if (d.Ended())
            d.GoTo(PlayerAct::STAND);
        break;
    case PlayerAct::DOWN_DMG_FRONT:
    case PlayerAct::DOWN_DMG_BACK:
        if (d.IsType(kZavuroType))
            d.GoTo(d.RequestedAct() == PlayerAct::DOWN_DMG_FRONT ? PlayerAct::DOWN_ENDURE_FRONT
                                                                 : PlayerAct::DOWN_ENDURE_BACK);
        if (d.Ended())
            EndKnockDown(d);
        break;
    case PlayerAct::FACE_UP:
        if (d.IsType(kZavuroType)) {
            d.GoTo(PlayerAct::FACE_UP_TO_STAND);
        } else if (d.Timer() < 1.0f) {
            d.Hold();
            if (!d.FinderDecision(PlayerAct::FACE_UP_CAM) && d.StickMoves())
                d.GoTo(PlayerAct::FACE_UP_TO_STAND);
        }
        break;
    case PlayerAct::FACE_UP_INSTANT:
        if (d.Ended())
            d.GoTo(PlayerAct::FACE_UP);
        break;
    case PlayerAct::FACE_UP_TO_STAND:
        d.Hold();
        if (d.Ended())
            d.ResumeDecision();
        break;
    case PlayerAct::FACE_UP_CAM:
        d.Hold();
        if (d.work->finderPressed != 0 || d.Pressed(PlayerAction::FinderOut))
            d.GoTo(PlayerAct::FACE_UP_CAM_OUT);
        break;
    case PlayerAct::FACE_UP_CAM_OUT:
        d.Hold();
        if (d.Ended())
            d.GoTo(PlayerAct::FACE_UP_TO_STAND);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
