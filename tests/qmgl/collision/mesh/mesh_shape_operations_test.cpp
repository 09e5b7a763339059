// The mesh's bounds, extents, scale and rotation from its tree's root box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../collision_test_util.h"
#include "../mesh_test_holder.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/core/math/trig.h"

namespace {

using collisiontest::Near3;
using collisiontest::PlacedMesh;
using Math::Vector4;

TEST(MeshShapeOperations, ScaleMultipliesTheScaleAndEachRowByItsFactor)
{
    PlacedMesh placed(testsupport::CubeMesh(1.0f, 2));
    placed.mesh.matrix.r[3] = Vector4{4, 5, 6, 1};
    placed.mesh.Scale(Vector4{2, 1, 1, 0});
    EXPECT_EQ(placed.mesh.scale, 2.0f);
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[0], Vector4{2, 0, 0, 0}, 0));
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[1], Vector4{0, 1, 0, 0}, 0));
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[2], Vector4{0, 0, 1, 0}, 0));
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[3], Vector4{4, 5, 6, 1}, 0));
}

TEST(MeshShapeOperations, RotationRowsCarryTheScaleAndAZeroQuaternionChangesNothing)
{
    PlacedMesh placed(testsupport::CubeMesh(1.0f, 2));
    placed.mesh.scale = 3.0f;
    placed.mesh.matrix.r[3] = Vector4{1, 2, 3, 0};
    placed.mesh.SetRotation(Math::Quaternion{0, 0, 0, 1});
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[0], Vector4{3, 0, 0, 0}, 0));
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[1], Vector4{0, 3, 0, 0}, 0));
    EXPECT_TRUE(Near3(placed.mesh.matrix.r[2], Vector4{0, 0, 3, 0}, 0));
    EXPECT_EQ(placed.mesh.matrix.r[3].w, 1.0f);

    // An unnormalised quaternion is normalised; GetRotation gives it back.
    placed.mesh.SetRotation(Math::Quaternion{0, 2, 0, 2});
    const Math::Quaternion q = placed.mesh.GetRotation();
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(std::fabs(q.y), s, 1e-5f);
    EXPECT_NEAR(std::fabs(q.w), s, 1e-5f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);

    // A quaternion of length 0 (or not finite) has no rotation: the rows
    // stay as they were instead of turning into NaN.
    const Math::Matrix44 before = placed.mesh.matrix;
    for (const Math::Quaternion bad : {Math::Quaternion{0, 0, 0, 0}, Math::Quaternion{std::nanf(""), 0, 0, 1},
                                       Math::Quaternion{INFINITY, 0, 0, 1}}) {
        placed.mesh.SetRotation(bad);
        EXPECT_EQ(std::memcmp(&before, &placed.mesh.matrix, sizeof before), 0);
    }
}

TEST(MeshShapeOperations, AFlatRootBoxIsLoweredByTheToleranceBeforeScaling)
{
    PlacedMesh floor(testsupport::GridMesh(2, 1.0f));
    floor.mesh.scale = 2.0f;
    qmgl::CCollisionAabb bounds;
    floor.mesh.GetLocalBounds(&bounds);
    const float t = 0.0011920929f;
    // y: [-t, 0] about its centre -t/2, doubled.
    EXPECT_FLOAT_EQ(bounds.max.y, -t / 2 + t);
    EXPECT_FLOAT_EQ(bounds.min.y, -t / 2 - t);
    EXPECT_FLOAT_EQ(bounds.max.x, 2.0f);
    EXPECT_FLOAT_EQ(bounds.min.z, -2.0f);
    EXPECT_EQ(bounds.max.w, 0.0f);
    EXPECT_EQ(bounds.min.w, 0.0f);
}

TEST(MeshShapeOperations, ExtentsOfARotatedMeshComeFromItsWorldBounds)
{
    PlacedMesh placed(testsupport::CubeMesh(1.0f, 2));
    Vector4 plain;
    placed.mesh.GetExtents(&plain);
    EXPECT_TRUE(Near3(plain, Vector4{1, 1, 1, 0}, 1e-6f));
    const float h = std::sin(Math::kPi / 8);
    placed.Place(Math::Quaternion{0, h, 0, std::cos(Math::kPi / 8)}, 1.0f, Vector4{5, 0, 0, 0});  // 45 deg about y
    Vector4 turned;
    placed.mesh.GetExtents(&turned);
    EXPECT_NEAR(turned.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(turned.z, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(turned.y, 1.0f, 1e-5f);
    qmgl::CCollisionAabb world;
    placed.mesh.GetWorldBounds(&world);
    EXPECT_NEAR(world.max.x, 5 + std::sqrt(2.0f), 1e-5f);
    qmgl::CCollisionBox box;
    placed.mesh.GetBoundingBox(&box);
    EXPECT_TRUE(Near3(box.centre, Vector4{5, 0, 0, 0}, 1e-5f));
}

TEST(MeshShapeOperations, ACopyOwnsItsDataAndClearingWTouchesOnlyRowsAndBounds)
{
    for (const bool planes : {false, true}) {
        SCOPED_TRACE(planes);
        PlacedMesh placed(testsupport::CubeMesh(1.0f, 2), planes);
        placed.Place(Math::Quaternion{0, 0.6f, 0, 0.8f}, 2.0f, Vector4{1, 2, 3, 0});
        qmgl::CCollisionMesh copy;
        qmgl::CCollisionMesh::Copy(placed.mesh, &copy);
        ASSERT_NE(copy.data, nullptr);
        EXPECT_NE(copy.data, placed.mesh.data);
        EXPECT_EQ(std::memcmp(&copy.matrix, &placed.mesh.matrix, sizeof copy.matrix), 0);
        ASSERT_EQ(copy.data->GetBlockSize(), placed.mesh.data->GetBlockSize());
        EXPECT_EQ(std::memcmp(copy.data->GetBlock(), placed.mesh.data->GetBlock(), copy.data->GetBlockSize()), 0);
        EXPECT_TRUE(copy.ContainsPoint(Vector4{1, 2, 3, 0}));
        copy.data->ReleaseReference();
    }
    qmgl::CCollisionMesh bare;
    bare.data = nullptr;
    qmgl::CCollisionMesh copy;
    qmgl::CCollisionMesh::Copy(bare, &copy);
    EXPECT_EQ(copy.data, nullptr);

    copy.matrix.r[0].w = 5;
    copy.matrix.r[2].w = 5;
    copy.matrix.r[3] = Vector4{1, 2, 3, 1};
    copy.localBounds.max.w = 5;
    copy.localBounds.min.w = 5;
    copy.ClearW();
    EXPECT_EQ(copy.matrix.r[0].w, 0.0f);
    EXPECT_EQ(copy.matrix.r[2].w, 0.0f);
    EXPECT_EQ(copy.matrix.r[3].w, 1.0f);
    EXPECT_EQ(copy.localBounds.max.w, 0.0f);
    EXPECT_EQ(copy.localBounds.min.w, 0.0f);
}

}  // namespace
