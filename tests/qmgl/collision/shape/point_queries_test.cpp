// Containment, closest points and support functions of the primitives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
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

CCollisionTriangle GroundTriangle()
{
    CCollisionTriangle t;
    t.v[0] = Vector4{0, 0, 0, 0};
    t.v[1] = Vector4{0, 0, 2, 0};
    t.v[2] = Vector4{2, 0, 0, 0};
    t.UpdatePlane();
    return t;
}

TEST(PointQueries, TheDocumentedCases)
{
    const CCollisionBox flatBox = UnitAxesBox(Vector4{1, 0, 1, 0});
    const CCollisionBox box123 = UnitAxesBox(Vector4{1, 2, 3, 0});
    const CCollisionAabb unit{Vector4{1, 1, 1, 0}, Vector4{0, 0, 0, 0}};
    const CCollisionSphere sphere{Vector4{1, 2, 3, 0}, 2};
    const auto capsule = Axial<CCollisionCapsule>(1, 1);
    const auto cylinder = Axial<CCollisionCylinder>(2, 1);
    const CCollisionTriangle ground = GroundTriangle();
    const CCollisionSegment segment{Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}};
    const CCollisionSegment point{Vector4{2, 3, 4, 0}, Vector4{2, 3, 4, 0}};

    struct ContainsCase {
        const char* name;
        bool actual;
        bool expected;
    } containment[] = {
        {"flat box holds its centre", flatBox.ContainsPoint(Vector4{0, 0, 0, 0}), true},
        {"flat box within the tolerance", flatBox.ContainsPoint(Vector4{0, 0.001f, 0, 0}), true},
        {"flat box past the tolerance", flatBox.ContainsPoint(Vector4{0, 0.0013f, 0, 0}), false},
        {"flat box past its x face", flatBox.ContainsPoint(Vector4{1.0012f, 0, 0, 0}), false},
        {"triangle 0.001 above", ground.ContainsPoint(Vector4{0.5f, 0.001f, 0.5f, 0}), true},
        {"triangle 0.002 above", ground.ContainsPoint(Vector4{0.5f, 0.002f, 0.5f, 0}), false},
    };
    for (const ContainsCase& c : containment)
        EXPECT_EQ(c.actual, c.expected) << c.name;

    struct PointCase {
        const char* name;
        Vector4 actual;
        Vector4 expected;
    } points[] = {
        {"box centre goes to the +X face", box123.ClosestPoint(Vector4{}), {1, 0, 0, 0}},
        {"aabb tie goes to z max", unit.ClosestSurfacePoint(Vector4{0.5f, 0.5f, 0.5f, 0}), {0.5f, 0.5f, 1, 0}},
        {"sphere centre", sphere.ClosestPoint(sphere.centre), {3, 2, 3, 0}},
        {"capsule axis point", capsule.ClosestPoint(Vector4{0, 0.5f, 0, 0}), {0, 0.5f, -1, 0}},
        {"cylinder near the top cap", cylinder.ClosestPoint(Vector4{0.5f, 1.8f, 0, 0}), {0.5f, 2, 0, 0}},
        {"cylinder inside near the side", cylinder.ClosestPoint(Vector4{0.5f, 0, 0, 0}), {1, 0, 0, 0}},
        {"cylinder axis near the cap", cylinder.ClosestPoint(Vector4{0, 1.5f, 0, 0}), {0, 2, 0, 0}},
        {"cylinder centre", cylinder.ClosestPoint(Vector4{}), {0, 0, -1, 0}},
        {"segment beyond p1", segment.ClosestPoint(Vector4{3, 1, 0, 0}), {1, 0, 0, 0}},
        {"segment of length 0", point.ClosestPoint(Vector4{0, 0, 0, 0}), {2, 3, 4, 0}},
        {"cylinder support along the axis", cylinder.SupportPoint(Vector4{0, 1, 0, 0}), {0, 2, 0, 0}},
        {"cylinder support across", cylinder.SupportPoint(Vector4{1, 0, 0, 0}), {1, -2, 0, 0}},
        {"perpendicular unit of +Y", collision::PerpendicularUnit(Vector4{0, 1, 0, 0}), {0, 0, -1, 0}},
    };
    for (const PointCase& c : points)
        EXPECT_TRUE(Near3(c.actual, c.expected, 1e-6f)) << c.name;

    EXPECT_TRUE(std::isnan(point.GetParameter(Vector4{})));

    CCollisionTriangle level;
    for (Vector4& v : level.v)
        v = Vector4{1, 2, 3, 0};
    level.v[1] = Vector4{-1, 2, 5, 0};
    level.v[2] = Vector4{4, 2, -7, 0};
    EXPECT_EQ(level.SupportIndex(Vector4{0, 1, 0, 0}), 2) << "equal dots pick v2";

    S_SUPPORT_FEATURE face;
    box123.GetSupportFace(&face, Vector4{0, 0, 0, 0});
    EXPECT_EQ(face.count, 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(face.points[i].x, -1.0f) << "a null direction gives the -X face";

    const auto thin = Axial<CCollisionCapsule>(1, 0.5f);
    S_SUPPORT_FEATURE side;
    thin.GetSupportFeature(&side, Vector4{1, 0, 0, 0});
    ASSERT_EQ(side.count, 2u);
    EXPECT_TRUE(Near3(side.points[0], Vector4{0.5f, -1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Near3(side.points[1], Vector4{0.5f, 1, 0, 0}, 1e-6f));
    S_SUPPORT_FEATURE end;
    thin.GetSupportFeature(&end, Vector4{0, 1, 0, 0});
    ASSERT_EQ(end.count, 1u);
    EXPECT_TRUE(Near3(end.points[0], Vector4{0, 1.5f, 0, 0}, 1e-6f));
}

// Runs the closest-point, support and containment checks of one shape kind
// against the oracle on random shapes and points.
template <typename Shape, bool kSolid>
void CheckAgainstOracle(const char* name, std::function<Shape(collisiontest::ShapeRandom&)> make,
                        std::function<float(const Shape&, const Vector4&)> distance, int density,
                        float sampleSlack)
{
    collisiontest::ShapeRandom random(7);
    for (int i = 0; i < 12; ++i) {
        const Shape shape = make(random);
        const shapeoracle::Points samples = shapeoracle::SurfaceSamples(shape, density);
        for (int k = 0; k < 25; ++k) {
            const Vector4 p = random.Point(5);
            const Vector4 q = shape.ClosestPoint(p);
            // The result lies on the shape's surface (or on the flat shape)...
            EXPECT_NEAR(distance(shape, q), 0.0f, 2e-4f) << name << " shape " << i << " point " << k;
            // ...and no sampled surface point is nearer.
            EXPECT_LE(Length3(Sub3(q, p)), shapeoracle::NearestSampleDistance(samples, p) + 1e-4f)
                << name << " shape " << i << " point " << k;
            if constexpr (kSolid) {
                const float d = distance(shape, p);
                if (std::fabs(d) > 1e-3f) {
                    EXPECT_EQ(shape.ContainsPoint(p), d < 0.0f) << name << " shape " << i << " point " << k;
                }
            }
            const Vector4 direction = random.UnitVector();
            const float best = shapeoracle::MaxSampleDot(samples, direction);
            const float dot = Dot3(shape.SupportPoint(direction), direction);
            EXPECT_GE(dot, best - 1e-4f) << name << " support " << i;
            EXPECT_LE(dot, best + sampleSlack) << name << " support " << i;
        }
    }
}

TEST(PointQueries, RandomShapesAgreeWithTheOracle)
{
    CheckAgainstOracle<CCollisionBox, true>(
        "box", [](auto& r) { return r.Box(); },
        [](const CCollisionBox& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 8, 1e-4f);
    CheckAgainstOracle<CCollisionSphere, true>(
        "sphere", [](auto& r) { return r.Sphere(); },
        [](const CCollisionSphere& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 60,
        1e-2f);
    CheckAgainstOracle<CCollisionCapsule, true>(
        "capsule", [](auto& r) { return r.template AxialShape<CCollisionCapsule>(); },
        [](const CCollisionCapsule& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 40,
        1e-2f);
    CheckAgainstOracle<CCollisionCylinder, true>(
        "cylinder", [](auto& r) { return r.template AxialShape<CCollisionCylinder>(); },
        [](const CCollisionCylinder& s, const Vector4& p) { return shapeoracle::SignedDistance(s, p); }, 40,
        1e-2f);
    CheckAgainstOracle<CCollisionTriangle, false>(
        "triangle", [](auto& r) { return r.Triangle(); },
        [](const CCollisionTriangle& s, const Vector4& p) { return shapeoracle::Distance(s, p); }, 40,
        1e-4f);
    CheckAgainstOracle<CCollisionSegment, false>(
        "segment", [](auto& r) { return r.Segment(); },
        [](const CCollisionSegment& s, const Vector4& p) { return shapeoracle::Distance(s, p); }, 200,
        1e-4f);
}

TEST(PointQueries, AabbQueriesAgreeWithTheOracle)
{
    collisiontest::ShapeRandom random(8);
    for (int i = 0; i < 12; ++i) {
        const Vector4 a = random.Point(3);
        const Vector4 b = random.Point(3);
        const CCollisionAabb bounds{Vector4{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), 0},
                                    Vector4{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), 0}};
        const shapeoracle::Points samples = shapeoracle::SurfaceSamples(bounds, 8);
        for (int k = 0; k < 25; ++k) {
            const Vector4 p = random.Point(5);
            const Vector4 q = bounds.ClosestSurfacePoint(p);
            EXPECT_NEAR(shapeoracle::SignedDistance(bounds, q), 0.0f, 1e-5f) << i;
            EXPECT_LE(Length3(Sub3(q, p)), shapeoracle::NearestSampleDistance(samples, p) + 1e-5f) << i;
            const Vector4 direction = random.UnitVector();
            EXPECT_NEAR(Dot3(bounds.SupportPoint(direction), direction),
                        shapeoracle::MaxSampleDot(samples, direction), 1e-5f);
        }
    }
}

TEST(PointQueries, SupportFeaturesHaveTheirCountsAndTouchTheSupportPlane)
{
    collisiontest::ShapeRandom random(9);
    for (int i = 0; i < 50; ++i) {
        const CCollisionBox box = random.Box();
        const auto capsule = random.AxialShape<CCollisionCapsule>();
        const auto cylinder = random.AxialShape<CCollisionCylinder>();
        const CCollisionSegment segment = random.Segment();
        const CCollisionSphere sphere = random.Sphere();
        const Vector4 d = random.UnitVector();

        S_SUPPORT_FEATURE f;
        box.GetSupportFace(&f, d);
        EXPECT_EQ(f.count, 4u);
        // The face's outward axis is the box axis most aligned with d.
        Vector4 middle{};
        for (int k = 0; k < 4; ++k)
            middle = Vector4{middle.x + f.points[k].x / 4, middle.y + f.points[k].y / 4, middle.z + f.points[k].z / 4, 0};
        const Vector4 outward = Sub3(middle, box.centre);
        const float faceDot = Dot3(outward, d) / Length3(outward);
        for (const Vector4& axis : box.axes)
            EXPECT_GE(faceDot, std::fabs(Dot3(axis, d)) - 1e-5f) << i;

        for (const CCollisionAxialShape* shape : {static_cast<const CCollisionAxialShape*>(&capsule),
                                                  static_cast<const CCollisionAxialShape*>(&cylinder)}) {
            float cosine = 0.0f;
            const bool side = shape->GetSideSegment(&cosine, &f, d);
            EXPECT_EQ(cosine, Dot3(d, shape->axis));
            if (side) {
                EXPECT_EQ(f.count, 2u);
            }
        }
        capsule.GetSupportRegion(&f, d);
        EXPECT_TRUE(f.count == 1 || f.count == 2);
        for (uint64_t k = 0; k < f.count; ++k)
            EXPECT_NEAR(Dot3(f.points[k], d), Dot3(capsule.SupportPoint(d), d), f.count == 2 ? 0.03f : 1e-4f);
        cylinder.GetSupportFeature(&f, d);
        EXPECT_TRUE(f.count == 1 || f.count == 2);
        segment.GetSupportFeature(&f, d);
        EXPECT_EQ(f.count, 1u);
        sphere.GetSupportFeature(&f, d);
        EXPECT_EQ(f.count, 1u);
        EXPECT_TRUE(Near3(f.points[0], sphere.SupportPoint(d), 0.0f));
    }
    const CCollisionSegment segment{Vector4{0, 0, 0, 0}, Vector4{0, 2, 0, 0}};
    S_SUPPORT_FEATURE f;
    segment.GetSupportFeature(&f, Vector4{1, 0, 0, 0});
    EXPECT_EQ(f.count, 2u) << "a direction across the segment gives both ends";
}

TEST(PointQueries, TriangleHelpers)
{
    const CCollisionTriangle t = GroundTriangle();
    EXPECT_TRUE(t.IsAbove(Vector4{0.5f, 0.1f, 0.5f, 0}));
    EXPECT_FALSE(t.IsAbove(Vector4{0.5f, -0.1f, 0.5f, 0}));
    EXPECT_TRUE(t.ContainsPointInPrism(Vector4{0.5f, 9, 0.5f, 0}));
    EXPECT_TRUE(t.ContainsPointInPrism(Vector4{1, 0, 0, 0})) << "points on an edge count as inside";
    EXPECT_FALSE(t.ContainsPointInPrism(Vector4{2, 0, 2, 0}));
    Vector4 normals[3];
    t.GetEdgeNormals(normals);
    const Vector4 centroid{2.0f / 3, 0, 2.0f / 3, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(Dot3(normals[i], Sub3(centroid, t.v[i])), 0.0f) << "edge normal " << i << " points inwards";
    EXPECT_TRUE(Near3(t.ClosestPlanePoint(Vector4{5, 3, 5, 1}), Vector4{5, 0, 5, 0}, 0.0f));

    collisiontest::ShapeRandom random(10);
    for (int i = 0; i < 200; ++i) {
        const CCollisionTriangle r = random.Triangle();
        const Vector4 p = random.Point(5);
        EXPECT_NEAR(Length3(Sub3(r.ClosestPointByEdges(p), p)), Length3(Sub3(r.ClosestPoint(p), p)), 1e-4f) << i;
    }
}

}  // namespace

namespace {

TEST(PointQueries, CapsuleAndCylinderParts)
{
    CCollisionCapsule capsule = Axial<CCollisionCapsule>(2, 0.5f);
    capsule.centre = Vector4{1, 1, 1, 1};
    const CCollisionSegment segment = capsule.GetSegment();
    EXPECT_TRUE(Near3(segment.p0, Vector4{1, -1, 1, 0}, 0.0f));
    EXPECT_EQ(segment.p0.w, 0.0f);
    EXPECT_TRUE(Near3(capsule.GetEndPoint(true), Vector4{1, 3, 1, 0}, 0.0f));
    const CCollisionPlane top = capsule.GetCapPlane(true);
    const CCollisionPlane bottom = capsule.GetCapPlane(false);
    EXPECT_TRUE(Near3(top.plane, Vector4{0, 1, 0, 0}, 0.0f));
    EXPECT_EQ(top.plane.w, -3.0f) << "y = 3";
    EXPECT_TRUE(Near3(bottom.plane, Vector4{0, -1, 0, 0}, 0.0f));
    EXPECT_EQ(bottom.plane.w, -1.0f) << "y = -1, facing down";
    CCollisionSphere end;
    EXPECT_EQ(capsule.GetEndSphere(&end, false), -1.0f);
    EXPECT_TRUE(Near3(end.centre, Vector4{1, -1, 1, 0}, 0.0f));
    EXPECT_EQ(end.centre.w, 0.0f);
    EXPECT_EQ(end.radius, 0.5f);
    EXPECT_EQ(capsule.GetEndSphere(&end, true), 1.0f);
}

}  // namespace
