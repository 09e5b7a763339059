// A group F ghost in the fake world for tests of the movement steps: the
// player (with the companion beside her) at the origin and a HAKOME_K 600
// in front of her, facing her, after one step. HAKOME_K starts up in its
// stand, which does not move it, so only what the test calls moves the
// ghost. Context() fills the act context a movement root would get.
//
// Header-only; for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_context.h"
#include "character/character_manager.h"
#include "support/act/fake_character_world.h"

namespace testsupport {

class GroupFGhostRig : public FakeCharacterWorld {
protected:
    static constexpr int32_t kStillGhostType = 50;

    void SetUp() override
    {
        FakeCharacterWorld::SetUp();
        player = AddPlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, true);
        ghost = Spawn(kStillGhostType, Math::Vector4{0.0f, 0.0f, 600.0f, 1.0f}, 180.0f);
        ASSERT_NE(ghost, nullptr);
        Step();
    }
    Character::ActContext Context() const
    {
        Character::ActContext context;
        Character::ActContext::FromBlackboard(&context, &ghost->blackboard);
        return context;
    }

    Character::CharacterObject* player = nullptr;
    Character::CharacterObject* ghost = nullptr;
};

}  // namespace testsupport
