// Closest points between rays and shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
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

Vector4 RayClosestPointsAt(const CCollisionRay& ray, float t)
{
    return Vector4{ray.origin.x + t * ray.direction.x, ray.origin.y + t * ray.direction.y,
                   ray.origin.z + t * ray.direction.z, 0};
}

TEST(RayClosestPoints, TheDocumentedCases)
{
    struct ParameterCase {
        const char* name;
        CCollisionRay a;
        CCollisionRay b;
        float s;
        float t;
    } pairs[] = {
        {"parallel, B behind A", Ray(0, 0, 0, 1, 0, 0), Ray(-3, 1, 0, 1, 0, 0), 0, 3},
        {"crossing behind A's origin", Ray(0, 0, 0, 1, 0, 0), Ray(-2, -3, 0, 0, 1, 0), 0, 3},
        {"crossing ahead of both", Ray(0, 0, 0, 1, 0, 0), Ray(2, -3, 1, 0, 1, 0), 2, 3},
        {"antiparallel, B behind A", Ray(0, 0, 0, 1, 0, 0), Ray(-3, 1, 0, -1, 0, 0), 0, 0},
    };
    for (const ParameterCase& c : pairs) {
        float s = -1;
        float t = -1;
        c.a.ClosestParameters(&s, &t, c.b);
        EXPECT_NEAR(s, c.s, 1e-5f) << c.name;
        EXPECT_NEAR(t, c.t, 1e-5f) << c.name;
    }

    const CCollisionSegment ahead{Vector4{0, 0, 4, 0}, Vector4{0, 0, 6, 0}};
    float s = -1;
    float t = -1;
    ahead.ClosestParametersToRay(&s, &t, Ray(0, 0, 0, 0, 0, 1));
    EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(t, 4.0f, 1e-6f);

    // A segment of length 0 is its point: s = 0, t from the ray's point
    // nearest it (it used to be NaN).
    const CCollisionSegment point{Vector4{2, 1, 0, 0}, Vector4{2, 1, 0, 0}};
    point.ClosestParametersToRay(&s, &t, Ray(0, 0, 0, 1, 0, 0));
    EXPECT_EQ(s, 0.0f);
    EXPECT_NEAR(t, 2.0f, 1e-6f);
    Vector4 p;
    point.ClosestPointsToRay(&p, &t, Ray(0, 0, 0, 1, 0, 0));
    EXPECT_TRUE(Near3(p, point.p0, 0.0f));
    EXPECT_EQ(p.w, 1.0f);

    const CCollisionBox box = UnitAxesBox(Vector4{1, 1, 1, 0});
    box.ClosestPointsToRay(&p, &t, Ray(3, -5, 0, 0, 1, 0));
    EXPECT_NEAR(p.x, 1.0f, 1e-5f) << "a point of the +X face";
    EXPECT_NEAR(Length3(Sub3(p, RayClosestPointsAt(Ray(3, -5, 0, 0, 1, 0), t))), 2.0f, 1e-4f);

    box.ClosestPointsToRay(&p, &t, Ray(-5, 0.2f, 0, 1, 0, 0));
    EXPECT_NEAR(p.x, -1.0f, 1e-5f) << "the face towards the ray, the -X face";

    box.ClosestPointsToRay(&p, &t, Ray(0.5f, 0.2f, 0.1f, 0, 0, 1));
    EXPECT_GE(t, 0.0f) << "from inside, t is still measured from the origin";
}

TEST(RayClosestPoints, SegmentsMeetingRays)
{
    const CCollisionSegment crossing{Vector4{1, -1, 0, 0}, Vector4{1, 1, 0, 0}};
    Vector4 point;
    Vector4 normal;
    ASSERT_TRUE(crossing.IntersectRay(&point, &normal, Ray(0, 0, 0, 1, 0, 0)));
    EXPECT_TRUE(Near3(point, Vector4{1, 0, 0, 0}, 1e-6f));
    EXPECT_EQ(point.w, 1.0f);
    EXPECT_TRUE(crossing.IntersectsRay(Ray(0, 0.0005f, 0.0005f, 1, 0, 0)));
    EXPECT_FALSE(crossing.IntersectsRay(Ray(0, 0, 0.01f, 1, 0, 0)));
    EXPECT_FALSE(crossing.IntersectsRay(Ray(2, 0, 0, 1, 0, 0))) << "behind the origin";
}

// The reported pair lies on the shape and the ray; when the ray misses the
// shape it is no farther apart than the nearest ray point's distance (the
// shape's exact distance function sampled densely along the ray), within
// `relative` (0: not checked) where the rule only approximates the minimum.
template <typename Shape>
void CheckClosestPairs(const char* name, collisiontest::ShapeRandom& random, Shape (*make)(collisiontest::ShapeRandom&),
                       float (*distance)(const Shape&, const Vector4&), float relative)
{
    int compared = 0;
    for (int i = 0; i < 20; ++i) {
        const Shape shape = make(random);
        for (int k = 0; k < 10; ++k) {
            const CCollisionRay ray{random.Point(6), random.UnitVector()};
            Vector4 q;
            float t = -1;
            shape.ClosestPointsToRay(&q, &t, ray);
            ASSERT_GE(t, 0.0f) << name;
            EXPECT_EQ(q.w, 1.0f) << name;
            EXPECT_NEAR(distance(shape, q), 0.0f, 2e-4f) << name << " " << i << " " << k << ": on the surface";
            const float reported = Length3(Sub3(q, RayClosestPointsAt(ray, t)));
            float best = 1e30f;
            for (int step = 0; step <= 800; ++step)
                best = std::fmin(best, distance(shape, RayClosestPointsAt(ray, step * 0.025f)));
            // The sampling can miss where a ray pierces a flat shape by half a step.
            EXPECT_GE(reported, best - 0.02f) << name << " " << i << " " << k;
            if (best > 0.01f && relative > 0.0f) {
                EXPECT_LE(reported, best * relative + 1e-3f) << name << " " << i << " " << k;
                ++compared;
            }
        }
    }
    if (relative > 0.0f) {
        EXPECT_GT(compared, 50) << name;
    }
}

TEST(RayClosestPoints, RandomShapesAgreeWithTheDistanceAlongTheRay)
{
    collisiontest::ShapeRandom random(50);
    CheckClosestPairs<CCollisionSphere>(
        "sphere", random, [](collisiontest::ShapeRandom& r) { return r.Sphere(); },
        [](const CCollisionSphere& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 1.0f);
    CheckClosestPairs<CCollisionCapsule>(
        "capsule", random, [](collisiontest::ShapeRandom& r) { return r.AxialShape<CCollisionCapsule>(); },
        [](const CCollisionCapsule& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 1.0f);
    // The cylinder's pair starts from the core segment's, so a rim can lie
    // well nearer than the point it reports: only the lower bound holds.
    CheckClosestPairs<CCollisionCylinder>(
        "cylinder", random, [](collisiontest::ShapeRandom& r) { return r.AxialShape<CCollisionCylinder>(); },
        [](const CCollisionCylinder& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 0.0f);
    CheckClosestPairs<CCollisionTriangle>(
        "triangle", random, [](collisiontest::ShapeRandom& r) { return r.Triangle(); },
        [](const CCollisionTriangle& s, const Vector4& p) { return shapeoracle::Distance(s, p); }, 1.0f);
}

TEST(RayClosestPoints, BoxesReturnAFacePointAndANonNegativeParameter)
{
    collisiontest::ShapeRandom random(51);
    for (int i = 0; i < 100; ++i) {
        const CCollisionBox box = random.Box();
        const CCollisionRay ray{random.Point(6), random.UnitVector()};
        Vector4 q;
        float t = -1;
        box.ClosestPointsToRay(&q, &t, ray);
        EXPECT_GE(t, 0.0f) << i;
        EXPECT_NEAR(shapeoracle::SignedDistance(box, q), 0.0f, 2e-4f) << i;
        const CCollisionAabb bounds{Vector4{2, 1, 1, 0}, Vector4{-1, -1, 0, 0}};
        bounds.ClosestPointsToRay(&q, &t, ray);
        EXPECT_GE(t, 0.0f) << i;
        EXPECT_NEAR(shapeoracle::SignedDistance(bounds, q), 0.0f, 2e-4f) << i;
    }
}

}  // namespace
