#include "act/player/player_context.h"

#include "game/player/player_object.h"

namespace CharacterAct::PLAYER_ComBehavior {

Game::Player::PlayerObject* GetTreePlayerObject(const Act::Blackboard& blackboard)
{
    Character::CharacterObject* character = GetTreeCharacter(blackboard);
    return character != nullptr ? Game::Player::GetPlayerObjectOf(character) : nullptr;
}

}  // namespace CharacterAct::PLAYER_ComBehavior
