// The capsule-triangle contact taken again from the core's closest points.
#include <gtest/gtest.h>

#include "../collision_test_util.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"

namespace {

using collisiontest::Near3;
using Math::Vector4;

// The triangle (0, 0, 0), (0, 0, 2), (2, 0, 0) in y = 0, facing up.
qmgl::CCollisionTriangle Ground()
{
    qmgl::CCollisionTriangle triangle;
    triangle.SetWithNormal(Vector4{0, 0, 0, 1}, Vector4{0, 0, 2, 1}, Vector4{2, 0, 0, 1}, Vector4{0, 1, 0, 0});
    return triangle;
}

qmgl::CCollisionCapsule CapsuleContactRefineUpright(float x, float y, float z)
{
    auto capsule = collisiontest::Axial<qmgl::CCollisionCapsule>(0.5f, 0.5f);
    capsule.centre = Vector4{x, y, z, 0};
    return capsule;
}

TEST(RefineCapsuleContact, BesideAnEdgeTheContactComesFromTheCoresClosestPoints)
{
    // The core's lower end (-0.3, 0.1, 0.5) is 0.316 from the edge x = 0.
    const qmgl::CCollisionTriangle ground = Ground();
    Vector4 a;
    Vector4 b;
    ASSERT_TRUE(qmgl::collision::RefineCapsuleContact(&a, &b, CapsuleContactRefineUpright(-0.3f, 0.6f, 0.5f), ground, 0));
    EXPECT_TRUE(Near3(b, Vector4{0, 0, 0.5f, 0}, 1e-6f));
    const Vector4 core{-0.3f, 0.1f, 0.5f, 0};
    const Vector4 toward = collisiontest::Sub3(b, core);
    const float distance = collisiontest::Length3(toward);
    EXPECT_TRUE(Near3(a, core + toward * (0.5f / distance), 1e-6f)) << "the core point moved by the radius";
    EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(a, b)), 0.5f - distance, 1e-6f);
    EXPECT_EQ(a.w, 1.0f);
    EXPECT_EQ(b.w, 1.0f);
}

TEST(RefineCapsuleContact, ACoreFartherThanTheRadiusLeavesNoContact)
{
    Vector4 a{7, 7, 7, 7};
    Vector4 b = a;
    EXPECT_FALSE(qmgl::collision::RefineCapsuleContact(&a, &b, CapsuleContactRefineUpright(-0.6f, 0.6f, 0.5f), Ground(), 0));
}

TEST(RefineCapsuleContact, ACoreThroughTheFaceKeepsThePenetrationPoints)
{
    const qmgl::CCollisionCapsule sunk = CapsuleContactRefineUpright(0.5f, 0.2f, 0.5f);
    Vector4 a;
    Vector4 b;
    Vector4 pa;
    Vector4 pb;
    ASSERT_TRUE(qmgl::collision::CapsuleTriangleContact(&pa, &pb, sunk, Ground(), nullptr));
    ASSERT_TRUE(qmgl::collision::RefineCapsuleContact(&a, &b, sunk, Ground(), 0));
    EXPECT_TRUE(Near3(a, pa, 0));
    EXPECT_TRUE(Near3(b, pb, 0));
}

}  // namespace
