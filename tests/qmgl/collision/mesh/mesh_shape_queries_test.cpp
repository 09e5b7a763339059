// Convex shapes against triangle meshes: the leaf walkers, the tree
// descents, the overlap, contact and closest-point queries and the triangle
// feature codes, checked on byte-built meshes against brute force over every
// triangle in world space.
#include "qmgl/collision/mesh/mesh_shape_queries.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "../collision_test_util.h"
#include "mesh_spec_helpers.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_traversals.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionBox;
using qmgl::CCollisionMesh;
using qmgl::CCollisionSphere;
using qmgl::CCollisionTriangle;
using qmgl::CMeshResource;
using qmgl::S_BVH_NODE;
using qmgl::S_TRIANGLE_CONTACT_BUFFER;
namespace collision = qmgl::collision;

const Vector4 kMeshShapeQueriesSentinel{7.0f, -8.0f, 9.0f, 3.0f};

bool MeshShapeQueriesIsSentinel(const Vector4& v)
{
    return std::memcmp(&v, &kMeshShapeQueriesSentinel, sizeof v) == 0;
}

using collisiontest::AddFloorTriangle;
using collisiontest::Inner;
using collisiontest::Leaf;
using collisiontest::MeshHolder;

// The mesh's triangles carried into the world, in the walkers' order.
std::vector<CCollisionTriangle> MeshShapeQueriesWorldTriangles(const testsupport::MeshSpec& spec, const Math::Matrix44& m)
{
    std::vector<CCollisionTriangle> out;
    for (const auto& t : spec.triangles) {
        CCollisionTriangle triangle;
        for (int k = 0; k < 3; ++k)
            triangle.v[k] = Math::WithW(Math::Vector4Transform(Math::WithW(spec.vertices[t[k]], 1), m), 0);
        triangle.UpdatePlane();
        out.push_back(triangle);
    }
    return out;
}

Math::Matrix44 MeshShapeQueriesPlacement(const Math::Quaternion& q, float scale, const Vector4& position)
{
    qmgl::CCollisionPolyhedron rows;  // borrows the placement rows' builder
    rows.scale = scale;
    rows.Rotate(q);
    Math::Matrix44 m = rows.matrix;
    m.r[3] = Math::WithW(position, 1.0f);
    return m;
}

// A random soup of 2,000 triangles in a cube of side 20, with a tree.
testsupport::MeshSpec RandomMesh(unsigned seed, uint32_t count)
{
    ShapeRandom random(seed);
    testsupport::MeshSpec spec;
    for (uint32_t i = 0; i < count; ++i) {
        const Vector4 c = random.Point(10.0f);
        const uint16_t base = static_cast<uint16_t>(spec.vertices.size());
        for (int k = 0; k < 3; ++k)
            spec.vertices.push_back(c + random.Point(0.6f));
        spec.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    }
    testsupport::BuildMeshTree(&spec, 8, 4);
    return spec;
}

TEST(MeshLeafWalkers, FlipReversesWindingAndNegatesPlanesWithAndWithoutStoredPlanes)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 1);
    spec.nodes.push_back(Leaf(Vector4{-1, 0, -1, 0}, Vector4{1, 0, 1, 0}, 0, 1));
    for (const bool planes : {false, true}) {
        MeshHolder holder(spec, planes);
        CCollisionTriangle plain;
        CCollisionTriangle flipped;
        uint16_t indices[3];
        collision::AssembleMeshTriangle(&plain, holder.view, 0, false);
        collision::AssembleMeshTriangle(&flipped, holder.view, 0, true, indices);
        EXPECT_TRUE(Near3(flipped.v[1], plain.v[2], 0) && Near3(flipped.v[2], plain.v[1], 0)) << planes;
        EXPECT_TRUE(Near3(plain.plane.plane, Vector4{0, 1, 0, 0}, 1e-6f)) << planes;
        EXPECT_TRUE(Near3(flipped.plane.plane, -plain.plane.plane, 1e-6f)) << planes;
        EXPECT_EQ(flipped.plane.plane.w, -plain.plane.plane.w);
        EXPECT_EQ(indices[1], 1);  // stored order, also when flipped
        EXPECT_EQ(flipped.v[0].w, 0.0f);
    }
}

TEST(MeshLeafWalkers, AnEmptyLeafRunsNothingAndLeavesEverythingAlone)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 1);
    spec.nodes.push_back(Leaf(Vector4{-1, 0, -1, 0}, Vector4{1, 0, 1, 0}, 0, 0));
    MeshHolder holder(spec, false);
    const S_BVH_NODE leaf = holder.Node(0);
    const CCollisionSphere sphere{Vector4{}, 5.0f};
    S_TRIANGLE_CONTACT_BUFFER buffer;
    const collision::MeshLeafContext<CCollisionSphere> context{&sphere, &buffer, 5.0f};
    EXPECT_FALSE(collision::MeshLeafContacts(holder.view, &context, leaf, 0));
    EXPECT_EQ(buffer.count, 0u);
    EXPECT_FALSE(collision::MeshLeafOverlap(holder.view, &sphere, leaf, 0));
    collision::MeshLeafClosestContext<CCollisionSphere> closest;
    closest.pointOnShape = kMeshShapeQueriesSentinel;
    closest.shape = &sphere;
    EXPECT_FALSE(collision::MeshLeafClosestPoints(holder.view, &closest, leaf, 0));
    EXPECT_TRUE(MeshShapeQueriesIsSentinel(closest.pointOnShape));
    EXPECT_EQ(closest.bestDistanceSquared, 3.4028235e38f);
    const Vector4 origin{};
    EXPECT_FALSE(collision::MeshLeafPointOutside(holder.view, &origin, leaf, 0));
}

TEST(MeshLeafWalkers, AFullBufferKeepsTheFirst63AndTheLastTouchingTriangle)
{
    testsupport::MeshSpec spec;
    for (int i = 0; i < 70; ++i)
        AddFloorTriangle(&spec, 0.01f * i, 0, 0, 1);
    spec.nodes.push_back(Leaf(Vector4{-1, 0, -1, 0}, Vector4{2, 0, 1, 0}, 0, 70));
    MeshHolder holder(spec, false);
    const CCollisionSphere sphere{Vector4{0, 0.5f, 0, 0}, 0.6f};
    S_TRIANGLE_CONTACT_BUFFER buffer;
    const collision::MeshLeafContext<CCollisionSphere> context{&sphere, &buffer, 0.6f};
    collision::MeshLeafContacts(holder.view, &context, holder.Node(0), 0);
    ASSERT_EQ(buffer.count, 64u);
    for (int i = 0; i < 63; ++i)
        EXPECT_NEAR(buffer.entries[i].triangle.v[2].x, 1.0f + 0.01f * i, 1e-6f) << i;
    EXPECT_NEAR(buffer.entries[63].triangle.v[2].x, 1.0f + 0.01f * 69, 1e-6f);
}

TEST(MeshLeafWalkers, AContactAlongTheFaceNormalTakesTheShapesDeepestPoint)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 10);
    spec.nodes.push_back(Leaf(Vector4{-10, 0, -10, 0}, Vector4{10, 0, 10, 0}, 0, 1));
    MeshHolder holder(spec, false);
    struct Case {
        const char* name;
        float centreY;
        float lowestPointY;  // expected y of the entry's shape point
    };
    // Mostly behind the face with its top through: pushed out the back, so
    // the whole box behind the face is the depth. Pressing in from the
    // front keeps the contact routine's points.
    const Case cases[] = {{"behind", -0.9f, -1.9f}, {"front", 0.9f, -0.1f}};
    for (const Case& c : cases) {
        CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
        box.centre = Vector4{0, c.centreY, 0, 0};
        S_TRIANGLE_CONTACT_BUFFER buffer;
        const collision::MeshLeafContext<CCollisionBox> context{&box, &buffer, 1.0f};
        collision::MeshLeafContacts(holder.view, &context, holder.Node(0), 0);
        ASSERT_EQ(buffer.count, 1u) << c.name;
        EXPECT_NEAR(buffer.entries[0].pointOnShape.y, c.lowestPointY, 1e-4f) << c.name;
        EXPECT_NEAR(buffer.entries[0].pointOnTriangle.y, 0.0f, 1e-4f) << c.name;
        EXPECT_EQ(buffer.entries[0].pointOnShape.w, 0.0f);
    }
}

TEST(MeshLeafWalkers, ClosestPointsStopAtAnIntersectionKeepingTheEarlierPair)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, -1, 0, 1);    // 1.5 below the centre
    AddFloorTriangle(&spec, 0, 0.5f, 0, 1);  // through the sphere
    AddFloorTriangle(&spec, 0, 0.4f, 0, 1);  // nearer still, never reached
    spec.nodes.push_back(Leaf(Vector4{-1, -1, -1, 0}, Vector4{1, 1, 1, 0}, 0, 3));
    MeshHolder holder(spec, false);
    const CCollisionSphere ball{Vector4{0, 0.5f, 0, 0}, 0.5f};
    collision::MeshLeafClosestContext<CCollisionSphere> context;
    context.shape = &ball;
    EXPECT_TRUE(collision::MeshLeafClosestPoints(holder.view, &context, holder.Node(0), 0));
    EXPECT_NEAR(context.pointOnTriangle.y, -1.0f, 1e-5f);
    EXPECT_NEAR(context.bestDistanceSquared, 1.0f, 1e-5f);
}

TEST(MeshLeafWalkers, PointOnAPlaneIsNotOutsideAndSupportKeepsTheEarlierTie)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 1);
    AddFloorTriangle(&spec, 3, 0, 0, 1);
    spec.nodes.push_back(Leaf(Vector4{-1, 0, -1, 0}, Vector4{4, 0, 1, 0}, 0, 2));
    for (const bool planes : {false, true}) {
        MeshHolder holder(spec, planes);
        const Vector4 on{0.2f, 0, 0.1f, 0};
        const Vector4 above{0.2f, 0.01f, 0.1f, 0};
        EXPECT_FALSE(collision::MeshLeafPointOutside(holder.view, &on, holder.Node(0), 0));
        EXPECT_TRUE(collision::MeshLeafPointOutside(holder.view, &above, holder.Node(0), 0));
        EXPECT_FALSE(collision::MeshLeafPointOutside(holder.view, &above, holder.Node(0), 1));
        CCollisionTriangle best;
        collision::MeshLeafSupportContext support;
        support.direction = Vector4{0, 1, 0, 0};
        support.bestTriangle = &best;
        collision::MeshLeafSupport(holder.view, &support, holder.Node(0), 0);
        EXPECT_EQ(support.bestValue, 0.0f);
        EXPECT_EQ(best.v[2].x, 1.0f);  // the first triangle of the tie
    }
}

TEST(MeshLeafWalkers, SortCandidatesIsStable)
{
    struct Record {
        float key;
        uint32_t tag;
        uint8_t rest[40];
    };
    static_assert(sizeof(Record) == 48);
    Record records[4] = {{2, 0, {}}, {1, 1, {}}, {2, 2, {}}, {0, 3, {}}};
    collision::SortCandidates(records, 4);
    const uint32_t expected[4] = {3, 1, 0, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(records[i].tag, expected[i]) << i;
    collision::SortCandidates(records, 0);
    collision::SortCandidates(records, 1);
    EXPECT_EQ(records[0].tag, 3u);
}

// A root with an internal child (holding triangle 2) before two leaf
// children (triangles 0 and 1): the leaves are walked first.
TEST(MeshTraversals, LeafChildrenAreWalkedBeforeInternalChildrenAreDescended)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 2);
    AddFloorTriangle(&spec, 0, 0.1f, 0, 2);
    AddFloorTriangle(&spec, 0, 0.2f, 0, 2);
    const Vector4 lo{-2, 0, -2, 0};
    const Vector4 hi{2, 0.2f, 2, 0};
    spec.nodes.push_back(Inner(lo, hi, 1, 3));
    spec.nodes.push_back(Inner(lo, hi, 3, 1));  // node 1: its child is node 4
    spec.nodes.push_back(Leaf(lo, hi, 0, 1));
    spec.nodes.push_back(Leaf(lo, hi, 1, 1));
    spec.nodes.push_back(Leaf(lo, hi, 2, 1));
    MeshHolder holder(spec, false);
    collision::S_MESH_CONTACT_PAIR<CCollisionSphere> pair;
    pair.shape = CCollisionSphere{Vector4{0, 0.1f, 0, 0}, 0.5f};
    collision::MeshTraversal traversal{&holder.view, 0, 0};
    collision::TraverseMeshContacts(&traversal, 0, holder.Node(0), &pair);
    ASSERT_EQ(pair.buffer.count, 3u);
    EXPECT_EQ(pair.buffer.entries[0].triangle.v[0].y, 0.0f);
    EXPECT_EQ(pair.buffer.entries[1].triangle.v[0].y, 0.1f);
    EXPECT_EQ(pair.buffer.entries[2].triangle.v[0].y, 0.2f);
}

// Two children whose boxes lie 1 and 2 away, holding triangles 1.41 and
// 2.24 away. The far child's box is a lie: its triangle passes through the
// sphere, so opening it would answer "intersecting".
TEST(MeshTraversals, ClosestPointsPruneAChildFartherThanTheBestFound)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, -1.41421356f - 1.0f, 0, 0.5f);  // triangle 0, near child
    AddFloorTriangle(&spec, 0, 0, 0, 0.5f);                   // triangle 1, "far" child
    spec.nodes.push_back(Inner(Vector4{-5, -5, -5, 0}, Vector4{5, 5, 5, 0}, 1, 2));
    spec.nodes.push_back(Leaf(Vector4{-1, -3, -1, 0}, Vector4{1, -2.0f, 1, 0}, 0, 1));
    spec.nodes.push_back(Leaf(Vector4{-1, -10, -1, 0}, Vector4{1, -3.0f, 1, 0}, 1, 1));
    MeshHolder holder(spec, false);
    const CCollisionSphere ball{Vector4{0, 0, 0, 0}, 1.0f};
    Vector4 onShape;
    Vector4 onMesh;
    ASSERT_TRUE(collision::MeshClosestPoints(&onShape, &onMesh, ball, holder.mesh));
    EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(onShape, onMesh)), 1.41421356f, 1e-4f);
    EXPECT_EQ(onShape.w, 1.0f);
    // The same tree with honest bounds for the far child finds the intersection.
    spec.nodes[2] = Leaf(Vector4{-1, -1, -1, 0}, Vector4{1, 1, 1, 0}, 1, 1);
    MeshHolder honest(spec, false);
    EXPECT_FALSE(collision::MeshClosestPoints(&onShape, &onMesh, ball, honest.mesh));
}

TEST(MeshShapeQueries, ClosestPointsEqualBruteForceOnARandomMesh)
{
    const testsupport::MeshSpec spec = RandomMesh(75, 2000);
    MeshHolder holder(spec, true);
    ShapeRandom random(7);
    holder.mesh.matrix = MeshShapeQueriesPlacement(random.Rotation(), 1.0f, Vector4{3, -2, 5, 0});
    const std::vector<CCollisionTriangle> world = MeshShapeQueriesWorldTriangles(spec, holder.mesh.matrix);
    int apart = 0;
    for (int i = 0; i < 1000; ++i) {
        const CCollisionSphere ball{Math::WithW(holder.mesh.matrix.r[3], 0) + random.Point(14), random.Uniform(0.1f, 1.0f)};
        float best = FLT_MAX;
        bool touching = false;
        for (const CCollisionTriangle& t : world) {
            Vector4 a;
            Vector4 b;
            if (!collision::SphereTriangleClosestPoints(&a, &b, ball, t)) {
                touching = true;
                break;
            }
            best = std::min(best, collisiontest::Length3(collisiontest::Sub3(a, b)));
        }
        Vector4 onShape = kMeshShapeQueriesSentinel;
        Vector4 onMesh = kMeshShapeQueriesSentinel;
        const bool result = collision::MeshClosestPoints(&onShape, &onMesh, ball, holder.mesh);
        ASSERT_EQ(result, !touching) << i;
        EXPECT_EQ(collision::MeshOverlap(ball, holder.mesh), touching) << i;
        if (!result) {
            EXPECT_TRUE(MeshShapeQueriesIsSentinel(onShape) && MeshShapeQueriesIsSentinel(onMesh));
            continue;
        }
        ++apart;
        EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(onShape, onMesh)), best, 2e-4f) << i;
        Vector4 meshFirst;
        Vector4 shapeSecond;
        ASSERT_TRUE(collision::MeshClosestPoints(&meshFirst, &shapeSecond, holder.mesh, ball));
        EXPECT_TRUE(Near3(meshFirst, onMesh, 0) && Near3(shapeSecond, onShape, 0));
    }
    EXPECT_GT(apart, 300);
}

TEST(MeshShapeQueries, BoxClosestPointsAndOverlapEqualBruteForce)
{
    const testsupport::MeshSpec spec = RandomMesh(76, 2000);
    MeshHolder holder(spec, false);
    ShapeRandom random(9);
    const std::vector<CCollisionTriangle> world = MeshShapeQueriesWorldTriangles(spec, holder.mesh.matrix);
    int apart = 0;
    for (int i = 0; i < 200; ++i) {
        CCollisionBox box = random.Box();
        box.centre = random.Point(12);
        float best = FLT_MAX;
        bool touching = false;
        for (const CCollisionTriangle& t : world) {
            Vector4 a;
            Vector4 b;
            if (!collision::BoxTriangleClosestPoints(&a, &b, box, t)) {
                touching = true;
                break;
            }
            best = std::min(best, collisiontest::Length3(collisiontest::Sub3(a, b)));
        }
        Vector4 onShape;
        Vector4 onMesh;
        const bool result = collision::MeshClosestPoints(&onShape, &onMesh, box, holder.mesh);
        ASSERT_EQ(result, !touching) << i;
        EXPECT_EQ(collision::MeshOverlap(box, holder.mesh), touching) << i;
        if (result) {
            ++apart;
            EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(onShape, onMesh)), best, 2e-4f) << i;
        }
    }
    EXPECT_GT(apart, 20);
}

// A mesh placed by a matrix, and the same mesh with the placement baked into
// its vertices (tree rebuilt) under an identity matrix.
struct PlacedMeshPair {
    PlacedMeshPair(const testsupport::MeshSpec& spec, const Math::Matrix44& m)
        : placed(spec, false), identity(Moved(spec, m), false)
    {
        placed.mesh.matrix = m;
    }
    static testsupport::MeshSpec Moved(testsupport::MeshSpec spec, const Math::Matrix44& m)
    {
        for (Vector4& v : spec.vertices)
            v = Math::WithW(Math::Vector4Transform(Math::WithW(v, 1), m), 0);
        testsupport::BuildMeshTree(&spec, 8, 4);
        return spec;
    }
    MeshHolder placed;
    MeshHolder identity;
};

TEST(MeshShapeQueries, APlacedMeshAnswersLikeThePreTransformedMesh)
{
    testsupport::MeshSpec spec = RandomMesh(77, 300);
    ShapeRandom random(11);
    const PlacedMeshPair pair(spec, MeshShapeQueriesPlacement(random.Rotation(), 1.0f, Vector4{10, 0, 0, 0}));
    const MeshHolder& placed = pair.placed;
    const MeshHolder& identity = pair.identity;
    int contacts = 0;
    for (int i = 0; i < 300; ++i) {
        const CCollisionSphere ball{Vector4{10, 0, 0, 0} + random.Point(10), random.Uniform(0.2f, 1.5f)};
        EXPECT_EQ(collision::MeshOverlap(ball, placed.mesh), collision::MeshOverlap(ball, identity.mesh)) << i;
        Vector4 a1, b1, a2, b2, n1, n2;
        const bool c1 = collision::MeshContact(&a1, &b1, ball, placed.mesh, &n1);
        const bool c2 = collision::MeshContact(&a2, &b2, ball, identity.mesh, &n2);
        ASSERT_EQ(c1, c2) << i;
        if (c1) {
            ++contacts;
            // The tree is rebuilt, so the buffer's order (and so the chosen
            // entry among equals) may differ; the depth along the normal agrees.
            EXPECT_NEAR(Math::Dot3(collisiontest::Sub3(b1, a1), n1),
                        Math::Dot3(collisiontest::Sub3(b2, a2), n2), 2e-3f) << i;
        }
        const bool d1 = collision::MeshClosestPoints(&a1, &b1, ball, placed.mesh);
        const bool d2 = collision::MeshClosestPoints(&a2, &b2, ball, identity.mesh);
        ASSERT_EQ(d1, d2) << i;
        if (d1) {
            EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(a1, b1)),
                        collisiontest::Length3(collisiontest::Sub3(a2, b2)), 2e-4f) << i;
        }
    }
    EXPECT_GT(contacts, 10);
}

TEST(MeshShapeQueries, ASegmentAgainstAPlacedMeshAnswersLikeThePreTransformedMesh)
{
    testsupport::MeshSpec spec = RandomMesh(78, 300);
    ShapeRandom random(12);
    const PlacedMeshPair pair(spec, MeshShapeQueriesPlacement(random.Rotation(), 1.0f, Vector4{10, 0, 0, 0}));
    const MeshHolder& placed = pair.placed;
    const MeshHolder& identity = pair.identity;
    int crossings = 0;
    for (int i = 0; i < 300; ++i) {
        const Vector4 p0 = Vector4{10, 0, 0, 0} + random.Point(10);
        const qmgl::CCollisionSegment segment{p0, p0 + random.Point(8)};
        const bool o1 = collision::MeshOverlap(segment, placed.mesh);
        ASSERT_EQ(o1, collision::MeshOverlap(segment, identity.mesh)) << i;
        EXPECT_EQ(collision::MeshOverlap(placed.mesh, segment), o1) << i;
        crossings += o1 ? 1 : 0;
        Vector4 a1, b1, a2, b2, n1, n2;
        const bool c1 = collision::MeshContact(&a1, &b1, segment, placed.mesh, &n1);
        const bool c2 = collision::MeshContact(&a2, &b2, segment, identity.mesh, &n2);
        ASSERT_EQ(c1, c2) << i;
        if (c1) {
            EXPECT_NEAR(Math::Dot3(collisiontest::Sub3(b1, a1), n1),
                        Math::Dot3(collisiontest::Sub3(b2, a2), n2), 2e-3f) << i;
        }
        const bool d1 = collision::MeshClosestPoints(&a1, &b1, segment, placed.mesh);
        const bool d2 = collision::MeshClosestPoints(&a2, &b2, segment, identity.mesh);
        ASSERT_EQ(d1, d2) << i;
        EXPECT_EQ(d1, !o1) << i;  // apart exactly when no triangle is crossed
        if (d1) {
            EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(a1, b1)),
                        collisiontest::Length3(collisiontest::Sub3(a2, b2)), 2e-4f) << i;
            const bool e1 = collision::MeshClosestPoints(&b2, &a2, placed.mesh, segment);
            ASSERT_TRUE(e1);
            EXPECT_TRUE(collisiontest::Near3(a1, a2, 1e-6f) && collisiontest::Near3(b1, b2, 1e-6f)) << i;
        }
    }
    EXPECT_GT(crossings, 3);
    EXPECT_LT(crossings, 290);
}

TEST(MeshShapeQueries, ASegmentThroughAFloorIsPushedOutByItsLowerEnd)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 10);
    spec.nodes.push_back(Leaf(Vector4{-10, 0, -10, 0}, Vector4{10, 0, 10, 0}, 0, 1));
    MeshHolder holder(spec, true);
    holder.mesh.matrix.r[3] = Vector4{0, 2, 0, 1};  // the floor at y = 2
    const qmgl::CCollisionSegment through{Vector4{1, 1.7f, 0, 0}, Vector4{1, 4, 0, 0}};
    Vector4 onSegment, onMesh, normal;
    ASSERT_TRUE(collision::MeshContact(&onSegment, &onMesh, through, holder.mesh, &normal));
    EXPECT_NEAR(onSegment.y, 1.7f, 1e-5f);
    EXPECT_NEAR(onMesh.y, 2.0f, 1e-5f);
    Vector4 onMesh2, onSegment2, normal2;
    ASSERT_TRUE(collision::MeshContact(&onMesh2, &onSegment2, holder.mesh, through, &normal2));
    EXPECT_TRUE(collisiontest::Near3(onMesh2, onMesh, 1e-6f) && collisiontest::Near3(onSegment2, onSegment, 1e-6f));
    EXPECT_TRUE(collisiontest::Near3(normal2, -normal, 1e-6f));
    EXPECT_NEAR(std::fabs(normal.y), 1.0f, 1e-5f);

    // Above the floor: no contact, the gap to the lower end, outputs kept.
    const qmgl::CCollisionSegment above{Vector4{1, 2.5f, 0, 0}, Vector4{1, 4, 0, 0}};
    Vector4 kept{7, 7, 7, 7};
    Vector4 keptToo = kept;
    EXPECT_FALSE(collision::MeshContact(&kept, &keptToo, above, holder.mesh, nullptr));
    EXPECT_TRUE(collisiontest::Near3(kept, Vector4{7, 7, 7, 7}, 0.0f));
    ASSERT_TRUE(collision::MeshClosestPoints(&onSegment, &onMesh, above, holder.mesh));
    EXPECT_NEAR(onSegment.y - onMesh.y, 0.5f, 1e-5f);
}

TEST(MeshShapeQueries, AScaledMeshShrinksTheShapeInMeshSpace)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 2);
    spec.nodes.push_back(Leaf(Vector4{-2, 0, -2, 0}, Vector4{2, 0, 2, 0}, 0, 1));
    MeshHolder holder(spec, false);
    holder.mesh.matrix = MeshShapeQueriesPlacement(Math::Quaternion{0, 0, 0, 1}, 2.0f, Vector4{});
    EXPECT_TRUE(collision::MeshOverlap(CCollisionSphere{Vector4{0.5f, 0.9f, 0, 0}, 1.0f}, holder.mesh));
    EXPECT_FALSE(collision::MeshOverlap(CCollisionSphere{Vector4{0.5f, 1.1f, 0, 0}, 1.0f}, holder.mesh));
}

TEST(MeshShapeQueries, ABoxGapOfTwoTenthsAndARestingBoxOnTwoCoplanarTriangles)
{
    testsupport::MeshSpec spec;
    spec.vertices = {Vector4{-4, 0, -4, 0}, Vector4{-4, 0, 4, 0}, Vector4{4, 0, 4, 0}, Vector4{4, 0, -4, 0}};
    spec.triangles = {{0, 1, 2}, {0, 2, 3}};
    spec.nodes.push_back(Leaf(Vector4{-4, 0, -4, 0}, Vector4{4, 0, 4, 0}, 0, 2));
    MeshHolder holder(spec, true);
    ShapeRandom random(3);
    holder.mesh.matrix = MeshShapeQueriesPlacement(random.Rotation(), 1.0f, Vector4{1, 2, 3, 0});
    const Vector4 up = Math::WithW(holder.mesh.matrix.r[1], 0);
    auto placedBox = [&](float height) {
        CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 0.5f, 1, 0});
        box.centre = Vector4{0.3f, height, 0.2f, 0};
        box.Transform(holder.mesh.matrix);
        return box;
    };
    Vector4 onBox;
    Vector4 onMesh;
    ASSERT_TRUE(collision::MeshClosestPoints(&onBox, &onMesh, placedBox(0.7f), holder.mesh));
    EXPECT_TRUE(Near3(collisiontest::Sub3(onBox, onMesh), up * 0.2f, 1e-4f));
    EXPECT_FALSE(collision::MeshClosestPoints(&onBox, &onMesh, placedBox(0.4f), holder.mesh));

    // Sunk 0.1 across the diagonal: both triangles report, the normal points
    // from the box down into the mesh and the depth is 0.1.
    Vector4 normal;
    ASSERT_TRUE(collision::MeshContact(&onBox, &onMesh, placedBox(0.4f), holder.mesh, &normal));
    EXPECT_TRUE(Near3(normal, -up, 1e-4f));
    EXPECT_NEAR(Math::Dot3(collisiontest::Sub3(onMesh, onBox), up), 0.1f, 1e-4f);
    EXPECT_EQ(onBox.w, 1.0f);
    EXPECT_EQ(normal.w, 0.0f);
    Vector4 meshNormal;
    Vector4 first;
    Vector4 second;
    ASSERT_TRUE(collision::MeshContact(&first, &second, holder.mesh, placedBox(0.4f), &meshNormal));
    EXPECT_TRUE(Near3(meshNormal, up, 1e-4f));
    EXPECT_TRUE(Near3(first, onMesh, 0) && Near3(second, onBox, 0));
}

// An axis-aligned box over a floor of two triangles at y = 0, placed turned
// about y and lifted to world y = 2, with a leaf root and with an inner root
// over two leaves: apart it has closest points and no penetration, resting
// touching it or sunk deeper it penetrates; the mesh-first forms answer the same with the
// outputs exchanged and, for the penetration, the normal negated.
TEST(MeshShapeQueries, AnAxisAlignedBoxAgainstAPlacedFloorInBothOrders)
{
    testsupport::MeshSpec leafRoot;
    leafRoot.vertices = {Vector4{-4, 0, -4, 0}, Vector4{-4, 0, 4, 0}, Vector4{4, 0, 4, 0}, Vector4{4, 0, -4, 0}};
    leafRoot.triangles = {{0, 1, 2}, {0, 2, 3}};
    leafRoot.nodes.push_back(Leaf(Vector4{-4, 0, -4, 0}, Vector4{4, 0, 4, 0}, 0, 2));
    testsupport::MeshSpec innerRoot = leafRoot;
    innerRoot.nodes = {Inner(Vector4{-4, 0, -4, 0}, Vector4{4, 0, 4, 0}, 1, 2),
                       Leaf(Vector4{-4, 0, -4, 0}, Vector4{4, 0, 4, 0}, 0, 1),
                       Leaf(Vector4{-4, 0, -4, 0}, Vector4{4, 0, 4, 0}, 1, 1)};
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    Math::Matrix44 placement = Math::IdentityMatrix();
    placement.r[0] = Vector4{c, 0, -s, 0};
    placement.r[2] = Vector4{s, 0, c, 0};
    placement.r[3] = Vector4{1, 2, 3, 1};

    struct Case {
        const char* name;
        float bottom;  // world y of the box's lowest face
        bool apart;
    };
    const Case cases[] = {{"apart by 0.2", 2.2f, true},
                          {"touching: sunk 0.01", 1.99f, false},
                          {"sunk by 0.3", 1.7f, false}};
    for (const testsupport::MeshSpec* spec : {&leafRoot, &innerRoot}) {
        MeshHolder holder(*spec, true);
        holder.mesh.matrix = placement;
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << k.name << (spec == &leafRoot ? ", leaf root" : ", inner root"));
            const qmgl::CCollisionAabb box{Vector4{1.8f, k.bottom + 0.6f, 3.5f, 0}, Vector4{0.8f, k.bottom, 2.9f, 0}};
            Vector4 onBox = kMeshShapeQueriesSentinel, onMesh = kMeshShapeQueriesSentinel;
            Vector4 meshFirst = kMeshShapeQueriesSentinel, boxSecond = kMeshShapeQueriesSentinel;
            const bool apart = collision::MeshClosestPoints(&onBox, &onMesh, box, holder.mesh);
            EXPECT_EQ(apart, k.apart);
            EXPECT_EQ(collision::MeshClosestPoints(&meshFirst, &boxSecond, holder.mesh, box), apart);
            if (apart) {
                EXPECT_NEAR(onBox.y, 2.2f, 1e-5f);
                EXPECT_NEAR(onMesh.y, 2.0f, 1e-5f);
                EXPECT_NEAR(onBox.x, onMesh.x, 1e-5f);
                EXPECT_NEAR(onBox.z, onMesh.z, 1e-5f);
                EXPECT_GE(onBox.x, 0.8f - 1e-5f);
                EXPECT_LE(onBox.x, 1.8f + 1e-5f);
                EXPECT_EQ(onBox.w, 1.0f);
                EXPECT_TRUE(Near3(meshFirst, onMesh, 0) && Near3(boxSecond, onBox, 0));
            }

            Vector4 normal = kMeshShapeQueriesSentinel, meshNormal = kMeshShapeQueriesSentinel;
            const bool touching = collision::MeshContact(&onBox, &onMesh, box, holder.mesh, &normal);
            EXPECT_EQ(touching, !k.apart);
            ASSERT_EQ(collision::MeshContact(&meshFirst, &boxSecond, holder.mesh, box, &meshNormal), touching);
            if (touching) {
                EXPECT_TRUE(Near3(normal, Vector4{0, -1, 0, 0}, 1e-5f)) << "from the box into the floor";
                EXPECT_NEAR(onMesh.y - onBox.y, 2.0f - k.bottom, 1e-4f) << "the depth";
                EXPECT_TRUE(Near3(meshNormal, Vector4{0, 1, 0, 0}, 1e-5f));
                EXPECT_TRUE(Near3(meshFirst, onMesh, 0) && Near3(boxSecond, onBox, 0));
            }
        }
    }
}

TEST(MeshShapeQueries, NoResultForASingularMatrixOrAnEmptyRootLeaf)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 2);
    spec.nodes.push_back(Leaf(Vector4{-2, 0, -2, 0}, Vector4{2, 0, 2, 0}, 0, 1));
    MeshHolder singular(spec, false);
    singular.mesh.matrix.r[1] = Vector4{};
    spec.nodes[0].triangleCount = 0;
    MeshHolder empty(spec, false);
    const CCollisionSphere ball{Vector4{0, 0.1f, 0, 0}, 0.5f};
    const CCollisionSphere far{Vector4{0, 3, 0, 0}, 0.5f};
    for (const CCollisionMesh* mesh : {&singular.mesh, &empty.mesh}) {
        Vector4 a = kMeshShapeQueriesSentinel;
        Vector4 b = kMeshShapeQueriesSentinel;
        Vector4 n = kMeshShapeQueriesSentinel;
        EXPECT_FALSE(collision::MeshOverlap(ball, *mesh));
        EXPECT_FALSE(collision::MeshContact(&a, &b, ball, *mesh, &n));
        EXPECT_FALSE(collision::MeshClosestPoints(&a, &b, far, *mesh));
        EXPECT_TRUE(MeshShapeQueriesIsSentinel(a) && MeshShapeQueriesIsSentinel(b) && MeshShapeQueriesIsSentinel(n));
    }
}

TEST(MeshShapeQueries, TriangleFeatureCodes)
{
    CCollisionTriangle triangle;
    triangle.v[0] = Vector4{0, 0, 0, 0};
    triangle.v[1] = Vector4{0, 0, 2, 0};
    triangle.v[2] = Vector4{2, 0, 0, 0};
    triangle.UpdatePlane();
    const uint32_t numbers[3] = {40, 7, 12};
    struct Case {
        const char* name;
        Vector4 point;
        uint64_t expected;
    };
    const Case cases[] = {
        {"vertex", Vector4{0.0005f, 0, 2.0005f, 0}, 2 | (7u << 8) | (uint64_t{12} << 22)},
        {"edge", Vector4{0.001f, 0, 1, 0}, collision::MakeFeature(1, 7, 40)},
        {"face", Vector4{0.5f, 0, 0.5f, 0}, 0 | (uint64_t{99} << 8)},
        {"off plane", Vector4{0.5f, 0.01f, 0.5f, 0}, 6 | (uint64_t{99} << 8)},
    };
    for (const Case& c : cases) {
        uint64_t code = 0;
        collision::GetTriangleFeature(&code, triangle, numbers, 99, c.point);
        EXPECT_EQ(code, c.expected) << c.name;
    }
    // Only the kind's bits change for the face and edge kinds.
    uint64_t code = uint64_t{1} << 60;
    collision::GetTriangleFeature(&code, triangle, numbers, 99, Vector4{0.5f, 0, 0.5f, 0});
    EXPECT_EQ(code, (uint64_t{1} << 60) | (uint64_t{99} << 8));
}

}  // namespace

// Across the surface of a floor turned about y and lifted to world y = 2, a
// shape is either apart (closest points) or touching (a contact), never
// neither: a sink shallower than the contact tolerance still touches, with
// its own depth and the floor's normal.
TEST(MeshShapeQueries, ShallowSinksTouchAndNeverFallBetweenApartAndTouching)
{
    testsupport::MeshSpec spec;
    spec.vertices = {Vector4{-4, 0, -4, 0}, Vector4{-4, 0, 4, 0}, Vector4{4, 0, 4, 0}, Vector4{4, 0, -4, 0}};
    spec.triangles = {{0, 1, 2}, {0, 2, 3}};
    spec.nodes.push_back(Leaf(Vector4{-4, 0, -4, 0}, Vector4{4, 0, 4, 0}, 0, 2));
    MeshHolder holder(spec, true);
    const float c = std::cos(0.5f), s = std::sin(0.5f);
    holder.mesh.matrix = Math::IdentityMatrix();
    holder.mesh.matrix.r[0] = Vector4{c, 0, -s, 0};
    holder.mesh.matrix.r[2] = Vector4{s, 0, c, 0};
    holder.mesh.matrix.r[3] = Vector4{1, 2, 3, 1};

    enum Kind { kAabb, kBox, kSphere };
    const float gaps[] = {0.01f, 0.0005f, -0.0005f, -0.0011f, -0.002f, -0.01f};  // below 0: sunk
    for (Kind kind : {kAabb, kBox, kSphere}) {
        for (float gap : gaps) {
            SCOPED_TRACE(testing::Message() << (kind == kAabb ? "aabb" : kind == kBox ? "box" : "sphere") << " gap "
                                            << gap);
            const float bottom = 2.0f + gap;
            const qmgl::CCollisionAabb aabb{Vector4{1.8f, bottom + 0.6f, 3.5f, 0}, Vector4{0.8f, bottom, 2.9f, 0}};
            CCollisionBox box = collisiontest::UnitAxesBox(Vector4{0.5f, 0.3f, 0.3f, 0});
            box.centre = Vector4{1.3f, bottom + 0.3f, 3.2f, 0};
            const CCollisionSphere sphere{Vector4{1.3f, bottom + 0.5f, 3.2f, 1}, 0.5f};
            Vector4 onShape, onMesh, meshFirst, shapeSecond, normal, meshNormal;
            bool apart = false, apartMeshFirst = false, touching = false, touchingMeshFirst = false;
            auto query = [&](const auto& shape) {
                apart = collision::MeshClosestPoints(&onShape, &onMesh, shape, holder.mesh);
                apartMeshFirst = collision::MeshClosestPoints(&meshFirst, &shapeSecond, holder.mesh, shape);
                touching = collision::MeshContact(&onShape, &onMesh, shape, holder.mesh, &normal);
                touchingMeshFirst = collision::MeshContact(&meshFirst, &shapeSecond, holder.mesh, shape, &meshNormal);
            };
            if (kind == kAabb)
                query(aabb);
            else if (kind == kBox)
                query(box);
            else
                query(sphere);
            EXPECT_EQ(apart, gap > 0.0f);
            EXPECT_NE(apart, touching) << "exactly one of apart and touching";
            EXPECT_EQ(apartMeshFirst, apart);
            EXPECT_EQ(touchingMeshFirst, touching);
            if (touching) {
                EXPECT_NEAR(onMesh.y - onShape.y, -gap, 1e-4f) << "the depth";
                EXPECT_TRUE(Near3(normal, Vector4{0, -1, 0, 0}, 1e-4f)) << "from the shape into the floor";
                EXPECT_TRUE(Near3(meshNormal, Vector4{0, 1, 0, 0}, 1e-4f));
            }
        }
    }
}
