// Box against triangle by separating axes, triangle against triangle, and
// their pair routines through the shape-pair dispatch.
#include "qmgl/collision/pair/triangle_pair_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "../collision_rig.h"
#include "../collision_test_util.h"
#include "qmgl/collision/pair/aabb_triangle_sat.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/pair/shape_pair_dispatch.h"
#include "qmgl/collision/pair/triangle_overlap.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionAabb;
using qmgl::CCollisionTriangle;
namespace collision = qmgl::collision;

CCollisionTriangle Triangle(const Vector4& a, const Vector4& b, const Vector4& c)
{
    CCollisionTriangle t;
    t.v[0] = a;
    t.v[1] = b;
    t.v[2] = c;
    t.UpdatePlane();
    return t;
}

const CCollisionAabb kUnitBox{Vector4{0.5f, 0.5f, 0.5f, 0}, Vector4{-0.5f, -0.5f, -0.5f, 0}};

// An exact reference for the triangle pair overlap: separating axes in
// double precision over both face normals, the nine edge pairs and each
// face's in-plane edge normals (which coplanar pairs need). Gives the largest
// gap over the axes: above 0 the pair is at least that far apart, otherwise
// every axis sees the two overlap by at least -gap.
struct Vec3d {
    double x, y, z;
};

Vec3d Sub(const Vec3d& a, const Vec3d& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double TrianglePairTestsDot(const Vec3d& a, const Vec3d& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3d Cross(const Vec3d& a, const Vec3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double ReferenceGap(const CCollisionTriangle& first, const CCollisionTriangle& second)
{
    Vec3d a[3];
    Vec3d b[3];
    for (int i = 0; i < 3; ++i) {
        a[i] = {first.v[i].x, first.v[i].y, first.v[i].z};
        b[i] = {second.v[i].x, second.v[i].y, second.v[i].z};
    }
    Vec3d ea[3];
    Vec3d eb[3];
    for (int i = 0; i < 3; ++i) {
        ea[i] = Sub(a[(i + 1) % 3], a[i]);
        eb[i] = Sub(b[(i + 1) % 3], b[i]);
    }
    double gap = -std::numeric_limits<double>::infinity();
    // The axis u x v, skipped when u and v are parallel to rounding.
    const auto consider = [&](const Vec3d& u, const Vec3d& v) {
        const Vec3d axis = Cross(u, v);
        const double length2 = TrianglePairTestsDot(axis, axis);
        if (!(length2 > 1e-20 * TrianglePairTestsDot(u, u) * TrianglePairTestsDot(v, v)))
            return;
        double minA = TrianglePairTestsDot(a[0], axis), maxA = minA, minB = TrianglePairTestsDot(b[0], axis), maxB = minB;
        for (int i = 1; i < 3; ++i) {
            minA = std::min(minA, TrianglePairTestsDot(a[i], axis));
            maxA = std::max(maxA, TrianglePairTestsDot(a[i], axis));
            minB = std::min(minB, TrianglePairTestsDot(b[i], axis));
            maxB = std::max(maxB, TrianglePairTestsDot(b[i], axis));
        }
        // The common normal of a coplanar pair neither parts them nor
        // measures how deep they overlap.
        if (minA == maxA && minB == maxB && minA == minB)
            return;
        gap = std::max(gap, std::max(minB - maxA, minA - maxB) / std::sqrt(length2));
    };
    consider(ea[0], ea[1]);
    consider(eb[0], eb[1]);
    const Vec3d na = Cross(ea[0], ea[1]);
    const Vec3d nb = Cross(eb[0], eb[1]);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            consider(ea[i], eb[j]);
        consider(na, ea[i]);
        consider(nb, eb[i]);
    }
    return gap;
}

TEST(AabbTriangleSat, FlatOnTheTopFaceOverlaps)
{
    const CCollisionTriangle t = Triangle({-0.2f, 0.5f, -0.2f, 0}, {0.2f, 0.5f, 0.3f, 0}, {0.3f, 0.5f, -0.1f, 0});
    EXPECT_TRUE(collision::AabbTriangleOverlap(kUnitBox, t));
    qmgl::CAabbTriangleSat sat(kUnitBox, t);
    EXPECT_TRUE(sat.Measure()) << "touching counts";
}

TEST(AabbTriangleSat, PiercedTopFaceGivesAxisYAndItsDepth)
{
    // The lowest vertex 0.1 into the box, the others far above it.
    const CCollisionTriangle t = Triangle({0.1f, 0.4f, 0.1f, 0}, {0.3f, 2.0f, 0.2f, 0}, {-0.2f, 2.0f, 0.3f, 0});
    qmgl::CAabbTriangleSat sat(kUnitBox, t);
    ASSERT_TRUE(sat.Measure());
    float depth = 0.0f;
    Vector4 n;
    qmgl::CAabbTriangleSat copy = sat;
    EXPECT_EQ(copy.SelectAxis(&depth, &n), 1);
    EXPECT_NEAR(depth, -0.1f, 1e-5f);
    EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 0.0f));
    Vector4 onBox, onTriangle, normal;
    ASSERT_TRUE(sat.ComputeContact(&onBox, &onTriangle, &normal));
    EXPECT_TRUE(Near3(onTriangle, t.v[0], 1e-6f)) << "the vertex inside the box";
    EXPECT_TRUE(Near3(onBox, Vector4{0.1f, 0.5f, 0.1f, 0}, 1e-5f)) << "0.1 above it, on the face";
    EXPECT_TRUE(Near3(normal, Vector4{0, 1, 0, 0}, 1e-6f)) << "from the box towards the triangle";
}

TEST(AabbTriangleSat, EdgesAlongABoxAxisLeaveTheirAxesUnused)
{
    // Edge 0 runs along x; the triangle is tilted about it.
    const CCollisionTriangle t = Triangle({-0.3f, 0.2f, 0.0f, 0}, {0.3f, 0.2f, 0.0f, 0}, {0.0f, 0.6f, 0.4f, 0});
    qmgl::CAabbTriangleSat sat(kUnitBox, t);
    ASSERT_TRUE(sat.Measure());
    const int xCrossE0 = 3;  // X x e0
    EXPECT_EQ(sat.separations[2 * xCrossE0], -FLT_MAX);
    EXPECT_EQ(sat.separations[2 * xCrossE0 + 1], -FLT_MAX);
    EXPECT_GT(sat.separations[2 * 4 + 1], -FLT_MAX) << "X x e1 is used";
}

TEST(AabbTriangleSat, NearlyBoxAxisNormalSnapsAndTiesKeepTheEarlierAxis)
{
    // The edges are set by hand below; the triangle only places the centroid.
    const CCollisionTriangle placed = Triangle({0, 0, 1, 0}, {1, 0, 1, 0}, {0, 1, 1, 0});
    qmgl::CAabbTriangleSat sat(kUnitBox, placed);
    sat.edges[0] = Vector4{0.0005f, 1.0f, 0, 0};  // Z x e0 = (-1, 0.0005, 0): nearly -X
    sat.edges[1] = Vector4{1, 0, 0, 0};
    sat.edges[2] = Vector4{0, 0, 1, 0};
    for (float& s : sat.separations)
        s = -FLT_MAX;
    const int zCrossE0 = 3 + 3 * 2 + 0;
    sat.separations[2 * zCrossE0 + 1] = -0.2f;
    sat.separations[2 * 1 + 1] = -0.3f;
    float depth = 0.0f;
    Vector4 n;
    // The centroid lies at +x of the box centre: the normal turns to +x,
    // then snaps to axis 0 keeping its small y.
    const int axis = sat.SelectAxis(&depth, &n);
    EXPECT_EQ(axis, 0);
    EXPECT_EQ(n.x, 1.0f);
    EXPECT_FLOAT_EQ(n.y, -0.0005f);
    EXPECT_NEAR(depth, -0.2f, 1e-6f);

    // X x e1 = (0, -0.0005, 1): nearly +Z, it becomes axis 2 with x and y kept.
    qmgl::CAabbTriangleSat alongZ(kUnitBox, placed);
    alongZ.edges[0] = Vector4{1, 0, 0, 0};
    alongZ.edges[1] = Vector4{0, 1.0f, 0.0005f, 0};
    alongZ.edges[2] = Vector4{0, 0, 1, 0};
    for (float& s : alongZ.separations)
        s = -FLT_MAX;
    alongZ.separations[2 * 4 + 1] = -0.2f;
    EXPECT_EQ(alongZ.SelectAxis(&depth, &n), 2);
    EXPECT_EQ(n.z, 1.0f);
    EXPECT_FLOAT_EQ(n.y, -0.0005f);
    EXPECT_EQ(n.x, 0.0f);

    // Equal values on Y+ and the normal: the earlier axis wins.
    qmgl::CAabbTriangleSat tie(kUnitBox, placed);
    tie.edges[0] = tie.edges[1] = tie.edges[2] = Vector4{1, 1, 1, 0};
    for (float& s : tie.separations)
        s = -FLT_MAX;
    tie.separations[2 * 1 + 1] = -0.25f;
    tie.separations[2 * 12 + 1] = -0.25f;
    EXPECT_EQ(tie.SelectAxis(&depth, &n), 1);
}

TEST(AabbTriangleSat, OverlapAgreesWithClippingOnRandomPairs)
{
    ShapeRandom random(75);
    int overlaps = 0;
    int compared = 0;
    for (int i = 0; i < 100000; ++i) {
        const Vector4 c = random.Point(1.0f);
        const Vector4 h{random.Uniform(0.05f, 1), random.Uniform(0.05f, 1), random.Uniform(0.05f, 1), 0};
        const CCollisionAabb box{c + h, c - h};
        const Vector4 at = random.Point(1.5f);
        const CCollisionTriangle t =
            Triangle(at + random.Point(0.8f), at + random.Point(0.8f), at + random.Point(0.8f));
        // Skip pairs within rounding of touching: the shrunk and grown boxes disagree.
        const Vector4 margin{1e-4f, 1e-4f, 1e-4f, 0};
        const bool inner = !shapeoracle::ClipTriangleByBox(t, CCollisionAabb{box.max - margin, box.min + margin}).empty();
        const bool outer = !shapeoracle::ClipTriangleByBox(t, CCollisionAabb{box.max + margin, box.min - margin}).empty();
        if (inner != outer)
            continue;
        ++compared;
        const bool sat = collision::AabbTriangleOverlap(box, t);
        ASSERT_EQ(sat, inner) << "pair " << i;
        overlaps += sat ? 1 : 0;
        if (sat) {
            qmgl::CAabbTriangleSat measure(box, t);
            ASSERT_TRUE(measure.Measure()) << "pair " << i;
        }
    }
    EXPECT_GT(compared, 99000);
    EXPECT_GT(overlaps, 10000);
}

TEST(AabbTriangleSat, DegenerateTriangleHasNoContactButKeepsItsOverlap)
{
    // Three points on one line through the box.
    const CCollisionTriangle t = Triangle({-1, 0, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0});
    EXPECT_TRUE(collision::AabbTriangleOverlap(kUnitBox, t));
    Vector4 a{7, 7, 7, 7}, b{7, 7, 7, 7}, n{7, 7, 7, 7};
    EXPECT_FALSE(collision::AabbTriangleContact(&a, &b, kUnitBox, t, &n));
    EXPECT_EQ(n.x, 7.0f) << "nothing written, no NaN";
}

TEST(TrianglePairs, Cases)
{
    const CCollisionTriangle lower = Triangle({-2, 0, -2, 0}, {0, 0, 3, 0}, {3, 0, -2, 0});
    Vector4 pa, pb, n;
    {
        SCOPED_TRACE("parallel planes 1 apart");
        const CCollisionTriangle upper = Triangle({-2, 1, -2, 0}, {0, 1, 3, 0}, {3, 1, -2, 0});
        EXPECT_FALSE(collision::TriangleTriangleOverlap(lower, upper));
        EXPECT_FALSE(collision::TriangleTriangleContact(&pa, &pb, lower, upper, &n));
        ASSERT_TRUE(collision::TriangleTriangleClosestPoints(&pa, &pb, lower, upper));
        EXPECT_NEAR(pb.y - pa.y, 1.0f, 1e-5f);
    }
    {
        SCOPED_TRACE("standing triangle 0.1 into the lower one");
        const CCollisionTriangle standing = Triangle({0, -0.1f, 0, 0}, {-0.5f, 2, 0.2f, 0}, {0.5f, 2, -0.2f, 0});
        EXPECT_TRUE(collision::TriangleTriangleOverlap(lower, standing));
        EXPECT_FALSE(collision::TriangleTriangleClosestPoints(&pa, &pb, lower, standing));
        ASSERT_TRUE(collision::TriangleTriangleContact(&pa, &pb, lower, standing, &n));
        EXPECT_TRUE(Near3(pb, Vector4{0, -0.1f, 0, 1}, 1e-5f)) << "the standing vertex";
        EXPECT_TRUE(Near3(pa, Vector4{0, 0, 0, 1}, 1e-5f)) << "moved onto the lower plane";
        EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 1e-5f)) << "from the first towards the second";
        EXPECT_EQ(pa.w, 1.0f);
        // The other order: the standing triangle's face is no axis of least
        // depth, so the lower face still decides, and the normal turns.
        ASSERT_TRUE(collision::TriangleTriangleContact(&pa, &pb, standing, lower, &n));
        EXPECT_LT(n.y, 0.0f);
    }
    {
        SCOPED_TRACE("coplanar, overlapping");
        const CCollisionTriangle inside = Triangle({0, 0, 0, 0}, {0.5f, 0, 0.5f, 0}, {0.5f, 0, 0, 0});
        EXPECT_TRUE(collision::TriangleTriangleOverlap(lower, inside));
    }
    {
        SCOPED_TRACE("a vertex above the inside, 1 apart");
        const CCollisionTriangle above = Triangle({0, 1, 0, 0}, {-1, 3, 1, 0}, {1, 3, 1, 0});
        ASSERT_TRUE(collision::TriangleTriangleClosestPoints(&pa, &pb, above, lower));
        EXPECT_TRUE(Near3(pa, Vector4{0, 1, 0, 1}, 1e-5f));
        EXPECT_TRUE(Near3(pb, Vector4{0, 0, 0, 1}, 1e-5f));
    }
}

// Pairs of the kinds a walker meets: any two triangles, a small tilted one
// about the edges of a wide floor, slivers, nearly and exactly coplanar ones.
enum PairKind { kAnyPair, kOverFloor, kSliver, kNearlyCoplanar, kCoplanar, kPairKinds };

Vector4 OnFloor(ShapeRandom& random, float range)
{
    return Vector4{random.Uniform(-range, range), 0.0f, random.Uniform(-range, range), 0.0f};
}

bool Usable(const CCollisionTriangle& t)
{
    return collisiontest::Length3(Math::Cross3(t.v[1] - t.v[0], t.v[2] - t.v[0])) > 1e-3f;
}

void RandomPair(ShapeRandom& random, int kind, CCollisionTriangle* first, CCollisionTriangle* second)
{
    do {
        if (kind == kOverFloor || kind == kCoplanar) {
            *first = Triangle(OnFloor(random, 6), OnFloor(random, 6), OnFloor(random, 6));
            const Vector4 at = OnFloor(random, 4);
            *second = kind == kCoplanar
                          ? Triangle(at + OnFloor(random, 1), at + OnFloor(random, 1), at + OnFloor(random, 1))
                          : Triangle(at + random.Point(0.8f), at + random.Point(0.8f), at + random.Point(0.8f));
        } else {
            const Vector4 at = random.Point(1);
            *first = Triangle(at + random.Point(1), at + random.Point(1), at + random.Point(1));
            const Vector4 near = at + random.Point(0.5f);
            *second = Triangle(near + random.Point(1), near + random.Point(1), near + random.Point(1));
            if (kind == kSliver) {
                // The third vertex just off the middle of the first edge.
                const Vector4 middle = (second->v[0] + second->v[1]) * 0.5f;
                *second = Triangle(second->v[0], second->v[1], middle + random.Point(0.01f));
            } else if (kind == kNearlyCoplanar) {
                // The second's vertices moved onto the first's plane, give or take.
                for (Vector4& v : second->v) {
                    const float off = Math::Dot3(first->plane.plane, v) + first->plane.plane.w;
                    v = v - Math::WithW(first->plane.plane, 0.0f) * (off - random.Uniform(-1e-3f, 1e-3f));
                    v.w = 0.0f;
                }
                second->UpdatePlane();
            }
        }
    } while (!Usable(*first) || !Usable(*second));
}

TEST(TrianglePairs, OverlapAgreesWithExactAxesOnRandomPairs)
{
    ShapeRandom random(123);
    const int kPairs = 100000;
    int compared = 0;
    int wrong = 0;
    int overlaps[kPairKinds] = {};
    int apart[kPairKinds] = {};
    for (int i = 0; i < kPairs; ++i) {
        const int kind = i % kPairKinds;
        CCollisionTriangle a;
        CCollisionTriangle b;
        RandomPair(random, kind, &a, &b);
        const double gap = ReferenceGap(a, b);
        if (std::fabs(gap) < 1e-4)
            continue;  // within rounding of touching
        ++compared;
        const bool expected = gap < 0.0;
        ++(expected ? overlaps : apart)[kind];
        for (const bool swapped : {false, true}) {
            const bool overlap = swapped ? collision::TriangleTriangleOverlap(b, a)
                                         : collision::TriangleTriangleOverlap(a, b);
            if (overlap != expected && ++wrong <= 5)
                ADD_FAILURE() << "pair " << i << " kind " << kind << (swapped ? " swapped" : "") << ": gap "
                              << gap << ", overlap " << overlap;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(compared, kPairs * 9 / 10);
    // Every kind gives plenty of both answers.
    for (int kind = 0; kind < kPairKinds; ++kind) {
        EXPECT_GT(overlaps[kind], kPairs / kPairKinds / 20) << "kind " << kind;
        EXPECT_GT(apart[kind], kPairs / kPairKinds / 20) << "kind " << kind;
    }
}

TEST(TrianglePairs, OverlapDecidesWhereTheSectionMeetsTheTriangle)
{
    const CCollisionTriangle wideFloor = Triangle({-10, 0, -10, 0}, {10, 0, -10, 0}, {-10, 0, 10, 0});
    const CCollisionTriangle smallFloor = Triangle({0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0});
    struct Case {
        const char* name;
        CCollisionTriangle first;
        CCollisionTriangle second;
        bool overlap;
    };
    const Case cases[] = {
        // Its plane cuts the floor, but it meets the floor's plane from
        // (10, -7) to (30, -11), outside the long edge all the way; one end
        // lies outside the near edge too.
        {"tilted beside the corner of a wide floor", wideFloor,
         Triangle({10, -1, -7.5f, 0}, {10, 1, -6.5f, 0}, {50, 1, -14.5f, 0}), false},
        {"tilted through the wide floor", wideFloor, Triangle({-6, -1, -8, 0}, {-6, -1, 0, 0}, {-4, 1, -4, 0}),
         true},
        // One vertex on the plane, inside edge 0 but outside edge 1.
        {"a vertex on the plane beside the floor", smallFloor,
         Triangle({2, 0, 0.5f, 0}, {2.5f, 1, 1.5f, 0}, {3, 1, 1.5f, 0}), false},
        {"a vertex on the plane inside the floor", smallFloor,
         Triangle({0.25f, 0, 0.25f, 0}, {0.5f, 1, 1, 0}, {1, 1, 1, 0}), true},
        // Coplanar: its first two vertices lie outside the same edge, yet it
        // holds the small floor.
        {"a coplanar triangle holding the floor", smallFloor,
         Triangle({-5, 0, -1, 0}, {5, 0, -1, 0}, {0, 0, 8, 0}), true},
        {"a coplanar triangle beside the floor", smallFloor,
         Triangle({1, 0, 1, 0}, {3, 0, 0, 0}, {2, 0, 2, 0}), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReferenceGap(c.first, c.second) <= 0.0, c.overlap) << c.name << ": the reference";
        EXPECT_EQ(collision::TriangleTriangleOverlap(c.first, c.second), c.overlap) << c.name;
        EXPECT_EQ(collision::TriangleTriangleOverlap(c.second, c.first), c.overlap) << c.name << ", swapped";
    }
    EXPECT_GT(ReferenceGap(cases[0].first, cases[0].second), 1.0) << "well apart";
}

TEST(BoxTrianglePairs, ClosestPointsAndContactFollowTheBox)
{
    const CCollisionTriangle high = Triangle({-3, 3, -3, 0}, {0, 3, 3, 0}, {3, 3, -3, 0});
    const CCollisionTriangle cutting = Triangle({-3, 0.5f, -3, 0}, {0, 0.5f, 3, 0}, {3, 0.5f, -3, 0});
    ShapeRandom random(3);
    for (int turn = 0; turn < 4; ++turn) {
        SCOPED_TRACE(testing::Message() << "turn " << turn);
        qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
        if (turn > 0)
            box.SetFromTransform(Vector4{0, 0, 0, 0}, random.Rotation(), Vector4{1, 1, 1, 0});
        Vector4 pb, pt, n;
        ASSERT_TRUE(collision::BoxTriangleClosestPoints(&pb, &pt, box, high));
        EXPECT_NEAR(shapeoracle::SignedDistance(box, pb), 0.0f, 1e-4f) << "on the box's surface";
        EXPECT_NEAR(pt.y, 3.0f, 1e-4f);
        if (turn == 0) {
            EXPECT_NEAR(pb.y, 1.0f, 1e-5f);
            EXPECT_NEAR(pt.y - pb.y, 2.0f, 1e-5f);
        }
        EXPECT_EQ(pb.w, 1.0f);
        EXPECT_FALSE(collision::BoxTriangleClosestPoints(&pb, &pt, box, cutting));
        ASSERT_TRUE(collision::BoxTriangleContact(&pb, &pt, box, cutting, &n));
        EXPECT_NEAR(collisiontest::Length3(n), 1.0f, 1e-4f);
        EXPECT_GT(n.y, 0.0f) << "from the box towards the triangle above its centre";
    }
}

TEST(BoxTrianglePairs, DispatchSwapsTheOrder)
{
    collisiontest::CollisionRig rig;
    qmgl::CCollisionObject* box = rig.system->CreateBox(collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0}));
    qmgl::CCollisionObject* tri =
        rig.system->CreateTriangle(Triangle({-3, 0.5f, -3, 0}, {0, 0.5f, 3, 0}, {3, 0.5f, -3, 0}));
    qmgl::CCollisionObject* other =
        rig.system->CreateTriangle(Triangle({0, 0.4f, 0, 0}, {-0.5f, 2, 0.2f, 0}, {0.5f, 2, -0.2f, 0}));
    Vector4 a1, b1, n1, a2, b2, n2;
    ASSERT_TRUE(collision::ComputeContact(&a1, &b1, *box, *tri, &n1));
    ASSERT_TRUE(collision::ComputeContact(&a2, &b2, *tri, *box, &n2));
    EXPECT_TRUE(Near3(a1, b2, 1e-6f));
    EXPECT_TRUE(Near3(n1, n2 * -1.0f, 1e-6f));
    EXPECT_TRUE(collision::TestOverlap(*tri, *other));
    ASSERT_TRUE(collision::ComputeContact(&a1, &b1, *tri, *other, &n1));
    EXPECT_FALSE(collision::ComputeClosestPoints(&a1, &b1, *tri, *other));
    collisiontest::Drop(box);
    collisiontest::Drop(tri);
    collisiontest::Drop(other);
}

TEST(BoxTrianglePairs, ManifoldCodesAVertexOnAFace)
{
    // A triangle across the corner (-1, -1, -1) of a unit box, the corner
    // 0.1 / sqrt(3) through its plane x + y + z = -2.9.
    const Vector4 p{-2.9f / 3, -2.9f / 3, -2.9f / 3, 0};
    const Vector4 u{2, -2, 0, 0};
    const Vector4 w{1.5f, 1.5f, -3, 0};
    const CCollisionTriangle t = Triangle(p + u, p - u * 0.5f + w, p - u * 0.5f - w);
    const qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
    qmgl::S_CONTACT_RESULT result;
    ASSERT_EQ(collision::BoxTriangleManifold(&result, box, t), 1);
    const qmgl::S_CONTACT& record = result.contacts[0];
    EXPECT_TRUE(Near3(record.pointOnFirst, Vector4{-1, -1, -1, 1}, 1e-4f)) << "the corner";
    EXPECT_EQ(record.pointOnFirst.w, 1.0f);
    EXPECT_EQ(collision::FeatureKindOf(record.firstFeature), uint32_t{collision::kFeatureVertex});
    EXPECT_EQ(record.firstFeature >> collision::kSecondIndexShift, 0u) << "a vertex code keeps 22 bits";
    EXPECT_EQ(collision::FeatureKindOf(record.secondFeature), uint32_t{collision::kFeatureFace});
    const float k = 1.0f / std::sqrt(3.0f);
    EXPECT_TRUE(Near3(record.normal, Vector4{-k, -k, -k, 0}, 1e-4f)) << "from the box towards the triangle";

    // The same pair through the dispatch, triangle first: the record reversed.
    collisiontest::CollisionRig rig;
    qmgl::CCollisionObject* boxObject = rig.system->CreateBox(box);
    qmgl::CCollisionObject* triangleObject = rig.system->CreateTriangle(t);
    qmgl::S_CONTACT_RESULT swapped;
    ASSERT_EQ(collision::ComputeManifold(&swapped, *triangleObject, *boxObject), 1);
    EXPECT_TRUE(Near3(swapped.contacts[0].pointOnSecond, record.pointOnFirst, 1e-6f));
    EXPECT_TRUE(Near3(swapped.contacts[0].normal, record.normal * -1.0f, 1e-6f));
    EXPECT_EQ(swapped.contacts[0].secondFeature, record.firstFeature);
    collisiontest::Drop(boxObject);
    collisiontest::Drop(triangleObject);
}

}  // namespace
