// The world's sphere sweep against brute force over every object, and the
// closest point on one object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "collision_world_fixture.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/pair/sphere_sweeps.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionWorld;
using qmgl::S_COLLISION_SPHERE_SWEEP_QUERY;

class WorldSweepTest : public collisiontest::WorldFixture {
protected:
    // A query from `centre` along the unit `direction`, room for every object.
    S_COLLISION_SPHERE_SWEEP_QUERY Query(const Vector4& centre, const Vector4& direction, float radius, float maxDistance)
    {
        found.assign(objects.size() + 4, nullptr);
        points.assign(found.size(), Vector4{});
        normals.assign(found.size(), Vector4{});
        S_COLLISION_SPHERE_SWEEP_QUERY query;
        query.centre = centre;
        query.direction = direction;
        query.radius = radius;
        query.maxDistance = maxDistance;
        query.maxHits = static_cast<int32_t>(found.size());
        query.objects = found.data();
        query.points = points.data();
        query.normals = normals.data();
        // The threaded world starts from 0; the tree counts on from here.
        query.hitCount = useTree != 0 ? 0 : 99;
        return query;
    }

    void SweepEqualsBruteForceOverEveryObject();
    void HeightMapGivesOneHitOrEveryEqualHit();

    std::vector<CCollisionObject*> found;
    std::vector<Vector4> points;
    std::vector<Vector4> normals;
};

// The same sweeps over the tree broad phase.
class TreeWorldSweepTest : public WorldSweepTest {
protected:
    TreeWorldSweepTest() { useTree = 1; }
};

void WorldSweepTest::SweepEqualsBruteForceOverEveryObject()
{
    ShapeRandom random(31);
    for (int i = 0; i < 160; ++i) {
        const Vector4 at{random.Uniform(-30, 30), random.Uniform(-4, 4), random.Uniform(-30, 30), 0};
        switch (i % 4) {
        case 0:
            Add(rig.system->CreateSphere(at, random.Uniform(0.3f, 1.5f)));
            break;
        case 1: {
            qmgl::CCollisionBox box = random.Box();
            box.centre = at;
            Add(rig.system->CreateBox(box));
            break;
        }
        case 2:
            Add(rig.system->CreateCapsule(at, random.UnitVector(), random.Uniform(0.2f, 1.5f), random.Uniform(0.2f, 1)));
            break;
        default: {
            qmgl::CCollisionTriangle triangle;
            for (Vector4& v : triangle.v)
                v = Math::WithW(at + random.UnitVector() * 1.5f, 0.0f);
            triangle.UpdatePlane();
            Add(rig.system->CreateTriangle(triangle));
            break;
        }
        }
    }
    Step();
    int total = 0;
    for (int i = 0; i < 300; ++i) {
        const Vector4 origin{random.Uniform(-30, 30), random.Uniform(-4, 4), random.Uniform(-30, 30), 0};
        // Every fourth path runs along an axis: the march box is then flat.
        Vector4 direction = random.UnitVector();
        if (i % 4 == 0)
            direction = Vector4{i % 8 == 0 ? 1.0f : 0.0f, 0, i % 8 == 0 ? 0.0f : -1.0f, 0};
        const float radius = random.Uniform(0.1f, 1.0f);
        const float maxDistance = random.Uniform(2, 40);
        S_COLLISION_SPHERE_SWEEP_QUERY query = Query(origin, direction, radius, maxDistance);
        world->SweepSphere(&query);
        std::vector<CCollisionObject*> expected;
        for (CCollisionObject* object : objects) {
            Vector4 p, q, n;
            float t = 0.0f;
            if (qmgl::collision::SweepSphereObject(origin, radius, maxDistance, &p, &q, &t, *object, direction, &n))
                expected.push_back(object);
        }
        std::vector<CCollisionObject*> got(found.begin(), found.begin() + query.hitCount);
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        SCOPED_TRACE(testing::Message() << "sweep " << i);
        ASSERT_EQ(got, expected);
        total += query.hitCount;
    }
    EXPECT_GT(total, 60);
}

TEST_F(WorldSweepTest, SweepEqualsBruteForceOverEveryObject)
{
    SweepEqualsBruteForceOverEveryObject();
}

TEST_F(TreeWorldSweepTest, SweepEqualsBruteForceOverEveryObject)
{
    ASSERT_TRUE(world->IsTree());
    SweepEqualsBruteForceOverEveryObject();
}

TEST_F(TreeWorldSweepTest, CountsOnWithoutAnObjectArrayAndStopsWhenFull)
{
    ASSERT_TRUE(world->IsTree());
    for (int i = 0; i < 4; ++i)
        Add(rig.system->CreateSphere(Vector4{3.0f + 3.0f * i, 0, 0, 0}, 1.0f));
    Add(rig.system->CreateSphere(Vector4{0, 30, 0, 0}, 1.0f));
    Step();
    S_COLLISION_SPHERE_SWEEP_QUERY query = Query(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 0.5f, 50.0f);
    query.objects = nullptr;
    world->SweepSphere(&query);
    EXPECT_EQ(query.hitCount, 4) << "the tree counts hits without an object array";
    query = Query(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 0.5f, 50.0f);
    query.hitCount = 1;
    query.maxHits = 3;
    world->SweepSphere(&query);
    EXPECT_EQ(query.hitCount, 3) << "counts on from the caller's value";
    query.hitCount = 0;
    query.maxDistance = 3.0f;  // the first sphere is met at 1.5, the second at 4.5
    world->SweepSphere(&query);
    ASSERT_EQ(query.hitCount, 1);
    EXPECT_EQ(found[0], objects[0]);
    EXPECT_NEAR(points[0].x, 2.0f, 2e-3f);
    EXPECT_EQ(points[0].w, 1.0f);
}

TEST_F(WorldSweepTest, ObstacleBesideAnAxisPathWithinTheRadiusIsHit)
{
    CCollisionObject* beside = Add(rig.system->CreateSphere(Vector4{5, 1.2f, 0, 0}, 0.5f));
    Add(rig.system->CreateSphere(Vector4{5, 2.0f, 0, 0}, 0.5f));  // 2.0 apart: out of reach
    Add(rig.system->CreateSphere(Vector4{-20, 0, 0, 0}, 0.5f));   // widens the world
    Step();
    S_COLLISION_SPHERE_SWEEP_QUERY query = Query(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 1.0f, 10.0f);
    world->SweepSphere(&query);
    ASSERT_EQ(query.hitCount, 1);
    EXPECT_EQ(found[0], beside);
    // Centres 1.5 apart with 1.2 across: the sphere stops at x = 5 - 0.9.
    EXPECT_NEAR(points[0].x, 5.0f - 0.9f * 0.5f / 1.5f, 2e-3f);
    EXPECT_NEAR(points[0].y, 1.2f - 1.2f * 0.5f / 1.5f, 2e-3f);
    EXPECT_EQ(points[0].w, 1.0f);
    EXPECT_LT(normals[0].y, 0.0f) << "from the obstacle back towards the sphere";
}

TEST_F(WorldSweepTest, CapacityMaskAndMissingArray)
{
    for (int i = 0; i < 4; ++i)
        Add(rig.system->CreateSphere(Vector4{3.0f + 3.0f * i, 0, 0, 0}, 1.0f))->categoryBits = i == 1 ? 2 : 1;
    Step();
    S_COLLISION_SPHERE_SWEEP_QUERY query = Query(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 0.5f, 50.0f);
    query.maxHits = 2;
    world->SweepSphere(&query);
    ASSERT_EQ(query.hitCount, 2);
    EXPECT_EQ(found[0], objects[0]);
    EXPECT_EQ(found[1], objects[1]);

    query = Query(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 0.5f, 50.0f);
    query.mask = 2;  // mode 0: objects sharing the bit are left out
    world->SweepSphere(&query);
    ASSERT_EQ(query.hitCount, 3);
    EXPECT_EQ(std::count(found.begin(), found.begin() + 3, objects[1]), 0);

    query = Query(Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, 0.5f, 50.0f);
    query.objects = nullptr;
    world->SweepSphere(&query);
    EXPECT_EQ(query.hitCount, 0) << "nothing to search or write without an object array";
}

void WorldSweepTest::HeightMapGivesOneHitOrEveryEqualHit()
{
    std::vector<float> heights(49, 0.0f);
    heights[48] = 1.0f;
    const std::vector<uint8_t> image =
        testsupport::HeightMapImage(testsupport::HeightMapFromHeights(6, 6, 1.0f, heights, {}));
    qmgl::CCollisionHeightMap map;
    map.resource = qmgl::CCollisionHeightMap::Load(image.data(), image.size(), &rig.arena);
    ASSERT_NE(map.resource, nullptr);
    map.RefreshCache();
    CCollisionObject* ground = Add(rig.system->CreateHeightMap(map));
    Step();
    for (uint8_t all : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(testing::Message() << "all hits " << int{all});
        S_COLLISION_SPHERE_SWEEP_QUERY query = Query(Vector4{2.5f, 3, 2.5f, 0}, Vector4{0, -1, 0, 0}, 0.5f, 10.0f);
        query.maxHits = 4;
        query.allHeightMapHits = all;
        world->SweepSphere(&query);
        // Both triangles of the cell under the path are met at t = 2.5.
        ASSERT_EQ(query.hitCount, all != 0 ? 2 : 1);
        for (int i = 0; i < query.hitCount; ++i) {
            EXPECT_EQ(found[i], ground);
            EXPECT_NEAR(points[i].y, 0.0f, 2e-3f);
            EXPECT_NEAR(normals[i].y, 1.0f, 1e-3f);
        }
    }
}

TEST_F(WorldSweepTest, HeightMapGivesOneHitOrEveryEqualHit)
{
    HeightMapGivesOneHitOrEveryEqualHit();
}

TEST_F(TreeWorldSweepTest, HeightMapGivesOneHitOrEveryEqualHit)
{
    ASSERT_TRUE(world->IsTree());
    HeightMapGivesOneHitOrEveryEqualHit();
}

TEST_F(WorldSweepTest, ClosestPointOnEachKindOfObject)
{
    qmgl::CCollisionTriangle triangle;
    triangle.v[0] = Vector4{0, 0, 0, 0};
    triangle.v[1] = Vector4{0, 0, 2, 0};
    triangle.v[2] = Vector4{2, 0, 0, 0};
    triangle.UpdatePlane();
    struct Case {
        const char* name;
        CCollisionObject* object;
        Vector4 point;
        Vector4 expected;
    };
    const Case cases[] = {
        {"sphere", Add(rig.system->CreateSphere(Vector4{0, 0, 0, 0}, 1.0f)), {3, 0, 0, 7}, {1, 0, 0, 1}},
        {"box", Add(rig.system->CreateBox(collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0}))), {0, 5, 0.5f, 0},
         {0, 1, 0.5f, 1}},
        {"capsule", Add(rig.system->CreateCapsule(Vector4{0, 0, 0, 0}, Vector4{0, 1, 0, 0}, 1.0f, 0.5f)),
         {2, 0.5f, 0, 0}, {0.5f, 0.5f, 0, 1}},
        {"triangle", Add(rig.system->CreateTriangle(triangle)), {0.5f, 3, 0.5f, 0}, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vector4 out{9, 9, 9, 9};
        EXPECT_EQ(world->ClosestPointOnObject(&out, *c.object, c.point), &out);
        EXPECT_TRUE(collisiontest::Near3(out, c.expected, 1e-5f));
        EXPECT_EQ(out.w, 1.0f);
    }
}

TEST_F(WorldSweepTest, ClosestPointOnHeightMapIsTheNearestOfTheTrianglesAround)
{
    // A ramp rising along x: height = x / 2 over a 4 x 4 grid.
    std::vector<float> heights(25);
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 4; ++c)
            heights[c + 5 * r] = 0.5f * c;
    const std::vector<uint8_t> image =
        testsupport::HeightMapImage(testsupport::HeightMapFromHeights(4, 4, 1.0f, heights, {}));
    qmgl::CCollisionHeightMap map;
    map.resource = qmgl::CCollisionHeightMap::Load(image.data(), image.size(), &rig.arena);
    ASSERT_NE(map.resource, nullptr);
    map.RefreshCache();
    CCollisionObject* ramp = Add(rig.system->CreateHeightMap(map));
    // The foot of the perpendicular from (2, 2, 2) onto the plane y = x / 2
    // is (2.4, 1.2, 2), inside the grid.
    const Vector4 p{2, 2, 2, 0};
    Vector4 out;
    world->ClosestPointOnObject(&out, *ramp, p);
    // Plane n = (-1, 2, 0) / sqrt(5); distance (-2 + 4) / sqrt(5).
    const float d = 2.0f / std::sqrt(5.0f);
    const Vector4 expected{2 + d / std::sqrt(5.0f), 2 - 2 * d / std::sqrt(5.0f), 2, 1};
    EXPECT_TRUE(collisiontest::Near3(out, expected, 1e-4f));
    EXPECT_EQ(out.w, 1.0f);
}

TEST_F(WorldSweepTest, ClosestPointOnAPlacedMeshIsInWorldSpace)
{
    // A unit square of two triangles at local y = 0, turned a quarter about
    // z (local +y becomes world -x) and lifted by 5 along world y.
    testsupport::MeshSpec spec;
    spec.vertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 1, 0}};
    spec.triangles = {{0, 1, 2}, {1, 3, 2}};
    testsupport::BuildMeshTree(&spec, 2, 2);
    const std::vector<uint8_t> section = testsupport::MeshBlock(spec);
    qmgl::CMeshResource* data = qmgl::CMeshResource::Create(section.data(), section.size(), &rig.arena, false);
    ASSERT_NE(data, nullptr);
    qmgl::CCollisionMesh mesh;
    mesh.data = data;
    mesh.matrix.r[0] = Vector4{0, 1, 0, 0};
    mesh.matrix.r[1] = Vector4{-1, 0, 0, 0};
    mesh.matrix.r[2] = Vector4{0, 0, 1, 0};
    mesh.matrix.r[3] = Vector4{0, 5, 0, 1};
    mesh.localBounds = qmgl::CCollisionAabb{spec.nodes[0].max, spec.nodes[0].min};
    CCollisionObject* object = Add(rig.system->CreateMesh(mesh));
    // The square now spans world x = 0, y 5..6, z 0..1.
    Vector4 out;
    world->ClosestPointOnObject(&out, *object, Vector4{3, 5.25f, 0.5f, 0});
    EXPECT_TRUE(collisiontest::Near3(out, Vector4{0, 5.25f, 0.5f, 1}, 1e-5f));
    world->ClosestPointOnObject(&out, *object, Vector4{-1, 9, 2, 0});
    EXPECT_TRUE(collisiontest::Near3(out, Vector4{0, 6, 1, 1}, 1e-5f));
    EXPECT_EQ(out.w, 1.0f);
}

}  // namespace
