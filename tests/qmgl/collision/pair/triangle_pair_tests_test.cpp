// Box against triangle by separating axes, triangle against triangle, and
// their pair routines through the shape-pair dispatch.
#include "qmgl/collision/pair/triangle_pair_tests.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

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
#include "support/shape_oracles.h"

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
