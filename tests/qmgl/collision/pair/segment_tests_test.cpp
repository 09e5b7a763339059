// Segment pairs, segment and triangle, and segment inside a box, against
// dense sampling and the crossing, collinear and tolerance cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/segment_tests.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Dot3;
using collisiontest::Length3;
using collisiontest::Near3;
using collisiontest::ShapeRandom;
using collisiontest::Sub3;
using Math::Vector4;
using qmgl::CCollisionSegment;
using qmgl::CCollisionTriangle;
using namespace qmgl::collision;

bool Pair(const CCollisionSegment& a, const CCollisionSegment& b, Vector4* pa, Vector4* pb, Vector4* normal)
{
    return CSegmentPairTest{&a, &b}.ClosestPoints(pa, pb, normal);
}

// The smallest distance between a sampled segment and a shape with an exact
// distance function.
template <typename Shape>
float SampledDistance(const CCollisionSegment& a, const Shape& b)
{
    float best = 1e30f;
    for (int i = 0; i <= 4000; ++i) {
        const float s = static_cast<float>(i) / 4000.0f;
        best = std::min(best, shapeoracle::Distance(b, a.p0 * (1 - s) + a.p1 * s));
    }
    return best;
}

TEST(SegmentCores, SegmentPairsMatchDenseSampling)
{
    ShapeRandom random(21);
    for (int i = 0; i < 60; ++i) {
        const CCollisionSegment a = random.Segment();
        const CCollisionSegment b = random.Segment();
        Vector4 pa;
        Vector4 pb;
        const bool apart = Pair(a, b, &pa, &pb, nullptr);
        const float sampled = SampledDistance(a, b);
        EXPECT_NEAR(Length3(Sub3(pa, pb)), sampled, 2e-3f) << i;
        EXPECT_NEAR(shapeoracle::Distance(a, pa), 0.0f, 1e-4f);
        EXPECT_NEAR(shapeoracle::Distance(b, pb), 0.0f, 1e-4f);
        EXPECT_EQ(pa.w, 1.0f);
        EXPECT_EQ(pb.w, 1.0f);
        EXPECT_EQ(apart, sampled > 1e-3f) << i;
    }
}

TEST(SegmentCores, CrossingCollinearToleranceAndPointCases)
{
    Vector4 pa;
    Vector4 pb;
    Vector4 normal;
    const CCollisionSegment xAxis{Vector4{-1, 0, 0, 0}, Vector4{1, 0, 0, 0}};
    const CCollisionSegment yAxis{Vector4{0, -1, 0, 0}, Vector4{0, 1, 0, 0}};
    EXPECT_FALSE(Pair(xAxis, yAxis, &pa, &pb, &normal));
    EXPECT_TRUE(Near3(pa, Vector4{}, 1e-6f));
    EXPECT_TRUE(Near3(pb, Vector4{}, 1e-6f));
    EXPECT_TRUE(Near3(normal, Vector4{0, 0, 1, 0}, 1e-6f));

    const CCollisionSegment left{Vector4{0, 0, 0, 0}, Vector4{2, 0, 0, 0}};
    const CCollisionSegment right{Vector4{1, 0, 0, 0}, Vector4{3, 0, 0, 0}};
    EXPECT_FALSE(Pair(left, right, &pa, &pb, &normal));
    EXPECT_NEAR(Length3(normal), 1.0f, 1e-6f);
    EXPECT_NEAR(normal.x, 0.0f, 1e-6f) << "perpendicular to B";

    // B of length 2 along x; A crosses it at a distance of 1.5e-5 or 0.5e-5 of that.
    const CCollisionSegment b{Vector4{0, 0, 0, 0}, Vector4{2, 0, 0, 0}};
    for (const auto& [gap, apart] : {std::pair{1.5e-5f, true}, std::pair{0.5e-5f, false}}) {
        const float d = gap * 2.0f;
        const CCollisionSegment a{Vector4{1, d, -1, 0}, Vector4{1, d, 1, 0}};
        EXPECT_EQ(Pair(a, b, &pa, &pb, nullptr), apart) << gap;
    }

    // A point for B: no division by its length, finite answers.
    const CCollisionSegment point{Vector4{1, 1, 0, 0}, Vector4{1, 1, 0, 0}};
    EXPECT_TRUE(Pair(xAxis, point, &pa, &pb, &normal));
    EXPECT_TRUE(Near3(pa, Vector4{1, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(pb, Vector4{1, 1, 0, 1}, 0));
    const CCollisionSegment onA{Vector4{0.5f, 0, 0, 0}, Vector4{0.5f, 0, 0, 0}};
    EXPECT_FALSE(Pair(xAxis, onA, &pa, &pb, &normal));
    EXPECT_TRUE(std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z));
    EXPECT_NEAR(Length3(normal), 1.0f, 1e-6f);
    // Shorter than the fine tolerance counts as its first end: the answer of
    // the point, not one divided by a length of 1e-7.
    const CCollisionSegment tiny{Vector4{1, 1, 0, 0}, Vector4{1, 1, 1e-7f, 0}};
    EXPECT_TRUE(Pair(xAxis, tiny, &pa, &pb, &normal));
    EXPECT_TRUE(Near3(pa, Vector4{1, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(pb, Vector4{1, 1, 0, 1}, 0));

    struct Equal {
        Vector4 a;
        Vector4 b;
        float tolerance;
        bool expected;
    } equal[] = {
        {{1, 2, 3, 0}, {1, 2, 3, 9}, 0.0f, true},          // w ignored
        {{1, 2, 3.0000002f, 0}, {1, 2, 3, 0}, 0.0f, false},  // exact with 0
        {{1.1f, 2, 3, 0}, {1, 2, 3, 0}, 0.1f, true},        // bounds inclusive
        {{1.2f, 2, 3, 0}, {1, 2, 3, 0}, 0.1f, false},
    };
    for (const Equal& e : equal)
        EXPECT_EQ(NearlyEqual(e.a, e.b, e.tolerance), e.expected);
}

TEST(SegmentCores, SegmentAndTriangleMatchDenseSampling)
{
    ShapeRandom random(22);
    int crossings = 0;
    for (int i = 0; i < 80; ++i) {
        const CCollisionTriangle triangle = random.Triangle();
        const CCollisionSegment segment = random.Segment();
        CSegmentTriangleTest test{Vector4{}, &triangle, &segment};
        Vector4 onTriangle;
        Vector4 onSegment;
        Vector4 normal;
        const bool apart = test.ClosestPoints(&onTriangle, &onSegment, &normal);
        const float sampled = SampledDistance(segment, triangle);
        EXPECT_EQ(apart, !test.Intersects()) << i;
        if (apart) {
            EXPECT_NEAR(Length3(Sub3(onTriangle, onSegment)), sampled, 2e-3f) << i;
            EXPECT_NEAR(shapeoracle::Distance(triangle, onTriangle), 0.0f, 1e-4f);
            EXPECT_NEAR(shapeoracle::Distance(segment, onSegment), 0.0f, 1e-4f);
        } else {
            ++crossings;
            EXPECT_NEAR(sampled, 0.0f, 2e-3f);
            EXPECT_NEAR(shapeoracle::Distance(triangle, test.hitPoint), 0.0f, 1e-4f);
            EXPECT_NEAR(shapeoracle::Distance(segment, test.hitPoint), 0.0f, 1e-4f);
            EXPECT_NEAR(Length3(normal), 1.0f, 1e-5f);
            const Vector4 centroid = (triangle.v[0] + triangle.v[1] + triangle.v[2]) * (1.0f / 3);
            EXPECT_GE(Dot3(normal, Sub3((segment.p0 + segment.p1) * 0.5f, centroid)), -1e-5f);
        }
    }
    EXPECT_GE(crossings, 3) << "the crossing branch was reached";

    // An end point on the plane, the other in front: the ray test decides.
    CCollisionTriangle floor;
    floor.v[0] = Vector4{0, 0, 0, 0};
    floor.v[1] = Vector4{0, 0, 1, 0};
    floor.v[2] = Vector4{1, 0, 0, 0};
    floor.UpdatePlane();
    const CCollisionSegment touching{Vector4{0.2f, 0, 0.2f, 0}, Vector4{0.2f, 1, 0.2f, 0}};
    CSegmentTriangleTest test{Vector4{}, &floor, &touching};
    ASSERT_TRUE(test.Intersects());
    EXPECT_TRUE(Near3(test.hitPoint, Vector4{0.2f, 0, 0.2f, 1}, 1e-6f));
    const CCollisionSegment beside{Vector4{2, 0, 2, 0}, Vector4{2, 1, 2, 0}};
    test.segment = &beside;
    EXPECT_FALSE(test.Intersects());
    const CCollisionSegment above{Vector4{0.2f, 0.5f, 0.2f, 0}, Vector4{0.2f, 1, 0.2f, 0}};
    test.segment = &above;
    EXPECT_FALSE(test.Intersects());
}

// The box's distance from the segment, sampled at steps + 1 points.
float SampledBoxDistance(const qmgl::CCollisionAabb& box, const CCollisionSegment& segment, int steps)
{
    float sampled = 1e30f;
    for (int k = 0; k <= steps; ++k) {
        const float s = static_cast<float>(k) / static_cast<float>(steps);
        sampled = std::min(sampled, shapeoracle::SignedDistance(box, segment.p0 * (1 - s) + segment.p1 * s));
    }
    return sampled;
}

TEST(SegmentCores, SegmentInsideABoxResolvesAlongTheLeastPenetration)
{
    const qmgl::CCollisionAabb box{Vector4{1, 1, 1, 0}, Vector4{-1, -1, -1, 0}};
    // Poking through the top face: pushed out along +Y by 0.2.
    const CCollisionSegment poke{Vector4{0, 0.8f, 0, 0}, Vector4{0, 3, 0, 0}};
    CSegmentAabbTest test;
    test.box = &box;
    test.segment = &poke;
    test.depth = 3.4e38f;
    test.TestAxes();
    Vector4 onBox;
    Vector4 onSegment;
    Vector4 normal;
    test.ResolvePenetration(&onBox, &onSegment, &normal);
    EXPECT_NEAR(test.depth, 0.2f, 1e-6f);
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 0));
    EXPECT_TRUE(Near3(onSegment, Vector4{0, 0.8f, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(onBox, Vector4{0, 1, 0, 1}, 1e-6f));
    EXPECT_EQ(onBox.w, 1.0f);

    // Along a box axis inside the box: that cross axis has no direction and
    // is never chosen.
    const CCollisionSegment along{Vector4{0.2f, -0.5f, 0.1f, 0}, Vector4{0.2f, 0.5f, 0.1f, 0}};
    test.segment = &along;
    test.TestAxes();
    test.ResolvePenetration(&onBox, &onSegment, &normal);
    EXPECT_NEAR(Length3(normal), 1.0f, 1e-6f);
    EXPECT_TRUE(std::isfinite(onBox.x) && std::isfinite(onSegment.x));
    EXPECT_GT(test.depth, 0.0f);

    // Apart: the nearest points, against sampling.
    ShapeRandom random(23);
    for (int i = 0; i < 40; ++i) {
        CCollisionSegment segment = random.Segment();
        segment.p0.x += 6;
        segment.p1.x += 6;
        SegmentAabbApartPoints(&onBox, &onSegment, box, segment);
        EXPECT_NEAR(Length3(Sub3(onBox, onSegment)), SampledBoxDistance(box, segment, 4000), 2e-3f) << i;
    }
}

TEST(SegmentCores, ApartPointsOfASegmentCloseToTheBoxAreTheNearest)
{
    // Segments passing near an edge or corner, where the nearest pair of the
    // segment's ray lies beyond the segment's reach of the box.
    qmgl::CCollisionAabb box;
    box.min = Vector4{-1, -0.5f, -0.7f, 0};
    box.max = Vector4{1, 0.5f, 0.7f, 0};
    ShapeRandom random(41);
    int apart = 0;
    for (int i = 0; i < 3000; ++i) {
        const CCollisionSegment segment{random.Point(3), random.Point(3)};
        CSegmentAabbTest test;
        test.box = &box;
        test.segment = &segment;
        if (test.Overlaps())
            continue;
        ++apart;
        Vector4 onBox;
        Vector4 onSegment;
        SegmentAabbApartPoints(&onBox, &onSegment, box, segment);
        ASSERT_NEAR(Length3(Sub3(onBox, onSegment)), SampledBoxDistance(box, segment, 2000), 2e-3f) << i;
        EXPECT_NEAR(Length3(Sub3(segment.ClosestPoint(onSegment), onSegment)), 0.0f, 1e-4f) << i;
    }
    EXPECT_GT(apart, 500);
}

}  // namespace
