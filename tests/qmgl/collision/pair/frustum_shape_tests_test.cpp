// Shapes against a frustum: the cull edge cases, the exact grade's face
// triangles, the sphere's edge and corner checks, and random shapes checked
// against the convex solver run on the frustum's corners.
#include "qmgl/collision/pair/frustum_shape_tests.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "../collision_rig.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/collision/pair/plane_queries.h"
#include "qmgl/collision/pair/support_adaptors.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "support/collision/collision_writer.h"

namespace {

using Math::Vector4;
using qmgl::CCollisionFrustum;
using namespace qmgl::collision;

// The box [-2, 2] x [-1, 1] x [1, 10] as a frustum.
CCollisionFrustum BoxFrustum()
{
    Math::Matrix44 m{};
    m.r[0] = Vector4{0.5f, 0, 0, 0};
    m.r[1] = Vector4{0, 1, 0, 0};
    m.r[2] = Vector4{0, 0, 1.0f / 9.0f, 0};
    m.r[3] = Vector4{0, 0, -1.0f / 9.0f, 1};
    CCollisionFrustum f;
    f.SetFromMatrix(m, false, qmgl::kFrustumDepthZeroToOne);
    return f;
}

// A perspective view from (1, 2, 3) turned about y, near 1, far 10.
CCollisionFrustum TurnedPerspective()
{
    const float c = std::cos(0.7f);
    const float s = std::sin(0.7f);
    Math::Matrix44 view{};
    view.r[0] = Vector4{c, 0, s, 0};
    view.r[1] = Vector4{0, 1, 0, 0};
    view.r[2] = Vector4{-s, 0, c, 0};
    view.r[3] = Vector4{1, 2, 3, 1};
    Math::Matrix44 projection{};
    projection.r[0] = Vector4{1, 0, 0, 0};
    projection.r[1] = Vector4{0, 1.5f, 0, 0};
    projection.r[2] = Vector4{0, 0, 10.0f / 9.0f, 1};
    projection.r[3] = Vector4{0, 0, -10.0f / 9.0f, 0};
    CCollisionFrustum f;
    f.SetFromMatrix(Math::MatrixMultiply(view, projection), false, qmgl::kFrustumDepthZeroToOne);
    return f;
}

qmgl::CCollisionAabb Aabb(const Vector4& min, const Vector4& max)
{
    qmgl::CCollisionAabb b;
    b.min = min;
    b.max = max;
    return b;
}

qmgl::CCollisionSphere Sphere(const Vector4& c, float r)
{
    qmgl::CCollisionSphere s;
    s.centre = c;
    s.radius = r;
    return s;
}

TEST(FrustumShapeTests, TheBoxCullRejectsAFaceOnAPlaneAndTheCutNeedsBothSides)
{
    const CCollisionFrustum f = BoxFrustum();
    // Touching the left plane from outside: deepest corner at distance 0.
    qmgl::CCollisionAabb touching = Aabb(Vector4{-3, -0.5f, 2, 0}, Vector4{-2, 0.5f, 3, 0});
    EXPECT_FALSE(AabbFrustumOverlap(touching, f));
    EXPECT_FALSE(FrustumAabbOverlap(f, touching));
    touching.max.x = -1.999f;
    EXPECT_TRUE(AabbFrustumOverlap(touching, f)) << "moved inwards by any amount";

    // A plane through corner 0 only, every other corner behind it.
    qmgl::CCollisionPlane corner;
    const float k = 1.0f / std::sqrt(3.0f);
    corner.plane = Vector4{-k, k, -k, -k * (2 + 1 - 1)};
    EXPECT_FALSE(PlaneFrustumOverlap(corner, f));
    corner.plane.w += 0.01f;
    EXPECT_TRUE(FrustumPlaneOverlap(f, corner)) << "moved into the volume, it cuts";
}

TEST(FrustumShapeTests, AContainingBoxPassesEveryGrade)
{
    const CCollisionFrustum f = TurnedPerspective();
    const qmgl::CCollisionAabb all = Aabb(Vector4{-40, -40, -40, 0}, Vector4{40, 40, 40, 0});
    EXPECT_TRUE(AabbFrustumOverlap(all, f));
    EXPECT_TRUE(f.IntersectsAabb(all, false));
    EXPECT_TRUE(f.IntersectsAabb(all, true));
    qmgl::CCollisionBox box;
    box.SetFromAabb(all);
    EXPECT_TRUE(BoxFrustumOverlap(box, f));
    EXPECT_TRUE(f.IntersectsBox(box, true));
}

TEST(FrustumShapeTests, SpheresNearAnEdgeAreDecidedByTheEdge)
{
    const CCollisionFrustum f = BoxFrustum();
    // Outside the left and top planes by 0.6 each: 0.85 from their edge.
    const qmgl::CCollisionSphere offEdge = Sphere(Vector4{-2.6f, 1.6f, 5, 0}, 0.7f);
    EXPECT_TRUE(SphereFrustumOverlap(offEdge, f)) << "the plane test keeps it";
    EXPECT_FALSE(f.IntersectsSphere(offEdge));
    EXPECT_TRUE(f.IntersectsSphere(Sphere(Vector4{-2.6f, 1.6f, 5, 0}, 0.9f)));
    // Outside three planes: the corner decides.
    EXPECT_FALSE(f.IntersectsSphere(Sphere(Vector4{-2.5f, 1.5f, 0.5f, 0}, 0.8f)));
    EXPECT_TRUE(f.IntersectsSphere(Sphere(Vector4{-2.5f, 1.5f, 0.5f, 0}, 0.9f)));
    EXPECT_TRUE(f.IntersectsSphere(Sphere(Vector4{0, 0, 5, 0}, 0.1f))) << "inside, no plane collected";
    EXPECT_FALSE(f.IntersectsSphere(Sphere(Vector4{0, 0, 12, 0}, 1.5f)));

    // A flat slab |x| <= 0 whose left and right planes both hold the centre:
    // two planes of one pair share no edge, so the sphere is kept.
    CCollisionFrustum slab = f;
    slab.planes[qmgl::kFrustumLeft].plane = Vector4{-1, 0, 0, 0};
    slab.planes[qmgl::kFrustumRight].plane = Vector4{1, 0, 0, 0};
    slab.UpdateSigns();
    EXPECT_TRUE(slab.IntersectsSphere(Sphere(Vector4{0, 0, 5, 0}, 0.5f)));

    // Beyond the left, bottom and near planes of a widening frustum, the
    // nearest point is on the left-bottom edge (2.04 away), not at corner 4
    // (2.87 away): a sphere of radius 2.4 cuts the volume.
    Math::Matrix44 m{};
    m.r[0] = Vector4{1, 0, 0, 0};
    m.r[1] = Vector4{0, 1, 0, 0};
    m.r[2] = Vector4{0, 0, 10.0f / 9.0f, 1};
    m.r[3] = Vector4{0, 0, -10.0f / 9.0f, 0};
    CCollisionFrustum wide;
    wide.SetFromMatrix(m, false, qmgl::kFrustumDepthZeroToOne);
    EXPECT_TRUE(wide.IntersectsSphere(Sphere(Vector4{-3, -3, 0.5f, 0}, 2.4f)));
    EXPECT_FALSE(wide.IntersectsSphere(Sphere(Vector4{-3, -3, 0.5f, 0}, 2.0f)));
}

TEST(FrustumShapeTests, CapsulesInsideNeedNoTriangleAndCapsulesBeyondAPlaneFail)
{
    const CCollisionFrustum f = BoxFrustum();
    qmgl::CCollisionCapsule capsule;
    capsule.centre = Vector4{0, 0, 5, 0};
    capsule.axis = Vector4{0, 0, 1, 0};
    capsule.halfLength = 2;
    capsule.radius = 5;  // far wider than the volume: still accepted
    EXPECT_TRUE(f.IntersectsCapsule(capsule, true));
    capsule.centre = Vector4{-3, 0, 5, 0};
    capsule.radius = 0.9f;
    EXPECT_FALSE(f.IntersectsCapsule(capsule, false)) << "1 beyond the left plane";
    capsule.radius = 1.1f;
    EXPECT_TRUE(f.IntersectsCapsule(capsule, true));
    // Off the left-top edge: each plane within the radius, the edge not.
    capsule.centre = Vector4{-2.6f, 1.6f, 5, 0};
    capsule.radius = 0.7f;
    EXPECT_TRUE(CapsuleFrustumOverlap(capsule, f));
    EXPECT_TRUE(f.IntersectsCapsule(capsule, false));
    EXPECT_FALSE(f.IntersectsCapsule(capsule, true));
}

TEST(FrustumShapeTests, PolyhedraAreCulledByPlanesAndDecidedByFaces)
{
    collisiontest::CollisionRig rig;
    const std::vector<uint8_t> block = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    qmgl::CPolyhedronResource* data = qmgl::CPolyhedronResource::Create(block.data(), block.size(), &rig.arena);
    ASSERT_NE(data, nullptr);
    const CCollisionFrustum f = BoxFrustum();
    // A cube turned 45 degrees about z, placed at (x, y, 5).
    const auto placed = [&](float x, float y) {
        qmgl::CCollisionPolyhedron p;
        const float k = std::sqrt(0.5f);
        p.matrix.r[0] = Vector4{k, k, 0, 0};
        p.matrix.r[1] = Vector4{-k, k, 0, 0};
        p.matrix.r[2] = Vector4{0, 0, 1, 0};
        p.matrix.r[3] = Vector4{x, y, 5, 1};
        p.data = data;
        qmgl::CCollisionPolyhedron::ComputeAabb(data, &p.localBounds);
        return p;
    };
    const qmgl::CCollisionPolyhedron inside = placed(0, 0);
    EXPECT_TRUE(PolyhedronFrustumOverlap(inside, f));
    EXPECT_TRUE(f.IntersectsPolyhedron(inside, false));
    EXPECT_TRUE(f.IntersectsPolyhedron(inside, true));
    const qmgl::CCollisionPolyhedron beyond = placed(-3.5f, 0);
    EXPECT_FALSE(FrustumPolyhedronOverlap(f, beyond));
    EXPECT_FALSE(f.IntersectsPolyhedron(beyond, false));
    // Off the left-top edge: 1.27 from the edge along the diagonal, where the
    // turned cube reaches 1; within reach of each plane on its own.
    const qmgl::CCollisionPolyhedron offEdge = placed(-2.9f, 1.9f);
    EXPECT_TRUE(PolyhedronFrustumOverlap(offEdge, f));
    EXPECT_FALSE(f.IntersectsPolyhedron(offEdge, true));
    const qmgl::CCollisionPolyhedron onEdge = placed(-2.6f, 1.6f);
    EXPECT_TRUE(f.IntersectsPolyhedron(onEdge, true)) << "0.85 from the edge: it cuts the corner";
    data->ReleaseReference();
}

TEST(FrustumShapeTests, MeshesAreCulledByTheirSupportPointsAndDecidedByFaces)
{
    collisiontest::CollisionRig rig;
    const std::vector<uint8_t> block = testsupport::MeshBlock(testsupport::CubeMesh(1.0f, 12));
    qmgl::CMeshResource* data = qmgl::CMeshResource::Create(block.data(), block.size(), &rig.arena, false);
    ASSERT_NE(data, nullptr);
    const CCollisionFrustum f = BoxFrustum();
    // The polyhedron test's cube as a closed mesh: turned 45 degrees about
    // z, placed at (x, y, 5).
    const auto placed = [&](float x, float y) {
        qmgl::CCollisionMesh m;
        const float k = std::sqrt(0.5f);
        m.matrix.r[0] = Vector4{k, k, 0, 0};
        m.matrix.r[1] = Vector4{-k, k, 0, 0};
        m.matrix.r[2] = Vector4{0, 0, 1, 0};
        m.matrix.r[3] = Vector4{x, y, 5, 1};
        m.data = data;
        m.localBounds = m.GetRootBox();
        return m;
    };
    const qmgl::CCollisionMesh inside = placed(0, 0);
    EXPECT_TRUE(MeshFrustumOverlap(inside, f));
    EXPECT_TRUE(f.IntersectsMesh(inside, false));
    EXPECT_TRUE(f.IntersectsMesh(inside, true));
    const qmgl::CCollisionMesh beyond = placed(-3.5f, 0);
    EXPECT_FALSE(FrustumMeshOverlap(f, beyond));
    EXPECT_FALSE(f.IntersectsMesh(beyond, false));
    const qmgl::CCollisionMesh offEdge = placed(-2.9f, 1.9f);
    EXPECT_TRUE(MeshFrustumOverlap(offEdge, f));
    EXPECT_FALSE(f.IntersectsMesh(offEdge, true));
    const qmgl::CCollisionMesh onEdge = placed(-2.6f, 1.6f);
    EXPECT_TRUE(f.IntersectsMesh(onEdge, true)) << "0.85 from the edge: it cuts the corner";

    // The plane forms: the floor y = 0 against the turned cube, whose lowest
    // corner lies sqrt(2) below its centre.
    const qmgl::CCollisionPlane floor{Vector4{0, 1, 0, 0}};
    const float reach = std::sqrt(2.0f);
    const qmgl::CCollisionMesh low = placed(0, 1.0f);
    Vector4 onMesh;
    Vector4 onPlane;
    Vector4 normal;
    EXPECT_TRUE(MeshPlaneOverlap(&low, &floor));
    ASSERT_TRUE(MeshPlanePenetration(&onMesh, &onPlane, &low, &floor, &normal));
    EXPECT_NEAR(onMesh.y, 1.0f - reach, 1e-5f);
    EXPECT_NEAR(onPlane.y, 0.0f, 1e-5f);
    ASSERT_TRUE(PlaneMeshPenetration(&onPlane, &onMesh, &floor, &low, &normal));
    EXPECT_NEAR(normal.y, -1.0f, 0);
    const qmgl::CCollisionMesh high = placed(0, 3.0f);
    EXPECT_FALSE(PlaneMeshOverlap(&floor, &high));
    ASSERT_TRUE(MeshPlaneClosestPoints(&onMesh, &onPlane, &high, &floor));
    EXPECT_NEAR(onMesh.y - onPlane.y, 3.0f - reach, 1e-5f);
    // A mesh without a support point (a singular matrix) answers nothing.
    qmgl::CCollisionMesh flat = low;
    flat.matrix.r[2] = Vector4{};
    EXPECT_FALSE(MeshPlaneOverlap(&flat, &floor));
    EXPECT_FALSE(MeshPlanePenetration(&onMesh, &onPlane, &flat, &floor, &normal));
    data->ReleaseReference();
}

// The frustum as a convex shape for the solver: its eight corners.
class FrustumCorners final : public CSupportAdaptor {
public:
    explicit FrustumCorners(const CCollisionFrustum& f) { f.GetCorners(m_corners); }
    void GetCentre(Vector4* out) const override
    {
        Vector4 c{};
        for (const Vector4& p : m_corners)
            c = Vector4{c.x + p.x / 8, c.y + p.y / 8, c.z + p.z / 8, 0};
        *out = c;
    }
    void GetSupportPoint(Vector4* out, const Vector4& d) const override
    {
        int best = 0;
        for (int i = 1; i < 8; ++i) {
            if (Dot(m_corners[i], d) > Dot(m_corners[best], d))
                best = i;
        }
        *out = Vector4{m_corners[best].x, m_corners[best].y, m_corners[best].z, 0};
    }

private:
    static float Dot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    Vector4 m_corners[8];
};

enum class Reference { kApart, kIntersecting, kUnclear };

// The solver's answer on the shape shrunk and grown by a small margin: a
// shape that touches within the margin is unclear.
template <typename Make>
Reference Judge(const FrustumCorners& frustum, const Make& make)
{
    constexpr float kMargin = 2e-3f;
    const auto intersects = [&](float margin) {
        bool result = false;
        make(margin, [&](const CSupportAdaptor& shape) {
            qmgl::CGjkSolver solver;
            solver.Initialize(&shape, &frustum);
            result = solver.Intersect();
        });
        return result;
    };
    if (intersects(-kMargin))
        return Reference::kIntersecting;
    return intersects(kMargin) ? Reference::kUnclear : Reference::kApart;
}

struct Tally {
    int intersecting = 0;
    int looseAccepted = 0;  // apart, but kept by the conservative grade
};

TEST(FrustumShapeTests, RandomShapesAgreeWithTheSolverOnTheCorners)
{
    const CCollisionFrustum f = TurnedPerspective();
    const FrustumCorners corners(f);
    qmgl::CCollisionAabb bounds;
    f.GetAabb(&bounds);
    std::mt19937 random(62);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto inBounds = [&] {
        return Vector4{bounds.min.x - 2 + unit(random) * (bounds.max.x - bounds.min.x + 4),
                       bounds.min.y - 2 + unit(random) * (bounds.max.y - bounds.min.y + 4),
                       bounds.min.z - 2 + unit(random) * (bounds.max.z - bounds.min.z + 4), 0};
    };
    const auto direction = [&] {
        Vector4 d{unit(random) - 0.5f, unit(random) - 0.5f, unit(random) - 0.5f, 0};
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        return l < 1e-3f ? Vector4{0, 1, 0, 0} : Vector4{d.x / l, d.y / l, d.z / l, 0};
    };
    constexpr int kEach = 25000;
    Tally aabbs, boxes, spheres, capsules;
    for (int i = 0; i < kEach; ++i) {
        // Axis-aligned box.
        const Vector4 c = inBounds();
        const Vector4 h{0.05f + 2 * unit(random), 0.05f + 2 * unit(random), 0.05f + 2 * unit(random), 0};
        const qmgl::CCollisionAabb aabb = Aabb(c - h, c + h);
        Reference r = Judge(corners, [&](float m, const auto& run) {
            qmgl::CCollisionBox b;
            b.SetFromAabb(Aabb(aabb.min - Vector4{m, m, m, 0}, aabb.max + Vector4{m, m, m, 0}));
            run(qmgl::CBoxSupport(&b));
        });
        if (r == Reference::kIntersecting) {
            ++aabbs.intersecting;
            ASSERT_TRUE(AabbFrustumOverlap(aabb, f)) << "box " << i;
            ASSERT_TRUE(f.IntersectsAabb(aabb, false)) << "box " << i;
        }
        if (r != Reference::kUnclear) {
            ASSERT_EQ(f.IntersectsAabb(aabb, true), r == Reference::kIntersecting) << "exact box " << i;
        }
        if (r == Reference::kApart && f.IntersectsAabb(aabb, false))
            ++aabbs.looseAccepted;

        // Oriented box: axes from a random turn.
        const Vector4 a0 = direction();
        Vector4 a1 = direction();
        const float along = a0.x * a1.x + a0.y * a1.y + a0.z * a1.z;
        a1 = Vector4{a1.x - along * a0.x, a1.y - along * a0.y, a1.z - along * a0.z, 0};
        const float l1 = std::sqrt(a1.x * a1.x + a1.y * a1.y + a1.z * a1.z);
        if (l1 < 1e-2f)
            continue;
        a1 = Vector4{a1.x / l1, a1.y / l1, a1.z / l1, 0};
        const Vector4 a2{a0.y * a1.z - a0.z * a1.y, a0.z * a1.x - a0.x * a1.z, a0.x * a1.y - a0.y * a1.x, 0};
        qmgl::CCollisionBox box;
        box.Set(inBounds(), a0, a1, a2, h);
        r = Judge(corners, [&](float m, const auto& run) {
            qmgl::CCollisionBox b = box;
            b.halfExtents = Vector4{h.x + m, h.y + m, h.z + m, 0};
            run(qmgl::CBoxSupport(&b));
        });
        if (r == Reference::kIntersecting) {
            ++boxes.intersecting;
            ASSERT_TRUE(BoxFrustumOverlap(box, f)) << "oriented " << i;
            ASSERT_TRUE(f.IntersectsBox(box, false)) << "oriented " << i;
        }
        if (r != Reference::kUnclear) {
            ASSERT_EQ(f.IntersectsBox(box, true), r == Reference::kIntersecting) << "exact oriented " << i;
        }
        if (r == Reference::kApart && BoxFrustumOverlap(box, f))
            ++boxes.looseAccepted;

        // Sphere.
        const qmgl::CCollisionSphere sphere = Sphere(inBounds(), 0.05f + 2 * unit(random));
        r = Judge(corners, [&](float m, const auto& run) {
            qmgl::CCollisionSphere s = sphere;
            s.radius += m;
            run(qmgl::CSphereSupport(&s));
        });
        if (r == Reference::kIntersecting) {
            ++spheres.intersecting;
            ASSERT_TRUE(SphereFrustumOverlap(sphere, f)) << "sphere " << i;
        }
        if (r != Reference::kUnclear) {
            ASSERT_EQ(f.IntersectsSphere(sphere), r == Reference::kIntersecting) << "exact sphere " << i;
        }
        if (r == Reference::kApart && SphereFrustumOverlap(sphere, f))
            ++spheres.looseAccepted;

        // Capsule.
        qmgl::CCollisionCapsule capsule;
        capsule.centre = inBounds();
        capsule.axis = direction();
        capsule.halfLength = 2 * unit(random);
        capsule.radius = 0.05f + 1.5f * unit(random);
        r = Judge(corners, [&](float m, const auto& run) {
            qmgl::CCollisionCapsule k = capsule;
            k.radius += m;
            run(CCapsuleSupportAdaptor(&k));
        });
        if (r == Reference::kIntersecting) {
            ++capsules.intersecting;
            ASSERT_TRUE(CapsuleFrustumOverlap(capsule, f)) << "capsule " << i;
            ASSERT_TRUE(f.IntersectsCapsule(capsule, false)) << "capsule " << i;
        }
        if (r != Reference::kUnclear) {
            ASSERT_EQ(f.IntersectsCapsule(capsule, true), r == Reference::kIntersecting) << "exact capsule " << i;
        }
        if (r == Reference::kApart && CapsuleFrustumOverlap(capsule, f))
            ++capsules.looseAccepted;
    }
    // Both kinds of answer occur, and the conservative grade did keep some
    // shapes that the exact one rightly refused.
    for (const Tally* t : {&aabbs, &boxes, &spheres, &capsules}) {
        EXPECT_GT(t->intersecting, kEach / 20);
        EXPECT_LT(t->intersecting, kEach - kEach / 20);
    }
    EXPECT_GT(boxes.looseAccepted + spheres.looseAccepted + capsules.looseAccepted + aabbs.looseAccepted, 0);
}

}  // namespace
