#include "sound/game_sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game_sound_rig.h"

namespace soundtest {
namespace {

using GameSoundManagerTest = GameSoundFixture;

float Length3(const Math::Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

TEST_F(GameSoundManagerTest, WithoutPlayerOrViewTheListenerStaysWhereItWas)
{
    const qmsl::QmslListener before = SoundSys()->GetListener();
    Services().hasView = true;
    Services().view.eye = Math::Vector4{500.0f, 0.0f, 0.0f, 1.0f};
    manager->SetListenerCamera();
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(SoundSys()->GetListener().position.x, before.position.x) << "no player character";
    ASSERT_NE(MakePlayer(), nullptr);
    Services().hasView = false;
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(SoundSys()->GetListener().position.x, before.position.x) << "no active view";
}

TEST_F(GameSoundManagerTest, TheListenerFollowsTheModeAndCapsItsSpeed)
{
    Game::Player::PlayerObject* playerObject = MakePlayer();
    ASSERT_NE(playerObject, nullptr);
    Character::CharacterObject* player = playerObject->GetCharacter();
    Math::Matrix44 world = player->GetWorldMatrix();
    world.r[3] = Math::Vector4{10.0f, 0.0f, 0.0f, 1.0f};
    player->SetWorldMatrix(world);
    Services().hasView = true;
    Services().view.eye = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Services().view.target = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    Services().view.up = Math::Vector4{0.0f, 2.0f, 0.0f, 0.0f};
    manager->Update(0.0f);
    const qmsl::QmslListener& listener = SoundSys()->GetListener();
    EXPECT_FLOAT_EQ(listener.position.x, 10.0f) << "mode 0 sits on the player";
    EXPECT_FLOAT_EQ(listener.front.z, 1.0f) << "a view looking at its own eye faces +z";
    EXPECT_FLOAT_EQ(listener.top.y, 2.0f) << "the view's up, not normalised";
    EXPECT_EQ(Length3(listener.velocity), 0.0f) << "dt 0";

    // A jump of 50 units in 1/60 s would be 3000 per second: capped at 1000.
    world.r[3].x = 60.0f;
    player->SetWorldMatrix(world);
    manager->Update(1.0f / 60.0f);
    EXPECT_NEAR(Length3(listener.velocity), 1000.0f, 0.01f);
    EXPECT_GT(listener.velocity.x, 0.0f);
    // A slow move is reported as it is.
    world.r[3].x = 61.0f;
    player->SetWorldMatrix(world);
    manager->Update(0.5f);
    EXPECT_NEAR(listener.velocity.x, 2.0f, 1e-4f);

    // Camera mode: the eye, looking at the target.
    Services().view.eye = Math::Vector4{0.0f, 5.0f, 0.0f, 1.0f};
    Services().view.target = Math::Vector4{3.0f, 5.0f, 4.0f, 1.0f};
    manager->SetListenerCamera();
    manager->Update(0.0f);
    EXPECT_FLOAT_EQ(listener.position.y, 5.0f);
    EXPECT_FLOAT_EQ(listener.front.x, 0.6f);
    EXPECT_FLOAT_EQ(listener.front.z, 0.8f);
    // Point mode.
    manager->SetListenerPoint(Math::Vector4{7.0f, 8.0f, 9.0f, 1.0f});
    manager->Update(0.0f);
    EXPECT_FLOAT_EQ(listener.position.z, 9.0f);
    // Head mode: bone 2's axes.
    Math::Matrix44 bones[3];
    bones[2].r[1] = Math::Vector4{0.0f, 0.0f, 3.0f, 0.0f};
    bones[2].r[2] = Math::Vector4{0.0f, -2.0f, 0.0f, 0.0f};
    bones[2].r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    Services().bones[player] = {bones, 3};
    manager->SetListenerPlayerHead();
    manager->Update(0.0f);
    EXPECT_FLOAT_EQ(listener.position.y, 2.0f);
    EXPECT_FLOAT_EQ(listener.front.y, -1.0f);
    EXPECT_FLOAT_EQ(listener.top.z, 1.0f);
}

TEST_F(GameSoundManagerTest, ThePlayersSlowStateSetsTheCharacterPitch)
{
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(manager->GetCharacterPitch(), 0.0f);
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    player->SetSlowSoundState(1);
    manager->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(manager->GetCharacterPitch(), -2.3218999f);
    Character::CharacterObject* character = player->GetCharacter();
    Game::Player::ClearPlayerCharacter();
    player->SetSlowSoundState(0);
    manager->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(manager->GetCharacterPitch(), -2.3218999f) << "kept without a player object";
    ASSERT_EQ(Game::Player::CreatePlayerObject(0, character)->GetSlowSoundState(), 0);
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(manager->GetCharacterPitch(), 0.0f);
}

}  // namespace
}  // namespace soundtest
