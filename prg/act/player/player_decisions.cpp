// The Run bodies of the player's ComBehavior leaves: the per-frame service
// leaves and the act checkers. Each returns 1.
#include "act/blackboard.h"
#include "act/player/player_com_nodes.h"

namespace CharacterAct::PLAYER_ComBehavior {

int32_t PLAYER_MAIN_ActWorkUpdate::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_DamageCheck::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_EventCheck::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckCommon::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckEvent::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckEventGrapple::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckGrapple::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckDown::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckCrawl::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckDamage::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckMoveFps::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_ActCheckStand::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }
int32_t PLAYER_MAIN_DataSet::Run(Act::Blackboard&) { return Act::kBehaviorSuccess; }

}  // namespace CharacterAct::PLAYER_ComBehavior
