// Shape-versus-polyhedron pair tests on a byte-built cube and a built prism
// placed rotated and translated in the world.
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../collision_rig.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "support/collision/collision_writer.h"

namespace {

using collisiontest::CollisionRig;
using Math::Vector4;
using namespace qmgl::collision;

constexpr float kAngle = 0.5f;

// Rows of a turn about y, then the translation.
Math::Matrix44 PolyhedronPairTestsPlacement(const Vector4& t)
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
    const Math::Matrix44 m = PolyhedronPairTestsPlacement(kOrigin);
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

float PolyhedronPairTestsDistance(const Vector4& a, const Vector4& b)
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
        p.matrix = PolyhedronPairTestsPlacement(at);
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
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, b), 1.0f, 1e-3f);
    EXPECT_EQ(a.w, 1.0f);
    EXPECT_NEAR(PolyhedronPairTestsDistance(b, World(Vector4{1, b.y - World(Vector4{0, 0, 0, 0}).y, 0, 0})), 0.0f, 1.5f);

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
    EXPECT_LT(PolyhedronPairTestsDistance(a, Vector4{kOrigin.x, kOrigin.y, kOrigin.z, 0}), 1.75f) << "the first point is the cube's";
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
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, b), 0.1f, 1e-3f);
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, clear.GetSegment().ClosestPoint(a)), 0.4f, 1e-3f) << "0.4 out from the core";

    // Core exactly on the face: the points come from the shapes themselves.
    const qmgl::CCollisionCapsule onFace = Capsule(Vector4{1.0f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.3f);
    Vector4 normal;
    ASSERT_TRUE(CapsulePolyhedronContact(&a, &b, onFace, cube, &normal));
    const qmgl::CCollisionSegment core = onFace.GetSegment();
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, core.ClosestPoint(a)), 0.3f, 1e-3f) << "the first point lies on the capsule's surface";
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
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, b), 2.0f, 1e-2f);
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

// Every reversed form is its forward form turned around: the same hit, the
// points exchanged, the normal negated, and in a manifold the codes swapped.
TEST_F(PolyhedronPairs, ReversedFormsMirrorTheForwardOnes)
{
    const qmgl::CCollisionBox box = Box(Vector4{1.3f, 0.2f, 0.1f, 0}, 0.5f);
    qmgl::CCollisionCylinder cylinder;
    cylinder.centre = World(Vector4{0.1f, 1.35f, 0.2f, 0});
    cylinder.axis = WorldDirection(Vector4{0, 1, 0, 0});
    cylinder.halfLength = 0.5f;
    cylinder.radius = 0.4f;
    const qmgl::CCollisionCapsule capsule = Capsule(Vector4{1.4f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.5f);
    qmgl::CCollisionSegment segment;
    segment.p0 = World(Vector4{0.5f, 0.3f, -2.0f, 0});
    segment.p1 = World(Vector4{0.6f, 0.2f, 2.0f, 0});
    qmgl::CCollisionSphere sphere;
    sphere.centre = World(Vector4{0.2f, -1.3f, 0.1f, 0});
    sphere.radius = 0.5f;

    const auto expectMirror = [](const char* name, bool forward, bool reversed, const Vector4& fa, const Vector4& fb,
                                 const Vector4& ra, const Vector4& rb, const Vector4* fn, const Vector4* rn) {
        ASSERT_EQ(forward, reversed) << name;
        if (!forward)
            return;
        EXPECT_EQ(ra.x, fb.x) << name;
        EXPECT_EQ(ra.y, fb.y) << name;
        EXPECT_EQ(rb.z, fa.z) << name;
        if (fn != nullptr) {
            EXPECT_EQ(rn->x, -fn->x) << name;
            EXPECT_EQ(rn->y, -fn->y) << name;
            EXPECT_EQ(rn->z, -fn->z) << name;
            EXPECT_EQ(rn->w, fn->w) << name;
        }
    };

    Vector4 fa, fb, fn, ra, rb, rn;
    // Overlap: all four shapes cross the cube.
    EXPECT_TRUE(PolyhedronBoxOverlap(cube, box));
    EXPECT_TRUE(PolyhedronCylinderOverlap(cube, cylinder));
    EXPECT_TRUE(PolyhedronCapsuleOverlap(cube, capsule));
    EXPECT_TRUE(PolyhedronSegmentOverlap(cube, segment));
    EXPECT_TRUE(SegmentPolyhedronOverlap(segment, cube));

    // Contact, with and without a normal.
    expectMirror("box", BoxPolyhedronContact(&fa, &fb, box, cube, &fn), PolyhedronBoxContact(&ra, &rb, cube, box, &rn),
                 fa, fb, ra, rb, &fn, &rn);
    expectMirror("cylinder", CylinderPolyhedronContact(&fa, &fb, cylinder, cube, &fn),
                 PolyhedronCylinderContact(&ra, &rb, cube, cylinder, &rn), fa, fb, ra, rb, &fn, &rn);
    expectMirror("capsule", CapsulePolyhedronContact(&fa, &fb, capsule, cube, &fn),
                 PolyhedronCapsuleContact(&ra, &rb, cube, capsule, &rn), fa, fb, ra, rb, &fn, &rn);
    expectMirror("segment", SegmentPolyhedronContact(&fa, &fb, segment, cube, &fn),
                 PolyhedronSegmentContact(&ra, &rb, cube, segment, &rn), fa, fb, ra, rb, &fn, &rn);
    expectMirror("box without normal", BoxPolyhedronContact(&fa, &fb, box, cube, nullptr),
                 PolyhedronBoxContact(&ra, &rb, cube, box, nullptr), fa, fb, ra, rb, nullptr, nullptr);
    EXPECT_TRUE(PolyhedronCapsuleContact(&ra, &rb, cube, capsule, &rn));
    EXPECT_NEAR(rn.x, WorldDirection(Vector4{1, 0, 0, 0}).x, 1e-2f) << "out of the cube toward the capsule";

    // Closest points of the same shapes moved clear of the cube.
    const qmgl::CCollisionBox farBox = Box(Vector4{3.0f, 0.2f, 0.1f, 0}, 0.5f);
    qmgl::CCollisionCylinder farCylinder = cylinder;
    farCylinder.centre = World(Vector4{0.1f, 3.0f, 0.2f, 0});
    const qmgl::CCollisionCapsule farCapsule = Capsule(Vector4{2.5f, 0, 0, 0}, Vector4{0, 0, 1, 0}, 0.5f, 0.5f);
    qmgl::CCollisionSegment farSegment = segment;
    farSegment.p0 = World(Vector4{2.5f, 0.3f, -2.0f, 0});
    farSegment.p1 = World(Vector4{2.6f, 0.2f, 2.0f, 0});
    expectMirror("box apart", BoxPolyhedronClosestPoints(&fa, &fb, farBox, cube),
                 PolyhedronBoxClosestPoints(&ra, &rb, cube, farBox), fa, fb, ra, rb, nullptr, nullptr);
    expectMirror("cylinder apart", CylinderPolyhedronClosestPoints(&fa, &fb, farCylinder, cube),
                 PolyhedronCylinderClosestPoints(&ra, &rb, cube, farCylinder), fa, fb, ra, rb, nullptr, nullptr);
    expectMirror("capsule apart", CapsulePolyhedronClosestPoints(&fa, &fb, farCapsule, cube),
                 PolyhedronCapsuleClosestPoints(&ra, &rb, cube, farCapsule), fa, fb, ra, rb, nullptr, nullptr);
    expectMirror("segment apart", SegmentPolyhedronClosestPoints(&fa, &fb, farSegment, cube),
                 PolyhedronSegmentClosestPoints(&ra, &rb, cube, farSegment), fa, fb, ra, rb, nullptr, nullptr);
    EXPECT_TRUE(PolyhedronBoxClosestPoints(&ra, &rb, cube, farBox));
    EXPECT_FALSE(PolyhedronBoxOverlap(cube, farBox));
    EXPECT_FALSE(PolyhedronCapsuleOverlap(cube, farCapsule));
    EXPECT_FALSE(PolyhedronCapsuleContact(&ra, &rb, cube, farCapsule, &rn));

    // Manifolds: records swapped whole.
    const auto expectSwapped = [](const char* name, int forwardCount, const qmgl::S_CONTACT_RESULT& f,
                                  int reversedCount, const qmgl::S_CONTACT_RESULT& r) {
        ASSERT_EQ(forwardCount, 1) << name;
        ASSERT_EQ(reversedCount, 1) << name;
        EXPECT_EQ(r.count, 1) << name;
        const qmgl::S_CONTACT& x = f.contacts[0];
        const qmgl::S_CONTACT& y = r.contacts[0];
        EXPECT_EQ(y.firstFeature, x.secondFeature) << name;
        EXPECT_EQ(y.secondFeature, x.firstFeature) << name;
        EXPECT_EQ(y.pointOnFirst.x, x.pointOnSecond.x) << name;
        EXPECT_EQ(y.pointOnSecond.y, x.pointOnFirst.y) << name;
        EXPECT_EQ(y.normal.z, -x.normal.z) << name;
    };
    qmgl::S_CONTACT_RESULT f;
    qmgl::S_CONTACT_RESULT r;
    expectSwapped("box", BoxPolyhedronManifold(&f, box, cube), f, PolyhedronBoxManifold(&r, cube, box), r);
    expectSwapped("cylinder", CylinderPolyhedronManifold(&f, cylinder, cube), f,
                  PolyhedronCylinderManifold(&r, cube, cylinder), r);
    expectSwapped("capsule", CapsulePolyhedronManifold(&f, capsule, cube), f,
                  PolyhedronCapsuleManifold(&r, cube, capsule), r);
    expectSwapped("sphere", SpherePolyhedronManifold(&f, sphere, cube), f, PolyhedronSphereManifold(&r, cube, sphere),
                  r);
    EXPECT_EQ(PolyhedronBoxManifold(&r, cube, farBox), 0);
}

// The axis-aligned forms are the box forms on the box the bounds describe.
TEST_F(PolyhedronPairs, AxisAlignedFormsActAsTheirBox)
{
    qmgl::CCollisionPolyhedron plain = Placed(cubeData, Vector4{0, 0, 0, 0});
    plain.matrix = Math::IdentityMatrix();
    qmgl::CCollisionAabb bounds;
    bounds.max = Vector4{1.8f, 0.5f, 0.5f, 0};
    bounds.min = Vector4{0.8f, -0.5f, -0.5f, 0};
    Vector4 a, b, n, c, d, m;
    EXPECT_TRUE(AabbPolyhedronOverlap(bounds, plain));
    ASSERT_TRUE(AabbPolyhedronContact(&a, &b, bounds, plain, &n));
    EXPECT_NEAR(n.x, -1.0f, 1e-3f) << "from the box into the cube";
    EXPECT_NEAR(a.x - b.x, -0.2f, 1e-3f);
    ASSERT_TRUE(PolyhedronAabbContact(&c, &d, plain, bounds, &m));
    EXPECT_EQ(m.x, -n.x);
    EXPECT_EQ(c.x, b.x);
    bounds.min.x = 1.5f;
    EXPECT_FALSE(AabbPolyhedronOverlap(bounds, plain));
    ASSERT_TRUE(AabbPolyhedronClosestPoints(&a, &b, bounds, plain));
    EXPECT_NEAR(a.x, 1.5f, 1e-3f);
    EXPECT_NEAR(b.x, 1.0f, 1e-3f);
}

// The segment contact without a normal answers the penetration and writes
// the closest points even when the segment is clear of the polyhedron.
TEST_F(PolyhedronPairs, SegmentWitnessPointsAreWrittenEitherWay)
{
    qmgl::CCollisionSegment crossing;
    crossing.p0 = World(Vector4{0.6f, 0.0f, -2.0f, 0});
    crossing.p1 = World(Vector4{0.6f, 0.0f, 2.0f, 0});
    Vector4 a{9, 9, 9, 9};
    Vector4 b = a;
    EXPECT_TRUE(SegmentPolyhedronWitnessPoints(&a, &b, crossing, cube));
    EXPECT_EQ(a.w, 1.0f);
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, b), 0.4f, 2e-2f) << "the shallowest way out is the +x face";

    qmgl::CCollisionSegment clear;
    clear.p0 = World(Vector4{1.5f, 0.0f, -2.0f, 0});
    clear.p1 = World(Vector4{1.5f, 0.0f, 2.0f, 0});
    a = b = Vector4{9, 9, 9, 9};
    EXPECT_FALSE(SegmentPolyhedronWitnessPoints(&a, &b, clear, cube));
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, b), 0.5f, 1e-3f) << "closest points written although apart";
    EXPECT_EQ(b.w, 1.0f);
    EXPECT_NEAR(PolyhedronPairTestsDistance(a, clear.ClosestPoint(a)), 0.0f, 1e-4f);
    EXPECT_FALSE(SegmentPolyhedronContact(&a, &b, clear, cube, nullptr));
}

}  // namespace
