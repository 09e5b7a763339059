// Mesh manifold queries: the contact gatherers (back-face prism query,
// face-plane filter, polyhedron portal codes) and the gathering walker, on
// byte-built meshes.
#include "qmgl/collision/mesh_contact_gatherers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "collision_test_util.h"
#include "qmgl/collision/collision_box.h"
#include "qmgl/collision/collision_contact.h"
#include "qmgl/collision/collision_mesh_shape.h"
#include "qmgl/collision/collision_sphere.h"
#include "qmgl/collision/contact_features.h"
#include "qmgl/collision/convex_support_adaptors.h"
#include "qmgl/collision/mesh_leaf_walkers.h"
#include "qmgl/collision/shape_block_view.h"
#include "qmgl/collision/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision_writer.h"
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

testsupport::BvhNodeSpec Leaf(const Vector4& lo, const Vector4& hi, uint32_t first, uint32_t count)
{
    testsupport::BvhNodeSpec node;
    node.max = hi;
    node.min = lo;
    node.triangleCount = count;
    node.firstTriangle = first;
    return node;
}

// A horizontal triangle of size s at height y around (x, z), facing up.
void AddFloorTriangle(testsupport::MeshSpec* spec, float x, float y, float z, float s)
{
    const uint16_t base = static_cast<uint16_t>(spec->vertices.size());
    spec->vertices.push_back(Vector4{x - s, y, z - s, 0});
    spec->vertices.push_back(Vector4{x - s, y, z + s, 0});
    spec->vertices.push_back(Vector4{x + s, y, z, 0});
    spec->triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

class MeshHolder {
public:
    MeshHolder(const testsupport::MeshSpec& spec, bool planes)
    {
        const std::vector<uint8_t> block = testsupport::MeshBlock(spec);
        m_resource = CMeshResource::Create(block.data(), block.size(), &m_allocator, planes);
        mesh.matrix = Math::IdentityMatrix();
        mesh.data = m_resource;
        EXPECT_TRUE(view.Open(m_resource));
    }
    ~MeshHolder()
    {
        if (m_resource != nullptr)
            m_resource->ReleaseReference();
    }
    MeshHolder(const MeshHolder&) = delete;
    MeshHolder& operator=(const MeshHolder&) = delete;

    CCollisionMesh mesh;
    collision::S_MESH_VIEW view;

private:
    testsupport::RecordingAllocator m_allocator;
    CMeshResource* m_resource = nullptr;
};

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

}  // namespace
