// Ray casts against triangle meshes through their trees and against height
// maps by marching, compared with brute force over every triangle.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionMesh;
using qmgl::CCollisionRay;
using qmgl::CMeshResource;
using qmgl::S_RAY_OPTIONS;

// A wavy sheet of quads over [-4, 4]^2 and some loose triangles above it.
testsupport::MeshSpec WavyMesh(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> u(-4.0f, 4.0f);
    testsupport::MeshSpec spec;
    const int n = 12;
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const float x = -4.0f + 8.0f * i / n;
            const float z = -4.0f + 8.0f * j / n;
            spec.vertices.push_back(Vector4{x, 0.5f * std::sin(x) * std::cos(z), z, 0});
        }
    }
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const uint16_t a = static_cast<uint16_t>(i + j * (n + 1));
            spec.triangles.push_back({a, static_cast<uint16_t>(a + n + 1), static_cast<uint16_t>(a + 1)});
            spec.triangles.push_back({static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + n + 1),
                                      static_cast<uint16_t>(a + n + 2)});
        }
    }
    for (int k = 0; k < 30; ++k) {
        const uint16_t base = static_cast<uint16_t>(spec.vertices.size());
        const Vector4 c{u(random), 1.0f + 0.25f * u(random) + 1.0f, u(random), 0};
        for (int v = 0; v < 3; ++v)
            spec.vertices.push_back(Vector4{c.x + 0.2f * u(random), c.y + 0.2f * u(random), c.z + 0.2f * u(random), 0});
        spec.triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
    }
    return spec;
}

shapeoracle::Triangles WorldTriangles(const testsupport::MeshSpec& spec, const Math::Matrix44& m, bool flip)
{
    shapeoracle::Triangles out;
    for (const auto& t : spec.triangles) {
        qmgl::CCollisionTriangle triangle;
        for (int k = 0; k < 3; ++k) {
            const Vector4& v = spec.vertices[t[flip && k > 0 ? 3 - k : k]];
            triangle.v[k] = Math::WithW(Math::Vector4Transform(Math::WithW(v, 1), m), 0);
        }
        out.push_back(triangle);
    }
    return out;
}

CCollisionMesh Placed(CMeshResource* resource, const Math::Quaternion& q, float s, const Vector4& p, bool flip)
{
    CCollisionMesh mesh;
    qmgl::CCollisionPolyhedron rows;  // borrows the placement rows' builder
    rows.scale = s;
    rows.Rotate(q);
    mesh.matrix = rows.matrix;
    mesh.matrix.r[3] = Math::WithW(p, 1.0f);
    mesh.scale = s;
    mesh.flip = flip ? 1 : 0;
    mesh.data = resource;
    return mesh;
}

TEST(MeshRayCasts, RandomRaysAgreeWithBruteForceWithAndWithoutPlanes)
{
    testsupport::RecordingAllocator allocator;
    ShapeRandom random(41);
    int hits = 0;
    for (const uint32_t fanout : {2u, 8u}) {
        testsupport::MeshSpec spec = WavyMesh(fanout);
        testsupport::BuildMeshTree(&spec, 4, fanout);
        const std::vector<uint8_t> section = testsupport::MeshBlock(spec);
        for (const bool planes : {false, true}) {
            CMeshResource* resource = CMeshResource::Create(section.data(), section.size(), &allocator, planes);
            ASSERT_NE(resource, nullptr);
            for (const bool flip : {false, true}) {
                const float s = random.Uniform(0.5f, 2.0f);
                const CCollisionMesh mesh = Placed(resource, random.Rotation(), s, random.Point(3), flip);
                const shapeoracle::Triangles world = WorldTriangles(spec, mesh.matrix, flip);
                for (int i = 0; i < 200; ++i) {
                    const Vector4 origin = Math::WithW(mesh.matrix.r[3], 0) + random.Point(8 * s);
                    const Vector4 target = Math::WithW(mesh.matrix.r[3], 0) + random.Point(3 * s);
                    const CCollisionRay ray{origin, Math::WithW(collisiontest::Sub3(target, origin) *
                                                                    (1.0f / collisiontest::Length3(collisiontest::Sub3(target, origin))),
                                                                0)};
                    for (const uint8_t cull : {uint8_t{0}, uint8_t{1}}) {
                        Vector4 expectedNormal;
                        const float t = shapeoracle::NearestRayHit(world, ray, cull != 0, &expectedNormal);
                        Vector4 point;
                        Vector4 normal;
                        const S_RAY_OPTIONS options{cull, 0.0f};
                        const bool hit = mesh.RayCast(&point, &normal, ray, &options);
                        ASSERT_EQ(hit, t >= 0.0f) << i << " t " << t;
                        EXPECT_EQ(mesh.IntersectsRay(ray, &cull), hit);
                        if (!hit)
                            continue;
                        ++hits;
                        EXPECT_TRUE(Near3(point, origin + ray.direction * t, 2e-4f * s)) << i;
                        EXPECT_TRUE(Near3(normal, expectedNormal, 2e-3f)) << i;
                        EXPECT_EQ(point.w, 1.0f);
                        EXPECT_EQ(normal.w, 0.0f);
                    }
                }
            }
            resource->ReleaseReference();
        }
    }
    EXPECT_GT(hits, 500);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// Two leaves whose bounds overlap: the far triangle's leaf comes first.
TEST(MeshRayCasts, OverlappingLeavesCullingFlipAndScaleZero)
{
    testsupport::MeshSpec spec;
    spec.vertices = {Vector4{-1, 2, -1, 0}, Vector4{-1, 2, 1, 0}, Vector4{1, 2, -1, 0},
                     Vector4{-1, 1, -1, 0}, Vector4{-1, 1, 1, 0}, Vector4{1, 1, -1, 0}};
    spec.triangles = {{3, 4, 5}, {0, 1, 2}};  // lower (far from above) first
    testsupport::BvhNodeSpec root{Vector4{1, 2, 1, 0}, Vector4{-1, 1, -1, 0}, 2, 1, 0, 0};
    testsupport::BvhNodeSpec far{Vector4{1, 2, 1, 0}, Vector4{-1, 1, -1, 0}, 0, 0, 1, 0};
    testsupport::BvhNodeSpec nearLeaf{Vector4{1, 2, 1, 0}, Vector4{-1, 1, -1, 0}, 0, 0, 1, 1};
    spec.nodes = {root, far, nearLeaf};
    const std::vector<uint8_t> section = testsupport::MeshBlock(spec);
    testsupport::RecordingAllocator allocator;
    CMeshResource* resource = CMeshResource::Create(section.data(), section.size(), &allocator, true);
    ASSERT_NE(resource, nullptr);
    CCollisionMesh mesh = Placed(resource, Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{}, false);
    Vector4 point;
    Vector4 normal;
    const CCollisionRay down = collisiontest::Ray(-0.5f, 5, -0.5f, 0, -1, 0);
    ASSERT_TRUE(mesh.RayCast(&point, &normal, down, nullptr));
    EXPECT_TRUE(Near3(point, Vector4{-0.5f, 2, -0.5f, 1}, 1e-6f)) << "the nearer triangle, in the later leaf";
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-6f));

    // From below: the floors face away from the ray.
    const CCollisionRay up = collisiontest::Ray(-0.5f, 0, -0.5f, 0, 1, 0);
    const S_RAY_OPTIONS cull{1, 0.0f};
    EXPECT_FALSE(mesh.RayCast(&point, &normal, up, &cull));
    const uint8_t cullByte = 1;
    EXPECT_FALSE(mesh.IntersectsRay(up, &cullByte));
    ASSERT_TRUE(mesh.RayCast(&point, &normal, up, nullptr));
    EXPECT_TRUE(Near3(point, Vector4{-0.5f, 1, -0.5f, 1}, 1e-6f));
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-6f)) << "the stored normal, towards the far side";

    mesh.flip = 1;
    ASSERT_TRUE(mesh.RayCast(&point, &normal, down, nullptr));
    EXPECT_TRUE(Near3(point, Vector4{-0.5f, 2, -0.5f, 1}, 1e-6f));
    EXPECT_TRUE(Near3(normal, Vector4{0, -1, 0, 0}, 1e-6f)) << "flipped: the same point, the normal negated";

    mesh.matrix.r[0] = mesh.matrix.r[1] = mesh.matrix.r[2] = Vector4{};
    EXPECT_FALSE(mesh.RayCast(&point, &normal, down, nullptr)) << "a matrix without inverse: no hit";
    EXPECT_FALSE(mesh.IntersectsRay(down, nullptr));
    resource->ReleaseReference();
}

// --- Height maps ---

class HeightMapRays : public ::testing::Test {
protected:
    void Load(const testsupport::HeightMapSpec& spec)
    {
        m_image = testsupport::HeightMapImage(spec);
        m_map = qmgl::CCollisionHeightMap::Load(m_image.data(), m_image.size(), &m_allocator);
        ASSERT_NE(m_map, nullptr);
        shape.resource = m_map;
        shape.RefreshCache();
    }
    void TearDown() override
    {
        if (m_map != nullptr)
            m_map->ReleaseReference();
    }
    shapeoracle::Triangles WorldTriangles() const
    {
        shapeoracle::Triangles out = shapeoracle::HeightGrid::FromImage(m_image).LocalTriangles();
        for (auto& t : out) {
            for (Vector4& v : t.v)
                v = Vector4{v.x - m_map->offsetX, v.y - m_map->offsetY, v.z - m_map->offsetZ, 0};
        }
        return out;
    }

    qmgl::CCollisionHeightMap shape;
    qmgl::CHeightMapResource* m_map = nullptr;
    testsupport::RecordingAllocator m_allocator;
    std::vector<uint8_t> m_image;
};

testsupport::HeightMapSpec GentleMap(unsigned seed, uint16_t cells)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> height(-0.3f, 0.3f);
    std::vector<float> heights;
    std::vector<uint8_t> flags;
    for (int i = 0; i < (cells + 1) * (cells + 1); ++i) {
        heights.push_back(height(random));
        flags.push_back(static_cast<uint8_t>(i % 3));
    }
    return testsupport::HeightMapFromHeights(cells, cells, 1.0f, heights, flags);
}

TEST_F(HeightMapRays, RaysFromAboveAgreeWithBruteForce)
{
    Load(GentleMap(51, 10));
    shape.SetPosition(Vector4{2, -1, 3, 1});
    const shapeoracle::Triangles world = WorldTriangles();
    ShapeRandom random(52);
    int hits = 0;
    for (int i = 0; i < 300; ++i) {
        const Vector4 target{random.Uniform(-3.0f, 7.0f), -1.0f, random.Uniform(-2.0f, 8.0f), 0};
        const Vector4 origin{target.x + random.Uniform(-3, 3), random.Uniform(1.0f, 6.0f), target.z + random.Uniform(-3, 3), 0};
        const Vector4 d = collisiontest::Sub3(target, origin);
        const CCollisionRay ray{origin, d * (1.0f / collisiontest::Length3(d))};
        Vector4 expectedNormal;
        const float t = shapeoracle::NearestRayHit(world, ray, false, &expectedNormal);
        Vector4 point;
        Vector4 normal;
        const bool hit = shape.RayCast(&point, &normal, ray, nullptr);
        ASSERT_EQ(hit, t >= 0.0f) << i;
        EXPECT_EQ(shape.IntersectsRay(ray, nullptr), hit) << i;
        if (!hit)
            continue;
        ++hits;
        EXPECT_TRUE(Near3(point, origin + ray.direction * t, 2e-4f)) << i;
        EXPECT_TRUE(Near3(normal, expectedNormal, 1e-3f)) << i;
        EXPECT_EQ(point.w, 1.0f);
    }
    EXPECT_GT(hits, 100);
}

TEST_F(HeightMapRays, LengthLimitsRisingAndHorizontalRays)
{
    Load(GentleMap(53, 6));
    Vector4 point;
    Vector4 normal;
    const CCollisionRay down = collisiontest::Ray(3.2f, 10, 2.7f, 0, -1, 0);
    ASSERT_TRUE(shape.RayCast(&point, &normal, down, nullptr));
    EXPECT_NEAR(point.y, m_map->GetGroundHeight(3.2f, 2.7f), 1e-5f);
    EXPECT_GT(normal.y, 0.0f);
    // The bounds start 1 above the highest sample: a shorter reach fails at once.
    const S_RAY_OPTIONS shortReach{0, 10.0f - (m_map->MaxHeight() + 1.0f) - 0.5f};
    EXPECT_FALSE(shape.RayCast(&point, &normal, down, &shortReach));
    EXPECT_FALSE(shape.IntersectsRay(down, &shortReach));
    const S_RAY_OPTIONS longReach{0, 10.5f};
    EXPECT_TRUE(shape.RayCast(&point, &normal, down, &longReach));
    const S_RAY_OPTIONS stopsAbove{0, 9.5f - m_map->MaxHeight()};
    EXPECT_FALSE(shape.RayCast(&point, &normal, down, &stopsAbove)) << "reaches into the bounds, not the ground";

    // From below the ground, rising: where it comes out (two-sided).
    const CCollisionRay rising = collisiontest::Ray(2.4f, -0.9f, 4.1f, 0.1f, 0.99498744f, 0);
    ASSERT_TRUE(shape.RayCast(&point, &normal, rising, nullptr));
    EXPECT_NEAR(point.y, m_map->GetGroundHeight(point.x, point.z), 1e-5f);
    EXPECT_GT(normal.y, 0.0f);

    const CCollisionRay horizontal = collisiontest::Ray(-2, m_map->MaxHeight() + 1.5f, 3, 1, 0, 0);
    EXPECT_FALSE(shape.RayCast(&point, &normal, horizontal, nullptr));
    EXPECT_FALSE(shape.IntersectsRay(horizontal, nullptr));
    const CCollisionRay away = collisiontest::Ray(3, 10, 3, 0, 1, 0);
    EXPECT_FALSE(shape.RayCast(&point, &normal, away, nullptr));
}

TEST_F(HeightMapRays, AVastHeightRangeOverTinyCellsStillEnds)
{
    // Two million units of height over cells of a tenth: one sample per
    // cell size would take twenty million steps down a vertical ray.
    testsupport::HeightMapSpec spec;
    spec.cellsX = 2;
    spec.cellsZ = 2;
    spec.cellSize = 0.1f;
    spec.minHeight = -1e6f;
    spec.maxHeight = 1e6f;
    spec.samples.assign(9, testsupport::QuantiseHeight(0.0f, -1e6f, 1e6f) << 8);
    Load(spec);
    Vector4 point;
    Vector4 normal;
    ASSERT_TRUE(shape.RayCast(&point, &normal, collisiontest::Ray(0.13f, 2e6f, 0.07f, 0, -1, 0), nullptr));
    EXPECT_NEAR(point.y, m_map->GetGroundHeight(0.13f, 0.07f), 1.0f);
    EXPECT_TRUE(shape.IntersectsRay(collisiontest::Ray(0.13f, 2e6f, 0.07f, 0, -1, 0), nullptr));
}

}  // namespace
