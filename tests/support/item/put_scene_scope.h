// The scene that spawned characters need, for one test: the item manager, an
// owner character for put items and the put scene context over them. On
// leaving, the companion and the player go first, then the context and the
// items. The character manager and the game arena must live longer than
// the scope.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_spawn.h"
#include "item/put/put_scene_context.h"
#include "item/put/spawned_objects.h"
#include "support/item/item_manager_scope.h"

namespace testsupport {

class PutSceneScope {
public:
    PutSceneScope()
    {
        owner = Character::CharacterManager::CreateCharacter(2, 1, 0);
        EXPECT_NE(owner, nullptr);
        Item::SetPutSceneContext(&m_scene, owner);
    }
    ~PutSceneScope()
    {
        Game::Player::ReleaseCompanion();
        Game::Player::ReleasePlayer();
        Game::Buddy::ClearBuddyCharacter();
        Item::SetPutSceneContext(nullptr, nullptr);
    }
    PutSceneScope(const PutSceneScope&) = delete;
    PutSceneScope& operator=(const PutSceneScope&) = delete;

    Character::CharacterObject* owner = nullptr;

private:
    ItemManagerScope m_items;  // made before the owner and gone after the rest
    int32_t m_scene = 0;
};

}  // namespace testsupport
