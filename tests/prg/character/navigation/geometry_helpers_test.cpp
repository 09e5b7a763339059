// Angles between directions, and the character's local points, yaw and
// cylinder.
#include "character/navigation/geometry_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "character/character_manager.h"
#include "support/arena_scope.h"
#include "../recording_model.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;

TEST(GeometryHelpers, AnglesBetweenDirections)
{
    struct Case {
        const char* name;
        Vector4 a, b;
        float unsignedDegrees, signedDegrees;
        bool left;
    } cases[] = {
        {"the same direction", {0, 0, 1, 0}, {0, 0, 2, 0}, 0.0f, 0.0f, false},
        {"b to +x of a", {0, 0, 1, 0}, {1, 0, 0, 0}, 90.0f, -90.0f, false},
        {"b to -x of a", {0, 0, 1, 0}, {-1, 0, 0, 0}, 90.0f, 90.0f, true},
        {"opposite", {0, 0, 1, 0}, {0, 0, -3, 0}, 180.0f, -180.0f, false},
        {"45 degrees up", {0, 0, 1, 0}, {0, 1, 1, 0}, 45.0f, -45.0f, false},
        {"too short to measure", {0, 0, 0.001f, 0}, {0, 0.001f, 0, 0}, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Character::AngleBetween(c.a, c.b), c.unsignedDegrees, 1e-3f) << c.name;
        const Character::SignedAngle s = Character::AngleBetweenSigned(c.a, c.b);
        EXPECT_NEAR(s.unsignedDegrees, c.unsignedDegrees, 1e-3f) << c.name;
        EXPECT_NEAR(s.signedDegrees, c.signedDegrees, 1e-3f) << c.name;
        EXPECT_EQ(Character::IsLeftOf(c.a, c.b), c.left) << c.name;
    }
    // The horizontal form drops y first.
    EXPECT_NEAR(Character::HorizontalAngle(Vector4{0, 0, 1, 0}, Vector4{0, 5, 1, 0}, false), 0.0f, 1e-3f);
    EXPECT_NEAR(Character::HorizontalAngle(Vector4{0, 0, 1, 0}, Vector4{1, 5, 0, 0}, true), -90.0f, 1e-3f);
}

class CharacterGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        m_c = Character::CharacterManager::CreateCharacter(30, 1, 0);
        ASSERT_NE(m_c, nullptr);
    }
    void TearDown() override { Character::CharacterManager::Shutdown(); }
    void Face(const Vector4& forward, const Vector4& at)
    {
        const Vector4 right{forward.z, 0.0f, -forward.x, 0.0f};
        CharacterObject::SetWorldMatrix(m_c, Math::Matrix44{{right, Vector4{0, 1, 0, 0}, forward, at}});
    }

    testsupport::ArenaScope m_arenas;
    CharacterObject* m_c = nullptr;
};

TEST_F(CharacterGeometryTest, YawAndLocalPointsFollowTheFacing)
{
    struct Case {
        const char* name;
        Vector4 forward;
        float yaw;
        float localAngle;
        Vector4 point;  // 100 ahead turned by localAngle, from (10, 2, 20)
    } cases[] = {
        {"+z", {0, 0, 1, 0}, 0.0f, 0.0f, {10, 2, 120, 1}},
        {"+x", {1, 0, 0, 0}, 1.5707964f, 0.0f, {110, 2, 20, 1}},
        {"-x", {-1, 0, 0, 0}, -1.5707964f, 0.0f, {-90, 2, 20, 1}},
        {"+z turned a quarter", {0, 0, 1, 0}, 0.0f, 1.5707964f, {110, 2, 20, 1}},
    };
    for (const Case& c : cases) {
        Face(c.forward, Vector4{10, 2, 20, 1});
        EXPECT_NEAR(CharacterObject::GetYaw(m_c), c.yaw, 1e-5f) << c.name;
        const Vector4 p = CharacterObject::TransformLocalPoint(m_c, c.localAngle, 100.0f);
        EXPECT_NEAR(p.x, c.point.x, 1e-3f) << c.name;
        EXPECT_NEAR(p.y, c.point.y, 1e-3f) << c.name;
        EXPECT_NEAR(p.z, c.point.z, 1e-3f) << c.name;
        EXPECT_NEAR(p.w, 1.0f, 1e-6f) << c.name;
    }
}

TEST_F(CharacterGeometryTest, TheCylinderStandsOnJoint2AndMeasuresHeightFromThePosition)
{
    Face(Vector4{0, 0, 1, 0}, Vector4{0, 0, 0, 1});
    testsupport::RecordingSkeleton skeleton;
    skeleton.SetJoints({1, 2, 12});
    skeleton.joints[2] = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {100, 90, 0, 1}}};
    m_c->model = skeleton.Model();
    m_c->modelOps = &testsupport::RecordingSkeletonOperations();
    EXPECT_EQ(CharacterObject::GetJointPosition(m_c, 2).x, 100.0f);
    EXPECT_EQ(CharacterObject::GetJointPosition(m_c, 40).x, 0.0f) << "a joint the model lacks";
    struct Case {
        const char* name;
        Vector4 point;
        float radius, height;
        bool inside;
    } cases[] = {
        {"at joint 2's foot", {100, 0, 0, 1}, 10, 50, true},
        {"on the rim", {110, 0, 0, 1}, 10, 50, true},
        {"beyond the rim", {100, 0, 10.5f, 1}, 10, 50, false},
        {"at the top", {100, 50, 0, 1}, 10, 50, true},
        {"below the bottom", {100, -50.5f, 0, 1}, 10, 50, false},
        {"around the position only", {0, 0, 0, 1}, 10, 50, false},
        {"a zero radius", {100, 0, 0, 1}, 0, 50, false},
        {"a zero height", {100, 0, 0, 1}, 10, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterObject::IsWithinCylinder(m_c, c.point, c.radius, c.height), c.inside) << c.name;
    EXPECT_FALSE(CharacterObject::IsWithinCylinder(nullptr, Vector4{}, 10, 10));
    m_c->model = nullptr;
    m_c->modelOps = nullptr;
}

}  // namespace
