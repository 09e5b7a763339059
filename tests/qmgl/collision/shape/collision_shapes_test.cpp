// Records, layouts and bounding boxes of the collision shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_query_records.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Near3;
using Math::Vector4;
using namespace qmgl;

static_assert(offsetof(CCollisionBox, halfExtents) == 64);
static_assert(offsetof(CCollisionCapsule, halfLength) == 32 && offsetof(CCollisionCapsule, radius) == 36);
static_assert(offsetof(CCollisionSphere, radius) == 16);
static_assert(offsetof(CCollisionTriangle, plane) == 48);
static_assert(offsetof(S_BVH_NODE, childCount) == 32 && offsetof(S_BVH_NODE, firstTriangle) == 44);
static_assert(offsetof(CCollisionMesh, localBounds) == 64 && offsetof(CCollisionMesh, scale) == 96 &&
              offsetof(CCollisionMesh, flip) == 100 && offsetof(CCollisionMesh, data) == 104);
static_assert(offsetof(S_CONTACT, firstFeature) == 48 && offsetof(S_CONTACT_RESULT, count) == 256);
static_assert(offsetof(S_INDEXED_TRIANGLE_CONTACT, vertexNumbers) == 96);
static_assert(offsetof(S_TRIANGLE_CONTACT_BUFFER, count) == 64 * 96);
static_assert(offsetof(S_INDEXED_CONTACT_BUFFER, count) == 64 * 144);

TEST(CollisionShapes, TolerancesHaveTheirBitPatterns)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &kCollisionTolerance, 4);
    EXPECT_EQ(bits, 0x3A9C4000u);
    std::memcpy(&bits, &kCollisionFineTolerance, 4);
    EXPECT_EQ(bits, 0x37480000u);
}

TEST(CollisionShapes, EnsureNonEmptyWidensOnlyFlatAxesDownwards)
{
    CCollisionAabb bounds{Vector4{1, 2, 3, 0}, Vector4{1, 0, 3, 0}};
    bounds.EnsureNonEmpty();
    EXPECT_EQ(bounds.min.x, 1.0f - kCollisionTolerance);
    EXPECT_EQ(bounds.min.y, 0.0f);
    EXPECT_EQ(bounds.min.z, 3.0f - kCollisionTolerance);
    EXPECT_TRUE(Near3(bounds.max, Vector4{1, 2, 3, 0}, 0.0f));
    EXPECT_NEAR(bounds.min.x, 0.9988079f, 1e-7f);
}

TEST(CollisionShapes, BoundsOfEachPrimitive)
{
    CCollisionBox box;
    box.Set(Vector4{}, Vector4{0, 1, 0, 0}, Vector4{-1, 0, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{1, 2, 3, 0});
    CCollisionCapsule capsule;
    capsule.centre = Vector4{};
    capsule.axis = Vector4{0, 1, 0, 0};
    capsule.halfLength = 2;
    capsule.radius = 1;
    CCollisionCylinder cylinder;
    static_cast<CCollisionAxialShape&>(cylinder) = capsule;
    const CCollisionSphere sphere{Vector4{1, 2, 3, 0}, 0.5f};
    const CCollisionSegment segment{Vector4{0, 4, 1, 0}, Vector4{2, 4, -1, 0}};
    CCollisionTriangle flat;
    flat.v[0] = Vector4{0, 5, 0, 0};
    flat.v[1] = Vector4{1, 5, 3, 0};
    flat.v[2] = Vector4{-2, 5, 1, 0};

    struct Case {
        const char* name;
        CCollisionAabb bounds;
        Vector4 max;
        Vector4 min;
    } cases[] = {
        {"box", {}, {2, 1, 3, 0}, {-2, -1, -3, 0}},
        {"capsule", {}, {1, 3, 1, 0}, {-1, -3, -1, 0}},
        {"cylinder", {}, {1, 2, 1, 0}, {-1, -2, -1, 0}},
        {"sphere", {}, {1.5f, 2.5f, 3.5f, 0}, {0.5f, 1.5f, 2.5f, 0}},
        {"segment with shared y", {}, {2, 4, 1, 0}, {0, 4 - kCollisionTolerance, -1, 0}},
        {"flat triangle", {}, {1, 5, 3, 0}, {-2, 5, 0, 0}},
    };
    box.GetAabb(&cases[0].bounds);
    capsule.GetAabb(&cases[1].bounds);
    cylinder.GetAabb(&cases[2].bounds);
    sphere.GetAabb(&cases[3].bounds);
    segment.GetAabb(&cases[4].bounds);
    flat.GetAabb(&cases[5].bounds);
    for (const Case& c : cases) {
        EXPECT_TRUE(Near3(c.bounds.max, c.max, 1e-6f)) << c.name;
        EXPECT_TRUE(Near3(c.bounds.min, c.min, 1e-6f)) << c.name;
    }
    EXPECT_EQ(cases[5].bounds.max.y, cases[5].bounds.min.y) << "triangle bounds are not widened";
}

TEST(CollisionShapes, RandomBoundsEncloseTheSurfaceTightly)
{
    collisiontest::ShapeRandom random(21);
    auto check = [](const CCollisionAabb& bounds, const shapeoracle::Points& samples, float slack, int i) {
        const Vector4 axes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
        for (const Vector4& axis : axes) {
            const Vector4 negative{-axis.x, -axis.y, -axis.z, 0};
            const float top = shapeoracle::MaxSampleDot(samples, axis);
            const float bottom = -shapeoracle::MaxSampleDot(samples, negative);
            EXPECT_NEAR(collisiontest::Dot3(bounds.max, axis), top, slack) << i;
            EXPECT_NEAR(collisiontest::Dot3(bounds.min, axis), bottom, slack) << i;
        }
    };
    for (int i = 0; i < 20; ++i) {
        CCollisionAabb bounds;
        const CCollisionBox box = random.Box();
        box.GetAabb(&bounds);
        check(bounds, shapeoracle::SurfaceSamples(box, 4), 1e-4f, i);
        const auto capsule = random.AxialShape<CCollisionCapsule>();
        capsule.GetAabb(&bounds);
        check(bounds, shapeoracle::SurfaceSamples(capsule, 90), 2e-3f, i);
        const auto cylinder = random.AxialShape<CCollisionCylinder>();
        cylinder.GetAabb(&bounds);
        check(bounds, shapeoracle::SurfaceSamples(cylinder, 90), 2e-3f, i);
    }
}

TEST(CollisionShapes, DegenerateTrianglesGetANullOrNaNPlane)
{
    const float inf = std::numeric_limits<float>::infinity();
    CCollisionTriangle collinear;
    collinear.v[0] = Vector4{0, 0, 0, 0};
    collinear.v[1] = Vector4{1, 1, 1, 0};
    collinear.v[2] = Vector4{3, 3, 3, 0};
    collinear.UpdatePlane();
    EXPECT_TRUE(Near3(collinear.plane.plane, Vector4{}, 0.0f));
    EXPECT_EQ(collinear.plane.plane.w, 0.0f);

    CCollisionTriangle infinite = collinear;
    infinite.v[1] = Vector4{inf, 0, 0, 0};
    infinite.v[2] = Vector4{0, 0, 1, 0};
    infinite.UpdatePlane();
    EXPECT_TRUE(std::isnan(infinite.plane.plane.x));

    struct Case {
        const char* name;
        Vector4 p0, p1, p2;
        bool expected;
    } cases[] = {
        {"collinear", {0, 0, 0, 0}, {1, 1, 1, 0}, {3, 3, 3, 0}, false},
        {"infinite vertex", {0, 0, 0, 0}, {inf, 0, 0, 0}, {0, 0, 1, 0}, false},
        {"right angle in xz", {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, true},
        {"tiny but proper", {0, 0, 0, 0}, {1e-3f, 0, 0, 0}, {0, 0, 1e-3f, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CCollisionTriangle::IsNonDegenerate(c.p0, c.p1, c.p2), c.expected) << c.name;
}

TEST(CollisionShapes, ALeafIsALeafWhateverItsFirstChildHolds)
{
    S_BVH_NODE node{};
    node.firstChild = 12;
    EXPECT_TRUE(node.IsLeaf());
    node.childCount = 2;
    EXPECT_FALSE(node.IsLeaf());
}

}  // namespace
