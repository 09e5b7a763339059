// The Check rules of the player's movers: each takes a range of the act in
// force.
#include "character/act/blackboard.h"
#include "act/player/player_move_nodes.h"
#include "act/player/player_names.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

namespace PlayerAct = PLAYER_ComBehavior::PlayerAct;
using PLAYER_ComBehavior::IsNextActIn;

}  // namespace

bool PLAYER_MAIN_MoveEvent::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::EVENT_OPEN_DOOR_LOCKED, PlayerAct::EVENT_PROD_FORCE_LOOP);
}

bool PLAYER_MAIN_MoveGrapple::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::GRAPPLE_ATTACK, PlayerAct::GRAPPLE_OUT);
}

bool PLAYER_MAIN_MoveEventGrapple::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::EVENT_GRAPPLE_IN, PlayerAct::EVENT_GRAPPLE_OUT);
}

bool PLAYER_MAIN_MoveDown::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::DOWN_DMG_FRONT_CHECK_AVOID, PlayerAct::FACE_UP_CAM_OUT);
}

bool PLAYER_MAIN_MoveCrawl::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::CRAWL, PlayerAct::CRAWL_CAM_OUT);
}

bool PLAYER_MAIN_MoveFps::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::CAM_IN_INIT, PlayerAct::CAM_OUT);
}

bool PLAYER_MAIN_MoveWalk::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::PAD_WALK, PlayerAct::MANUAL_WALK_BACK_OUT);
}

bool PLAYER_MAIN_MoveRun::Check(Act::Blackboard& blackboard)
{
    return IsNextActIn(blackboard, PlayerAct::PAD_RUN_IN, PlayerAct::MANUAL_RUN_OUT);
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
