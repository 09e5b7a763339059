#include "character/character_transforms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "character/character_manager.h"
#include "character_world_fixture.h"
#include "prg/character/recording_model.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace {

using Character::CharacterObject;
using testsupport::RecordingSkeleton;

Math::Matrix44 Placed(float angle, float x, float y, float z)
{
    Math::Matrix44 m = Math::MatrixRotationY(angle);
    m.r[3] = Math::Vector4{x, y, z, 1.0f};
    return m;
}

TEST(CharacterTransforms, InvertRigidMatrixUndoesTheMatrix)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 200; ++i) {
        const Math::Vector4 axis{unit(random), unit(random), unit(random) + 0.01f, 0.0f};
        const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
        Math::Matrix44 m = Math::RotationMatrixFromAxisAngle(
            Math::Vector4{axis.x / length, axis.y / length, axis.z / length, 0.0f}, 3.0f * unit(random));
        const float scale = i < 100 ? 1.0f : 1000.0f;
        m.r[3] = Math::Vector4{scale * unit(random), scale * unit(random), scale * unit(random), 0.75f};
        const Math::Matrix44 inverse = Character::InvertRigidMatrix(m);
        EXPECT_EQ(inverse.r[3].w, 0.75f) << i;
        m.r[3].w = 1.0f;
        Math::Matrix44 check = inverse;
        check.r[3].w = 1.0f;
        const Math::Matrix44 product = Math::MatrixMultiply(check, m);
        const float t = std::max({1.0f, std::fabs(m.r[3].x), std::fabs(m.r[3].y), std::fabs(m.r[3].z)});
        for (int row = 0; row < 4; ++row) {
            const float* p = &product.r[row].x;
            for (int column = 0; column < 3; ++column) {
                const float expected = row == column ? 1.0f : 0.0f;
                ASSERT_NEAR(p[column], expected, row == 3 ? 1e-6f * t : 1e-6f) << i << " " << row << column;
            }
        }
    }
}

class CharacterPlacementTest : public charactertest::CharacterWorldTest {};

TEST_F(CharacterPlacementTest, ThePivotTiesTheModelAndWorldMatrices)
{
    CharacterObject* c = Character::CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    c->offsetMatrix.r[3] = Math::Vector4{0.0f, 90.0f, 0.0f, 1.0f};
    CharacterObject::SetWorldMatrix(c, Placed(0.0f, 10.0f, 20.0f, 30.0f));
    EXPECT_FLOAT_EQ(c->modelMatrix.r[3].y, 20.0f - 90.0f);
    EXPECT_FLOAT_EQ(c->modelMatrix.r[3].x, 10.0f);

    const Math::Matrix44 model = c->modelMatrix;
    c->SetWorldMatrix(Math::Matrix44{});  // the plain setter: the world alone
    CharacterObject::SetModelMatrix(c, model, true);
    EXPECT_FLOAT_EQ(c->GetWorldMatrix().r[3].x, 10.0f);
    EXPECT_FLOAT_EQ(c->GetWorldMatrix().r[3].y, 20.0f);
    EXPECT_FLOAT_EQ(c->GetWorldMatrix().r[3].z, 30.0f);
    EXPECT_FLOAT_EQ(c->GetWorldMatrix().r[3].w, 1.0f);

    // Turned: the pivot turns with the model.
    c->offsetMatrix.r[3] = Math::Vector4{5.0f, 0.0f, 0.0f, 1.0f};
    CharacterObject::SetModelMatrix(c, Placed(1.5707964f, 0.0f, 0.0f, 0.0f), true);
    EXPECT_NEAR(c->GetWorldMatrix().r[3].x, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(c->GetWorldMatrix().r[3].z), 5.0f, 1e-5f);
}

TEST_F(CharacterPlacementTest, TheBodyFollowsJointsTwelveAndTwo)
{
    CharacterObject* c = Character::CharacterManager::CreateCharacter(12, 1, 0);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->collisionBody, nullptr);
    RecordingSkeleton skeleton;
    skeleton.SetJoints({2, 12});
    skeleton.joints[12].r[3] = Math::Vector4{7.0f, 55.0f, -3.0f, 1.0f};
    skeleton.joints[2] = Placed(1.5707964f, 100.0f, 0.0f, 0.0f);
    c->model = skeleton.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
    c->SetWorldMatrix(Placed(0.0f, 1.0f, 2.0f, 3.0f));

    const Math::Matrix44 body = CharacterObject::GetBodyMatrix(c);
    EXPECT_EQ(body.r[3].x, 7.0f);
    EXPECT_EQ(body.r[3].y, 2.0f) << "the height stays the world's";
    EXPECT_EQ(body.r[3].z, -3.0f);

    c->boundsMin = Math::Vector4{-10.0f, 0.0f, -4.0f, 0.0f};
    c->boundsMax = Math::Vector4{30.0f, 100.0f, 4.0f, 0.0f};
    CharacterObject::UpdateWallHitAndBody(c, 0.1f);
    Math::Vector4 position;
    c->collisionBody->GetPosition(&position);
    // Centre (10, 50, 0) turned a quarter about y and moved by (100, 0, 0).
    const Math::Vector4 expected = Math::Vector4Transform(Math::Vector4{10.0f, 50.0f, 0.0f, 1.0f}, skeleton.joints[2]);
    EXPECT_NEAR(position.x, expected.x, 1e-4f);
    EXPECT_NEAR(position.y, 50.0f, 1e-4f);
    EXPECT_NEAR(position.z, expected.z, 1e-4f);
    // The body is a sphere: of the half extents (20, 50, 4) its radius
    // takes the first.
    Math::Vector4 extents;
    c->collisionBody->GetExtents(&extents);
    EXPECT_FLOAT_EQ(extents.x, 20.0f);
    c->model = nullptr;
}

}  // namespace
