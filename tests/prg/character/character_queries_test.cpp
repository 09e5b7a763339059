#include "character/character_queries.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "character/motion/animation/animation_object.h"
#include "character_world_fixture.h"
#include "prg/character/recording_model.h"

namespace {

TEST(CharacterQueries, SetAnimationSpeedByRangeClampsAtBothEnds)
{
    struct Case {
        float value, expected;
    } cases[] = {{-5.0f, 1.0f}, {0.0f, 1.0f}, {5.0f, 2.0f}, {10.0f, 3.0f}, {50.0f, 3.0f}};
    for (const Case& c : cases) {
        Animation::AnimationObject animation;
        Character::SetAnimationSpeedByRange(&animation, c.value, 0.0f, 10.0f, 1.0f, 3.0f);
        EXPECT_FLOAT_EQ(animation.GetSpeed(), c.expected) << c.value;
    }
    Character::SetAnimationSpeedByRange(nullptr, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
}

class TargetPointTest : public charactertest::CharacterWorldTest {};

// Joints 0, 10, 12 and 17 placed apart (12 also turned a quarter about z),
// so each case shows which joint carried which kind offset.
TEST_F(TargetPointTest, APointIsItsKindOffsetCarriedByItsTargetJoint)
{
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({0, 10, 12, 17});
    skeleton.joints[0].r[3] = Math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
    skeleton.joints[10].r[3] = Math::Vector4{10.0f, 0.0f, 0.0f, 1.0f};
    skeleton.joints[12] = Math::Matrix44{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}}};
    skeleton.joints[17].r[3] = Math::Vector4{0.0f, 17.0f, 0.0f, 1.0f};
    struct Case {
        const char* name;
        uint32_t type;
        int32_t n;
        Math::Vector4 expected;
    };
    const Case cases[] = {
        {"KAGOME's point 0: (0, 3, 0) on the turned joint 12", 28, 0, {2, 6, 7, 1}},
        {"KAGOME's point 3: joint 17", 28, 3, {0, 17, 0, 1}},
        {"TORIKO's point 3 skips the empty slots: joint 10", 30, 3, {10, 0, 0, 1}},
        {"TORIKO has no point 4: joint 0", 30, 4, {1, 2, 3, 1}},
        {"another type's point 1: joint 0", 12, 1, {1, 2, 3, 1}},
        {"an index past the six: joint 0 with offset 0", 12, 6, {1, 5, 3, 1}},
    };
    for (const Case& c : cases) {
        Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(c.type, 1, 0);
        ASSERT_NE(character, nullptr) << c.name;
        character->model = skeleton.Model();
        character->modelOps = &testsupport::RecordingSkeletonOperations();
        const Math::Vector4 p = Character::GetTargetPointPosition(*character, c.n);
        EXPECT_EQ(p.x, c.expected.x) << c.name;
        EXPECT_EQ(p.y, c.expected.y) << c.name;
        EXPECT_EQ(p.z, c.expected.z) << c.name;
        EXPECT_EQ(p.w, c.expected.w) << c.name;
        character->model = nullptr;
        Character::CharacterManager::ReleaseCharacter(character);
    }
    // Without a model the points stand on the character's world matrix.
    Character::CharacterObject* bare = Character::CharacterManager::CreateCharacter(28, 1, 0);
    ASSERT_NE(bare, nullptr);
    Math::Matrix44 world = skeleton.joints[10];
    bare->SetWorldMatrix(world);
    const Math::Vector4 p = Character::GetTargetPointPosition(*bare, 0);
    EXPECT_EQ(p.x, 10.0f);
    EXPECT_EQ(p.y, 3.0f);
    Character::CharacterManager::ReleaseCharacter(bare);
}

}  // namespace
