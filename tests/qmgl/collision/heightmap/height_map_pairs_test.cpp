// Shapes against height maps: the local space and the terrain gathering,
// the capsule's candidate points, overlap, closest points and contact.
#include "qmgl/collision/heightmap/height_map_pairs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../collision_test_util.h"
#include "../mesh_test_holder.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/heightmap/height_map_local_space.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using collisiontest::Near3;
using Math::Dot3;
using Math::Vector4;
using qmgl::CCollisionBox;
using qmgl::CCollisionCapsule;
using qmgl::CCollisionSphere;
using qmgl::CCollisionTriangle;
namespace collision = qmgl::collision;

const Vector4 kSentinel{7.0f, -8.0f, 9.0f, 3.0f};

bool IsSentinel(const Vector4& v)
{
    return std::memcmp(&v, &kSentinel, sizeof v) == 0;
}

// A 16 x 16 map of unit cells at height 0 (one far corner raised to 1, so
// the height range is not empty), or sloped: height = 0.5 x.
class TerrainTest : public ::testing::Test {
protected:
    void Load(bool sloped)
    {
        std::vector<float> heights(17 * 17, 0.0f);
        for (int r = 0; r <= 16; ++r) {
            for (int c = 0; c <= 16; ++c)
                heights[r * 17 + c] = sloped ? 0.5f * static_cast<float>(c) : 0.0f;
        }
        if (!sloped)
            heights.back() = 1.0f;
        m_image = testsupport::HeightMapImage(testsupport::HeightMapFromHeights(16, 16, 1.0f, heights, {}));
        m_resource = qmgl::CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        ASSERT_NE(m_resource, nullptr);
        map.resource = m_resource;
        map.RefreshCache();
    }
    void SetUp() override { Load(false); }
    void TearDown() override
    {
        if (m_resource != nullptr)
            m_resource->ReleaseReference();
    }
    void Reload(bool sloped)
    {
        m_resource->ReleaseReference();
        m_resource = nullptr;
        Load(sloped);
    }

    static CCollisionBox FlatBox(const Vector4& centre, const Vector4& half)
    {
        CCollisionBox box = collisiontest::UnitAxesBox(half);
        box.centre = centre;
        return box;
    }

    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
    qmgl::CHeightMapResource* m_resource = nullptr;
    qmgl::CCollisionHeightMap map;
};

TEST(HeightMapLocalSpace, ATriangleMovesByItsSinglePrecisionCentroid)
{
    CCollisionTriangle triangle;
    triangle.SetWithNormal(Vector4{100, 5, 100, 0}, Vector4{102, 5, 100, 0}, Vector4{100, 5, 102, 0},
                           Vector4{0, -1, 0, 0});
    qmgl::S_HEIGHTMAP_LOCAL_SHAPE<CCollisionTriangle> local;
    collision::MakeHeightMapLocalShape(&local, nullptr, triangle);
    const float third = 302.0f * 0.33333334f;
    EXPECT_EQ(local.offset.x, -third);
    EXPECT_EQ(local.offset.y, -5.0f);
    EXPECT_EQ(local.offset.z, -third);
    EXPECT_EQ(local.offset.w, 0.0f);
    EXPECT_NEAR(third, 100.66667f, 1e-4f);
    EXPECT_TRUE(Near3(local.shape.v[0], Vector4{-0.66667f, 0, -0.66667f, 0}, 1e-4f));
    EXPECT_TRUE(Near3(local.shape.v[1], Vector4{1.33333f, 0, -0.66667f, 0}, 1e-4f));
    EXPECT_TRUE(Near3(local.shape.v[2], Vector4{-0.66667f, 0, 1.33333f, 0}, 1e-4f));
    EXPECT_NEAR(local.shape.plane.plane.w, 0.0f, 1e-5f) << "the plane moves with the vertices";
}

TEST(HeightMapLocalSpace, EachKindMovesItsCentreToTheOrigin)
{
    CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 2, 3, 0});
    box.centre = Vector4{4, 5, 6, 0};
    qmgl::S_HEIGHTMAP_LOCAL_SHAPE<CCollisionBox> localBox;
    collision::MakeHeightMapLocalShape(&localBox, nullptr, box);
    EXPECT_TRUE(Near3(localBox.shape.centre, Vector4{}, 0));
    EXPECT_TRUE(Near3(localBox.shape.halfExtents, box.halfExtents, 0));
    EXPECT_TRUE(Near3(localBox.offset, Vector4{-4, -5, -6, 0}, 0));

    const qmgl::CCollisionAabb aabb{Vector4{3, 4, 5, 0}, Vector4{1, 0, -1, 0}};
    qmgl::S_HEIGHTMAP_LOCAL_SHAPE<qmgl::CCollisionAabb> localAabb;
    collision::MakeHeightMapLocalShape(&localAabb, nullptr, aabb);
    EXPECT_TRUE(Near3(localAabb.shape.max, Vector4{1, 2, 3, 0}, 0));
    EXPECT_TRUE(Near3(localAabb.shape.min, Vector4{-1, -2, -3, 0}, 0));

    const qmgl::CCollisionSegment segment{Vector4{0, 2, 0, 0}, Vector4{4, 2, 2, 0}};
    qmgl::S_HEIGHTMAP_LOCAL_SHAPE<qmgl::CCollisionSegment> localSegment;
    collision::MakeHeightMapLocalShape(&localSegment, nullptr, segment);
    EXPECT_TRUE(Near3(localSegment.shape.p0, Vector4{-2, 0, -1, 0}, 0));
    EXPECT_TRUE(Near3(localSegment.shape.p1, Vector4{2, 0, 1, 0}, 0));

    collisiontest::PlacedMesh placed(testsupport::CubeMesh(1.0f, 4));
    placed.Place(Math::Quaternion{0, 0, std::sqrt(0.5f), std::sqrt(0.5f)}, 2.0f, Vector4{3, 4, 5, 0});
    qmgl::S_HEIGHTMAP_LOCAL_SHAPE<qmgl::CCollisionMesh> localMesh;
    collision::MakeHeightMapLocalShape(&localMesh, nullptr, placed.mesh);
    EXPECT_TRUE(Near3(localMesh.offset, Vector4{-3, -4, -5, 0}, 0));
    EXPECT_TRUE(Near3(localMesh.shape.matrix.r[3], Vector4{}, 0));
    EXPECT_EQ(localMesh.shape.matrix.r[3].w, 1.0f);
    EXPECT_TRUE(Near3(localMesh.shape.matrix.r[0], placed.mesh.matrix.r[0], 0));
}

TEST(HeightMapLocalSpace, CapsuleCandidatePoints)
{
    const float r = 0.5f;
    const float s = std::sqrt(0.5f);
    struct Case {
        const char* name;
        Vector4 axis;
        float halfLength;
        Vector4 direction;
        uint64_t count;
        std::vector<Vector4> points;
    };
    const Case cases[] = {
        {"vertical: the lower end's lowest point", Vector4{0, 1, 0, 0}, 1.0f, Vector4{0, -1, 0, 0}, 1,
         {Vector4{0, -1.5f, 0, 0}}},
        {"horizontal: the side line, nothing more", Vector4{1, 0, 0, 0}, 1.0f, Vector4{0, -1, 0, 0}, 2,
         {Vector4{-1, -r, 0, 0}, Vector4{1, -r, 0, 0}}},
        // k = -0.707: the lower end's lowest point, then from the upper end's
        // centre (s, s) down by r / sin 45 = sqrt(0.5) x ... = 0.7071.
        {"tilted 45 degrees: the lower end and the far end's exit", Vector4{s, s, 0, 0}, 1.0f, Vector4{0, -1, 0, 0},
         2, {Vector4{-s, -s - r, 0, 0}, Vector4{s, s - std::sqrt(r * r / 0.5f), 0, 0}}},
        {"no core: one sphere point", Vector4{0, 1, 0, 0}, 0.0f, Vector4{s, -s, 0, 0}, 1,
         {Vector4{r * s, -r * s, 0, 0}}},
        {"no direction: the centre", Vector4{0, 1, 0, 0}, 1.0f, Vector4{}, 1, {Vector4{}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CCollisionCapsule capsule = collisiontest::Axial<CCollisionCapsule>(test.halfLength, r);
        capsule.axis = test.axis;
        qmgl::S_SUPPORT_FEATURE feature;
        capsule.GetSupportFeature(&feature, test.direction);
        ASSERT_EQ(feature.count, test.count);
        for (uint64_t i = 0; i < test.count; ++i) {
            EXPECT_TRUE(Near3(feature.points[i], test.points[i], 1e-5f)) << i;
            EXPECT_TRUE(std::isfinite(feature.points[i].w)) << i;
        }
    }
}

TEST_F(TerrainTest, GatheringTakesTheCellsAroundTheLowestPointIntoTheLocalSpace)
{
    CCollisionSphere sphere;
    sphere.centre = Vector4{8.5f, 3, 5.5f, 0};
    sphere.radius = 1.0f;
    qmgl::S_HEIGHTMAP_LOCAL_SHAPE<CCollisionSphere> local;
    collision::MakeHeightMapLocalShape(&local, m_resource, sphere);
    EXPECT_EQ(local.data, m_resource);
    CCollisionTriangle triangles[collision::kHeightMapGatherCapacity];
    ASSERT_EQ(collision::GatherHeightMapTriangles(local, triangles, sphere), 18);
    CCollisionTriangle world[18];
    ASSERT_EQ(m_resource->GetTrianglesNear(world, 8.5f, 5.5f), 18);
    for (int i = 0; i < 18; ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(Near3(triangles[i].v[k], world[i].v[k] + local.offset, 1e-5f)) << i;
        EXPECT_NEAR(triangles[i].v[0].y, -3.0f, 1e-5f);
    }

    // Far outside the grid: the border cells stand in.
    sphere.centre = Vector4{-50, 3, 100, 0};
    collision::MakeHeightMapLocalShape(&local, m_resource, sphere);
    const int n = collision::GatherHeightMapTriangles(local, triangles, sphere);
    ASSERT_GE(n, 2);
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            const Vector4 p = triangles[i].v[k] - local.offset;
            EXPECT_TRUE(p.x >= -1e-4f && p.x <= 16.0001f && p.z >= -1e-4f && p.z <= 16.0001f) << i;
        }
    }
}

TEST_F(TerrainTest, ABoxHoveringOneAboveIsOneApartAndDoesNotOverlap)
{
    const CCollisionBox box = FlatBox(Vector4{5.5f, 1.5f, 6.5f, 0}, Vector4{0.4f, 0.5f, 0.3f, 0});
    EXPECT_FALSE(collision::HeightMapOverlap(box, map));
    Vector4 onBox;
    Vector4 onMap;
    ASSERT_TRUE(collision::HeightMapClosestPoints(&onBox, &onMap, box, map));
    EXPECT_NEAR(onBox.y, 1.0f, 1e-5f) << "on the bottom face";
    EXPECT_NEAR(onMap.y, 0.0f, 1e-5f);
    EXPECT_NEAR(onBox.x, onMap.x, 1e-5f);
    EXPECT_NEAR(onBox.z, onMap.z, 1e-5f);
    EXPECT_EQ(onBox.w, 1.0f);
    EXPECT_EQ(onMap.w, 1.0f);
    // The height map first: its point first.
    Vector4 first;
    Vector4 second;
    ASSERT_TRUE(collision::HeightMapClosestPoints(&first, &second, map, box));
    EXPECT_TRUE(Near3(first, onMap, 0));
    EXPECT_TRUE(Near3(second, onBox, 0));
}

TEST_F(TerrainTest, ASphereSunkATenthOverlapsAndHasNoClosestPoints)
{
    CCollisionSphere sphere;
    sphere.centre = Vector4{7.3f, 0.9f, 7.6f, 0};
    sphere.radius = 1.0f;
    EXPECT_TRUE(collision::HeightMapOverlap(sphere, map));
    EXPECT_TRUE(collision::HeightMapOverlap(map, sphere));
    Vector4 a = kSentinel;
    Vector4 b = kSentinel;
    EXPECT_FALSE(collision::HeightMapClosestPoints(&a, &b, sphere, map));
    EXPECT_TRUE(IsSentinel(a) && IsSentinel(b)) << "outputs untouched";
}

TEST_F(TerrainTest, AMapWithoutDataGathersNothingAndAnswersNothing)
{
    qmgl::CCollisionHeightMap empty;
    CCollisionSphere sphere;
    sphere.centre = Vector4{7.3f, 0.9f, 7.6f, 0};
    sphere.radius = 1.0f;
    Vector4 a = kSentinel;
    Vector4 b = kSentinel;
    Vector4 n = kSentinel;
    EXPECT_FALSE(collision::HeightMapOverlap(sphere, empty));
    EXPECT_FALSE(collision::HeightMapClosestPoints(&a, &b, sphere, empty));
    EXPECT_FALSE(collision::HeightMapContact(&a, &b, sphere, empty, &n));
    EXPECT_TRUE(IsSentinel(a) && IsSentinel(b) && IsSentinel(n));
}

TEST_F(TerrainTest, ABoxSunkKeepsItsFirstBottomCornerWithTheTerrainNormal)
{
    const CCollisionBox box = FlatBox(Vector4{5.5f, 0.3f, 6.5f, 0}, Vector4{0.4f, 0.5f, 0.3f, 0});
    qmgl::S_SUPPORT_FEATURE corners;
    box.GetSupportFace(&corners, Vector4{0, -1, 0, 0});
    Vector4 onBox;
    Vector4 onMap;
    Vector4 normal;
    ASSERT_TRUE(collision::HeightMapContact(&onBox, &onMap, box, map, &normal));
    EXPECT_TRUE(Near3(onBox, corners.points[0], 1e-6f)) << "equal depths keep the first corner";
    EXPECT_TRUE(Near3(onMap, corners.points[0] + Vector4{0, 0.2f, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-6f)) << "out of the terrain toward the box";
    EXPECT_EQ(normal.w, 0.0f);
    EXPECT_EQ(onBox.w, 1.0f);
    EXPECT_EQ(onMap.w, 1.0f);
}

TEST_F(TerrainTest, ContactCases)
{
    struct Case {
        const char* name;
        float centreY;
        bool contact;
        float depth;
    };
    const Case cases[] = {
        {"centre 0.5 above: half the radius deep", 0.5f, true, 0.5f},
        {"exactly touching", 1.0f, false, 0.0f},
        {"above", 1.5f, false, 0.0f},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CCollisionSphere sphere;
        sphere.centre = Vector4{6.25f, test.centreY, 4.75f, 0};
        sphere.radius = 1.0f;
        Vector4 onSphere = kSentinel;
        Vector4 onMap = kSentinel;
        Vector4 normal = kSentinel;
        ASSERT_EQ(collision::HeightMapContact(&onSphere, &onMap, sphere, map, &normal), test.contact);
        if (!test.contact) {
            EXPECT_TRUE(IsSentinel(onSphere) && IsSentinel(onMap) && IsSentinel(normal));
            continue;
        }
        EXPECT_NEAR(onMap.y - onSphere.y, test.depth, 1e-5f);
        EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-5f));
    }
}

TEST_F(TerrainTest, TheMapFirstContactWithoutContactOnlyNegatesTheNormal)
{
    CCollisionSphere sphere;
    sphere.centre = Vector4{6.25f, 3, 4.75f, 0};
    sphere.radius = 1.0f;
    Vector4 a = kSentinel;
    Vector4 b = kSentinel;
    Vector4 normal = kSentinel;
    EXPECT_FALSE(collision::HeightMapContact(&a, &b, map, sphere, &normal));
    EXPECT_TRUE(IsSentinel(a) && IsSentinel(b));
    EXPECT_TRUE(Near3(normal, Vector4{-kSentinel.x, -kSentinel.y, -kSentinel.z, 0}, 0));
    EXPECT_EQ(normal.w, kSentinel.w);
    // With a contact: the points exchanged and the normal toward the terrain.
    sphere.centre.y = 0.5f;
    Vector4 onSphere;
    Vector4 onMap;
    Vector4 up;
    ASSERT_TRUE(collision::HeightMapContact(&onSphere, &onMap, sphere, map, &up));
    ASSERT_TRUE(collision::HeightMapContact(&a, &b, map, sphere, &normal));
    EXPECT_TRUE(Near3(a, onMap, 0));
    EXPECT_TRUE(Near3(b, onSphere, 0));
    EXPECT_TRUE(Near3(normal, Vector4{-up.x, -up.y, -up.z, 0}, 0));
}

TEST_F(TerrainTest, OnASlopeTheSampledPointLiesOnTheTrianglesPlane)
{
    Reload(true);
    // Height 0.5 x; a capsule lying along z, its lowest points sunk.
    CCollisionCapsule capsule = collisiontest::Axial<CCollisionCapsule>(0.5f, 0.25f);
    capsule.axis = Vector4{0, 0, 1, 0};
    capsule.centre = Vector4{6.5f, 3.1f, 8.5f, 0};
    Vector4 onCapsule;
    Vector4 onMap;
    Vector4 normal;
    ASSERT_TRUE(collision::HeightMapContact(&onCapsule, &onMap, capsule, map, &normal));
    const Vector4 n = Vector4{-0.5f, 1, 0, 0} * (1.0f / std::sqrt(1.25f));
    EXPECT_NEAR(onMap.y, 0.5f * onMap.x, 1e-4f) << "on the slope's plane";
    EXPECT_GT(Dot3(normal, n), 0.999f) << "the slope's normal, out of the terrain";
}

TEST_F(TerrainTest, MeshFormsOnAPlacedMeshEqualThePreTransformedMesh)
{
    collisiontest::PlacedMesh placed(testsupport::CubeMesh(0.5f, 4));
    placed.Place(Math::Quaternion{0.2f, 0.3f, 0.1f, 0.927362f}, 1.0f, Vector4{6.3f, 0.6f, 7.4f, 0});
    for (const float lift : {0.0f, 0.8f}) {
        SCOPED_TRACE(lift);
        placed.mesh.matrix.r[3].y = 0.6f + lift;
        collisiontest::PlacedMesh lifted(placed.PreTransformed());
        EXPECT_EQ(collision::HeightMapOverlap(placed.mesh, map), collision::HeightMapOverlap(lifted.mesh, map));
        Vector4 a, b, c, d;
        const bool closest = collision::HeightMapClosestPoints(&a, &b, placed.mesh, map);
        ASSERT_EQ(closest, collision::HeightMapClosestPoints(&c, &d, lifted.mesh, map));
        if (closest) {
            EXPECT_TRUE(Near3(a, c, 1e-4f));
            EXPECT_TRUE(Near3(b, d, 1e-4f));
        }
        Vector4 n1, n2;
        const bool contact = collision::HeightMapContact(&a, &b, placed.mesh, map, &n1);
        ASSERT_EQ(contact, collision::HeightMapContact(&c, &d, lifted.mesh, map, &n2));
        EXPECT_EQ(contact, lift == 0.0f);
        if (contact) {
            EXPECT_TRUE(Near3(a, c, 1e-4f));
            EXPECT_TRUE(Near3(b, d, 1e-4f));
            EXPECT_TRUE(Near3(n1, n2, 1e-4f));
        }
    }
}

}  // namespace

namespace {

uint32_t ShapeNumber(uint64_t code)
{
    return static_cast<uint32_t>((code >> 8) & 0x3FFF);
}

TEST_F(TerrainTest, ABoxTenthDeepKeepsItsFirstCornerInRecordZero)
{
    const CCollisionBox box = FlatBox(Vector4{5.5f, 0.4f, 6.5f, 0}, Vector4{0.4f, 0.5f, 0.3f, 0});
    qmgl::S_SUPPORT_FEATURE corners;
    box.GetSupportFace(&corners, Vector4{0, -1, 0, 0});
    qmgl::S_CONTACT_RESULT result;
    ASSERT_EQ(collision::HeightMapManifold(&result, box, map), 1);
    const qmgl::S_CONTACT& record = result.contacts[0];
    EXPECT_TRUE(Near3(record.pointOnFirst, corners.points[0], 1e-6f));
    EXPECT_TRUE(Near3(record.pointOnSecond, corners.points[0] + Vector4{0, 0.1f, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near3(record.normal, Vector4{0, -1, 0, 0}, 1e-6f)) << "from the box toward the terrain";
    EXPECT_EQ(record.normal.w, 0.0f);
    EXPECT_EQ(record.secondFeature & 0xFF, 3u);
    // The corner's cell: row x 16 + column.
    const auto column = static_cast<uint64_t>(std::floor(corners.points[0].x));
    const auto row = static_cast<uint64_t>(std::floor(corners.points[0].z));
    EXPECT_EQ((record.secondFeature >> 8) & 0x1FFFFFF, row * 16u + column);
    EXPECT_EQ(record.firstFeature & 0xFF, 2u);
    EXPECT_EQ(record.firstFeature >> 22, 0u) << "only the 14 number bits";
    // The four corners all wrote records; the first stays in slot 0.
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(Near3(result.contacts[i].pointOnFirst, corners.points[i], 1e-6f)) << i;
}

TEST_F(TerrainTest, ATiltedBoxKeepsItsDeepestCorner)
{
    // Turned about z: the corners' heights differ.
    CCollisionBox box = FlatBox(Vector4{5.5f, 0.2f, 6.5f, 0}, Vector4{0.4f, 0.3f, 0.3f, 0});
    const float c = std::cos(0.3f);
    const float s = std::sin(0.3f);
    box.axes[0] = Vector4{c, s, 0, 0};
    box.axes[1] = Vector4{-s, c, 0, 0};
    qmgl::S_SUPPORT_FEATURE corners;
    box.GetSupportFace(&corners, Vector4{0, -1, 0, 0});
    float lowest = 1e9f;
    for (uint64_t i = 0; i < corners.count; ++i)
        lowest = std::fmin(lowest, corners.points[i].y);
    qmgl::S_CONTACT_RESULT result;
    ASSERT_EQ(collision::HeightMapManifold(&result, box, map), 1);
    EXPECT_NEAR(result.contacts[0].pointOnFirst.y, lowest, 1e-6f);
}

TEST_F(TerrainTest, CapsuleManifolds)
{
    struct Case {
        const char* name;
        Vector4 axis;
        float centreY;
        int count;
        uint32_t end;
    };
    const float r = 0.25f;
    const Case cases[] = {
        {"lying, both ends 0.05 deep: end 0 kept", Vector4{1, 0, 0, 0}, r - 0.05f, 1, 0},
        {"only the end at +axis below", Vector4{-0.6f, -0.8f, 0, 0}, 0.8f * 0.5f + r - 0.05f, 1, 1},
        {"exactly touching", Vector4{1, 0, 0, 0}, r, 0, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        CCollisionCapsule capsule = collisiontest::Axial<CCollisionCapsule>(0.5f, r);
        capsule.axis = test.axis;
        capsule.centre = Vector4{7.5f, test.centreY, 7.5f, 0};
        qmgl::S_CONTACT_RESULT result;
        result.count = 9;
        ASSERT_EQ(collision::HeightMapManifold(&result, capsule, map), test.count);
        EXPECT_EQ(result.count, test.count) << "the capsule form stores its count";
        if (test.count == 0)
            continue;
        EXPECT_EQ(ShapeNumber(result.contacts[0].firstFeature), test.end);
        EXPECT_NEAR(result.contacts[0].pointOnSecond.y - result.contacts[0].pointOnFirst.y, 0.05f, 1e-5f);
    }
}

TEST_F(TerrainTest, SphereAndMeshManifoldEdges)
{
    CCollisionSphere sphere;
    sphere.centre = Vector4{6.25f, 1.0f, 4.75f, 0};
    sphere.radius = 1.0f;
    qmgl::S_CONTACT_RESULT result;
    EXPECT_EQ(collision::HeightMapManifold(&result, sphere, map), 0) << "exactly touching";
    sphere.centre.y = 0.75f;
    ASSERT_EQ(collision::HeightMapManifold(&result, sphere, map), 1);
    EXPECT_NEAR(result.contacts[0].pointOnFirst.y, -0.25f, 1e-6f);
    EXPECT_NEAR(result.contacts[0].pointOnSecond.y, 0.0f, 1e-6f);
    EXPECT_EQ(ShapeNumber(result.contacts[0].firstFeature), 0u);

    collisiontest::PlacedMesh placed(testsupport::CubeMesh(0.5f, 4));
    placed.Place(Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{6.5f, 0.2f, 6.5f, 0});
    EXPECT_EQ(collision::HeightMapManifold(&result, placed.mesh, map), 0) << "the mesh row gives no record";
}

}  // namespace
