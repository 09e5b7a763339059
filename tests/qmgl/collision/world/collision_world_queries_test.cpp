// Queries of the threaded and the tree world against brute force over
// every object.
#include "qmgl/collision/world/collision_world_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "collision_world_fixture.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"

namespace {

using collisiontest::CollisionRig;
using collisiontest::Drop;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionObject;
using qmgl::CCollisionWorld;

class WorldQueryTest : public collisiontest::WorldFixture {
protected:
    // The nearest hit over all objects, as squared distance (-1: none).
    float BruteNearest(const qmgl::CCollisionRay& ray, float maxDistance) const
    {
        const auto hits = BruteHits(ray, maxDistance);
        return hits.empty() ? -1.0f : hits.front().first;
    }
    void NearestRayHitEqualsBruteForce();
    void GroundHeightAndItsEmptyRange();
    void OverlapStopsAtItsCapacityWithTheLowestSlots();
    // A random scene of spheres, boxes and capsules around the origin.
    void AddRandomScene(ShapeRandom* random, int count)
    {
        for (int i = 0; i < count; ++i) {
            const Vector4 at{random->Uniform(-40, 40), random->Uniform(-5, 5), random->Uniform(-40, 40), 0};
            if (i % 3 == 0) {
                Add(rig.system->CreateSphere(at, random->Uniform(0.3f, 2.0f)));
            } else if (i % 3 == 1) {
                qmgl::CCollisionBox box = random->Box();
                box.centre = at;
                Add(rig.system->CreateBox(box));
            } else {
                Add(rig.system->CreateCapsule(at, random->UnitVector(), random->Uniform(0.2f, 2),
                                              random->Uniform(0.2f, 1)));
            }
        }
    }
    // Every object the ray hits within the distance with its squared
    // distance, nearest first.
    std::vector<std::pair<float, CCollisionObject*>> BruteHits(const qmgl::CCollisionRay& ray, float maxDistance) const
    {
        std::vector<std::pair<float, CCollisionObject*>> hits;
        for (CCollisionObject* object : objects) {
            Vector4 p, n;
            if (!object->RayCast(&p, &n, ray, nullptr))
                continue;
            const Vector4 d = collisiontest::Sub3(p, ray.origin);
            const float squared = Math::Dot3(d, d);
            if (squared <= maxDistance * maxDistance)
                hits.emplace_back(squared, object);
        }
        std::sort(hits.begin(), hits.end());
        return hits;
    }
};

// The same queries over the tree broad phase.
class TreeWorldQueryTest : public WorldQueryTest {
protected:
    TreeWorldQueryTest() { useTree = 1; }
};

void WorldQueryTest::NearestRayHitEqualsBruteForce()
{
    ShapeRandom random(12);
    for (int i = 0; i < 300; ++i) {
        const Vector4 at = Vector4{random.Uniform(-40, 40), random.Uniform(-5, 5), random.Uniform(-40, 40), 0};
        if (i % 3 == 0) {
            Add(rig.system->CreateSphere(at, random.Uniform(0.3f, 2.0f)));
        } else if (i % 3 == 1) {
            qmgl::CCollisionBox box = random.Box();
            box.centre = at;
            Add(rig.system->CreateBox(box));
        } else {
            Add(rig.system->CreateCapsule(at, random.UnitVector(), random.Uniform(0.2f, 2), random.Uniform(0.2f, 1)));
        }
    }
    Step();
    std::vector<uint8_t> hint(world->GetQueryHintSize() + 16);
    int hits = 0;
    for (int i = 0; i < 600; ++i) {
        const bool inside = i % 2 == 0;
        const Vector4 origin = inside ? Vector4{random.Uniform(-40, 40), random.Uniform(-5, 5), random.Uniform(-40, 40), 0}
                                      : random.UnitVector() * 80.0f;
        const Vector4 direction = inside ? random.UnitVector() : collisiontest::Sub3(random.Point(30), origin);
        const float length = collisiontest::Length3(direction);
        qmgl::S_COLLISION_RAY_QUERY query;
        query.origin = origin;
        query.direction = direction * (1.0f / length);
        query.maxDistance = i % 5 == 0 ? 1e30f : random.Uniform(5, 150);
        if (i % 4 == 1)
            query.hint = reinterpret_cast<uintptr_t>(hint.data() + (16 - reinterpret_cast<uintptr_t>(hint.data()) % 16) % 16);
        const float brute = BruteNearest(qmgl::CCollisionRay{query.origin, query.direction}, query.maxDistance);
        CCollisionObject* hit = world->CastRay(&query);
        SCOPED_TRACE(testing::Message() << "ray " << i);
        ASSERT_EQ(hit != nullptr, brute >= 0.0f);
        EXPECT_EQ(query.hitObject, hit);
        if (hit == nullptr)
            continue;
        ++hits;
        const Vector4 d = collisiontest::Sub3(query.hitPoint, query.origin);
        // The world casts from its march start, so rounding grows with distance.
        EXPECT_NEAR(std::sqrt(Math::Dot3(d, d)), std::sqrt(brute), 1e-3f + 5e-5f * std::sqrt(brute));
        EXPECT_EQ(query.hitPoint.w, 0.0f);
    }
    EXPECT_GT(hits, 100);
}

TEST_F(WorldQueryTest, RayHitsListEachObjectOnceAndStopAtCapacity)
{
    // A row of spheres along +x; a ray down the row meets every one.
    for (int i = 0; i < 6; ++i)
        Add(rig.system->CreateSphere(Vector4{3.0f * i, 0, 0, 0}, 1.0f));
    Add(rig.system->CreateSphere(Vector4{0, 30, 0, 0}, 1.0f));
    Step();
    CCollisionObject* hitObjects[8] = {};
    Vector4 points[8];
    qmgl::S_COLLISION_RAY_HITS_QUERY query;
    query.origin = Vector4{-5, 0, 0, 0};
    query.direction = Vector4{1, 0, 0, 0};
    query.maxDistance = 100.0f;
    query.maxHits = 8;
    query.objects = hitObjects;
    query.points = points;
    query.hitCount = 5;  // the world starts from 0
    world->CastRayHits(&query);
    ASSERT_EQ(query.hitCount, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_NE(std::find(hitObjects, hitObjects + 6, objects[i]), hitObjects + 6) << i;
        EXPECT_EQ(points[i].w, 1.0f);
        for (int j = 0; j < i; ++j)
            EXPECT_NE(hitObjects[i], hitObjects[j]) << "listed twice";
    }
    query.maxHits = 2;
    world->CastRayHits(&query);
    EXPECT_EQ(query.hitCount, 2);
    query.maxHits = 0;
    world->CastRayHits(&query);
    EXPECT_EQ(query.hitCount, 0);
}

void WorldQueryTest::GroundHeightAndItsEmptyRange()
{
    qmgl::CCollisionBox floor = collisiontest::UnitAxesBox(Vector4{10, 0.5f, 10, 0});
    floor.centre = Vector4{0, -0.5f, 0, 0};
    Add(rig.system->CreateBox(floor));
    Add(rig.system->CreateSphere(Vector4{30, 0, 0, 0}, 1.0f));
    Step();
    EXPECT_NEAR(world->GetGroundHeightAt(1.0f, 2.0f, 0, -10.0f, 10.0f, 0), 0.0f, 1e-5f);
    EXPECT_EQ(world->GetGroundHeightAt(1.0f, 2.0f, 0, 5.0f, 5.0f, 0), qmgl::kNoGroundHeight);
    EXPECT_EQ(world->GetGroundHeightAt(1.0f, 2.0f, 0, 3.0f, 10.0f, 0), qmgl::kNoGroundHeight) << "floor below bottom";
    EXPECT_EQ(world->GetGroundHeightAt(20.0f, 2.0f, 0, -10.0f, 10.0f, 0), qmgl::kNoGroundHeight);
}

void WorldQueryTest::OverlapStopsAtItsCapacityWithTheLowestSlots()
{
    for (int i = 0; i < 5; ++i)
        Add(rig.system->CreateSphere(Vector4{0.2f * i, 0, 0, 0}, 1.0f));
    Add(rig.system->CreateSphere(Vector4{20, 0, 0, 0}, 1.0f));
    Step();
    CCollisionObject* probe = rig.system->CreateBox(collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0}));
    CCollisionObject* results[5] = {};
    ASSERT_EQ(world->OverlapObjectOf(probe, 3, results), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(results[i], objects[i]);
    EXPECT_EQ(results[3], nullptr);
    EXPECT_EQ(world->OverlapObjectOf(probe, 5, results), 5u);
    // A category mask in mode 0 rejects objects that share a bit with it.
    objects[0]->categoryBits = 4;
    qmgl::S_COLLISION_OVERLAP_QUERY query;
    query.object = probe;
    query.maxResults = 5;
    query.results = results;
    query.mask = 4;
    EXPECT_EQ(world->OverlapObject(&query), 4u);
    Drop(probe);
}

TEST_F(TreeWorldQueryTest, RayHitsEqualBruteForceSortedAndUnsorted)
{
    ASSERT_TRUE(world->IsTree());
    ShapeRandom random(44);
    AddRandomScene(&random, 300);
    Step();
    int multi = 0;
    for (int i = 0; i < 400; ++i) {
        // From outside the scene, flat enough to cross its layer of shapes.
        Vector4 origin = random.UnitVector() * 70.0f;
        origin.y = random.Uniform(-4, 4);
        const Vector4 target{random.Uniform(-20, 20), random.Uniform(-4, 4), random.Uniform(-20, 20), 0};
        const Vector4 toward = collisiontest::Sub3(target, origin);
        const Vector4 direction = toward * (1.0f / collisiontest::Length3(toward));
        const float maxDistance = random.Uniform(40, 140);
        const auto expected = BruteHits(qmgl::CCollisionRay{origin, direction}, maxDistance);
        const int32_t capacity = 1 + i % 5;
        CCollisionObject* found[8] = {};
        Vector4 points[8];
        Vector4 normals[8];
        qmgl::S_COLLISION_RAY_HITS_QUERY query;
        query.origin = origin;
        query.direction = direction;
        query.maxDistance = maxDistance;
        query.maxHits = capacity;
        query.objects = found;
        query.normals = normals;
        SCOPED_TRACE(testing::Message() << "ray " << i);
        // Sorted: the nearest `capacity` hits, nearest first.
        query.points = points;
        world->CastRayHits(&query);
        const int32_t kept = std::min<int32_t>(capacity, static_cast<int32_t>(expected.size()));
        ASSERT_EQ(query.hitCount, kept);
        for (int32_t k = 0; k < kept; ++k) {
            const Vector4 d = collisiontest::Sub3(points[k], origin);
            EXPECT_NEAR(std::sqrt(Math::Dot3(d, d)), std::sqrt(expected[k].first), 1e-3f);
            EXPECT_EQ(points[k].w, 1.0f);
            EXPECT_EQ(normals[k].w, 0.0f);
        }
        // Unsorted: as many hits, each a real one and none twice.
        query.points = nullptr;
        query.hitCount = 0;
        world->CastRayHits(&query);
        ASSERT_EQ(query.hitCount, kept);
        for (int32_t k = 0; k < kept; ++k) {
            EXPECT_NE(std::find_if(expected.begin(), expected.end(), [&](const auto& e) { return e.second == found[k]; }),
                      expected.end());
            EXPECT_EQ(std::count(found, found + kept, found[k]), 1);
        }
        multi += kept > 1 ? 1 : 0;
    }
    EXPECT_GT(multi, 50);
}

TEST_F(TreeWorldQueryTest, SortedRayHitsKeepTheNearestInOrderUnsortedTheFirstFound)
{
    ASSERT_TRUE(world->IsTree());
    // Met at distances 3, 1 and 2 in the order the objects are added.
    CCollisionObject* third = Add(rig.system->CreateSphere(Vector4{3.5f, 0, 0, 0}, 0.5f));
    CCollisionObject* first = Add(rig.system->CreateSphere(Vector4{1.5f, 0, 0, 0}, 0.5f));
    CCollisionObject* second = Add(rig.system->CreateSphere(Vector4{2.5f, 0, 0, 0}, 0.5f));
    Add(rig.system->CreateSphere(Vector4{0, 40, 0, 0}, 1.0f));
    Step();
    CCollisionObject* found[3] = {};
    Vector4 points[3];
    Vector4 normals[3];
    qmgl::S_COLLISION_RAY_HITS_QUERY query;
    query.origin = Vector4{0, 0, 0, 0};
    query.direction = Vector4{1, 0, 0, 0};
    query.maxDistance = 100.0f;
    query.maxHits = 2;
    query.objects = found;
    query.points = points;
    query.normals = normals;
    world->CastRayHits(&query);
    ASSERT_EQ(query.hitCount, 2);
    EXPECT_EQ(found[0], first);
    EXPECT_EQ(found[1], second);
    EXPECT_NEAR(points[0].x, 1.0f, 1e-4f);
    EXPECT_NEAR(points[1].x, 2.0f, 1e-4f);
    EXPECT_NEAR(normals[0].x, -1.0f, 1e-4f);
    EXPECT_NEAR(normals[1].x, -1.0f, 1e-4f);

    // The maximum distance cuts the list; the caller's count is counted on.
    query.maxDistance = 1.5f;
    query.hitCount = 0;
    world->CastRayHits(&query);
    ASSERT_EQ(query.hitCount, 1);
    EXPECT_EQ(found[0], first);

    // Unsorted: a full list takes no more, each kept hit is one of the three.
    query.maxDistance = 100.0f;
    query.points = nullptr;
    query.hitCount = 0;
    world->CastRayHits(&query);
    ASSERT_EQ(query.hitCount, 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_TRUE(found[k] == first || found[k] == second || found[k] == third);
    EXPECT_NE(found[0], found[1]);

    // A count left out of range by the caller is kept within the arrays.
    query.hitCount = 7;
    world->CastRayHits(&query);
    EXPECT_EQ(query.hitCount, 2);
    query.hitCount = -3;
    query.maxHits = 3;
    world->CastRayHits(&query);
    EXPECT_EQ(query.hitCount, 3);
}

TEST_F(WorldQueryTest, NearestRayHitEqualsBruteForce)
{
    NearestRayHitEqualsBruteForce();
}

TEST_F(TreeWorldQueryTest, NearestRayHitEqualsBruteForce)
{
    ASSERT_TRUE(world->IsTree());
    NearestRayHitEqualsBruteForce();
}

TEST_F(WorldQueryTest, GroundHeightAndItsEmptyRange)
{
    GroundHeightAndItsEmptyRange();
}

TEST_F(TreeWorldQueryTest, GroundHeightAndItsEmptyRange)
{
    ASSERT_TRUE(world->IsTree());
    GroundHeightAndItsEmptyRange();
}

TEST_F(WorldQueryTest, OverlapStopsAtItsCapacityWithTheLowestSlots)
{
    OverlapStopsAtItsCapacityWithTheLowestSlots();
}

TEST_F(TreeWorldQueryTest, OverlapStopsAtItsCapacityWithTheLowestSlots)
{
    ASSERT_TRUE(world->IsTree());
    OverlapStopsAtItsCapacityWithTheLowestSlots();
}

}  // namespace
