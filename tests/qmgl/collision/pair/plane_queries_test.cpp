// The plane queries of every shape kind against the deepest surface sample,
// their argument orders and edge cases, and the support adaptors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "../collision_test_util.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/pair/plane_queries.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/collision/pair/support_adaptors.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"
#include "support/collision/shape_oracles.h"

namespace {

using collisiontest::Dot3;
using collisiontest::Near3;
using collisiontest::ShapeRandom;
using Math::Vector4;
using qmgl::CCollisionPlane;
using namespace qmgl;
using namespace qmgl::collision;

// The six routines of one kind.
template <typename Shape>
struct Family {
    bool (*closest)(Vector4*, Vector4*, const Shape*, const CCollisionPlane*);
    bool (*planeClosest)(Vector4*, Vector4*, const CCollisionPlane*, const Shape*);
    bool (*penetration)(Vector4*, Vector4*, const Shape*, const CCollisionPlane*, Vector4*);
    bool (*planePenetration)(Vector4*, Vector4*, const CCollisionPlane*, const Shape*, Vector4*);
    bool (*overlap)(const Shape*, const CCollisionPlane*);
    bool (*planeOverlap)(const CCollisionPlane*, const Shape*);
};

float SampleDepth(const shapeoracle::Points& samples, const CCollisionPlane& plane)
{
    float deepest = 1e30f;
    for (const Vector4& p : samples)
        deepest = std::min(deepest, Dot3(plane.plane, p) + plane.plane.w);
    return deepest;
}

template <typename Shape>
void CheckFamily(const char* kind, const Family<Shape>& f, const Shape& shape, const shapeoracle::Points& samples,
                 const CCollisionPlane& plane, float tolerance)
{
    const Vector4 n = Math::WithW(plane.plane, 0.0f);
    const float depth = SampleDepth(samples, plane);
    Vector4 onShape;
    Vector4 onPlane;
    const bool apart = f.closest(&onShape, &onPlane, &shape, &plane);
    const float s = Dot3(n, onShape) + plane.plane.w;
    EXPECT_NEAR(s, depth, tolerance) << kind;
    EXPECT_EQ(apart, s > 0.0f) << kind;
    EXPECT_NEAR(Dot3(n, onPlane) + plane.plane.w, 0.0f, 1e-4f) << kind;
    EXPECT_TRUE(Near3(onShape, onPlane + n * s, 1e-4f)) << kind;
    EXPECT_EQ(onShape.w, 1.0f);
    EXPECT_EQ(onPlane.w, 1.0f);

    Vector4 otherShape;
    Vector4 otherPlane;
    EXPECT_EQ(f.planeClosest(&otherPlane, &otherShape, &plane, &shape), apart);
    EXPECT_TRUE(Near3(otherShape, onShape, 0) && Near3(otherPlane, onPlane, 0)) << kind;

    Vector4 a{7, 7, 7, 7};
    Vector4 b{7, 7, 7, 7};
    Vector4 normal{7, 7, 7, 7};
    EXPECT_EQ(f.penetration(&a, &b, &shape, &plane, &normal), !apart) << kind;
    if (apart) {
        EXPECT_TRUE(Near3(a, Vector4{7, 7, 7, 7}, 0)) << "nothing written when apart";
    } else {
        EXPECT_TRUE(Near3(a, onShape, 0) && Near3(b, onPlane, 0));
        EXPECT_TRUE(Near3(normal, n, 0));
        EXPECT_EQ(normal.w, 0.0f);
        EXPECT_TRUE(f.planePenetration(&b, &a, &plane, &shape, &normal));
        EXPECT_TRUE(Near3(a, onShape, 0) && Near3(b, onPlane, 0));
        EXPECT_TRUE(Near3(normal, -n, 0)) << "the plane-first form hands back the negated normal";
        EXPECT_TRUE(f.penetration(&a, &b, &shape, &plane, nullptr));
    }
    EXPECT_EQ(f.overlap(&shape, &plane), !apart);
    EXPECT_EQ(f.planeOverlap(&plane, &shape), !apart);
}

CCollisionPlane RandomPlane(ShapeRandom* random)
{
    const Vector4 n = random->UnitVector();
    return CCollisionPlane{Math::WithW(n, random->Uniform(-3.0f, 3.0f))};
}

TEST(PlaneQueries, EveryKindAgreesWithItsDeepestSurfaceSample)
{
    ShapeRandom random(31);
    testsupport::RecordingAllocator allocator;
    const std::vector<uint8_t> block = testsupport::PolyhedronBlock(testsupport::IcosahedronPolyhedron());
    CPolyhedronResource* resource = CPolyhedronResource::Create(block.data(), block.size(), &allocator);
    ASSERT_NE(resource, nullptr);
    const auto icosahedron = testsupport::IcosahedronPolyhedron();
    for (int i = 0; i < 40; ++i) {
        const CCollisionPlane plane = RandomPlane(&random);
        const CCollisionBox box = random.Box();
        CheckFamily("box", Family<CCollisionBox>{BoxPlaneClosestPoints, PlaneBoxClosestPoints, BoxPlanePenetration,
                                                 PlaneBoxPenetration, BoxPlaneOverlap, PlaneBoxOverlap},
                    box, shapeoracle::SurfaceSamples(box, 8), plane, 1e-4f);
        CCollisionAabb aabb{random.Point(3), Vector4{}};
        aabb.min = aabb.max - Vector4{random.Uniform(0.1f, 2), random.Uniform(0.1f, 2), random.Uniform(0.1f, 2), 0};
        CheckFamily("aabb", Family<CCollisionAabb>{AabbPlaneClosestPoints, PlaneAabbClosestPoints, AabbPlanePenetration,
                                                   PlaneAabbPenetration, AabbPlaneOverlap, PlaneAabbOverlap},
                    aabb, shapeoracle::SurfaceSamples(aabb, 8), plane, 1e-4f);
        const CCollisionSphere sphere = random.Sphere();
        CheckFamily("sphere",
                    Family<CCollisionSphere>{SpherePlaneClosestPoints, PlaneSphereClosestPoints, SpherePlanePenetration,
                                             PlaneSpherePenetration, SpherePlaneOverlap, PlaneSphereOverlap},
                    sphere, shapeoracle::SurfaceSamples(sphere, 200), plane, 2e-3f);
        const auto capsule = random.AxialShape<CCollisionCapsule>();
        CheckFamily("capsule",
                    Family<CCollisionCapsule>{CapsulePlaneClosestPoints, PlaneCapsuleClosestPoints,
                                              CapsulePlanePenetration, PlaneCapsulePenetration, CapsulePlaneOverlap,
                                              PlaneCapsuleOverlap},
                    capsule, shapeoracle::SurfaceSamples(capsule, 200), plane, 2e-3f);
        const auto cylinder = random.AxialShape<CCollisionCylinder>();
        CheckFamily("cylinder",
                    Family<CCollisionCylinder>{CylinderPlaneClosestPoints, PlaneCylinderClosestPoints,
                                               CylinderPlanePenetration, PlaneCylinderPenetration, CylinderPlaneOverlap,
                                               PlaneCylinderOverlap},
                    cylinder, shapeoracle::SurfaceSamples(cylinder, 200), plane, 2e-3f);
        const CCollisionTriangle triangle = random.Triangle();
        CheckFamily("triangle",
                    Family<CCollisionTriangle>{TrianglePlaneClosestPoints, PlaneTriangleClosestPoints,
                                               TrianglePlanePenetration, PlaneTrianglePenetration, TrianglePlaneOverlap,
                                               PlaneTriangleOverlap},
                    triangle, shapeoracle::Points{triangle.v[0], triangle.v[1], triangle.v[2]}, plane, 1e-5f);
        const CCollisionSegment segment = random.Segment();
        CheckFamily("segment",
                    Family<CCollisionSegment>{SegmentPlaneClosestPoints, PlaneSegmentClosestPoints,
                                              SegmentPlanePenetration, PlaneSegmentPenetration, SegmentPlaneOverlap,
                                              PlaneSegmentOverlap},
                    segment, shapeoracle::Points{segment.p0, segment.p1}, plane, 1e-5f);
        CCollisionPolyhedron polyhedron;
        polyhedron.data = resource;
        polyhedron.scale = random.Uniform(0.5f, 2);
        polyhedron.matrix.r[3] = Math::WithW(random.Point(3), 1.0f);
        polyhedron.Rotate(random.Rotation());
        shapeoracle::Points vertices;
        for (const Vector4& v : icosahedron.vertices)
            vertices.push_back(Math::WithW(Math::Vector4Transform(Math::WithW(v, 1), polyhedron.matrix), 0));
        CheckFamily("polyhedron",
                    Family<CCollisionPolyhedron>{PolyhedronPlaneClosestPoints, PlanePolyhedronClosestPoints,
                                                 PolyhedronPlanePenetration, PlanePolyhedronPenetration,
                                                 PolyhedronPlaneOverlap, PlanePolyhedronOverlap},
                    polyhedron, vertices, plane, 1e-4f);
    }
    resource->ReleaseReference();
}

TEST(PlaneQueries, TouchingNonUnitAndNotANumberPlanes)
{
    const CCollisionPlane floor{Vector4{0, 1, 0, 0}};
    CCollisionSphere sphere{Vector4{2, 1, 0, 0}, 1.0f};  // deepest point exactly on the plane
    Vector4 a;
    Vector4 b;
    EXPECT_FALSE(SpherePlaneClosestPoints(&a, &b, &sphere, &floor));
    ASSERT_TRUE(SpherePlanePenetration(&a, &b, &sphere, &floor, nullptr));
    EXPECT_TRUE(Near3(a, b, 0));
    EXPECT_TRUE(SpherePlaneOverlap(&sphere, &floor));
    // Centre at height h over a unit plane: apart exactly when h > r, by h - r.
    for (const float h : {0.5f, 1.5f, 3.0f}) {
        sphere.centre = Vector4{0, h, 0, 0};
        EXPECT_EQ(SpherePlaneClosestPoints(&a, &b, &sphere, &floor), h > 1.0f);
        EXPECT_NEAR(a.y - b.y, h - 1.0f, 1e-6f);
    }
    // A normal of length 2 is used as given: the support direction is twice
    // as long (the sphere's deepest point is taken at twice its radius), the
    // distance s doubles, and the plane point p - s n is not the projection.
    const CCollisionPlane doubled{Vector4{0, 2, 0, 0}};
    sphere.centre = Vector4{0, 3, 0, 0};
    EXPECT_TRUE(SpherePlaneClosestPoints(&a, &b, &sphere, &doubled));
    EXPECT_NEAR(a.y, 1.0f, 1e-6f);
    EXPECT_NEAR(b.y, 1.0f - 2.0f * 2.0f, 1e-5f);
    const CCollisionPlane broken{Vector4{0, 1, 0, std::numeric_limits<float>::quiet_NaN()}};
    EXPECT_TRUE(SpherePlaneOverlap(&sphere, &broken)) << "a distance that is no number counts as overlap";
}

TEST(SupportAdaptors, ForwardToTheShapeThroughTheBaseInterface)
{
    ShapeRandom random(32);
    const auto capsule = random.AxialShape<CCollisionCapsule>();
    const auto cylinder = random.AxialShape<CCollisionCylinder>();
    CCollisionSegment segment{Vector4{1, 2, 3, 1}, Vector4{3, 2, 1, 0}};
    CCollisionTriangle triangle = random.Triangle();
    triangle.v[0].w = 3.0f;
    const CCapsuleSupportAdaptor capsuleAdaptor(&capsule);
    const CCylinderSupportAdaptor cylinderAdaptor(&cylinder);
    const CSegmentSupportAdaptor segmentAdaptor(&segment);
    const CTriangleSupportAdaptor triangleAdaptor(&triangle);
    const CSupportAdaptor* adaptors[] = {&capsuleAdaptor, &cylinderAdaptor, &segmentAdaptor, &triangleAdaptor};
    const Vector4 d = random.UnitVector();
    const Vector4 p = random.Point(4);
    const Vector4 support[] = {capsule.SupportPoint(d), cylinder.SupportPoint(d), segment.SupportPoint(d),
                               triangle.SupportPoint(d)};
    const Vector4 closest[] = {capsule.ClosestPoint(p), cylinder.ClosestPoint(p), segment.ClosestPoint(p),
                               triangle.ClosestPoint(p)};
    for (int i = 0; i < 4; ++i) {
        Vector4 out;
        adaptors[i]->GetSupportPoint(&out, d);
        EXPECT_EQ(std::memcmp(&out, &support[i], 16), 0) << i;
        adaptors[i]->GetClosestPoint(&out, p);
        EXPECT_EQ(std::memcmp(&out, &closest[i], 16), 0) << i;
    }
    Vector4 centre;
    capsuleAdaptor.GetCentre(&centre);
    EXPECT_EQ(std::memcmp(&centre, &capsule.centre, 16), 0);
    segmentAdaptor.GetCentre(&centre);
    EXPECT_TRUE(Near3(centre, Vector4{2, 2, 2, 0}, 0));
    EXPECT_EQ(centre.w, 0.5f) << "all four lanes are averaged";
    triangleAdaptor.GetCentre(&centre);
    EXPECT_NEAR(centre.w, 1.0f, 1e-6f);
    const CSupportAdaptor base;
    Vector4 untouched{5, 5, 5, 5};
    base.GetCentre(&untouched);
    base.GetSupportPoint(&untouched, d);
    base.GetClosestPoint(&untouched, p);
    EXPECT_TRUE(Near3(untouched, Vector4{5, 5, 5, 5}, 0));
}

}  // namespace
