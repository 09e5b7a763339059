// Spawning the player and the companion: the companion's yaw from the
// player's forward, her place beside the player and her release, and the
// player made once its set is ready, with its fixed parts.
#include "game/player/player_spawn.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/player/player_object.h"
#include "item/equipment/costume_data.h"
#include "item/item_manager.h"
#include "item/put/put_scene_context.h"
#include "prg/item/put/put_objects_rig.h"
#include "qmgl/core/math/trig.h"

namespace {

using namespace puttest;
using Math::Vector4;

class PlayerSpawnTest : public PutObjectsRig {};

TEST_F(PlayerSpawnTest, TheCompanionFacesWhereThePlayerFaces)
{
    const struct {
        Vector4 forward;
        float yaw;
    } cases[] = {{{1, 0, 0, 0}, Math::kHalfPi},   {{-1, 0, 0, 0}, -Math::kHalfPi}, {{0, 0, 1, 0}, 0.0f},
                 {{0, 0, -1, 0}, Math::kPi},      {{2, 5, 2, 0}, Math::kHalfPi / 2.0f}, {{0, 1, 0, 0}, Math::kHalfPi}};
    for (const auto& c : cases)
        EXPECT_NEAR(Game::Player::CompanionYawFor(c.forward), c.yaw, 1e-5f) << c.forward.x << "," << c.forward.z;
}

TEST_F(PlayerSpawnTest, TheCompanionStandsAtThePlayerTurnedAsItAndGoesAgainOnRelease)
{
    int32_t scene = 0;
    Item::SetPutSceneContext(&scene, owner);
    Ready({testsupport::kRigItemOwner, testsupport::kRigItemSet, kSimpleSet});
    EXPECT_EQ(Game::Player::SpawnCompanion(kOwnerType), nullptr) << "no player";
    Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(1, 3, 0);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, character), nullptr);
    for (const float facing : {1.0f, -1.0f}) {
        // Forward (row 2) along +X or -X.
        Math::Matrix44 world{{{0, 0, -facing, 0}, {0, 1, 0, 0}, {facing, 0, 0, 0}, {4, 0, 9, 1}}};
        character->SetWorldMatrix(world);
        Character::CharacterObject* companion = Game::Player::SpawnCompanion(kOwnerType);
        ASSERT_NE(companion, nullptr) << facing;
        EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), companion);
        EXPECT_EQ(companion->GetKey().id, 1);
        EXPECT_NEAR(companion->GetWorldMatrix().r[2].x, facing, 1e-6f) << "yaw " << facing * Math::kHalfPi;
        EXPECT_EQ(companion->GetWorldMatrix().r[3].z, 9.0f);
        const int64_t before = Character::CharacterManager::GetCount();
        Game::Player::ReleaseCompanion();
        EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
        EXPECT_EQ(Character::CharacterManager::GetCount(), before - 1);
    }
    Game::Player::ReleaseCompanion();  // none: nothing
}

TEST_F(PlayerSpawnTest, ThePlayerSpawnsOnceItsSetIsReadyAsThePlayerWithItsFixedParts)
{
    EXPECT_FALSE(Game::Player::SpawnPlayer(2, Vector4{1, 2, 3, 1}, 0.0f)) << "its set is loading";
    EXPECT_FALSE(Game::Player::SpawnPlayer(7, Vector4{}, 0.0f)) << "no such kind";
    Ready({kPlayerSet});
    ASSERT_TRUE(Game::Player::SpawnPlayer(2, Vector4{1, 2, 3, 1}, Math::kHalfPi));
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetType(), 3);
    EXPECT_EQ(player->GetKey().id, 0);
    EXPECT_EQ(player->flags & 0x10u, 0u);
    EXPECT_FLOAT_EQ(player->motion.joint2TranslationScale.y, 0.925f) << "kind 2 stands shorter";
    EXPECT_NEAR(player->GetWorldMatrix().r[2].x, 1.0f, 1e-6f);
    std::vector<::CostumePart> fixed;
    CostumeData::CollectFixedParts(3, fixed);
    EXPECT_GE(Item::CollectItemsOfOwner(player).count, fixed.size()) << "its fixed parts";
    Game::Player::ReleasePlayer();
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), nullptr);
    EXPECT_EQ(Character::CharacterManager::FindByKey(Character::CharacterKey{3, 1, 0}), nullptr);
}

}  // namespace
