// The behaviour rig itself: what its characters, camera and arenas give the
// code under test.
#include "support/act/behavior_rig.h"

#include <gtest/gtest.h>

#include "character/model/model_joints.h"

namespace {

using Math::Vector4;

class BehaviorRigSelfTest : public testsupport::BehaviorRigTest {};

TEST_F(BehaviorRigSelfTest, CharactersComeFromTheRecordingArenaAndCarryTheirJoints)
{
    const int32_t before = characterArena.LiveCount();
    Character::CharacterObject* c = MakeActor(30, 7);
    ASSERT_NE(c, nullptr);
    EXPECT_GT(characterArena.LiveCount(), before);
    Place(c, Vector4{100, 20, -50, 1}, Vector4{1, 0, 0, 0});
    Math::Matrix44 joint;
    ASSERT_TRUE(Character::ReadJointMatrix(Character::ModelOf(*c), 2, &joint));
    EXPECT_EQ(joint.r[3].x, 100.0f);
    EXPECT_EQ(joint.r[3].z, -50.0f);
    ASSERT_TRUE(Character::ReadJointMatrix(Character::ModelOf(*c), 1, &joint));
    EXPECT_EQ(joint.r[2].x, 1.0f);
    EXPECT_EQ(c->GetWorldMatrix().r[3].y, 20.0f);
    SetJointCount(c, 12);
    EXPECT_FALSE(Character::ReadJointMatrix(Character::ModelOf(*c), 12, &joint));
    EXPECT_TRUE(Character::ReadJointMatrix(Character::ModelOf(*c), 2, &joint));
    // Blackboard entries come from the behaviour arena.
    const int32_t entries = behaviorArena.LiveCount();
    c->blackboard.GetInt(Act::Keys::EnemyIndex) = 3;
    EXPECT_GT(behaviorArena.LiveCount(), entries);
}

TEST_F(BehaviorRigSelfTest, PlayerCompanionAndViewAreThere)
{
    ASSERT_NE(MakePlayer(), nullptr);
    ASSERT_NE(MakeBuddy(), nullptr);
    EXPECT_EQ(Game::Player::GetPlayerCharacter(), playerCharacter);
    EXPECT_EQ(Game::Buddy::GetBuddyCharacter(), buddy);
    EXPECT_EQ(Game::Camera::CameraManager::GetActiveView(), nullptr);
    SetView(Vector4{0, 100, -300, 1}, Vector4{0, 100, 0, 1});
    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->eye.z, -300.0f);
    StopCamera();
    EXPECT_EQ(Game::Camera::CameraManager::GetActiveView(), nullptr);
}

TEST_F(BehaviorRigSelfTest, AnArenaAllocationCanBeMadeToFail)
{
    characterArena.FailNext(1);
    EXPECT_EQ(Character::CharacterManager::CreateCharacter(30, 9, 0), nullptr);
    EXPECT_NE(Character::CharacterManager::CreateCharacter(30, 9, 0), nullptr);
}

}  // namespace
