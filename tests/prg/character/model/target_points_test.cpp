// A character's hit points: the joint of point n from its kind's table, and
// the point's kind offset carried by that joint, or by the character's own
// placement when its model lacks the joint.
#include "character/model/target_points.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "prg/character/recording_model.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

class TargetPointsTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override { CharacterManager::Shutdown(); }
    CharacterObject* Make(int32_t type)
    {
        CharacterObject* c = CharacterManager::CreateCharacter(type, m_nextId++, 0);
        EXPECT_NE(c, nullptr);
        return c;
    }

private:
    testsupport::ArenaScope m_arenas;
    uint16_t m_nextId = 40;
};

TEST_F(TargetPointsTest, EachPointTakesTheJointOfItsKindsNthFilledSlot)
{
    struct Case {
        const char* name;
        int32_t type;
        int32_t n;
        int32_t joint;
    } cases[] = {
        {"the core of a plain kind", 5, 0, 12},
        {"a plain kind has no second point", 5, 1, 0},
        {"KAGOME's full list", 28, 3, 17},
        {"KAGOME's last point", 28, 5, 10},
        {"TORIKO skips its empty slots", 30, 3, 10},
        {"TORIKO has four points only", 30, 4, 0},
        {"no point before the first", 28, -1, 0},
        {"no point past the six slots", 28, 6, 0},
    };
    for (const Case& c : cases) {
        CharacterObject* character = Make(c.type);
        ASSERT_NE(character, nullptr) << c.name;
        EXPECT_EQ(Character::GetPointJoint(character, c.n), c.joint) << c.name;
        CharacterManager::ReleaseCharacter(character);
    }
    EXPECT_EQ(Character::GetPointJoint(nullptr, 0), 0);
}

TEST_F(TargetPointsTest, APointIsItsKindOffsetCarriedByItsJointOrByThePlacement)
{
    CharacterObject* ghost = Make(28);
    ASSERT_NE(ghost, nullptr);
    Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 0, -50, 1}}};
    ghost->SetWorldMatrix(world);
    // Without a model: the placement carries the core's (0, 3, 0).
    Math::Vector4 at = Character::GetPointPosition(ghost, 0);
    EXPECT_FLOAT_EQ(at.x, 100.0f);
    EXPECT_FLOAT_EQ(at.y, 3.0f);
    EXPECT_FLOAT_EQ(at.z, -50.0f);

    // Joint 12 turned a quarter about z (its y axis along -x) and moved;
    // joint 21 moved only; joint 22 absent.
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({12, 21});
    skeleton.joints[12] = Math::Matrix44{{{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {10, 20, 30, 1}}};
    skeleton.joints[21].r[3] = Math::Vector4{-4, 5, 6, 1};
    ghost->model = skeleton.Model();
    ghost->modelOps = &testsupport::RecordingSkeletonOperations();
    struct Case {
        const char* name;
        int32_t n;
        Math::Vector4 expected;
    } cases[] = {
        {"the core, 3 along joint 12's y axis", 0, {7, 20, 30, 1}},
        {"point 1 at joint 21 itself", 1, {-4, 5, 6, 1}},
        {"point 2's joint 22 is absent: the placement", 2, {100, 0, -50, 1}},
        {"past the points: the core's offset on joint 0, absent", 6, {100, 3, -50, 1}},
    };
    for (const Case& c : cases) {
        at = Character::GetPointPosition(ghost, c.n);
        EXPECT_FLOAT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(at.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(at.z, c.expected.z) << c.name;
        EXPECT_FLOAT_EQ(at.w, c.expected.w) << c.name;
    }
    ghost->model = nullptr;
    CharacterManager::ReleaseCharacter(ghost);
    at = Character::GetPointPosition(nullptr, 0);
    EXPECT_FLOAT_EQ(at.w, 1.0f);
}

}  // namespace
