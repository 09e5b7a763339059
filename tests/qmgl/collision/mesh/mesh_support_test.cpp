// The mesh's support point by the best-first tree search, against a scan of
// every vertex; its triangle; and the search's pruning.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "../collision_test_util.h"
#include "../mesh_test_holder.h"
#include "qmgl/collision/mesh/mesh_support.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using collisiontest::PlacedMesh;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionTriangle;
namespace collision = qmgl::collision;

bool TriangleHolds(const CCollisionTriangle& triangle, const Vector4& p, float tolerance)
{
    for (const Vector4& v : triangle.v) {
        if (Near3(v, p, tolerance))
            return true;
    }
    return false;
}

TEST(MeshSupport, ARotatedRandomMeshGivesTheBruteForceVertexMaximumAndItsTriangle)
{
    PlacedMesh placed(testsupport::RandomVertexMesh(9, 5000, 10.0f));
    const Math::Quaternion q{0.3f, -0.4f, 0.1f, 0.86f};
    placed.Place(q, 1.0f, Vector4{7, -3, 12, 0});
    const std::vector<Vector4> vertices = placed.UsedWorldVertices();
    ShapeRandom random(21);
    for (int i = 0; i < 300; ++i) {
        const Vector4 d = random.UnitVector() * random.Uniform(0.5f, 3.0f);
        Vector4 point;
        CCollisionTriangle triangle;
        ASSERT_TRUE(placed.mesh.SupportPointWithTriangle(&point, &triangle, d)) << i;
        EXPECT_EQ(point.w, 0.0f);
        float best;
        const Vector4 expected = shapeoracle::MaxVertex(vertices, d, &best);
        const float got = Math::Dot3(point, d);
        ASSERT_NEAR(got, best, 1e-4f * (1.0f + std::fabs(best))) << i;
        ASSERT_TRUE(Near3(point, expected, 2e-3f)) << i;
        // The triangle (mesh space, here moved by hand) holds the point.
        CCollisionTriangle world = triangle;
        for (Vector4& v : world.v)
            v = placed.ToWorld(v);
        ASSERT_TRUE(TriangleHolds(world, point, 2e-3f)) << i;
    }
}

TEST(MeshSupport, APlacedMeshReturnsTheTriangleOfThePreTransformedMesh)
{
    PlacedMesh placed(testsupport::RandomVertexMesh(4, 900, 5.0f));
    placed.Place(Math::Quaternion{0.5f, 0.5f, -0.5f, 0.5f}, 2.0f, Vector4{-3, 8, 1, 0});
    PlacedMesh plain(placed.PreTransformed());
    ShapeRandom random(8);
    for (int i = 0; i < 100; ++i) {
        const Vector4 d = random.UnitVector();
        Vector4 a;
        Vector4 b;
        CCollisionTriangle ta;
        CCollisionTriangle tb;
        ASSERT_TRUE(placed.mesh.SupportPointWithTriangle(&a, &ta, d));
        ASSERT_TRUE(plain.mesh.SupportPointWithTriangle(&b, &tb, d));
        ASSERT_TRUE(Near3(a, b, 1e-3f)) << i;
        for (Vector4& v : ta.v)
            v = placed.ToWorld(v);
        ASSERT_TRUE(TriangleHolds(ta, b, 1e-3f)) << i;
        ASSERT_TRUE(TriangleHolds(tb, b, 1e-3f)) << i;
    }
}

// Root with three leaf children. Leaf 0's box reaches x = 5 and its triangle
// x = 4; leaf 1's box says x <= 3 (below leaf 0's exact 4) but its triangle
// lies at x = 9: opened, it would win. Leaf 2 is an equal-bound twin of leaf
// 0 listed later, with a triangle at x = 4 too.
testsupport::MeshSpec LyingTree()
{
    testsupport::MeshSpec spec;
    const auto add = [&](float x) {
        const uint16_t base = static_cast<uint16_t>(spec.vertices.size());
        spec.vertices.push_back(Vector4{x, 0, 0, 0});
        spec.vertices.push_back(Vector4{x - 1, 1, 0, 0});
        spec.vertices.push_back(Vector4{x - 1, 0, 1, 0});
        spec.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    };
    add(4);
    add(9);
    add(4);
    const auto node = [](float maxX, uint32_t first) {
        testsupport::BvhNodeSpec n;
        n.max = Vector4{maxX, 1, 1, 0};
        n.min = Vector4{-1, 0, 0, 0};
        n.triangleCount = 1;
        n.firstTriangle = first;
        return n;
    };
    testsupport::BvhNodeSpec root;
    root.max = Vector4{9, 1, 1, 0};
    root.min = Vector4{-1, 0, 0, 0};
    root.childCount = 3;
    root.firstChild = 1;
    spec.nodes = {root, node(5, 0), node(3, 1), node(5, 2)};
    return spec;
}

TEST(MeshSupport, AChildBoundedBelowAnOpenedLeafsExactValueIsNeverOpened)
{
    PlacedMesh placed(LyingTree());
    Vector4 point;
    CCollisionTriangle triangle;
    ASSERT_TRUE(placed.mesh.SupportPointWithTriangle(&point, &triangle, Vector4{1, 0, 0, 0}));
    EXPECT_TRUE(Near3(point, Vector4{4, 0, 0, 0}, 0));
    // Equal bounds: the earlier child is opened first and keeps the win.
    EXPECT_TRUE(Near3(triangle.v[0], Vector4{4, 0, 0, 0}, 0));
    EXPECT_TRUE(Near3(triangle.v[1], Vector4{3, 1, 0, 0}, 0));
}

TEST(MeshSupport, CandidatesSortLargestFirstKeepingEqualsInOrder)
{
    collision::S_SUPPORT_CANDIDATE c[5];
    const float keys[5] = {1, 3, 2, 3, 1};
    for (int i = 0; i < 5; ++i) {
        c[i].key = keys[i];
        c[i].node = static_cast<uint64_t>(i);
    }
    collision::SortSupportCandidates(c, 5);
    const uint64_t order[5] = {1, 3, 2, 0, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(c[i].node, order[i]) << i;
}

TEST(MeshSupport, NoResultForASingularMatrix)
{
    PlacedMesh placed(testsupport::CubeMesh(1.0f, 2));
    placed.mesh.matrix.r[0] = Vector4{};
    const Vector4 sentinel{1, 2, 3, 4};
    Vector4 point = sentinel;
    EXPECT_FALSE(placed.mesh.SupportPoint(&point, Vector4{1, 0, 0, 0}));
    EXPECT_EQ(std::memcmp(&point, &sentinel, sizeof point), 0);
}

}  // namespace
