// A fixture with the game's arenas and an initialised character manager:
// Make creates characters of a type under fresh ids.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "character/character_manager.h"
#include "support/arena_scope.h"

namespace testsupport {

class CharacterManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Character::CharacterManager::Initialize(); }
    void TearDown() override { Character::CharacterManager::Shutdown(); }

    Character::CharacterObject* Make(int32_t type)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, ++m_nextId, 0);
        EXPECT_NE(c, nullptr);
        return c;
    }

    ArenaScope arenas;
    uint16_t m_nextId = 0;
};

}  // namespace testsupport
