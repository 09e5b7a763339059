// The Run bodies of the player's movers not yet filled. Each returns 1 and
// performs nothing; the filled ones live in movers/.
#include "act/blackboard.h"
#include "act/player/player_move_nodes.h"

namespace CharacterAct::PLAYER_MoveBehavior {

int32_t PLAYER_MAIN_MoveGrapple::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveCrawl::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_MoveWalk::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

}  // namespace CharacterAct::PLAYER_MoveBehavior
