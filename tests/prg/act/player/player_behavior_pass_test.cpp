// The player's behaviour in the behaviour pass: created through the
// registered dispatcher on a player with its object, driven frame by frame
// with the sensor and group passes, and released without leaving blocks in
// either arena (the rig checks both at the end of every test).
#include <gtest/gtest.h>

#include <span>

#include "act/behavior_factories.h"
#include "character/act/blackboard.h"
#include "act/player/player_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "support/act/behavior_rig.h"

namespace {

namespace Com = CharacterAct::PLAYER_ComBehavior;
namespace Keys = Act::Keys;

constexpr float kPassStep = 1.0f / 60.0f;

class PlayerBehaviorPassTest : public testsupport::BehaviorRigTest {
protected:
    void SetUp() override
    {
        BehaviorRigTest::SetUp();
        m_previous = Character::GetCreateBehaviorDispatcher();
        CharacterAct::RegisterCreateBehaviorDispatcher();
    }
    void TearDown() override
    {
        Character::SetCreateBehaviorDispatcher(m_previous);
        BehaviorRigTest::TearDown();
    }

private:
    Character::CreateBehaviorFunction m_previous = nullptr;
};

TEST_F(PlayerBehaviorPassTest, AnIdlePlayerStandsFrameAfterFrame)
{
    ASSERT_NE(MakePlayer(), nullptr);
    SetView(Math::Vector4{0, 150, -300, 1}, Math::Vector4{0, 100, 0, 1});
    ASSERT_TRUE(Character::CharacterObject::CreateBehavior(playerCharacter));
    ASSERT_NE(playerCharacter->behavior, nullptr);
    EXPECT_GT(characterArena.GetAllocationSize(playerCharacter->behavior), 0);
    Act::Blackboard& bb = playerCharacter->blackboard;
    for (int32_t frame = 0; frame < 30; ++frame) {
        GameInputRigOver::Frame();  // the pads (the rig's own Frame builds matrices)
        PassBehaviors(kPassStep);
        ASSERT_EQ(bb.FindInt(Keys::CurrentAct), Com::PlayerAct::STAND) << frame;
    }
    EXPECT_EQ(bb.FindUInt(Keys::DecideCount), 30u);
    EXPECT_EQ(bb.FindInt(Keys::MacroIndex), -1);
    Character::CharacterManager::ReleaseCharacter(playerCharacter);
    playerCharacter = nullptr;
}

// The trees read the careful step that the player's update writes: holding
// it puts type 5 in her sneak stance from the next frame on, and holding
// the run with it takes her out again (running is not careful).
TEST_F(PlayerBehaviorPassTest, HoldingTheCarefulStepPutsType5InHerSneakStanceUntilSheRuns)
{
    constexpr int32_t kCarefulAction = 45;
    constexpr int32_t kRunAction = 39;
    constexpr int32_t kStanceNormal = 0;
    constexpr int32_t kStanceSneak = 5;
    ASSERT_NE(MakePlayer(3), nullptr);
    env.backend.ConnectGamepad(0);
    SetView(Math::Vector4{0, 150, -300, 1}, Math::Vector4{0, 100, 0, 1});
    ASSERT_TRUE(Character::CharacterObject::CreateBehavior(playerCharacter));
    // The frame's order: the behaviour pass, then the characters' updates.
    const auto frames = [this](int32_t count, std::initializer_list<int32_t> held) {
        for (int32_t i = 0; i < count; ++i) {
            HoldActions(held);
            PassBehaviors(kPassStep);
            playerCharacter->Update(playerCharacter, testsupport::PlayerStep());
        }
    };
    frames(3, {});
    EXPECT_EQ(player->GetActWorkState(), kStanceNormal);
    frames(1, {kCarefulAction});
    EXPECT_EQ(player->GetActWorkState(), kStanceNormal) << "the trees see it a frame later";
    frames(1, {kCarefulAction});
    EXPECT_EQ(player->GetActWorkState(), kStanceSneak);
    frames(3, {kCarefulAction, kRunAction});
    EXPECT_EQ(player->GetActWorkState(), kStanceNormal) << "running";
    frames(2, {kCarefulAction});
    EXPECT_EQ(player->GetActWorkState(), kStanceSneak);
    frames(2, {});
    EXPECT_EQ(player->GetActWorkState(), kStanceNormal);
    Character::CharacterManager::ReleaseCharacter(playerCharacter);
    playerCharacter = nullptr;
}

// With the careful step held she walks along a stick at right angles to
// her facing; without it she turns first. The press itself, before her
// update has made her careful, turns her to the camera.
TEST_F(PlayerBehaviorPassTest, HeldCarefulSheWalksAlongASideStickInsteadOfTurning)
{
    constexpr int32_t kCarefulAction = 45;
    constexpr int16_t kStickRight = 32767;
    ASSERT_NE(MakePlayer(0), nullptr);
    env.backend.ConnectGamepad(0);
    SetView(Math::Vector4{0, 150, -300, 1}, Math::Vector4{0, 100, 0, 1});
    ASSERT_TRUE(Character::CharacterObject::CreateBehavior(playerCharacter));
    const auto frames = [this](int32_t count, std::initializer_list<int32_t> held, int16_t stickX) {
        for (int32_t i = 0; i < count; ++i) {
            host::pad::GamepadState state = ActionListPadState(std::span<const int32_t>(held.begin(), held.size()));
            state.thumbLeftX = stickX;
            env.backend.SetGamepadInput(0, state);
            GameInputRigOver::Frame();
            PassBehaviors(kPassStep);
            playerCharacter->Update(playerCharacter, testsupport::PlayerStep());
        }
        return playerCharacter->blackboard.FindInt(Keys::CurrentAct);
    };
    EXPECT_EQ(frames(3, {}, 0), Com::PlayerAct::STAND);
    EXPECT_EQ(frames(1, {kCarefulAction}, 0), Com::PlayerAct::MANUAL_TURN_WITH_CAMRESET);
    EXPECT_EQ(frames(10, {kCarefulAction}, 0), Com::PlayerAct::STAND);
    EXPECT_EQ(frames(3, {kCarefulAction}, kStickRight), Com::PlayerAct::PAD_WALK) << "careful";
    EXPECT_EQ(frames(5, {}, 0), Com::PlayerAct::STAND);
    EXPECT_EQ(frames(3, {}, kStickRight), Com::PlayerAct::PAD_TURN);
    Character::CharacterManager::ReleaseCharacter(playerCharacter);
    playerCharacter = nullptr;
}

// The factory used to destroy the old behaviour and answer true when the new
// one could not be had, leaving the character without any.
TEST_F(PlayerBehaviorPassTest, AFailedAllocationKeepsTheBehaviourThatRuns)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_TRUE(Character::CharacterObject::CreateBehavior(playerCharacter));
    Character::ActBehaviorBase* old = playerCharacter->behavior;
    const int32_t frees = characterArena.FreeCount();
    characterArena.FailNext(1);
    EXPECT_FALSE(Character::CharacterObject::CreateBehavior(playerCharacter));
    EXPECT_EQ(playerCharacter->behavior, old);
    EXPECT_EQ(characterArena.FreeCount(), frees);  // nothing of the old one went
    PassBehaviors(kPassStep);
    EXPECT_EQ(playerCharacter->blackboard.FindInt(Keys::CurrentAct), Com::PlayerAct::STAND);
}

}  // namespace
