// Containment and nearest point of whole triangle meshes, checked against
// the analytic cube, the same mesh pre-transformed and brute force over
// every triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "../collision_test_util.h"
#include "../mesh_test_holder.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using collisiontest::PlacedMesh;
using collisiontest::ShapeRandom;
using Math::Vector4;

const Math::Quaternion kTurn{0.2f, 0.5f, -0.3f, 0.787401f};  // normalised by SetRotation

TEST(MeshPointQueries, TheRootBoxPreTestIsWidenedByTheTolerance)
{
    const qmgl::CCollisionAabb box{Vector4{1, 1, 1, 0}, Vector4{-1, -1, -1, 0}};
    struct Case {
        const char* name;
        Vector4 point;
        bool inside;
    } cases[] = {
        {"centre", Vector4{0, 0, 0, 0}, true},
        {"on a face", Vector4{1, 0, 0, 0}, true},
        {"0.001 outside", Vector4{0, 1.001f, 0, 0}, true},
        {"0.001 below", Vector4{0, 0, -1.001f, 0}, true},
        {"0.002 outside", Vector4{0, 0, 1.002f, 0}, false},
        {"NaN", Vector4{std::nanf(""), 0, 0, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(box.ContainsPoint(c.point), c.inside) << c.name;
}

// Containment tests a point against the planes of one leaf at a time: a
// closed convex mesh answers exactly when one leaf holds all its faces, or
// when its root box is the shape itself (the placed cube's, in its own
// space).
TEST(MeshPointQueries, ContainmentOfAPlacedCubeEqualsTheAnalyticTestAndThePreTransformedMesh)
{
    for (const uint32_t leafSize : {12u, 2u}) {
        SCOPED_TRACE(leafSize);
        PlacedMesh placed(testsupport::CubeMesh(1.0f, leafSize));
        placed.Place(kTurn, 1.5f, Vector4{3, -2, 5, 0});
        PlacedMesh plain(placed.PreTransformed(12));
        qmgl::CCollisionBox box;
        placed.mesh.GetBoundingBox(&box);  // the root box moved: the cube itself
        ShapeRandom random(11);
        int inside = 0;
        for (int i = 0; i < 400; ++i) {
            const Vector4 p = Vector4{3, -2, 5, 0} + random.Point(2.5f);
            const float distance = shapeoracle::SignedDistance(box, p);
            if (std::fabs(distance) < 1e-3f)
                continue;
            const bool expected = distance < 0.0f;
            inside += expected ? 1 : 0;
            ASSERT_EQ(placed.mesh.ContainsPoint(p), expected) << i << " distance " << distance;
            ASSERT_EQ(plain.mesh.ContainsPoint(p), expected) << i;
        }
        EXPECT_GT(inside, 30);
    }
}

TEST(MeshPointQueries, AMovedLeafRootMeshIsAskedInTheWorld)
{
    PlacedMesh placed(testsupport::CubeMesh(1.0f, 12));  // a leaf root
    placed.Place(Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{10, 0, 0, 0});
    EXPECT_TRUE(placed.mesh.ContainsPoint(Vector4{10.5f, 0.5f, 0, 0}));
    EXPECT_FALSE(placed.mesh.ContainsPoint(Vector4{0, 0, 0, 0}));  // inside only before the move
}

TEST(MeshPointQueries, TheClosestPointEqualsBruteForce)
{
    PlacedMesh placed(testsupport::RandomVertexMesh(5, 600, 6.0f));
    placed.Place(kTurn, 0.8f, Vector4{-4, 1, 2, 0});
    const auto triangles = placed.WorldTriangles();
    ShapeRandom random(3);
    for (int i = 0; i < 200; ++i) {
        const Vector4 p = Vector4{-4, 1, 2, 0} + random.Point(9.0f);
        Vector4 q;
        ASSERT_TRUE(placed.mesh.ClosestPoint(&q, p)) << i;
        EXPECT_EQ(q.w, 1.0f);
        const float expected = shapeoracle::Distance(triangles, p);
        const float got = collisiontest::Length3(collisiontest::Sub3(q, p));
        ASSERT_NEAR(got, expected, 2e-4f * (1.0f + expected)) << i;
        // The answer lies on the mesh.
        ASSERT_LT(shapeoracle::Distance(triangles, q), 2e-4f) << i;
    }
}

TEST(MeshPointQueries, APointInsideTheRootBoxFarFromEveryTriangleVisitsTheTree)
{
    PlacedMesh placed(testsupport::CubeMesh(2.0f, 2));
    Vector4 q;
    ASSERT_TRUE(placed.mesh.ClosestPoint(&q, Vector4{0.1f, 0.2f, 1.5f, 0}));
    EXPECT_TRUE(Near3(q, Vector4{0.1f, 0.2f, 2.0f, 0}, 1e-5f));
}

TEST(MeshPointQueries, NoResultForASingularMatrixOrAMeshWithoutTriangles)
{
    PlacedMesh placed(testsupport::CubeMesh(1.0f, 2));
    placed.mesh.matrix.r[1] = Vector4{0, 0, 0, 0};
    const Vector4 sentinel{7, 8, 9, 3};
    Vector4 q = sentinel;
    EXPECT_FALSE(placed.mesh.ContainsPoint(Vector4{0, 0, 0, 0}));
    EXPECT_FALSE(placed.mesh.ClosestPoint(&q, Vector4{0, 0, 0, 0}));
    EXPECT_EQ(std::memcmp(&q, &sentinel, sizeof q), 0);

    testsupport::MeshSpec empty;
    empty.vertices.push_back(Vector4{0, 0, 0, 0});
    testsupport::BvhNodeSpec leaf;
    leaf.max = Vector4{1, 1, 1, 0};
    leaf.min = Vector4{-1, -1, -1, 0};
    empty.nodes.push_back(leaf);
    PlacedMesh nothing(empty);
    EXPECT_FALSE(nothing.mesh.ContainsPoint(Vector4{0, 0, 0, 0}));
    EXPECT_FALSE(nothing.mesh.ClosestPoint(&q, Vector4{0, 0, 0, 0}));
}

}  // namespace
