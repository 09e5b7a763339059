// A player object for the screen layout tests that read the player (the
// Finder's roll, raise and special chain): the character manager with one
// player character of kind 0, torn down with the player's surroundings.
// Lives inside a loader fixture (its arenas).
#pragma once
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "prg/game/player/player_rig.h"

namespace layouttest {

class LayoutPlayerScope {
public:
    LayoutPlayerScope()
    {
        testsupport::ResetPlayerSurroundings();
        Character::CharacterManager::Initialize();
        Character::CharacterObject* character =
            Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 1, 0);
        EXPECT_NE(character, nullptr);
        if (character == nullptr)
            return;
        player = Game::Player::CreatePlayerObject(0, character);
        EXPECT_NE(player, nullptr);
        Character::SetPlayerCharacter(character);
    }
    ~LayoutPlayerScope()
    {
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        testsupport::ResetPlayerSurroundings();
    }
    LayoutPlayerScope(const LayoutPlayerScope&) = delete;
    LayoutPlayerScope& operator=(const LayoutPlayerScope&) = delete;

    Game::Player::PlayerObject* player = nullptr;
};

}  // namespace layouttest
