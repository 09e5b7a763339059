// Set-ups, transforms and orientations of the shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace {

using collisiontest::Dot3;
using collisiontest::Near3;
using Math::Quaternion;
using Math::Vector4;
using namespace qmgl;

// q and -q are one rotation.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolerance)
{
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (std::fabs(std::fabs(dot) - 1.0f) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "|dot| = " << std::fabs(dot);
}

// A rotation times a uniform scale, then a translation.
Math::Matrix44 ShapeSetupPlacement(const Quaternion& q, float scale, const Vector4& t)
{
    Math::Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    for (int i = 0; i < 3; ++i)
        m.r[i] = Vector4{m.r[i].x * scale, m.r[i].y * scale, m.r[i].z * scale, 0};
    m.r[3] = Vector4{t.x, t.y, t.z, 1};
    return m;
}

TEST(ShapeSetup, TheDocumentedCases)
{
    CCollisionBox box;
    box.SetFromAabb(CCollisionAabb{Vector4{3, 4, 5, 0}, Vector4{1, 0, -5, 0}});
    EXPECT_TRUE(Near3(box.centre, Vector4{2, 2, 0, 0}, 0.0f));
    EXPECT_TRUE(Near3(box.halfExtents, Vector4{1, 2, 5, 0}, 0.0f));
    EXPECT_TRUE(Near3(box.axes[1], Vector4{0, 1, 0, 0}, 0.0f));

    box.SetFromTransform(Vector4{}, Quaternion{0, 0, 0, 1}, Vector4{1, 1, 1, 0});
    EXPECT_TRUE(Near3(box.axes[0], Vector4{1, 0, 0, 0}, 0.0f));
    box.SetFromTransform(Vector4{}, Quaternion{0, 0, 0.7071068f, 0.7071068f}, Vector4{1, 1, 1, 0});
    EXPECT_TRUE(Near3(box.axes[0], Vector4{0, 1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Near3(box.axes[1], Vector4{-1, 0, 0, 0}, 1e-6f));

    CCollisionBox scaled = box;
    scaled.Transform(ShapeSetupPlacement(Quaternion{0, 0, 0, 1}, 2, Vector4{1, 2, 3, 0}));
    EXPECT_TRUE(Near3(scaled.halfExtents, Vector4{2, 2, 2, 0}, 1e-6f));
    EXPECT_NEAR(collisiontest::Length3(scaled.axes[0]), 1.0f, 1e-6f);
    EXPECT_TRUE(Near3(scaled.centre, Vector4{1, 2, 3, 0}, 1e-6f));

    CCollisionCapsule capsule;
    capsule.SetFromEndPoints(Vector4{0, 0, 0, 0}, Vector4{0, 4, 0, 0}, 1);
    EXPECT_TRUE(Near3(capsule.centre, Vector4{0, 2, 0, 0}, 0.0f));
    EXPECT_TRUE(Near3(capsule.axis, Vector4{0, 1, 0, 0}, 0.0f));
    EXPECT_EQ(capsule.halfLength, 2.0f);
    EXPECT_TRUE(SameRotation(capsule.GetOrientation(), Quaternion{0, 0, 0, 1}, 1e-6f));

    CCollisionBox zeroExtent;
    zeroExtent.Set(Vector4{}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{1, 0, 1, 0});
    EXPECT_FALSE(zeroExtent.IsValid());
    CCollisionBox unit;
    unit.Set(Vector4{}, Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{1, 1, 1, 0});
    EXPECT_TRUE(unit.IsValid());
    const CCollisionPlane minusX = unit.GetFacePlane(3);
    EXPECT_TRUE(Near3(minusX.plane, Vector4{-1, 0, 0, 0}, 0.0f));
    EXPECT_EQ(minusX.plane.w, -1.0f);

    CCollisionTriangle t;
    t.v[0] = Vector4{0, 0, 0, 0};
    t.v[1] = Vector4{0, 0, 3, 0};
    t.v[2] = Vector4{3, 0, 0, 0};
    t.UpdatePlane();
    const Vector4 normal = t.plane.plane;
    CCollisionTriangle same = t;
    same.Rotate(t.GetOrientation());
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(Near3(same.v[i], t.v[i], 1e-5f)) << "rotating to its own orientation";
    CCollisionTriangle stretched = t;
    stretched.Scale(Vector4{2, 1, 1, 0});
    EXPECT_TRUE(Near3(stretched.v[2], Vector4{5, 0, 0, 0}, 1e-6f)) << "about the centroid (1, 0, 1)";
    EXPECT_TRUE(Near3(stretched.plane.plane, normal, 1e-6f));
    CCollisionTriangle even = t;
    even.Scale(Vector4{3, 3, 3, 0});
    EXPECT_TRUE(Near3(even.plane.plane, normal, 1e-6f));
}

TEST(ShapeSetup, FacePlanesBoundTheBox)
{
    collisiontest::ShapeRandom random(30);
    for (int i = 0; i < 20; ++i) {
        const CCollisionBox box = random.Box();
        CCollisionPlane planes[6];
        box.GetFacePlanes(planes);
        static constexpr int kFaceOf[6] = {0, 3, 1, 4, 2, 5};
        for (int k = 0; k < 6; ++k) {
            const CCollisionPlane single = box.GetFacePlane(kFaceOf[k]);
            EXPECT_TRUE(Near3(planes[k].plane, single.plane, 1e-5f)) << i << " plane " << k;
            EXPECT_NEAR(planes[k].plane.w, single.plane.w, 1e-4f) << i << " plane " << k;
            // The centre lies behind every face.
            EXPECT_LT(Dot3(planes[k].plane, box.centre) + planes[k].plane.w, 0.0f);
        }
    }
}

TEST(ShapeSetup, TransformingThenQueryingEqualsQueryingTheTransformedPoint)
{
    collisiontest::ShapeRandom random(31);
    for (int i = 0; i < 30; ++i) {
        const Math::Matrix44 m = ShapeSetupPlacement(random.Rotation(), random.Uniform(0.5f, 2), random.Point(4));
        const float k = collisiontest::Length3(Vector4{m.r[0].x, m.r[1].x, m.r[2].x, 0});
        const Vector4 p = random.Point(4);
        const Vector4 moved = Math::Vector4Transform(Vector4{p.x, p.y, p.z, 1}, m);
        auto place = [&](const Vector4& v) { return Math::Vector4Transform(Vector4{v.x, v.y, v.z, 1}, m); };

        CCollisionBox box = random.Box();
        CCollisionBox movedBox = box;
        movedBox.Transform(m);
        EXPECT_TRUE(Near3(movedBox.ClosestPoint(moved), place(box.ClosestPoint(p)), 2e-4f)) << i;
        EXPECT_EQ(movedBox.ContainsPoint(moved), box.ContainsPoint(p)) << i;

        const CCollisionSphere sphere = random.Sphere();
        CCollisionSphere movedSphere = sphere;
        movedSphere.Transform(m);
        EXPECT_TRUE(Near3(movedSphere.ClosestPoint(moved), place(sphere.ClosestPoint(p)), 2e-4f)) << i;
        EXPECT_NEAR(movedSphere.radius, sphere.radius * k, 1e-5f);

        const auto capsule = random.AxialShape<CCollisionCapsule>();
        auto movedCapsule = capsule;
        movedCapsule.Transform(m);
        EXPECT_TRUE(Near3(movedCapsule.ClosestPoint(moved), place(capsule.ClosestPoint(p)), 2e-4f)) << i;

        const auto cylinder = random.AxialShape<CCollisionCylinder>();
        auto movedCylinder = cylinder;
        movedCylinder.Transform(m);
        EXPECT_TRUE(Near3(movedCylinder.ClosestPoint(moved), place(cylinder.ClosestPoint(p)), 2e-4f)) << i;

        const CCollisionTriangle triangle = random.Triangle();
        CCollisionTriangle movedTriangle = triangle;
        movedTriangle.Transform(m);
        EXPECT_TRUE(Near3(movedTriangle.ClosestPoint(moved), place(triangle.ClosestPoint(p)), 2e-4f)) << i;

        const CCollisionSegment segment = random.Segment();
        CCollisionSegment movedSegment = segment;
        movedSegment.Transform(m);
        EXPECT_TRUE(Near3(movedSegment.ClosestPoint(moved), place(segment.ClosestPoint(p)), 2e-4f)) << i;
        CCollisionSegment fourLanes{Vector4{segment.p0.x, segment.p0.y, segment.p0.z, 1},
                                    Vector4{segment.p1.x, segment.p1.y, segment.p1.z, 1}};
        fourLanes.TransformFull(m);
        EXPECT_TRUE(Near3(fourLanes.p0, movedSegment.p0, 1e-5f));

        CCollisionRay ray{p, random.UnitVector()};
        CCollisionRay movedRay = ray;
        movedRay.Transform(m);
        EXPECT_TRUE(Near3(movedRay.origin, moved, 1e-5f));
        EXPECT_NEAR(collisiontest::Length3(movedRay.direction), 1.0f, 1e-5f);
    }
}

TEST(ShapeSetup, OrientationsRoundTripForEveryKind)
{
    collisiontest::ShapeRandom random(32);
    for (int i = 0; i < 50; ++i) {
        const Quaternion q = random.Rotation();

        CCollisionBox box;
        box.SetFromTransform(random.Point(2), q, Vector4{1, 2, 3, 0});
        EXPECT_TRUE(SameRotation(box.GetOrientation(), q, 1e-5f)) << "box " << i;
        box.Rotate(Quaternion{0, 0, 0, 1});
        EXPECT_TRUE(SameRotation(box.GetOrientation(), Quaternion{0, 0, 0, 1}, 1e-6f));

        auto capsule = random.AxialShape<CCollisionCapsule>();
        capsule.Rotate(q);
        // The orientation takes +Y onto the axis, and rotating by it gives
        // the same axis back.
        const Quaternion orientation = capsule.GetOrientation();
        Vector4 image;
        Math::QuaternionRotateVector(&image, orientation, Vector4{0, 1, 0, 0});
        EXPECT_TRUE(Near3(image, capsule.axis, 1e-5f)) << "capsule " << i;
        auto cylinder = random.AxialShape<CCollisionCylinder>();
        cylinder.Rotate(orientation);
        EXPECT_TRUE(Near3(cylinder.axis, capsule.axis, 1e-5f)) << "cylinder " << i;

        CCollisionSegment segment = random.Segment();
        const float length = collisiontest::Length3(collisiontest::Sub3(segment.p1, segment.p0));
        segment.Rotate(q);
        EXPECT_NEAR(collisiontest::Length3(collisiontest::Sub3(segment.p1, segment.p0)), length, 1e-4f);
        Math::QuaternionRotateVector(&image, segment.GetOrientation(), Vector4{0, 1, 0, 0});
        Vector4 expected;
        Math::QuaternionRotateVector(&expected, q, Vector4{0, 1, 0, 0});
        EXPECT_TRUE(Near3(image, expected, 1e-4f)) << "segment " << i;

        CCollisionTriangle triangle = random.Triangle();
        const Quaternion q2 = random.Rotation();
        triangle.Rotate(q);
        EXPECT_TRUE(SameRotation(triangle.GetOrientation(), q, 1e-4f)) << "triangle " << i;
        triangle.Rotate(q2);
        EXPECT_TRUE(SameRotation(triangle.GetOrientation(), q2, 1e-4f)) << "triangle " << i;
    }
    CCollisionCapsule down;
    down.SetFromEndPoints(Vector4{0, 1, 0, 0}, Vector4{0, -1, 0, 0}, 1);
    Vector4 image;
    Math::QuaternionRotateVector(&image, down.GetOrientation(), Vector4{0, 1, 0, 0});
    EXPECT_TRUE(Near3(image, Vector4{0, -1, 0, 0}, 1e-6f)) << "a half turn for -Y";
}

TEST(ShapeSetup, BoxSpaceConversionsAndSmallTriangleOperations)
{
    collisiontest::ShapeRandom random(33);
    const CCollisionBox box = random.Box();
    const Vector4 p = random.Point(3);
    EXPECT_TRUE(Near3(box.LocalToWorld(box.WorldToLocal(p)), p, 1e-5f));
    const Vector4 v = random.UnitVector();
    EXPECT_TRUE(Near3(box.LocalToWorldVector(box.WorldToLocalVector(v)), v, 1e-6f));
    EXPECT_EQ(box.WorldToLocalVector(v).w, 0.0f);

    CCollisionTriangle t = random.Triangle();
    const Vector4 before = t.plane.plane;
    t.Translate(Vector4{1, 2, 3, 0});
    CCollisionTriangle recomputed = t;
    recomputed.UpdatePlane();
    EXPECT_TRUE(Near3(t.plane.plane, recomputed.plane.plane, 1e-6f));
    EXPECT_NEAR(t.plane.plane.w, recomputed.plane.plane.w, 1e-4f);
    EXPECT_TRUE(Near3(t.plane.plane, before, 0.0f));

    CCollisionTriangle given;
    given.SetWithNormal(Vector4{0, 1, 0, 7}, Vector4{1, 1, 0, 7}, Vector4{0, 1, 1, 7}, Vector4{0, 2, 0, 0});
    EXPECT_EQ(given.v[0].w, 0.0f);
    EXPECT_TRUE(Near3(given.plane.plane, Vector4{0, 2, 0, 0}, 0.0f)) << "the normal is used as given";
    EXPECT_EQ(given.plane.plane.w, -2.0f);
    given.v[1].w = 5;
    collision::ClearW(&given);
    EXPECT_EQ(given.v[1].w, 0.0f);
}

}  // namespace
