// The Run bodies of the player's movers. Each returns 1; what they perform
// (motions, move state, turns, camera requests) is still to come.
#include "act/blackboard.h"
#include "act/player/player_move_nodes.h"

namespace CharacterAct::PLAYER_MoveBehavior {

int32_t PLAYER_MAIN_MoveEvent::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveGrapple::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveEventGrapple::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveDown::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveCrawl::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveFps::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveWalk::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveRun::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveStand::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

}  // namespace CharacterAct::PLAYER_MoveBehavior
