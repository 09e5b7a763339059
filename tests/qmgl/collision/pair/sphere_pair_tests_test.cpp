// Spheres against boxes, spheres, triangles, capsules and cylinders.
#include "qmgl/collision/pair/sphere_pair_tests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"

namespace {

using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionSphere;
namespace collision = qmgl::collision;

TEST(SpherePairs, SphereAgainstABoxFace)
{
    const qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
    struct Case {
        const char* name;
        float y;  // centre height; the top face is at 1
        bool apart, overlap, contact;
        Vector4 onBox, onSphere, normal;
    };
    const Case cases[] = {
        {"3 above the face", 4.0f, true, false, false, {0, 1, 0, 1}, {0, 3, 0, 1}, {}},
        {"0.5 above the face", 1.5f, false, true, true, {0, 1, 0, 1}, {0, 0.5f, 0, 1}, {0, 1, 0, 0}},
        {"0.25 below the face", 0.75f, false, true, true, {0, 1, 0, 1}, {0, -0.25f, 0, 1}, {0, 1, 0, 0}},
        {"on the face", 1.0f, false, true, true, {0, 1, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CCollisionSphere sphere{Vector4{0, c.y, 0, 0}, 1.0f};
        Vector4 p, q, n;
        EXPECT_EQ(collision::BoxSphereOverlap(box, sphere), c.overlap);
        const bool apart = collision::BoxSphereClosestPoints(&p, &q, box, sphere);
        EXPECT_EQ(apart, c.apart);
        if (apart) {
            EXPECT_TRUE(Near3(p, c.onBox, 1e-5f));
            EXPECT_TRUE(Near3(q, c.onSphere, 1e-5f));
        }
        const bool contact = collision::BoxSphereContact(&p, &q, box, sphere, &n);
        ASSERT_EQ(contact, c.contact);
        if (contact) {
            EXPECT_TRUE(Near3(p, c.onBox, 1e-5f));
            EXPECT_TRUE(Near3(q, c.onSphere, 1e-5f));
            EXPECT_TRUE(Near3(n, c.normal, 1e-5f));
            EXPECT_EQ(p.w, 1.0f);
            EXPECT_EQ(n.w, 0.0f);
        }
    }
}

TEST(SpherePairs, DegenerateDirectionsFallBack)
{
    // A box with no extent around the centre: both fallbacks are too short.
    const qmgl::CCollisionBox flat = collisiontest::UnitAxesBox(Vector4{0, 0, 0, 0});
    Vector4 p, q, n;
    ASSERT_TRUE(collision::BoxSphereContact(&p, &q, flat, CCollisionSphere{Vector4{}, 1.0f}, &n));
    EXPECT_TRUE(Near3(n, Vector4{0, -1, 0, 0}, 1e-6f));  // d = (0, 1, 0), n = -d

    // Two unit spheres 2 apart touch: no overlap, not apart, no contact.
    const CCollisionSphere a{Vector4{0, 0, 0, 0}, 1.0f};
    const CCollisionSphere b{Vector4{2, 0, 0, 0}, 1.0f};
    EXPECT_FALSE(collision::SphereSphereOverlap(a, b));
    EXPECT_FALSE(collision::SphereSphereClosestPoints(&p, &q, a, b));
    EXPECT_FALSE(collision::SphereSphereContact(&p, &q, a, b, &n));
}

TEST(SpherePairs, TriangleContactsPointAlongThePlane)
{
    qmgl::CCollisionTriangle triangle;
    triangle.v[0] = Vector4{-1, 0, -1, 0};
    triangle.v[1] = Vector4{0, 0, 1, 0};
    triangle.v[2] = Vector4{1, 0, -1, 0};
    triangle.UpdatePlane();
    if (triangle.plane.plane.y < 0.0f)
        std::swap(triangle.v[1], triangle.v[2]), triangle.UpdatePlane();
    ASSERT_GT(triangle.plane.plane.y, 0.99f);
    Vector4 p, q, n;
    ASSERT_TRUE(collision::TriangleSphereContactFromTriangle(&p, &q, triangle,
                                                             CCollisionSphere{Vector4{0, 0.5f, 0, 0}, 1.0f}, &n));
    EXPECT_TRUE(Near3(p, Vector4{0, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 1e-6f));
    // Centre on the triangle: the direction is the negated plane normal.
    ASSERT_TRUE(collision::TriangleSphereContactFromTriangle(&p, &q, triangle,
                                                             CCollisionSphere{Vector4{0, 0, 0, 0}, 1.0f}, &n));
    EXPECT_TRUE(Near3(n, Vector4{0, 1, 0, 0}, 1e-6f));
    EXPECT_TRUE(Near3(q, Vector4{0, -1, 0, 1}, 1e-6f));
    // The sphere-first form: points exchanged, normal from sphere to triangle.
    Vector4 s, t, m;
    ASSERT_TRUE(collision::TriangleSphereContact(&s, &t, CCollisionSphere{Vector4{0, 0.5f, 0, 0}, 1.0f}, triangle, &m));
    EXPECT_TRUE(Near3(t, Vector4{0, 0, 0, 1}, 1e-6f));
    EXPECT_TRUE(Near3(m, Vector4{0, -1, 0, 0}, 1e-6f));
    // Far above the plane: no contact, nothing written.
    Vector4 untouched{5, 5, 5, 5};
    EXPECT_FALSE(collision::TriangleSphereContactFromTriangle(&untouched, &q, triangle,
                                                              CCollisionSphere{Vector4{0, 3, 0, 0}, 1.0f}, &n));
    EXPECT_TRUE(Near3(untouched, Vector4{5, 5, 5, 5}, 0.0f));
}

// Distance from a point to a solid shape, computed in the shape's own frame.
float BoxDistance(const qmgl::CCollisionBox& box, const Vector4& p)
{
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float local = Math::Dot3(Math::WithW(p - box.centre, 0.0f), box.axes[i]);
        const float outside = std::max(std::fabs(local) - Math::Lane(box.halfExtents, i), 0.0f);
        sum += outside * outside;
    }
    return std::sqrt(sum);
}

template <typename Axial>
void AxialFrame(const Axial& shape, const Vector4& p, float* along, float* radial)
{
    const Vector4 d = Math::WithW(p - shape.centre, 0.0f);
    *along = Math::Dot3(d, shape.axis);
    const Vector4 perp = d - shape.axis * *along;
    *radial = std::sqrt(Math::Dot3(perp, perp));
}

float CapsuleDistance(const qmgl::CCollisionCapsule& capsule, const Vector4& p)
{
    // The core sampled densely: the nearest sample's distance minus the radius.
    float best = 1e30f;
    const qmgl::CCollisionSegment core = capsule.GetSegment();
    for (int i = 0; i <= 4000; ++i) {
        const Vector4 s = core.p0 + (core.p1 - core.p0) * (static_cast<float>(i) / 4000.0f);
        best = std::min(best, collisiontest::Length3(collisiontest::Sub3(p, s)));
    }
    return std::max(best - capsule.radius, 0.0f);
}

float CylinderDistance(const qmgl::CCollisionCylinder& cylinder, const Vector4& p)
{
    float along = 0.0f;
    float radial = 0.0f;
    AxialFrame(cylinder, p, &along, &radial);
    const float a = std::max(std::fabs(along) - cylinder.halfLength, 0.0f);
    const float r = std::max(radial - cylinder.radius, 0.0f);
    return std::sqrt(a * a + r * r);
}

TEST(SpherePairs, ContactDepthMatchesTheDistanceToTheShape)
{
    ShapeRandom random(31);
    int checked = 0;
    for (int i = 0; i < 3000; ++i) {
        const int kind = i % 3;
        CCollisionSphere sphere = random.Sphere();
        sphere.centre = random.Point(4.5f);
        float distance = 0.0f;
        Vector4 p, q, n;
        bool hit = false;
        if (kind == 0) {
            const qmgl::CCollisionBox box = random.Box();
            distance = BoxDistance(box, sphere.centre);
            hit = collision::BoxSphereContact(&p, &q, box, sphere, &n);
        } else if (kind == 1) {
            const auto capsule = random.AxialShape<qmgl::CCollisionCapsule>();
            distance = CapsuleDistance(capsule, sphere.centre);
            hit = collision::CapsuleSphereContact(&p, &q, capsule, sphere, &n);
        } else {
            const auto cylinder = random.AxialShape<qmgl::CCollisionCylinder>();
            distance = CylinderDistance(cylinder, sphere.centre);
            hit = collision::CylinderSphereContact(&p, &q, cylinder, sphere, &n);
        }
        if (distance <= 1e-3f || std::fabs(distance - sphere.radius) < 1e-3f)
            continue;  // centre inside or on the surface, or a touch
        SCOPED_TRACE(testing::Message() << "case " << i << " kind " << kind);
        ASSERT_EQ(hit, distance < sphere.radius);
        if (!hit)
            continue;
        const float depth = Math::Dot3(Math::WithW(p - q, 0.0f), n);
        EXPECT_NEAR(depth, sphere.radius - distance, 1e-4f);
        EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        ++checked;
    }
    EXPECT_GT(checked, 200);
}

TEST(SpherePairs, ManifoldsCarryBothFeaturesInTheirOrder)
{
    const qmgl::CCollisionBox box = collisiontest::UnitAxesBox(Vector4{1, 1, 1, 0});
    qmgl::S_CONTACT_RESULT result;
    ASSERT_EQ(collision::BoxSphereManifold(&result, box, CCollisionSphere{Vector4{0, 1.5f, 0, 0}, 1.0f}), 1);
    EXPECT_EQ(collision::FeatureKindOf(result.contacts[0].firstFeature), collision::kFeatureFace);
    EXPECT_EQ(collision::FirstIndexOf(result.contacts[0].firstFeature), collision::kBoxFacePosY);
    EXPECT_EQ(collision::FeatureKindOf(result.contacts[0].secondFeature), collision::kFeatureVertex);

    // Sphere first against a capsule standing below it: normal from sphere down.
    const auto capsule = collisiontest::Axial<qmgl::CCollisionCapsule>(1.0f, 0.5f);
    ASSERT_EQ(collision::SphereCapsuleManifold(&result, CCollisionSphere{Vector4{0, 2.0f, 0, 0}, 0.7f}, capsule), 1);
    EXPECT_TRUE(Near3(result.contacts[0].normal, Vector4{0, -1, 0, 0}, 1e-5f));
    EXPECT_TRUE(Near3(result.contacts[0].pointOnFirst, Vector4{0, 1.3f, 0, 1}, 1e-5f));
    EXPECT_TRUE(Near3(result.contacts[0].pointOnSecond, Vector4{0, 1.5f, 0, 1}, 1e-5f));
    // The capsule's top end: a vertex code keeps only kind and first index.
    EXPECT_EQ(collision::FeatureKindOf(result.contacts[0].secondFeature), collision::kFeatureVertex);
    EXPECT_EQ(result.contacts[0].secondFeature >> 22, 0u);
}

}  // namespace
