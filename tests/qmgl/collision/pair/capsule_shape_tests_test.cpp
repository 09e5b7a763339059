// Capsules and cylinders against boxes, triangles and each other, and the
// box-box contact.
#include "qmgl/collision/pair/capsule_shape_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../collision_test_util.h"
#include "qmgl/collision/pair/box_pair_tests.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/pair/segment_box_pairs.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/pair/support_adaptors.h"

namespace {

using collisiontest::Axial;
using collisiontest::Near3;
using collisiontest::ShapeRandom;
using collisiontest::UnitAxesBox;
using Math::Vector4;
using qmgl::CCollisionBox;
using qmgl::CCollisionCapsule;
using qmgl::CCollisionCylinder;
using qmgl::S_CONTACT_RESULT;
namespace collision = qmgl::collision;

CCollisionCapsule LyingCapsule(float y, float radius)
{
    CCollisionCapsule capsule = Axial<CCollisionCapsule>(0.5f, radius);
    capsule.axis = Vector4{1, 0, 0, 0};
    capsule.centre = Vector4{0, y, 0, 0};
    return capsule;
}

TEST(CapsuleShapeTests, BoxPenetrationNeedsTheBoxPointInsideTheCapsule)
{
    const CCollisionBox box = UnitAxesBox(Vector4{1, 1, 1, 0});
    struct Case {
        float radius;
        bool touching;
    };
    for (const Case& c : {Case{0.6f, true}, Case{0.4f, false}}) {
        SCOPED_TRACE(c.radius);
        const CCollisionCapsule capsule = LyingCapsule(1.5f, c.radius);  // core 0.5 above the top face
        collision::CCapsuleShapeTest test;
        test.shape = &box;
        test.SetCapsule(&capsule);
        Vector4 p, q, n;
        ASSERT_EQ(test.BoxPenetration(&p, &q, &n), c.touching);
        EXPECT_EQ(collision::BoxCapsuleOverlap(box, capsule), c.touching);
        if (!c.touching)
            continue;
        EXPECT_NEAR(p.y, 1.0f, 1e-5f);
        EXPECT_NEAR(q.y, 1.5f - c.radius, 1e-5f);
        EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 1e-5f));  // from the box towards the capsule
    }
    // Apart by a clear gap: the closest points lie on the face and the capsule.
    Vector4 p, q;
    ASSERT_TRUE(collision::BoxCapsuleClosestPoints(&p, &q, box, LyingCapsule(2.0f, 0.5f)));
    EXPECT_NEAR(p.y, 1.0f, 1e-5f);
    EXPECT_NEAR(q.y, 1.5f, 1e-5f);
}

TEST(CapsuleShapeTests, CylinderSunkIntoABoxFacePointsOutOfTheFace)
{
    const CCollisionBox box = UnitAxesBox(Vector4{2, 1, 2, 0});
    CCollisionCylinder cylinder = Axial<CCollisionCylinder>(0.5f, 0.4f);
    cylinder.centre = Vector4{0, 1.4f, 0, 0};  // bottom 0.1 below the top face
    Vector4 p, q, n;
    const collision::CBoxCylinderPairTest pair{&box, &cylinder};
    ASSERT_FALSE(pair.ClosestPoints(&p, &q, &n));
    EXPECT_NEAR(p.y - q.y, 0.1f, 1e-4f);  // the deepest cylinder point 0.1 inside
    EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 1e-5f));
    EXPECT_NEAR(Math::Dot3(Math::WithW(p - q, 0.0f), n), 0.1f, 1e-4f);

    cylinder.centre.y = 2.0f;  // 0.5 above the face
    ASSERT_TRUE(pair.ClosestPoints(&p, &q, nullptr));
    EXPECT_NEAR(p.y, 1.0f, 1e-4f);
    EXPECT_NEAR(q.y, 1.5f, 1e-4f);
}

TEST(CapsuleShapeTests, BoxCylinderAgreesWithTheSolverOnRandomPairs)
{
    ShapeRandom random(5);
    int disagreements = 0;
    for (int i = 0; i < 2000; ++i) {
        const CCollisionBox box = random.Box();
        const CCollisionCylinder cylinder = random.AxialShape<CCollisionCylinder>();
        collision::CBoxCylinderPairTest test{&box, &cylinder};
        Vector4 p, q;
        const bool apart = test.ClosestPoints(&p, &q, nullptr);
        const bool solverApart = !collision::SolverOverlap(qmgl::CBoxSupport(&box),
                                                           collision::CCylinderSupportAdaptor(&cylinder));
        if (apart != solverApart)
            ++disagreements;  // only near-touching pairs may differ
        if (apart) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(q.x));
        }
    }
    EXPECT_LE(disagreements, 10);
}

TEST(CapsuleShapeTests, CapsuleOfRadiusZeroAndTouchingCylinders)
{
    // Radius 0 against a triangle it does not cross: the core point itself.
    qmgl::CCollisionTriangle triangle;
    triangle.v[0] = Vector4{-1, 0, -1, 0};
    triangle.v[1] = Vector4{0, 0, 1, 0};
    triangle.v[2] = Vector4{1, 0, -1, 0};
    triangle.UpdatePlane();
    const CCollisionCapsule point = LyingCapsule(2.0f, 0.0f);
    Vector4 onCapsule, onTriangle;
    ASSERT_TRUE(collision::CapsuleTriangleClosestPoints(&onCapsule, &onTriangle, point, triangle));
    EXPECT_NEAR(onCapsule.y, 2.0f, 1e-6f);
    EXPECT_NEAR(onTriangle.y, 0.0f, 1e-6f);

    // A core 0.10005 from a cylinder with radius 0.1 touches it.
    const CCollisionCylinder cylinder = Axial<CCollisionCylinder>(1.0f, 0.5f);
    CCollisionCapsule capsule = Axial<CCollisionCapsule>(0.5f, 0.1f);
    capsule.centre = Vector4{0.60005f, 0, 0, 0};
    Vector4 a, b;
    EXPECT_FALSE(collision::CylinderCapsuleClosestPoints(&a, &b, cylinder, capsule));
    EXPECT_TRUE(collision::CylinderCapsuleOverlap(cylinder, capsule));
    capsule.centre.x = 0.7f;
    EXPECT_TRUE(collision::CylinderCapsuleClosestPoints(&a, &b, cylinder, capsule));
    EXPECT_FALSE(collision::CylinderCapsuleOverlap(cylinder, capsule));
}

TEST(CapsuleShapeTests, CapsuleEndInsideACylinderPushesOutThroughTheCap)
{
    const CCollisionCylinder cylinder = Axial<CCollisionCylinder>(1.0f, 1.0f);
    CCollisionCapsule capsule = Axial<CCollisionCapsule>(0.5f, 0.2f);
    capsule.centre = Vector4{0.3f, 1.4f, 0, 0};  // lower end 0.1 below the top cap, upper end above
    Vector4 p, q, n;
    collision::CCapsuleShapeTest test;
    test.shape = &cylinder;
    test.SetCapsule(&capsule);
    ASSERT_TRUE(test.CylinderPenetration(&p, &q, &n));
    EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 1e-4f));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(q.x));
    capsule.centre.y = 3.0f;
    test.SetCapsule(&capsule);  // the core is a copy
    EXPECT_FALSE(test.CylinderPenetration(&p, &q, &n));
}

TEST(CapsuleShapeTests, ManifoldsKeepOnlyTheFirstCodeOfAnEnd)
{
    const CCollisionBox box = UnitAxesBox(Vector4{1, 1, 1, 0});
    CCollisionCapsule capsule = Axial<CCollisionCapsule>(0.5f, 0.3f);
    capsule.centre = Vector4{0, 1.7f, 0, 0};  // standing on its lower end, 0.1 deep
    S_CONTACT_RESULT result;
    ASSERT_EQ(collision::BoxCapsuleManifold(&result, box, capsule), 1);
    const qmgl::S_CONTACT& c = result.contacts[0];
    EXPECT_TRUE(Near3(c.normal, Vector4{0, 1, 0, 0}, 1e-5f));
    EXPECT_EQ(collision::FeatureKindOf(c.firstFeature), collision::kFeatureFace);
    EXPECT_EQ(collision::FeatureKindOf(c.secondFeature), collision::kFeatureVertex);
    EXPECT_EQ(c.secondFeature >> 22, 0u);
    EXPECT_EQ(c.pointOnFirst.w, 1.0f);
    EXPECT_NEAR(Math::Dot3(Math::WithW(c.pointOnFirst - c.pointOnSecond, 0.0f), c.normal), 0.1f, 1e-4f);
}

TEST(SegmentBoxPairs, TouchingAFaceIntersectsAndAnEndRayMissesTheBox)
{
    const CCollisionBox box = UnitAxesBox(Vector4{1, 1, 1, 0});
    const qmgl::CCollisionSegment touching{Vector4{-0.5f, 1, 0, 0}, Vector4{0.5f, 1, 0, 0}};
    Vector4 p, q, n;
    EXPECT_FALSE(collision::BoxSegmentClosestPoints(&p, &q, box, touching));
    EXPECT_TRUE(collision::BoxSegmentPenetration(&p, &q, box, touching, &n));
    EXPECT_TRUE(collision::BoxSegmentOverlap(box, touching));
    // Pointing away from the box: the nearest segment point is its first end.
    const qmgl::CCollisionSegment away{Vector4{3, 0, 0, 0}, Vector4{5, 0.5f, 0, 0}};
    ASSERT_TRUE(collision::BoxSegmentClosestPoints(&p, &q, box, away));
    EXPECT_TRUE(Near3(q, Vector4{3, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(p, Vector4{1, 0, 0, 1}, 1e-6f));
}

CCollisionBox CubeAt(const Vector4& centre, float half)
{
    CCollisionBox box = UnitAxesBox(Vector4{half, half, half, 0});
    box.centre = centre;
    return box;
}

TEST(BoxBoxContact, ContactCases)
{
    struct Case {
        const char* name;
        CCollisionBox a, b;
        int count;
        uint32_t kindA, kindB;
        Vector4 normal;
        float depth;
    };
    // A cube turned so that its main diagonal is vertical: one corner down.
    const float r2 = std::sqrt(2.0f / 3.0f), r3 = 1.0f / std::sqrt(3.0f), r6 = 1.0f / std::sqrt(6.0f),
                h = 1.0f / std::sqrt(2.0f);
    CCollisionBox cornerDown;
    cornerDown.Set(Vector4{0, 1.8f, 0, 0}, Vector4{r2, r3, 0, 0}, Vector4{-r6, r3, h, 0}, Vector4{-r6, r3, -h, 0},
                   Vector4{0.5f, 0.5f, 0.5f, 0});
    const float cornerReach = 0.5f * std::sqrt(3.0f);
    // A long bar turned 45 degrees about its length: one edge down, across the face.
    CCollisionBox edgeDown;
    edgeDown.Set(Vector4{0, 1.6f, 0, 0}, Vector4{h, h, 0, 0}, Vector4{-h, h, 0, 0}, Vector4{0, 0, 1, 0},
                 Vector4{0.5f, 0.5f, 2.0f, 0});
    const float edgeReach = 0.5f * std::sqrt(2.0f);
    const Case cases[] = {
        {"face on face", CubeAt(Vector4{}, 1.0f), CubeAt(Vector4{0.2f, 1.9f, 0.1f, 0}, 1.0f), 1,
         collision::kFeatureFace, collision::kFeatureFace, {0, 1, 0, 0}, 0.1f},
        {"coincident cubes", CubeAt(Vector4{}, 1.0f), CubeAt(Vector4{}, 1.0f), 1, collision::kFeatureFace,
         collision::kFeatureFace, {1, 0, 0, 0}, 2.0f},
        {"corner on a face", CubeAt(Vector4{}, 1.0f), cornerDown, 1, collision::kFeatureFace,
         collision::kFeatureVertex, {0, 1, 0, 0}, 1.0f - (1.8f - cornerReach)},
        {"edge across a face", CubeAt(Vector4{}, 1.0f), edgeDown, 1, collision::kFeatureEdge,
         collision::kFeatureEdge, {0, 1, 0, 0}, 1.0f - (1.6f - edgeReach)},
        {"small gap", CubeAt(Vector4{}, 1.0f), CubeAt(Vector4{0, 2.001f, 0, 0}, 1.0f), 0, 0, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S_CONTACT_RESULT result;
        result.contacts[0].pointOnFirst = Vector4{9, 9, 9, 9};
        ASSERT_EQ(collision::BoxBoxManifold(&result, c.a, c.b), c.count);
        if (c.count == 0) {
            EXPECT_TRUE(Near3(result.contacts[0].pointOnFirst, Vector4{9, 9, 9, 9}, 0.0f));
            continue;
        }
        const qmgl::S_CONTACT& k = result.contacts[0];
        EXPECT_EQ(collision::FeatureKindOf(k.firstFeature), c.kindA);
        EXPECT_EQ(collision::FeatureKindOf(k.secondFeature), c.kindB);
        EXPECT_TRUE(Near3(k.normal, c.normal, 1e-4f));
        EXPECT_NEAR(Math::Dot3(Math::WithW(k.pointOnFirst - k.pointOnSecond, 0.0f), k.normal), c.depth, 1e-4f);
        EXPECT_EQ(k.pointOnFirst.w, 1.0f);
        EXPECT_EQ(k.pointOnSecond.w, 1.0f);
    }
}

}  // namespace
