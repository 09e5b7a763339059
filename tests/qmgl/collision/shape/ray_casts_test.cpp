// Ray casts against the primitives and the closest points between rays and
// shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Dot3;
using collisiontest::Length3;
using collisiontest::Near3;
using collisiontest::Sub3;
using Math::Vector4;
using namespace qmgl;
using collisiontest::Axial;
using collisiontest::Ray;
using collisiontest::UnitAxesBox;

TEST(RayCasts, TheDocumentedCases)
{
    const CCollisionAabb cube{Vector4{1, 1, 1, 0}, Vector4{-1, -1, -1, 0}};
    S_SLAB_HIT slab;
    ASSERT_TRUE(cube.RaySlab(&slab, Ray(0, 0, 0, 1, 0, 0)));
    EXPECT_EQ(slab.t.x, 1.0f);
    EXPECT_TRUE(Near3(slab.normal, Vector4{1, 0, 0, 0}, 0.0f));
    ASSERT_TRUE(cube.RaySlab(&slab, Ray(0, 5, 0, 0, -1, 0)));
    EXPECT_EQ(slab.t.x, 4.0f);
    EXPECT_TRUE(Near3(slab.normal, Vector4{0, 1, 0, 0}, 0.0f));

    const CCollisionBox box = UnitAxesBox(Vector4{1, 1, 1, 0});
    const CCollisionSphere sphere{Vector4{0, 0, 0, 0}, 2};
    const auto capsule = Axial<CCollisionCapsule>(1, 0.5f);
    const auto cylinder = Axial<CCollisionCylinder>(1, 0.5f);
    CCollisionTriangle triangle;
    triangle.v[0] = Vector4{0, 0, 0, 0};
    triangle.v[1] = Vector4{0, 0, 2, 0};
    triangle.v[2] = Vector4{2, 0, 0, 0};
    triangle.UpdatePlane();
    const CCollisionPlane plane{Vector4{0, 1, 0, -2}};

    struct Case {
        const char* name;
        std::function<bool(Vector4*, Vector4*)> cast;
        bool hit;
        Vector4 point;
        Vector4 normal;
    } cases[] = {
        {"box: on a face pointing out exits at once",
         [&](Vector4* p, Vector4* n) { return box.RayCast(p, n, Ray(1, 0.2f, 0, 1, 0, 0), nullptr); }, true,
         {1, 0.2f, 0, 1}, {1, 0, 0, 0}},
        {"box: parallel outside the slab within the tolerance",
         [&](Vector4* p, Vector4* n) { return box.RayCast(p, n, Ray(-5, 1.0005f, 0, 1, 0, 0), nullptr); }, false, {}, {}},
        {"box: from outside", [&](Vector4* p, Vector4* n) { return box.RayCast(p, n, Ray(-5, 0, 0, 1, 0, 0), nullptr); },
         true, {-1, 0, 0, 1}, {-1, 0, 0, 0}},
        {"sphere: from the centre exits at the radius",
         [&](Vector4* p, Vector4* n) { return sphere.RayCast(p, n, Ray(0, 0, 0, 0, 0, 1), nullptr); }, true,
         {0, 0, 2, 1}, {0, 0, 1, 0}},
        {"sphere: outside pointing away",
         [&](Vector4* p, Vector4* n) { return sphere.RayCast(p, n, Ray(0, 0, 5, 0, 0, 1), nullptr); }, false, {}, {}},
        {"triangle from above", [&](Vector4* p, Vector4* n) { return triangle.RayCast(p, n, Ray(0.5f, 3, 0.5f, 0, -1, 0), nullptr); },
         true, {0.5f, 0, 0.5f, 1}, {0, 1, 0, 0}},
        {"triangle from below, same normal",
         [&](Vector4* p, Vector4* n) { return triangle.RayCast(p, n, Ray(0.5f, -3, 0.5f, 0, 1, 0), nullptr); }, true,
         {0.5f, 0, 0.5f, 1}, {0, 1, 0, 0}},
        {"triangle through a vertex", [&](Vector4* p, Vector4* n) { return triangle.RayCast(p, n, Ray(2, 1, 0, 0, -1, 0), nullptr); },
         true, {2, 0, 0, 1}, {0, 1, 0, 0}},
        {"capsule: top end sphere",
         [&](Vector4* p, Vector4* n) { return capsule.RayCast(p, n, Ray(0, 5, 0, 0, -1, 0), nullptr); }, true,
         {0, 1.5f, 0, 1}, {0, 1, 0, 0}},
        {"capsule: side", [&](Vector4* p, Vector4* n) { return capsule.RayCast(p, n, Ray(2, 0, 0, -1, 0, 0), nullptr); },
         true, {0.5f, 0, 0, 1}, {1, 0, 0, 0}},
        {"cylinder: cap centre", [&](Vector4* p, Vector4* n) { return cylinder.RayCast(p, n, Ray(0, 5, 0, 0, -1, 0), nullptr); },
         true, {0, 1, 0, 1}, {0, 1, 0, 0}},
        {"cylinder: off-centre cap",
         [&](Vector4* p, Vector4* n) { return cylinder.RayCast(p, n, Ray(0.3f, 5, 0, 0, -1, 0), nullptr); }, true,
         {0.3f, 1, 0, 1}, {0, 1, 0, 0}},
        {"cylinder: from the centre out of the top",
         [&](Vector4* p, Vector4* n) { return cylinder.RayCast(p, n, Ray(0, 0, 0, 0, 1, 0), nullptr); }, true,
         {0, 1, 0, 1}, {0, 1, 0, 0}},
        {"cylinder: parallel outside the radius",
         [&](Vector4* p, Vector4* n) { return cylinder.RayCast(p, n, Ray(0.6f, 5, 0, 0, -1, 0), nullptr); }, false, {}, {}},
        {"plane: origin on the plane, any direction",
         [&](Vector4* p, Vector4* n) { return plane.IntersectRay(p, n, Ray(3, 2, 1, 0, 1, 0)); }, true, {3, 2, 1, 1},
         {0, 1, 0, 0}},
        {"plane: towards it", [&](Vector4* p, Vector4* n) { return plane.IntersectRay(p, n, Ray(0, 5, 0, 0, -1, 0)); },
         true, {0, 2, 0, 1}, {0, 1, 0, 0}},
        {"plane: away from it", [&](Vector4* p, Vector4* n) { return plane.IntersectRay(p, n, Ray(0, 5, 0, 0, 1, 0)); },
         false, {}, {}},
    };
    for (const Case& c : cases) {
        const Vector4 untouched{9, 9, 9, 9};
        Vector4 point = untouched;
        Vector4 normal = untouched;
        ASSERT_EQ(c.cast(&point, &normal), c.hit) << c.name;
        if (!c.hit) {
            EXPECT_TRUE(Near3(point, untouched, 0.0f)) << c.name << ": a miss leaves the outputs";
            continue;
        }
        EXPECT_TRUE(Near3(point, c.point, 1e-5f)) << c.name;
        EXPECT_EQ(point.w, 1.0f) << c.name;
        EXPECT_TRUE(Near3(normal, c.normal, 1e-5f)) << c.name;
        EXPECT_EQ(normal.w, 0.0f) << c.name;
    }

    // A ray along the axis never hits the side: from the side of a capsule
    // parallel to its axis it can only meet an end sphere.
    S_CYLINDER_RAY_STATE state;
    ASSERT_TRUE(capsule.SetUpRay(&state, Ray(0.2f, 5, 0, 0, -1, 0)));
    Vector4 p;
    Vector4 n;
    EXPECT_FALSE(capsule.RaySide(&state, Ray(0.2f, 5, 0, 0, -1, 0), &p, &n));

    // Every plane must lie ahead of the ray or hold its origin.
    CCollisionPlane planes[6];
    box.GetFacePlanes(planes);
    EXPECT_FALSE(collision::RayFacesPlanes(planes, Ray(0, 0, 0, 1, 0, 0))) << "the -X face lies behind";
    for (CCollisionPlane& plane : planes)
        plane.plane.w = 0.0f;  // all six through the origin
    EXPECT_TRUE(collision::RayFacesPlanes(planes, Ray(0, 0, 0, 1, 0, 0)));
    for (int i = 0; i < 6; ++i)
        planes[i].plane = Vector4{0, 1, 0, -2.0f - i};  // y = 2 ... 7 ahead
    EXPECT_TRUE(collision::RayFacesPlanes(planes, Ray(0, 0, 0, 0, 1, 0)));
    EXPECT_FALSE(collision::RayFacesPlanes(planes, Ray(0, 0, 0, 0, -1, 0)));
    EXPECT_FALSE(collision::RayFacesPlanes(planes, Ray(0, 0, 0, 1, 0, 0))) << "parallel to them";
}

// Compares a shape's ray cast with the bisection reference on random rays
// aimed at random points near the shape.
template <typename Shape>
void CheckRaysAgainstBisection(const char* name, const Shape& shape, const Vector4& centre, float reach,
                               collisiontest::ShapeRandom& random, int* compared)
{
    for (int k = 0; k < 20; ++k) {
        const Vector4 origin{centre.x + random.Uniform(-reach, reach), centre.y + random.Uniform(-reach, reach),
                             centre.z + random.Uniform(-reach, reach), 0};
        const Vector4 target{centre.x + random.Uniform(-1, 1), centre.y + random.Uniform(-1, 1),
                             centre.z + random.Uniform(-1, 1), 0};
        Vector4 direction = Sub3(target, origin);
        const float length = Length3(direction);
        direction = Vector4{direction.x / length, direction.y / length, direction.z / length, 0};
        const CCollisionRay ray{origin, direction};
        Vector4 referenceNormal;
        const float reference = shapeoracle::BisectRayHit(shape, ray, 4 * reach, 1e-3f, &referenceNormal);
        Vector4 point;
        Vector4 normal;
        const bool hit = shape.RayCast(&point, &normal, ray, nullptr);
        // A graze within the marching step may go either way.
        if (reference < 0 && !hit)
            continue;
        ASSERT_EQ(hit, reference >= 0) << name << " ray " << k;
        const float t = Dot3(Sub3(point, origin), direction);
        EXPECT_NEAR(t, reference, 1e-4f * std::fmax(1.0f, reference)) << name << " ray " << k;
        // Normals agree unless the hit lies on an edge, where the gradient
        // has no single direction.
        if (Dot3(normal, referenceNormal) < 0.999f) {
            Vector4 n1;
            Vector4 n2;
            const CCollisionRay nudged{Vector4{origin.x + 2e-3f, origin.y, origin.z, 0}, direction};
            shapeoracle::BisectRayHit(shape, nudged, 4 * reach, 1e-3f, &n1);
            const CCollisionRay nudged2{Vector4{origin.x, origin.y + 2e-3f, origin.z - 2e-3f, 0}, direction};
            shapeoracle::BisectRayHit(shape, nudged2, 4 * reach, 1e-3f, &n2);
            const bool edge = Dot3(n1, referenceNormal) < 0.99f || Dot3(n2, referenceNormal) < 0.99f;
            EXPECT_TRUE(edge) << name << " ray " << k << " normal";
        }
        ++*compared;
    }
}

TEST(RayCasts, RandomRaysAgreeWithBisection)
{
    collisiontest::ShapeRandom random(40);
    int compared = 0;
    for (int i = 0; i < 15; ++i) {
        const CCollisionBox box = random.Box();
        CheckRaysAgainstBisection("box", box, box.centre, 5, random, &compared);
        const CCollisionSphere sphere = random.Sphere();
        CheckRaysAgainstBisection("sphere", sphere, sphere.centre, 5, random, &compared);
        const auto capsule = random.AxialShape<CCollisionCapsule>();
        CheckRaysAgainstBisection("capsule", capsule, capsule.centre, 5, random, &compared);
        const auto cylinder = random.AxialShape<CCollisionCylinder>();
        CheckRaysAgainstBisection("cylinder", cylinder, cylinder.centre, 5, random, &compared);
    }
    EXPECT_GT(compared, 600);
}

TEST(RayCasts, RandomRaysAgainstTrianglesMatchThePlaneAndTheBarycentres)
{
    collisiontest::ShapeRandom random(41);
    int hits = 0;
    for (int i = 0; i < 400; ++i) {
        const CCollisionTriangle t = random.Triangle();
        // Aim at a point of the triangle's plane in or near the triangle.
        const float u = random.Uniform(-0.3f, 1.0f);
        const float v = random.Uniform(-0.3f, 1.0f - u);
        const Vector4 target{t.v[0].x + u * (t.v[1].x - t.v[0].x) + v * (t.v[2].x - t.v[0].x),
                             t.v[0].y + u * (t.v[1].y - t.v[0].y) + v * (t.v[2].y - t.v[0].y),
                             t.v[0].z + u * (t.v[1].z - t.v[0].z) + v * (t.v[2].z - t.v[0].z), 0};
        const Vector4 origin = random.Point(5);
        Vector4 d = Sub3(i % 4 == 0 ? origin : target, i % 4 == 0 ? target : origin);
        const float length = Length3(d);
        const CCollisionRay ray{origin, Vector4{d.x / length, d.y / length, d.z / length, 0}};
        Vector4 point;
        Vector4 normal;
        const bool hit = t.RayCast(&point, &normal, ray, nullptr);
        // Reference: the plane crossing, then its distance to the triangle.
        const float s = Dot3(t.plane.plane, ray.origin) + t.plane.plane.w;
        const float b = Dot3(t.plane.plane, ray.direction);
        const float along = -s / b;
        const Vector4 crossing{ray.origin.x + along * ray.direction.x, ray.origin.y + along * ray.direction.y,
                               ray.origin.z + along * ray.direction.z, 0};
        const float off = shapeoracle::Distance(t, crossing);
        if (along < -1e-4f || off > 1e-3f) {
            EXPECT_FALSE(hit) << i;
        } else if (along > 1e-4f && off < 1e-5f && std::fabs(b) > 0.05f) {
            ASSERT_TRUE(hit) << i;
            EXPECT_NEAR(Dot3(Sub3(point, ray.origin), ray.direction), along, 1e-4f * std::fmax(1.0f, along)) << i;
            EXPECT_TRUE(Near3(normal, t.plane.plane, 0.0f)) << i;
            ++hits;
        }
    }
    EXPECT_GT(hits, 100);
}

TEST(RayCasts, BooleanFormsAgreeWithTheRayCasts)
{
    collisiontest::ShapeRandom random(42);
    for (int i = 0; i < 300; ++i) {
        const CCollisionRay ray{random.Point(5), random.UnitVector()};
        Vector4 p;
        Vector4 n;
        const CCollisionBox box = random.Box();
        EXPECT_EQ(box.IntersectsRay(ray), box.RayCast(&p, &n, ray, nullptr)) << i;
        const auto capsule = random.AxialShape<CCollisionCapsule>();
        EXPECT_EQ(capsule.IntersectsRay(ray), capsule.RayCast(&p, &n, ray, nullptr)) << i;
        const auto cylinder = random.AxialShape<CCollisionCylinder>();
        EXPECT_EQ(cylinder.IntersectsRay(ray), cylinder.RayCast(&p, &n, ray, nullptr)) << i;
        // The sphere's boolean form also answers true for an origin inside.
        const CCollisionSphere sphere = random.Sphere();
        const bool inside = Length3(Sub3(ray.origin, sphere.centre)) <= sphere.radius;
        EXPECT_EQ(sphere.IntersectsRay(ray), inside || sphere.RayCast(&p, &n, ray, nullptr)) << i;
        const CCollisionAabb bounds{Vector4{1, 2, 1, 0}, Vector4{-1, -1, -2, 0}};
        EXPECT_EQ(bounds.IntersectsRay(ray), bounds.IntersectRay(&p, &n, ray)) << i;
    }
}

}  // namespace
