// Mesh manifold queries: the contact gatherers (back-face prism query,
// face-plane filter, polyhedron portal codes) and the gathering walker, on
// byte-built meshes.
#include "qmgl/collision/mesh/mesh_contact_gatherers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../collision_test_util.h"
#include "mesh_spec_helpers.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/mesh/mesh_contact_reduction.h"
#include "qmgl/collision/mesh/mesh_leaf_walkers.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/mesh/mesh_traversals.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionBox;
using qmgl::CCollisionMesh;
using qmgl::CCollisionSphere;
using qmgl::CCollisionTriangle;
using qmgl::CMeshResource;
using qmgl::S_BVH_NODE;
using qmgl::S_INDEXED_CONTACT_BUFFER;
namespace collision = qmgl::collision;

using collisiontest::AddFloorTriangle;
using collisiontest::Inner;
using collisiontest::Leaf;
using collisiontest::MeshHolder;

CCollisionTriangle FloorTriangle(float s)
{
    CCollisionTriangle t;
    t.v[0] = Vector4{-s, 0, -s, 0};
    t.v[1] = Vector4{-s, 0, s, 0};
    t.v[2] = Vector4{s, 0, 0, 0};
    t.UpdatePlane();
    return t;
}

const uint16_t kNumbers[3] = {4, 9, 2};

TEST(MeshContactGatherers, ASphereInFrontOfTheFloorKeepsItsOwnPoints)
{
    const CCollisionTriangle floor = FloorTriangle(10.0f);
    const CCollisionSphere sphere{Vector4{0, 0.9f, 0, 0}, 1.0f};
    S_INDEXED_CONTACT_BUFFER buffer;
    const collision::MeshGatherContext<CCollisionSphere> context{&sphere, &buffer, 1.0f};
    EXPECT_FALSE(collision::GatherSphereContacts(&context, floor, kNumbers, 17));
    ASSERT_EQ(buffer.count, 1u);
    const auto& e = buffer.entries[0];
    EXPECT_NEAR(e.pointOnTriangle.y, 0.0f, 1e-5f);
    EXPECT_NEAR(e.pointOnShape.y - e.pointOnTriangle.y, -0.1f, 1e-5f);  // A 0.1 below B
    EXPECT_NEAR(e.pointOnShape.x, e.pointOnTriangle.x, 1e-5f);
    EXPECT_EQ(e.pointOnShape.w, 0.0f);
    EXPECT_EQ(e.vertexNumbers[0], 4u);
    EXPECT_EQ(e.vertexNumbers[1], 9u);
    EXPECT_EQ(e.vertexNumbers[2], 2u);
    EXPECT_EQ(e.triangleNumber, 17u);
    EXPECT_EQ(e.shapeFeature, 0u);
}

TEST(MeshContactGatherers, AShapeThroughTheBackIsPushedOutThroughTheFront)
{
    const CCollisionTriangle floor = FloorTriangle(10.0f);
    // Centre just behind the face: the triangle routine pushes the sphere
    // down (out the back); the prism query pushes it up by its whole depth.
    const CCollisionSphere sphere{Vector4{0, -0.2f, 0, 0}, 1.0f};
    S_INDEXED_CONTACT_BUFFER buffer;
    const collision::MeshGatherContext<CCollisionSphere> context{&sphere, &buffer, 1.0f};
    collision::GatherSphereContacts(&context, floor, kNumbers, 0);
    ASSERT_EQ(buffer.count, 1u);
    const auto& e = buffer.entries[0];
    EXPECT_NEAR(e.pointOnTriangle.y, 0.0f, 1.2e-3f);
    EXPECT_NEAR(e.pointOnShape.y, -1.2f, 1e-2f);
    EXPECT_LT(e.pointOnShape.y - e.pointOnTriangle.y, 0.0f);  // A - B now points down, out the front

    // A box the same way through.
    CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
    box.centre = Vector4{0, -0.5f, 0, 0};
    S_INDEXED_CONTACT_BUFFER boxBuffer;
    const collision::MeshGatherContext<CCollisionBox> boxContext{&box, &boxBuffer, 1.0f};
    collision::GatherBoxContacts(&boxContext, floor, kNumbers, 0);
    ASSERT_EQ(boxBuffer.count, 1u);
    EXPECT_NEAR(boxBuffer.entries[0].pointOnTriangle.y, 0.0f, 1.2e-3f);
    EXPECT_NEAR(boxBuffer.entries[0].pointOnShape.y, -1.5f, 1e-2f);
}

TEST(MeshContactGatherers, NoContactOrAPointOffTheFaceAppendsNothing)
{
    const CCollisionTriangle floor = FloorTriangle(1.0f);
    S_INDEXED_CONTACT_BUFFER buffer;
    const CCollisionSphere apart{Vector4{0, 1.5f, 0, 0}, 1.0f};
    const collision::MeshGatherContext<CCollisionSphere> context{&apart, &buffer, 1.0f};
    collision::GatherSphereContacts(&context, floor, kNumbers, 0);
    EXPECT_EQ(buffer.count, 0u);
    // Deep beside a small triangle: the prism answers through a side, whose
    // point is off the face plane.
    const CCollisionSphere beside{Vector4{-1.4f, -1.0f, 0, 0}, 1.5f};
    const collision::MeshGatherContext<CCollisionSphere> sideContext{&beside, &buffer, 1.5f};
    collision::GatherSphereContacts(&sideContext, floor, kNumbers, 0);
    for (uint64_t i = 0; i < buffer.count; ++i) {
        const float s = Math::Dot3(floor.plane.plane, buffer.entries[i].pointOnTriangle) + floor.plane.plane.w;
        EXPECT_LE(std::fabs(s), 0.0011920929f);
    }
}

TEST(MeshContactGatherers, CoincidentPointsCountAsThroughTheBack)
{
    const Vector4 p{1, 2, 3, 0};
    EXPECT_TRUE(collision::PointsAlongNormal(p, p, Vector4{0, 1, 0, 0}));
    EXPECT_TRUE(collision::PointsAlongNormal(Vector4{0, 1, 0, 0}, Vector4{}, Vector4{0, 1, 0, 0}));
    EXPECT_FALSE(collision::PointsAlongNormal(Vector4{0, -1, 0, 0}, Vector4{}, Vector4{0, 1, 0, 0}));
}

TEST(MeshContactGatherers, PortalVerticesBuildThePolyhedronCode)
{
    using collision::FeatureKindOf;
    const uint64_t given = 0x1234500ull | 2u;
    struct Case {
        int32_t a, b, c;
        uint64_t expected;
    };
    const uint64_t kind5 = collision::kFeatureIndexedTriangle;
    const Case cases[] = {
        {7, 3, 5, kind5 | (3ull << 8) | (7ull << 24) | (5ull << 40)},  // b smallest: (b, a, c)
        {3, 7, 5, kind5 | (3ull << 8) | (5ull << 24) | (7ull << 40)},  // a smallest: (a, c, b)
        {7, 5, 3, kind5 | (3ull << 8) | (5ull << 24) | (7ull << 40)},  // c smallest: (c, b, a)
        {4, 4, 9, collision::MakeFeature(collision::kFeatureEdge, 4, 9)},
        {9, 4, 4, collision::MakeFeature(collision::kFeatureEdge, 9, 4)},  // not sorted
        {4, -1, 9, collision::MakeFeature(collision::kFeatureEdge, 4, 9)},
        {6, 2, 6, given},
        {6, 2, -1, given},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collision::PortalFeatureCode(given, c.a, c.b, c.c), c.expected) << c.a << c.b << c.c;
}

TEST(MeshContactGatherers, ThePrismAdaptorReachesTwiceTheThicknessBehindTheFace)
{
    qmgl::S_TRIANGLE_PRISM prism;
    prism.triangle = FloorTriangle(3.0f);
    prism.thickness = 2.0f;
    const qmgl::CTrianglePrismSupport support(&prism);
    Vector4 centre;
    support.GetCentre(&centre);
    EXPECT_NEAR(centre.y, -2.0f, 1e-6f);
    EXPECT_NEAR(centre.x, -1.0f, 1e-6f);
    Vector4 down;
    support.GetSupportPoint(&down, Vector4{0, -1, 0, 0});
    EXPECT_NEAR(down.y, -4.0f, 1e-6f);
    Vector4 up;
    support.GetSupportPoint(&up, Vector4{1, 1, 0, 0});
    EXPECT_TRUE(collisiontest::Near3(up, Vector4{3, 0, 0, 0}, 1e-6f));
}

TEST(MeshContactGatherers, ThePolyhedronGathererCarriesAFeatureAndKeepsFacePoints)
{
    testsupport::RecordingAllocator arena;
    const std::vector<uint8_t> block = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    qmgl::CPolyhedronResource* data = qmgl::CPolyhedronResource::Create(block.data(), block.size(), &arena);
    ASSERT_NE(data, nullptr);
    qmgl::CCollisionPolyhedron cube;
    cube.matrix = Math::IdentityMatrix();
    cube.matrix.r[3] = Vector4{0, 0.9f, 0, 1};
    cube.data = data;
    qmgl::CCollisionPolyhedron::ComputeAabb(data, &cube.localBounds);
    const CCollisionTriangle floor = FloorTriangle(10.0f);
    S_INDEXED_CONTACT_BUFFER buffer;
    const collision::MeshGatherContext<qmgl::CCollisionPolyhedron> context{&cube, &buffer, 1.0f};
    collision::GatherPolyhedronContacts(&context, floor, kNumbers, 3);
    ASSERT_EQ(buffer.count, 1u);
    EXPECT_NEAR(buffer.entries[0].pointOnTriangle.y, 0.0f, 1.2e-3f);
    EXPECT_NEAR(buffer.entries[0].pointOnShape.y, -0.1f, 1e-3f);
    EXPECT_EQ(buffer.entries[0].triangleNumber, 3u);
    EXPECT_NE(collision::FeatureKindOf(buffer.entries[0].shapeFeature), collision::kFeatureOffPlane);
    data->ReleaseReference();
}

TEST(MeshLeafGatherWalker, HandsStoredNumbersAndTriangleNumbersUnderTheFlip)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 20, 5, 0, 1);  // far away: never touched
    AddFloorTriangle(&spec, 0, 0, 0, 10);
    spec.nodes.push_back(Leaf(Vector4{-10, 0, -10, 0}, Vector4{21, 5, 10, 0}, 0, 2));
    for (const bool planes : {false, true}) {
        MeshHolder holder(spec, planes);
        // Flipped, the floor faces down: a sphere below it rests on its front.
        const CCollisionSphere sphere{Vector4{0, -0.9f, 0, 0}, 1.0f};
        S_INDEXED_CONTACT_BUFFER buffer;
        const collision::MeshGatherContext<CCollisionSphere> context{&sphere, &buffer, 1.0f};
        EXPECT_FALSE(collision::MeshLeafGather(holder.view, &context, holder.view.Node(0), 1));
        ASSERT_EQ(buffer.count, 1u) << planes;
        const auto& e = buffer.entries[0];
        EXPECT_EQ(e.triangleNumber, 1u);
        EXPECT_EQ(e.vertexNumbers[0], 3u);  // file order (3, 4, 5)
        EXPECT_EQ(e.vertexNumbers[1], 4u);
        EXPECT_EQ(e.vertexNumbers[2], 5u);
        EXPECT_NEAR(e.triangle.plane.plane.y, -1.0f, 1e-6f);
        EXPECT_NEAR(e.pointOnShape.y - e.pointOnTriangle.y, 0.1f, 1e-4f);
    }
}

TEST(MeshLeafWalkers, SegmentMembersCrossTouchAndMeasure)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 10);
    AddFloorTriangle(&spec, 0, -2, 0, 10);
    spec.nodes.push_back(Leaf(Vector4{-10, -2, -10, 0}, Vector4{10, 0, 10, 0}, 0, 2));
    MeshHolder holder(spec, true);
    const S_BVH_NODE leaf = holder.view.Node(0);

    const qmgl::CCollisionSegment above{Vector4{1, 0.5f, 0, 0}, Vector4{1, 3, 0, 0}};
    const qmgl::CCollisionSegment through{Vector4{1, -0.4f, 0, 0}, Vector4{1, 1, 0, 0}};
    EXPECT_FALSE(collision::MeshLeafOverlap(holder.view, &above, leaf, 0));
    EXPECT_TRUE(collision::MeshLeafOverlap(holder.view, &through, leaf, 0));

    // Only the upper floor is crossed; its entry is the end behind it and
    // that end's foot on the face.
    qmgl::S_TRIANGLE_CONTACT_BUFFER contacts;
    const collision::MeshLeafContext<qmgl::CCollisionSegment> context{&through, &contacts, 1.0f};
    EXPECT_FALSE(collision::MeshLeafContacts(holder.view, &context, leaf, 0));
    ASSERT_EQ(contacts.count, 1u);
    EXPECT_NEAR(contacts.entries[0].pointOnShape.y, -0.4f, 1e-5f);
    EXPECT_NEAR(contacts.entries[0].pointOnTriangle.y, 0.0f, 1e-5f);

    // The nearest of the two floors, 0.5 below the lower end.
    collision::MeshLeafClosestContext<qmgl::CCollisionSegment> closest;
    closest.shape = &above;
    EXPECT_FALSE(collision::MeshLeafClosestPoints(holder.view, &closest, leaf, 0));
    EXPECT_NEAR(closest.bestDistanceSquared, 0.25f, 1e-5f);
    EXPECT_NEAR(closest.pointOnShape.y, 0.5f, 1e-5f);
    EXPECT_NEAR(closest.pointOnTriangle.y, 0.0f, 1e-5f);
    // A crossing segment stops the walk.
    collision::MeshLeafClosestContext<qmgl::CCollisionSegment> crossing;
    crossing.shape = &through;
    EXPECT_TRUE(collision::MeshLeafClosestPoints(holder.view, &crossing, leaf, 0));
}

// An entry of a manifold buffer on a floor triangle (normal up).
void AddEntry(S_INDEXED_CONTACT_BUFFER* buffer, const CCollisionTriangle& t, const Vector4& a, const Vector4& b,
              uint64_t triangleNumber, const uint16_t* numbers = kNumbers)
{
    collision::AppendIndexedContact(buffer, t, a, b, numbers, triangleNumber, 0);
}

TEST(MeshManifoldReducer, TheDeepestPenetratingEntryWinsAndEqualDepthsKeepTheLater)
{
    const CCollisionTriangle floor = FloorTriangle(10.0f);
    CCollisionMesh mesh;
    mesh.matrix = Math::IdentityMatrix();
    collision::S_MESH_MANIFOLD_PAIR<CCollisionSphere> pair;
    pair.mesh = &mesh;
    qmgl::S_CONTACT_RESULT result;
    // Empty: false, result untouched.
    result.count = 7;
    EXPECT_FALSE(collision::ReduceSphereManifold(&pair, &result));
    EXPECT_EQ(result.count, 7);

    AddEntry(&pair.buffer, floor, Vector4{1, -0.2f, 0, 0}, Vector4{1, 0, 0, 0}, 5);
    AddEntry(&pair.buffer, floor, Vector4{2, -0.5f, 0, 0}, Vector4{2, 0, 0, 0}, 6);
    AddEntry(&pair.buffer, floor, Vector4{3, 0.3f, 0, 0}, Vector4{3, 0, 0, 0}, 7);  // in front: skipped
    ASSERT_TRUE(collision::ReduceSphereManifold(&pair, &result));
    ASSERT_EQ(result.count, 1);
    EXPECT_TRUE(collisiontest::Near3(result.contacts[0].pointOnSecond, Vector4{2, 0, 0, 0}, 1e-6f));
    EXPECT_EQ(result.contacts[0].pointOnFirst.w, 1.0f);
    EXPECT_TRUE(collisiontest::Near3(result.contacts[0].normal, Vector4{0, -1, 0, 0}, 1e-6f));
    EXPECT_EQ(result.contacts[0].secondFeature, collision::kFeatureFace | (6ull << 8));

    AddEntry(&pair.buffer, floor, Vector4{4, -0.5f, 0, 0}, Vector4{4, 0, 0, 0}, 8);
    ASSERT_TRUE(collision::ReduceSphereManifold(&pair, &result));
    EXPECT_TRUE(collisiontest::Near3(result.contacts[0].pointOnSecond, Vector4{4, 0, 0, 0}, 1e-6f));
}

TEST(MeshManifoldReducer, CoincidentPointsAreSkippedAndGiveCountZero)
{
    const CCollisionTriangle floor = FloorTriangle(10.0f);
    CCollisionMesh mesh;
    mesh.matrix = Math::IdentityMatrix();
    collision::S_MESH_MANIFOLD_PAIR<CCollisionSphere> pair;
    pair.mesh = &mesh;
    AddEntry(&pair.buffer, floor, Vector4{1, 0.0005f, 0, 0}, Vector4{1, 0, 0, 0}, 5);
    AddEntry(&pair.buffer, floor, Vector4{2, 0, 0, 0}, Vector4{2, 0, 0, 0}, 6);
    qmgl::S_CONTACT_RESULT result;
    result.contacts[0].pointOnFirst = Vector4{9, 9, 9, 9};
    ASSERT_TRUE(collision::ReduceSphereManifold(&pair, &result));
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(result.contacts[0].pointOnFirst.x, 9.0f);
}

TEST(MeshManifoldReducer, ASharedEdgeFeaturePairIsKeptOnce)
{
    // Two triangles sharing the edge 1-2 (numbers 11 and 12); the sphere's
    // code is the same for both entries, the edge code too.
    CCollisionTriangle left;
    left.v[0] = Vector4{-2, 0, 0, 0};
    left.v[1] = Vector4{0, 0, 1, 0};
    left.v[2] = Vector4{0, 0, -1, 0};
    left.UpdatePlane();
    if (left.plane.plane.y < 0) {
        std::swap(left.v[1], left.v[2]);
        left.UpdatePlane();
    }
    const uint16_t leftNumbers[3] = {10, left.v[1].z > 0 ? uint16_t{11} : uint16_t{12},
                                     left.v[1].z > 0 ? uint16_t{12} : uint16_t{11}};
    CCollisionTriangle right;
    right.v[0] = Vector4{2, 0, 0, 0};
    right.v[1] = Vector4{0, 0, -1, 0};
    right.v[2] = Vector4{0, 0, 1, 0};
    right.UpdatePlane();
    if (right.plane.plane.y < 0) {
        std::swap(right.v[1], right.v[2]);
        right.UpdatePlane();
    }
    const uint16_t rightNumbers[3] = {13, right.v[1].z > 0 ? uint16_t{11} : uint16_t{12},
                                      right.v[1].z > 0 ? uint16_t{12} : uint16_t{11}};
    CCollisionMesh mesh;
    mesh.matrix = Math::IdentityMatrix();
    collision::S_MESH_MANIFOLD_PAIR<CCollisionSphere> pair;
    pair.mesh = &mesh;
    AddEntry(&pair.buffer, left, Vector4{0, -0.3f, 0.2f, 0}, Vector4{0, 0, 0.2f, 0}, 1, leftNumbers);
    AddEntry(&pair.buffer, right, Vector4{0, -0.5f, 0.2f, 0}, Vector4{0, 0, 0.2f, 0}, 2, rightNumbers);
    qmgl::S_CONTACT_RESULT result;
    ASSERT_TRUE(collision::ReduceSphereManifold(&pair, &result));
    ASSERT_EQ(result.count, 1);
    EXPECT_NEAR(result.contacts[0].pointOnFirst.y, -0.3f, 1e-6f);  // the first entry's
    EXPECT_EQ(result.contacts[0].secondFeature, collision::MakeFeature(collision::kFeatureEdge, 11, 12));
}

TEST(MeshManifoldReducer, ABoxCornerOnATriangleVertexNamesTheTriangleFace)
{
    const CCollisionTriangle floor = FloorTriangle(1.0f);  // vertex 0 at (-1, 0, -1)
    CCollisionMesh mesh;
    mesh.matrix = Math::IdentityMatrix();
    collision::S_MESH_MANIFOLD_PAIR<CCollisionBox> pair;
    pair.mesh = &mesh;
    pair.shape = collisiontest::UnitAxesBox(Vector4{0.5f, 0.5f, 0.5f, 0});
    pair.shape.centre = Vector4{-0.6f, 0.4f, -0.6f, 0};  // lowest corner (-1.1, -0.1, -1.1)
    AddEntry(&pair.buffer, floor, Vector4{-1.1f, -0.1f, -1.1f, 0}, floor.v[0], 42);
    qmgl::S_CONTACT_RESULT result;
    ASSERT_TRUE(collision::ReduceBoxManifold(&pair, &result));
    ASSERT_EQ(result.count, 1);
    EXPECT_EQ(collision::FeatureKindOf(result.contacts[0].firstFeature), collision::kFeatureVertex);
    EXPECT_EQ(result.contacts[0].secondFeature, collision::kFeatureFace | (42ull << 8));
}

TEST(MeshManifold, ABoxSunkIntoAFloorGivesOneRecordPointingIntoTheMesh)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 10);
    spec.nodes.push_back(Leaf(Vector4{-10, 0, -10, 0}, Vector4{10, 0, 10, 0}, 0, 1));
    for (const float height : {0.0f, 5.0f}) {
        MeshHolder holder(spec, false);
        holder.mesh.matrix.r[3] = Vector4{0, height, 0, 1};
        CCollisionBox box = collisiontest::UnitAxesBox(Vector4{0.5f, 0.5f, 0.5f, 0});
        box.centre = Vector4{0.25f, height + 0.4f, 0.25f, 0};
        qmgl::S_CONTACT_RESULT result;
        ASSERT_EQ(collision::MeshManifold(&result, box, holder.mesh), 1) << height;
        const qmgl::S_CONTACT& c = result.contacts[0];
        EXPECT_NEAR(c.pointOnFirst.y, height - 0.1f, 1e-4f);
        EXPECT_NEAR(c.pointOnSecond.y, height, 1e-4f);
        EXPECT_TRUE(collisiontest::Near3(c.normal, Vector4{0, -1, 0, 0}, 1e-4f));
        EXPECT_EQ(collision::FeatureKindOf(c.secondFeature), collision::kFeatureFace);
        // Lifted clear: nothing.
        box.centre.y += 1.0f;
        EXPECT_EQ(collision::MeshManifold(&result, box, holder.mesh), 0);
    }
}

TEST(MeshManifold, ASingularMatrixOrAnEmptyRootLeafAnswersNothing)
{
    testsupport::MeshSpec spec;
    AddFloorTriangle(&spec, 0, 0, 0, 10);
    spec.nodes.push_back(Leaf(Vector4{-10, 0, -10, 0}, Vector4{10, 0, 10, 0}, 0, 0));
    MeshHolder empty(spec, false);
    const CCollisionSphere sphere{Vector4{0, 0.5f, 0, 0}, 1.0f};
    qmgl::S_CONTACT_RESULT result;
    result.count = 5;
    EXPECT_EQ(collision::MeshManifold(&result, sphere, empty.mesh), 0);
    EXPECT_EQ(result.count, 5);
    spec.nodes[0].triangleCount = 1;
    MeshHolder singular(spec, false);
    singular.mesh.matrix.r[1] = Vector4{0, 0, 0, 0};
    EXPECT_EQ(collision::MeshManifold(&result, sphere, singular.mesh), 0);
    EXPECT_EQ(result.count, 5);
}

TEST(MeshManifold, DeepTreesGatherFromEveryTouchedLeaf)
{
    // A 10 x 10 floor grid in a built tree; a sphere sunk at a corner of
    // four triangles is found, equal to the same floor as one leaf.
    testsupport::MeshSpec spec;
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const uint16_t base = static_cast<uint16_t>(spec.vertices.size());
            const float x = static_cast<float>(i);
            const float z = static_cast<float>(j);
            spec.vertices.push_back(Vector4{x, 0, z, 0});
            spec.vertices.push_back(Vector4{x, 0, z + 1, 0});
            spec.vertices.push_back(Vector4{x + 1, 0, z, 0});
            spec.vertices.push_back(Vector4{x + 1, 0, z + 1, 0});
            spec.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
            spec.triangles.push_back({static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3),
                                      static_cast<uint16_t>(base + 2)});
        }
    }
    testsupport::MeshSpec flat = spec;
    testsupport::BuildMeshTree(&spec, 4, 4);
    flat.nodes.clear();
    flat.nodes.push_back(Leaf(Vector4{0, 0, 0, 0}, Vector4{10, 0, 10, 0}, 0, 200));
    MeshHolder deep(spec, true);
    MeshHolder single(flat, true);
    const CCollisionSphere sphere{Vector4{4.3f, 0.8f, 6.6f, 0}, 1.0f};
    qmgl::S_CONTACT_RESULT a;
    qmgl::S_CONTACT_RESULT b;
    ASSERT_EQ(collision::MeshManifold(&a, sphere, deep.mesh), 1);
    ASSERT_EQ(collision::MeshManifold(&b, sphere, single.mesh), 1);
    EXPECT_NEAR(a.contacts[0].pointOnFirst.y, -0.2f, 1e-4f);
    EXPECT_TRUE(collisiontest::Near3(a.contacts[0].pointOnFirst, b.contacts[0].pointOnFirst, 1e-5f));
    // The tree builder reorders triangles, so only the kinds compare.
    EXPECT_EQ(collision::FeatureKindOf(a.contacts[0].secondFeature), collision::kFeatureFace);
    EXPECT_EQ(collision::FeatureKindOf(b.contacts[0].secondFeature), collision::kFeatureFace);
}

TEST(MeshContactPair, InitBoxMeshPairClearsTheBufferAndMovesTheBoxIntoMeshSpace)
{
    CCollisionMesh mesh;
    mesh.matrix = Math::IdentityMatrix();
    mesh.matrix.r[0] = Vector4{0, 0, -1, 0};  // a quarter turn about y, then up 5
    mesh.matrix.r[2] = Vector4{1, 0, 0, 0};
    mesh.matrix.r[3] = Vector4{0, 5, 0, 1};
    CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 2, 3, 0});
    box.centre = Vector4{4, 6, 0, 0};
    collision::S_MESH_CONTACT_PAIR<CCollisionBox> pair;
    pair.buffer.count = 9;
    pair.buffer.entries[5].pointOnShape.w = 7.0f;
    ASSERT_EQ(collision::InitBoxMeshPair(&pair, box, mesh), &pair);
    EXPECT_EQ(pair.buffer.count, 0u);
    EXPECT_EQ(pair.buffer.entries[5].pointOnShape.w, 0.0f);
    // The world centre (4, 6, 0) is (0, 1, 4) in the mesh's space.
    EXPECT_TRUE(collisiontest::Near3(pair.shape.centre, Vector4{0, 1, 4, 0}, 1e-5f));
    EXPECT_NEAR(pair.shape.halfExtents.z, 3.0f, 1e-6f);
    EXPECT_NEAR(pair.margin, 3.0f, 1e-6f);
    mesh.matrix.r[1] = Vector4{0, 0, 0, 0};
    pair.shape.centre = Vector4{9, 9, 9, 0};
    EXPECT_EQ(collision::InitBoxMeshPair(&pair, box, mesh), nullptr);
    EXPECT_EQ(pair.shape.centre.x, 9.0f);
}

}  // namespace
