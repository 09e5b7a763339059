// Convex polyhedra, with and without octant tables, against brute force on
// their world triangles; the feature, bounds, placement and copy rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionPolyhedron;
using qmgl::CPolyhedronResource;
using testsupport::PolyhedronSpec;

struct PolyhedronQueriesPlaced {
    CCollisionPolyhedron shape;
    shapeoracle::Triangles worldFaces;
    std::vector<Vector4> worldVertices;
};

Vector4 ToWorld(const Math::Matrix44& m, const Vector4& v)
{
    return Math::WithW(Math::Vector4Transform(Math::WithW(v, 1.0f), m), 0.0f);
}

// The shape placed by rotation q, uniform scale s and position p.
PolyhedronQueriesPlaced PolyhedronQueriesPlace(const PolyhedronSpec& spec, CPolyhedronResource* resource, const Math::Quaternion& q, float s,
             const Vector4& p)
{
    PolyhedronQueriesPlaced placed;
    placed.shape.data = resource;
    placed.shape.scale = s;
    placed.shape.matrix.r[3] = Math::WithW(p, 1.0f);
    placed.shape.Rotate(q);
    EXPECT_TRUE(CCollisionPolyhedron::ComputeAabb(resource, &placed.shape.localBounds));
    for (const Vector4& v : spec.vertices)
        placed.worldVertices.push_back(ToWorld(placed.shape.matrix, v));
    for (const auto& t : spec.triangles) {
        qmgl::CCollisionTriangle face;
        for (int k = 0; k < 3; ++k)
            face.v[k] = placed.worldVertices[t[k]];
        placed.worldFaces.push_back(face);
    }
    return placed;
}

class PolyhedronFixture : public ::testing::Test {
protected:
    CPolyhedronResource* Make(const PolyhedronSpec& spec)
    {
        const std::vector<uint8_t> block = testsupport::PolyhedronBlock(spec);
        CPolyhedronResource* resource = CPolyhedronResource::Create(block.data(), block.size(), &m_allocator);
        EXPECT_NE(resource, nullptr);
        m_made.push_back(resource);
        return resource;
    }
    void TearDown() override
    {
        for (CPolyhedronResource* r : m_made)
            r->ReleaseReference();
        EXPECT_EQ(m_allocator.LiveCount(), 0);
    }

    testsupport::RecordingAllocator m_allocator;
    std::vector<CPolyhedronResource*> m_made;
};

TEST_F(PolyhedronFixture, QueriesAgreeWithBruteForceWithAndWithoutOctantTables)
{
    ShapeRandom random(5);
    for (const PolyhedronSpec& base : {testsupport::CubePolyhedron(0.5f), testsupport::IcosahedronPolyhedron()}) {
        for (const bool octants : {false, true}) {
            PolyhedronSpec spec = base;
            spec.computeOctants = octants;
            CPolyhedronResource* resource = Make(spec);
            for (int placement = 0; placement < 4; ++placement) {
                const float s = random.Uniform(0.5f, 2.0f);
                const PolyhedronQueriesPlaced placed = PolyhedronQueriesPlace(spec, resource, random.Rotation(), s, random.Point(3));
                const CCollisionPolyhedron& shape = placed.shape;
                for (int i = 0; i < 150; ++i) {
                    const Vector4 p = Math::WithW(shape.matrix.r[3] + random.Point(2.5f * s), 0.0f);
                    const float planeDistance = shapeoracle::LargestPlaneDistance(placed.worldFaces, p);
                    if (std::fabs(planeDistance) > 1e-4f) {
                        EXPECT_EQ(shape.ContainsPoint(p), planeDistance <= 0.0f) << octants;
                    }

                    // Outside, the nearest surface point; inside the octant
                    // lists hold only the faces turned towards the octant.
                    if (planeDistance > 1e-4f || !octants) {
                        const Vector4 q = shape.ClosestPoint(p);
                        EXPECT_EQ(q.w, 0.0f);
                        EXPECT_NEAR(shapeoracle::Distance(placed.worldFaces, q), 0.0f, 2e-5f * s);
                        EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(p, q)),
                                    shapeoracle::Distance(placed.worldFaces, p), 1e-4f * s);
                    }

                    const Vector4 d = random.UnitVector();
                    const Vector4 support = shape.SupportPoint(d);
                    EXPECT_NEAR(collisiontest::Dot3(support, d), shapeoracle::MaxSampleDot(placed.worldVertices, d),
                                1e-4f * s);

                    const qmgl::CCollisionRay ray{p, random.UnitVector()};
                    Vector4 expectedNormal;
                    const float t = shapeoracle::NearestRayHit(placed.worldFaces, ray, false, &expectedNormal);
                    Vector4 point;
                    Vector4 normal;
                    const bool hit = shape.RayCast(&point, &normal, ray, nullptr);
                    if (std::fabs(planeDistance) > 1e-4f && t >= 0.0f && t > 1e-3f) {
                        ASSERT_TRUE(hit) << i;
                        EXPECT_TRUE(Near3(point, Math::WithW(ray.origin + ray.direction * t, 0), 2e-4f * s));
                        EXPECT_TRUE(Near3(normal, expectedNormal, 1e-4f));
                        EXPECT_EQ(point.w, 1.0f);
                        EXPECT_TRUE(shape.IntersectsRay(ray));
                    } else if (t < 0.0f) {
                        EXPECT_FALSE(hit);
                        EXPECT_FALSE(shape.IntersectsRay(ray));
                    }
                }
            }
        }
    }
}

TEST_F(PolyhedronFixture, RaysFromInsideLeaveThroughTheExitFace)
{
    PolyhedronSpec spec = testsupport::CubePolyhedron(1.0f);
    const PolyhedronQueriesPlaced placed = PolyhedronQueriesPlace(spec, Make(spec), Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{5, 0, 0, 0});
    Vector4 point;
    Vector4 normal;
    ASSERT_TRUE(placed.shape.RayCast(&point, &normal, collisiontest::Ray(5, 0, 0, 0, 1, 0), nullptr));
    EXPECT_TRUE(Near3(point, Vector4{5, 1, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-6f));
    ASSERT_TRUE(placed.shape.RayCast(&point, &normal, collisiontest::Ray(5, -4, 0, 0, 1, 0), nullptr));
    EXPECT_TRUE(Near3(point, Vector4{5, -1, 0, 1}, 1e-6f)) << "from outside: the entry face";
    EXPECT_TRUE(Near3(normal, Vector4{0, -1, 0, 0}, 1e-6f));
    EXPECT_FALSE(placed.shape.RayCast(&point, &normal, collisiontest::Ray(5, -4, 0, 0, -1, 0), nullptr));
}

TEST_F(PolyhedronFixture, EdgeCasesOfContainmentSupportAndFeatures)
{
    PolyhedronSpec spec = testsupport::CubePolyhedron(0.5f);
    const PolyhedronQueriesPlaced cube = PolyhedronQueriesPlace(spec, Make(spec), Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{});
    EXPECT_TRUE(cube.shape.ContainsPoint(Vector4{0.5f, 0.1f, -0.2f, 0})) << "on a face plane is inside";
    EXPECT_FALSE(cube.shape.ContainsPoint(Vector4{0.5001f, 0.1f, -0.2f, 0}));
    EXPECT_TRUE(Near3(cube.shape.localBounds.max, Vector4{0.5005f, 0.5005f, 0.5005f, 0}, 1e-6f));
    EXPECT_TRUE(Near3(cube.shape.localBounds.min, Vector4{-0.5005f, -0.5005f, -0.5005f, 0}, 1e-6f));

    // Coplanar faces facing the direction: an edge between their extremes.
    qmgl::S_SUPPORT_FEATURE feature;
    ASSERT_EQ(cube.shape.GetSupportFeature(&feature, Vector4{0.1f, 0, 1, 0}), 2);
    EXPECT_TRUE(Near3(feature.points[0], Vector4{0.5f, -0.5f, 0.5f, 0}, 1e-6f) ||
                Near3(feature.points[0], Vector4{0.5f, 0.5f, 0.5f, 0}, 1e-6f));
    EXPECT_EQ(feature.points[0].x, 0.5f);
    EXPECT_EQ(feature.points[1].x, -0.5f);
    EXPECT_EQ(feature.points[1].z, 0.5f);
    // One face alone: three points; towards a corner: one vertex.
    PolyhedronSpec ico = testsupport::IcosahedronPolyhedron();
    const PolyhedronQueriesPlaced icosahedron = PolyhedronQueriesPlace(ico, Make(ico), Math::Quaternion{0, 0, 0, 1}, 2.0f, Vector4{1, 1, 1, 0});
    const Vector4 faceNormal = Math::WithW(collisiontest::Sub3(icosahedron.worldFaces[3].v[0], Vector4{1, 1, 1, 0}), 0);
    qmgl::CCollisionTriangle face = icosahedron.worldFaces[3];
    face.UpdatePlane();
    ASSERT_EQ(icosahedron.shape.GetSupportFeature(&feature, face.plane.plane), 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(collisiontest::Dot3(feature.points[k], face.plane.plane), -face.plane.plane.w, 1e-4f);
    (void)faceNormal;

    Vector4 top[3];
    ASSERT_EQ(cube.shape.GetTopSupportVertices(top, Vector4{1, 2, 3, 0}), 3);
    EXPECT_TRUE(Near3(top[0], Vector4{0.5f, 0.5f, 0.5f, 0}, 0));
    EXPECT_TRUE(Near3(top[1], Vector4{-0.5f, 0.5f, 0.5f, 0}, 0));
    EXPECT_TRUE(Near3(top[2], Vector4{0.5f, -0.5f, 0.5f, 0}, 0));
}

TEST_F(PolyhedronFixture, EmptyOctantListsGiveDefinedAnswers)
{
    PolyhedronSpec spec = testsupport::CubePolyhedron(0.5f);
    spec.hasFaceOctants = true;
    for (int o = 0; o < 8; ++o) {
        for (uint16_t v = 0; v < 8; ++v)
            spec.vertexOctants[o].push_back(v);
        for (uint16_t t = 0; t < 12; ++t)
            spec.faceOctants[o].push_back(t);
    }
    spec.faceOctants[7].clear();    // no faces for x, y, z > 0
    spec.vertexOctants[3].clear();  // no vertices for x, y > 0, z <= 0
    const PolyhedronQueriesPlaced cube = PolyhedronQueriesPlace(spec, Make(spec), Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{});
    EXPECT_TRUE(cube.shape.ContainsPoint(Vector4{4, 5, 6, 0})) << "no face to be outside of";
    uint64_t faceIndex = 99;
    const Vector4 nearest = cube.shape.ClosestPoint(Vector4{4, 5, 6, 0}, &faceIndex);
    EXPECT_TRUE(Near3(nearest, Vector4{0.5f, 0.5f, 0.5f, 0}, 0)) << "the nearest vertex stands in";
    EXPECT_EQ(faceIndex, 99u);
    EXPECT_TRUE(Near3(cube.shape.SupportPoint(Vector4{1, 1, -1, 0}), cube.worldVertices[0], 0)) << "vertex 0";
}

TEST_F(PolyhedronFixture, AShapeOfScaleZeroIsEmpty)
{
    PolyhedronSpec spec = testsupport::CubePolyhedron(0.5f);
    PolyhedronQueriesPlaced cube = PolyhedronQueriesPlace(spec, Make(spec), Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{2, 0, 0, 0});
    cube.shape.Scale(Vector4{0, 0, 0, 0});
    EXPECT_FALSE(cube.shape.ContainsPoint(Vector4{2, 0, 0, 0}));
    Vector4 point;
    Vector4 normal;
    EXPECT_FALSE(cube.shape.RayCast(&point, &normal, collisiontest::Ray(2, 5, 0, 0, -1, 0), nullptr));
    EXPECT_FALSE(cube.shape.IntersectsRay(collisiontest::Ray(2, 5, 0, 0, -1, 0)));
    qmgl::S_SUPPORT_FEATURE feature;
    EXPECT_EQ(cube.shape.GetSupportFeature(&feature, Vector4{0, 1, 0, 0}), 0);
    EXPECT_TRUE(Near3(cube.shape.SupportPoint(Vector4{0, 1, 0, 0}), Vector4{2, 0, 0, 0}, 0));
    // A shape without a checked block is empty the same way.
    CCollisionPolyhedron none;
    EXPECT_FALSE(none.ContainsPoint(Vector4{}));
}

TEST_F(PolyhedronFixture, PlacementBoundsAndOrientation)
{
    PolyhedronSpec spec = testsupport::IcosahedronPolyhedron();
    ShapeRandom random(8);
    const Math::Quaternion q = random.Rotation();
    PolyhedronQueriesPlaced ico = PolyhedronQueriesPlace(spec, Make(spec), q, 1.5f, Vector4{1, 2, 3, 0});
    const Math::Quaternion back = ico.shape.GetOrientation();
    const float sign = back.w * q.w + back.x * q.x + back.y * q.y + back.z * q.z > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(back.x * sign, q.x, 1e-5f);
    EXPECT_NEAR(back.w * sign, q.w, 1e-5f);
    qmgl::CCollisionAabb world;
    ico.shape.GetWorldBounds(&world);
    for (const Vector4& v : ico.worldVertices) {
        EXPECT_LE(v.x, world.max.x);
        EXPECT_GE(v.y, world.min.y);
    }
    Vector4 half;
    ico.shape.GetHalfExtents(&half);
    EXPECT_NEAR(half.x, (world.max.x - world.min.x) / 2, 1e-6f);
    qmgl::CCollisionAabb local;
    ico.shape.GetLocalBounds(&local);
    EXPECT_NEAR(local.max.x - local.min.x, 1.5f * (ico.shape.localBounds.max.x - ico.shape.localBounds.min.x), 1e-5f);
    ico.shape.Scale(Vector4{2, 2, 2, 0});
    EXPECT_EQ(ico.shape.scale, 3.0f);
    EXPECT_NEAR(collisiontest::Length3(ico.shape.matrix.r[1]), 3.0f, 1e-5f);
    EXPECT_EQ(ico.shape.matrix.r[3].x, 1.0f) << "the position stays";
}

TEST_F(PolyhedronFixture, CopyHasAPrivateBlockFromTheSourceAllocator)
{
    PolyhedronSpec spec = testsupport::CubePolyhedron(0.5f);
    spec.computeOctants = true;
    const PolyhedronQueriesPlaced cube = PolyhedronQueriesPlace(spec, Make(spec), Math::Quaternion{0, 0, 0, 1}, 1.0f, Vector4{1, 0, 0, 0});
    CCollisionPolyhedron copy;
    CCollisionPolyhedron::Copy(cube.shape, &copy);
    ASSERT_NE(copy.data, nullptr);
    ASSERT_NE(copy.data, cube.shape.data);
    EXPECT_EQ(copy.data->GetReferenceCount(), 1);
    EXPECT_EQ(m_allocator.GetAllocationTag(copy.data)->category, 28);
    EXPECT_EQ(std::memcmp(copy.data->GetBlock(), "_PLH", 4), 0);
    uint32_t version = 0;
    std::memcpy(&version, copy.data->GetBlock() + 4, 4);
    EXPECT_EQ(version, 51u);
    EXPECT_EQ(copy.data->GetBlockSize(), cube.shape.data->GetBlockSize());
    EXPECT_TRUE(copy.ContainsPoint(Vector4{1.2f, 0.3f, 0, 0}));
    copy.data->ReleaseReference();

    m_allocator.FailNext(1);
    CCollisionPolyhedron::Copy(cube.shape, &copy);
    EXPECT_EQ(copy.data, nullptr);
    EXPECT_EQ(copy.matrix.r[3].x, 1.0f);
}

}  // namespace
