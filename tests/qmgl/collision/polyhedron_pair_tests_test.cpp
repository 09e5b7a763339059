// Shape-versus-polyhedron pair tests on a byte-built cube and a built prism
// placed rotated and translated in the world.
#include "qmgl/collision/polyhedron_pair_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "collision_rig.h"
#include "qmgl/collision/collision_box.h"
#include "qmgl/collision/collision_capsule.h"
#include "qmgl/collision/collision_contact.h"
#include "qmgl/collision/collision_mesh_shape.h"
#include "qmgl/collision/collision_triangle.h"
#include "qmgl/collision/contact_features.h"
#include "qmgl/collision/shape_data_resources.h"
#include "support/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using Math::Vector4;
using namespace qmgl::collision;

constexpr float kAngle = 0.5f;

// Rows of a turn about y, then the translation.
Math::Matrix44 Placement(const Vector4& t)
{
    Math::Matrix44 m{};
    const float c = std::cos(kAngle);
    const float s = std::sin(kAngle);
    m.r[0] = Vector4{c, 0, -s, 0};
    m.r[1] = Vector4{0, 1, 0, 0};
    m.r[2] = Vector4{s, 0, c, 0};
    m.r[3] = Vector4{t.x, t.y, t.z, 1};
    return m;
}

const Vector4 kOrigin{3, -2, 5, 0};

// A local point of the placed frame in the world.
Vector4 World(const Vector4& p)
{
    const Math::Matrix44 m = Placement(kOrigin);
    return Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
                   p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
                   p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z, 0};
}

Vector4 WorldDirection(const Vector4& d)
{
    const Vector4 a = World(d);
    const Vector4 o = World(Vector4{0, 0, 0, 0});
    return Vector4{a.x - o.x, a.y - o.y, a.z - o.z, 0};
}

float Distance(const Vector4& a, const Vector4& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class PolyhedronPairs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::vector<uint8_t> block = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
        cubeData = qmgl::CPolyhedronResource::Create(block.data(), block.size(), &rig.arena);
        ASSERT_NE(cubeData, nullptr);
        cube = Placed(cubeData);
        prismData = rig.system->BuildPrismPolyhedron(8, 1.0f, 1.0f, true);
        ASSERT_NE(prismData, nullptr);
    }
    void TearDown() override
    {
        cubeData->ReleaseReference();
        prismData->ReleaseReference();
    }
    qmgl::CCollisionPolyhedron Placed(qmgl::CCollisionShapeData* data, const Vector4& at = kOrigin) const
    {
        qmgl::CCollisionPolyhedron p;
        p.matrix = Placement(at);
        p.data = data;
        qmgl::CCollisionPolyhedron::ComputeAabb(data, &p.localBounds);
        return p;
    }
    // A box of half size `half` in the cube's frame, centred at local `c`.
    static qmgl::CCollisionBox Box(const Vector4& c, float half)
    {
        qmgl::CCollisionBox box;
        box.Set(World(c), WorldDirection(Vector4{1, 0, 0, 0}), WorldDirection(Vector4{0, 1, 0, 0}),
                WorldDirection(Vector4{0, 0, 1, 0}), Vector4{half, half, half, 0});
        return box;
    }
    static qmgl::CCollisionCapsule Capsule(const Vector4& c, const Vector4& axis, float halfLength, float radius)
    {
        qmgl::CCollisionCapsule capsule;
        capsule.centre = World(c);
        capsule.axis = WorldDirection(axis);
        capsule.halfLength = halfLength;
        capsule.radius = radius;
        return capsule;
    }

    CollisionRig rig;
    qmgl::CPolyhedronResource* cubeData = nullptr;
    qmgl::CPolyhedronResource* prismData = nullptr;
    qmgl::CCollisionPolyhedron cube;
};

TEST_F(PolyhedronPairs, BoxesFaceToFaceInARotatedTranslatedFrame)
{
    const qmgl::CCollisionBox apart = Box(Vector4{2.5f, 0, 0, 0}, 0.5f);
    Vector4 a;
    Vector4 b;
    EXPECT_FALSE(BoxPolyhedronOverlap(apart, cube));
    ASSERT_TRUE(BoxPolyhedronClosestPoints(&a, &b, apart, cube));
    EXPECT_NEAR(Distance(a, b), 1.0f, 1e-3f);
    EXPECT_EQ(a.w, 1.0f);
    EXPECT_NEAR(Distance(b, World(Vector4{1, b.y - World(Vector4{0, 0, 0, 0}).y, 0, 0})), 0.0f, 1.5f);

    const qmgl::CCollisionBox sunk = Box(Vector4{1.2f, 0, 0, 0}, 0.5f);
    EXPECT_TRUE(BoxPolyhedronOverlap(sunk, cube));
    EXPECT_FALSE(BoxPolyhedronClosestPoints(&a, &b, sunk, cube));
    Vector4 normal;
    ASSERT_TRUE(BoxPolyhedronContact(&a, &b, sunk, cube, &normal));
    const Vector4 expected = WorldDirection(Vector4{-1, 0, 0, 0});
    EXPECT_NEAR(normal.x, expected.x, 1e-3f);
    EXPECT_NEAR(normal.z, expected.z, 1e-3f);
    const float depth = (a.x - b.x) * normal.x + (a.y - b.y) * normal.y + (a.z - b.z) * normal.z;
    EXPECT_NEAR(depth, 0.3f, 1e-3f);

    // The same through the axis-aligned form with the polyhedron first.
    qmgl::CCollisionAabb bounds;
    bounds.max = Vector4{20, 20, 20, 0};
    bounds.min = Vector4{10, 10, 10, 0};
    EXPECT_FALSE(PolyhedronAabbOverlap(cube, bounds));
    ASSERT_TRUE(PolyhedronAabbClosestPoints(&a, &b, cube, bounds));
    EXPECT_LT(Distance(a, Vector4{kOrigin.x, kOrigin.y, kOrigin.z, 0}), 1.75f) << "the first point is the cube's";
}

TEST_F(PolyhedronPairs, CapsulesUseTheirCoreSegment)
{
    Vector4 a{9, 9, 9, 9};
    Vector4 b = a;
    // Core ending inside: intersecting without the solver.
    const qmgl::CCollisionCapsule inside = Capsule(Vector4{1.5f, 0, 0, 0}, Vector4{1, 0, 0, 0}, 1.0f, 0.1f);
    EXPECT_TRUE(CapsulePolyhedronOverlap(inside, cube));
    EXPECT_FALSE(CapsulePolyhedronClosestPoints(&a, &b, inside, cube));
    EXPECT_EQ(a.x, 9.0f) << "outputs untouched";

    // Core 0.5 off the +x face, across it.
    const qmgl::CCollisionCapsule touching = Capsule(Vector4{1.5f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.5f);
    EXPECT_FALSE(CapsulePolyhedronClosestPoints(&a, &b, touching, cube)) << "touching counts as intersecting";
    EXPECT_TRUE(CapsulePolyhedronOverlap(touching, cube));
    const qmgl::CCollisionCapsule clear = Capsule(Vector4{1.5f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.4f);
    EXPECT_FALSE(CapsulePolyhedronOverlap(clear, cube));
    ASSERT_TRUE(CapsulePolyhedronClosestPoints(&a, &b, clear, cube));
    EXPECT_NEAR(Distance(a, b), 0.1f, 1e-3f);
    EXPECT_NEAR(Distance(a, clear.GetSegment().ClosestPoint(a)), 0.4f, 1e-3f) << "0.4 out from the core";

    // Core exactly on the face: the points come from the shapes themselves.
    const qmgl::CCollisionCapsule onFace = Capsule(Vector4{1.0f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.3f);
    Vector4 normal;
    ASSERT_TRUE(CapsulePolyhedronContact(&a, &b, onFace, cube, &normal));
    const qmgl::CCollisionSegment core = onFace.GetSegment();
    EXPECT_NEAR(Distance(a, core.ClosestPoint(a)), 0.3f, 1e-3f) << "the first point lies on the capsule's surface";
    EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1.0f, 1e-4f);

    // A deeper capsule: the normal points from the capsule into the cube.
    const qmgl::CCollisionCapsule deep = Capsule(Vector4{1.4f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.5f);
    ASSERT_TRUE(CapsulePolyhedronContact(&a, &b, deep, cube, &normal));
    const Vector4 inward = WorldDirection(Vector4{-1, 0, 0, 0});
    EXPECT_NEAR(normal.x, inward.x, 1e-2f);
    EXPECT_NEAR(normal.z, inward.z, 1e-2f);
}

TEST_F(PolyhedronPairs, ManifoldsCodeThePolyhedronFromItsSupportVertices)
{
    const qmgl::CCollisionBox resting = Box(Vector4{0, 1.4f, 0, 0}, 0.5f);
    qmgl::S_CONTACT_RESULT forward;
    ASSERT_EQ(BoxPolyhedronManifold(&forward, resting, cube), 1);
    EXPECT_EQ(forward.count, 1);
    const uint64_t code = forward.contacts[0].secondFeature;
    const uint32_t kind = FeatureKindOf(code);
    EXPECT_TRUE(kind == kFeatureIndexedTriangle || kind == kFeatureEdge || kind == kFeatureVertex) << kind;
    if (kind == kFeatureIndexedTriangle) {
        const auto n0 = uint32_t((code >> 8) & 0xFFFF);
        EXPECT_LE(n0, uint32_t((code >> 24) & 0xFFFF));
        EXPECT_LE(n0, uint32_t((code >> 40) & 0xFFFF));
    }
    const Vector4 down = WorldDirection(Vector4{0, -1, 0, 0});
    EXPECT_NEAR(forward.contacts[0].normal.y, down.y, 1e-3f);

    // The reversed form is the forward one seen from the other side.
    qmgl::CCollisionTriangle triangle;
    triangle.v[0] = World(Vector4{-0.5f, 0.8f, -0.5f, 0});
    triangle.v[1] = World(Vector4{0.5f, 0.8f, 0.0f, 0});
    triangle.v[2] = World(Vector4{-0.5f, 1.6f, 0.5f, 0});
    triangle.UpdatePlane();
    qmgl::S_CONTACT_RESULT one;
    qmgl::S_CONTACT_RESULT other;
    ASSERT_EQ(TrianglePolyhedronManifold(&one, triangle, cube), 1);
    ASSERT_EQ(PolyhedronTriangleManifold(&other, cube, triangle), 1);
    const qmgl::S_CONTACT& f = one.contacts[0];
    const qmgl::S_CONTACT& r = other.contacts[0];
    EXPECT_EQ(r.firstFeature, f.secondFeature);
    EXPECT_EQ(r.secondFeature, f.firstFeature);
    EXPECT_EQ(r.pointOnFirst.x, f.pointOnSecond.x);
    EXPECT_EQ(r.pointOnSecond.z, f.pointOnFirst.z);
    EXPECT_EQ(r.normal.x, -f.normal.x);
    EXPECT_EQ(r.normal.y, -f.normal.y);

    Vector4 a;
    Vector4 b;
    Vector4 c;
    Vector4 d;
    ASSERT_TRUE(TrianglePolyhedronContact(&a, &b, triangle, cube, nullptr));
    ASSERT_TRUE(PolyhedronTriangleContact(&c, &d, cube, triangle, nullptr));
    EXPECT_EQ(c.x, b.x) << "without a normal only the points change places";
    EXPECT_EQ(d.y, a.y);
}

TEST_F(PolyhedronPairs, PolyhedronFeatureCodesFollowTheVertexNumbers)
{
    // Vertices 0, 1 and 2 on one line; 3 and 4 off it.
    testsupport::PolyhedronSpec spec;
    spec.vertices = {Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{3, 0, 0, 0}, Vector4{0, 1, 0, 0},
                     Vector4{0, 0, 1, 0}};
    spec.triangles = {{0, 3, 1}, {1, 3, 2}, {0, 4, 3}, {2, 3, 4}};
    const std::vector<uint8_t> block = testsupport::PolyhedronBlock(spec);
    qmgl::CPolyhedronResource* data = qmgl::CPolyhedronResource::Create(block.data(), block.size(), &rig.arena);
    ASSERT_NE(data, nullptr);
    const qmgl::CCollisionPolyhedron shape = Placed(data);
    const auto triangle = [](uint64_t a, uint64_t b, uint64_t c) {
        return uint64_t{kFeatureIndexedTriangle} | a << 8 | b << 24 | c << 40;
    };
    struct Case {
        int32_t i0, i1, i2;
        uint64_t expected;
    } cases[] = {
        {3, 3, 3, MakeFeature(kFeatureVertex, 3)},
        {3, -1, -1, MakeFeature(kFeatureVertex, 3)},
        {2, 2, 4, MakeFeature(kFeatureEdge, 2, 4)},
        {2, 4, 4, MakeFeature(kFeatureEdge, 2, 4)},
        {4, 3, 0, triangle(0, 4, 3)},
        {3, 0, 4, triangle(0, 4, 3)},
        {0, 4, 3, triangle(0, 4, 3)},
        {1, 2, 0, MakeFeature(kFeatureEdge, 0, 2)},  // collinear: the longest side
        {2, 1, 0, MakeFeature(kFeatureEdge, 0, 1) == 0 ? 0 : MakeFeature(kFeatureEdge, 0, 2)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PolyhedronFeatureFromIndices(shape, c.i0, c.i1, c.i2), c.expected)
            << c.i0 << " " << c.i1 << " " << c.i2;
    }
    EXPECT_EQ(PolyhedronFeatureFromIndices(shape, 3, 3, 3) >> 22, 0u) << "a vertex code has nothing above bit 21";
    data->ReleaseReference();
}

TEST_F(PolyhedronPairs, APrismAgainstTheCubeIsCodedOnBothSides)
{
    const qmgl::CCollisionPolyhedron prism = Placed(prismData, Vector4{kOrigin.x, kOrigin.y + 1.8f, kOrigin.z, 0});
    const qmgl::CCollisionPolyhedron far = Placed(prismData, Vector4{kOrigin.x, kOrigin.y + 4.0f, kOrigin.z, 0});
    EXPECT_TRUE(PolyhedronPolyhedronOverlap(prism, cube));
    EXPECT_FALSE(PolyhedronPolyhedronOverlap(far, cube));
    Vector4 a;
    Vector4 b;
    ASSERT_TRUE(PolyhedronPolyhedronClosestPoints(&a, &b, far, cube));
    EXPECT_NEAR(Distance(a, b), 2.0f, 1e-2f);
    Vector4 normal;
    ASSERT_TRUE(PolyhedronPolyhedronContact(&a, &b, prism, cube, &normal));
    EXPECT_NEAR(normal.y, -1.0f, 1e-2f) << "down from the prism into the cube";
    EXPECT_NEAR((a.y - b.y) * normal.y, 0.2f, 1e-2f);
    qmgl::S_CONTACT_RESULT result;
    ASSERT_EQ(PolyhedronPolyhedronManifold(&result, prism, cube), 1);
    EXPECT_NE(FeatureKindOf(result.contacts[0].firstFeature), uint32_t{kFeatureOffPlane});
    EXPECT_NE(FeatureKindOf(result.contacts[0].secondFeature), uint32_t{kFeatureOffPlane});
    EXPECT_EQ(PolyhedronPolyhedronManifold(&result, far, cube), 0);
}

}  // namespace
