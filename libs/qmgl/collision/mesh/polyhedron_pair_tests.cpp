// Shape-versus-polyhedron pair tests through the convex solver, worked in
// the polyhedron's own space.
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"

#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/pair/convex_support_adaptors.h"
#include "qmgl/collision/pair/mpr_solver.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/collision/pair/support_adaptors.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"

namespace qmgl::collision {
namespace {

// Points this close are one; a capsule this close to touching touches.
constexpr float kPairPointTolerance = 0.0011920929f;
constexpr float kPairDistanceTolerance = 1.1920929e-5f;
// The triangle feature code: three 16-bit vertex numbers from bit 8.
constexpr int kTriangleFieldBits = 16;

// World to the polyhedron's own space; a singular matrix gives all zeros.
Math::Matrix44 PolyhedronInverse(const CCollisionPolyhedron& polyhedron)
{
    Math::Matrix44 inverse;
    if (!Math::AffineInverse(polyhedron.matrix, &inverse))
        inverse = Math::Matrix44{};
    return inverse;
}

Vector4 PairPointToWorld(const Vector4& p, const CCollisionPolyhedron& polyhedron)
{
    const Vector4 world = TransformPoint3(p, polyhedron.matrix);
    return Vector4{world.x, world.y, world.z, 1.0f};
}

Vector4 PairNormalToWorld(const Vector4& n, const CCollisionPolyhedron& polyhedron)
{
    const Vector4 r = Rotate3(n, polyhedron.matrix);
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return Vector4{r.x / length, r.y / length, r.z / length, n.w};
}

bool RunOverlap(const CSupportAdaptor& other, const CCollisionPolyhedron& polyhedron)
{
    const CPolyhedronSupport local(polyhedron.data);
    CMprSolver solver;
    solver.Initialize(&other, &local);
    return solver.Intersect();
}

bool RunClosest(Vector4* onFirst, Vector4* onSecond, const CSupportAdaptor& other,
                const CCollisionPolyhedron& polyhedron)
{
    const CPolyhedronSupport local(polyhedron.data);
    CMprSolver solver;
    solver.Initialize(&other, &local);
    if (!solver.ComputeDistance())
        return false;
    *onFirst = PairPointToWorld(solver.pointOnFirst, polyhedron);
    *onSecond = PairPointToWorld(solver.pointOnSecond, polyhedron);
    return true;
}

bool RunContact(Vector4* onFirst, Vector4* onSecond, const CSupportAdaptor& other,
                const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    const CPolyhedronSupport local(polyhedron.data);
    CMprSolver solver;
    solver.Initialize(&other, &local);
    Vector4 n;
    if (!solver.ComputePenetration(normal != nullptr ? &n : nullptr))
        return false;
    *onFirst = PairPointToWorld(solver.pointOnFirst, polyhedron);
    *onSecond = PairPointToWorld(solver.pointOnSecond, polyhedron);
    if (normal != nullptr)
        *normal = PairNormalToWorld(n, polyhedron);
    return true;
}

// The penetration of a manifold, with the polyhedron's feature code; the
// other shape's code is left to the caller. 0 when apart.
int RunManifold(S_CONTACT_RESULT* result, const CSupportAdaptor& other, const CCollisionPolyhedron& polyhedron)
{
    const CPolyhedronSupport local(polyhedron.data);
    CMprSolver solver;
    solver.Initialize(&other, &local);
    S_CONTACT& contact = result->contacts[0];
    if (!solver.ComputePenetration(&contact.normal))
        return 0;
    contact.pointOnFirst = PairPointToWorld(solver.pointOnFirst, polyhedron);
    contact.pointOnSecond = PairPointToWorld(solver.pointOnSecond, polyhedron);
    contact.normal = PairNormalToWorld(contact.normal, polyhedron);
    contact.secondFeature = PolyhedronFeatureFromIndices(polyhedron, solver.featureIndices[6],
                                                         solver.featureIndices[7], solver.featureIndices[8]);
    contact.firstFeature = 0;
    result->count = 1;
    return 1;
}

Vector4 PointW0(const Vector4& p)
{
    return Vector4{p.x, p.y, p.z, 0.0f};
}

// A vertex code of the other shape keeps only its low 22 bits.
uint64_t TrimVertexCode(uint64_t code)
{
    return FeatureKindOf(code) == kFeatureVertex ? code & 0x3FFFFF : code;
}

void Reverse(Vector4* onFirst, Vector4* onSecond, Vector4* normal)
{
    const Vector4 kept = *onFirst;
    *onFirst = *onSecond;
    *onSecond = kept;
    if (normal != nullptr)
        *normal = Vector4{-normal->x, -normal->y, -normal->z, normal->w};
}

template <typename Shape>
Shape MovedCopy(const Shape& shape, const CCollisionPolyhedron& polyhedron)
{
    Shape copy = shape;
    copy.Transform(PolyhedronInverse(polyhedron));
    return copy;
}

CCollisionBox AabbBox(const CCollisionAabb& bounds)
{
    CCollisionBox box;
    box.SetFromAabb(bounds);
    return box;
}

// The first polyhedron in the second's space, answering through its matrix.
CCollisionPolyhedron RelativePolyhedron(const CCollisionPolyhedron& first, const CCollisionPolyhedron& second)
{
    CCollisionPolyhedron copy = first;
    copy.matrix = Math::MatrixMultiply(first.matrix, PolyhedronInverse(second));
    return copy;
}

float PairDot(const Vector4& a, const Vector4& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float PairLength(const Vector4& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

}  // namespace

uint64_t PolyhedronFeatureFromIndices(const CCollisionPolyhedron& polyhedron, int32_t i0, int32_t i1, int32_t i2)
{
    const auto vertex = [](int32_t i) { return MakeFeature(kFeatureVertex, static_cast<uint32_t>(i)); };
    const auto edge = [](int32_t a, int32_t b) {
        return MakeFeature(kFeatureEdge, static_cast<uint32_t>(a), static_cast<uint32_t>(b));
    };
    if (i0 < 0)
        return MakeFeature(kFeatureOffPlane, 0);
    if (i1 < 0 || i0 == i1)
        return (i2 < 0 || i1 == i2 || i0 == i2) ? vertex(i0) : edge(i0, i2);
    if (i2 < 0 || i0 == i2 || i1 == i2)
        return edge(i0, i1);
    int32_t n[3] = {i0, i1, i2};
    if (i1 < i0 && i1 < i2)
        n[0] = i1, n[1] = i2, n[2] = i0;
    else if (i2 < i0 && i2 < i1)
        n[0] = i2, n[1] = i0, n[2] = i1;
    S_POLYHEDRON_VIEW view;
    Vector4 v[3];
    bool valid = view.Open(polyhedron.data);
    for (int k = 0; k < 3 && valid; ++k) {
        valid = static_cast<uint32_t>(n[k]) < view.vertexCount;
        if (valid)
            v[k] = view.Vertex(static_cast<uint32_t>(n[k]));
    }
    if (valid) {
        Vector4 plane;
        Math::PlaneFromPoints(&plane, v[0], v[1], v[2]);
        const bool flat = std::fabs(plane.x) <= kPairPointTolerance && std::fabs(plane.y) <= kPairPointTolerance &&
                          std::fabs(plane.z) <= kPairPointTolerance;
        if (!flat && !std::isnan(plane.x) && !std::isnan(plane.y) && !std::isnan(plane.z) && !std::isnan(plane.w)) {
            return uint64_t{kFeatureIndexedTriangle} | (uint64_t(uint16_t(n[0])) << 8) |
                   (uint64_t(uint16_t(n[1])) << (8 + kTriangleFieldBits)) |
                   (uint64_t(uint16_t(n[2])) << (8 + 2 * kTriangleFieldBits));
        }
        // Collinear: the longest side, a later one only when strictly longer.
        const int sides[3][2] = {{0, 1}, {0, 2}, {1, 2}};
        int best = 0;
        float bestLength = -1.0f;
        for (int s = 0; s < 3; ++s) {
            const float length = PairLength(v[sides[s][1]] - v[sides[s][0]]);
            if (length > bestLength) {
                bestLength = length;
                best = s;
            }
        }
        return edge(n[sides[best][0]], n[sides[best][1]]);
    }
    return edge(n[0], n[1]);
}

bool BoxPolyhedronOverlap(const CCollisionBox& box, const CCollisionPolyhedron& polyhedron)
{
    const CCollisionBox moved = MovedCopy(box, polyhedron);
    return RunOverlap(CBoxSupport(&moved), polyhedron);
}

bool CylinderPolyhedronOverlap(const CCollisionCylinder& cylinder, const CCollisionPolyhedron& polyhedron)
{
    const CCollisionCylinder moved = MovedCopy(cylinder, polyhedron);
    return RunOverlap(CCylinderSupportAdaptor(&moved), polyhedron);
}

bool TrianglePolyhedronOverlap(const CCollisionTriangle& triangle, const CCollisionPolyhedron& polyhedron)
{
    const CCollisionTriangle moved = MovedCopy(triangle, polyhedron);
    return RunOverlap(CTriangleSupportAdaptor(&moved), polyhedron);
}

bool PolyhedronTriangleOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionTriangle& triangle)
{
    return TrianglePolyhedronOverlap(triangle, polyhedron);
}

bool PolyhedronPolyhedronOverlap(const CCollisionPolyhedron& first, const CCollisionPolyhedron& second)
{
    const CCollisionPolyhedron relative = RelativePolyhedron(first, second);
    return RunOverlap(CPolyhedronWorldSupport(&relative), second);
}

bool PolyhedronAabbOverlap(const CCollisionPolyhedron& polyhedron, const CCollisionAabb& bounds)
{
    return BoxPolyhedronOverlap(AabbBox(bounds), polyhedron);
}

bool CapsulePolyhedronOverlap(const CCollisionCapsule& capsule, const CCollisionPolyhedron& polyhedron)
{
    const CCollisionSegment core = capsule.GetSegment();
    if (polyhedron.ContainsPoint(core.p0) || polyhedron.ContainsPoint(core.p1))
        return true;
    Vector4 a;
    Vector4 b;
    if (!SegmentPolyhedronClosestPoints(&a, &b, core, polyhedron))
        return true;
    const Vector4 d = b - a;
    return PairDot(d, d) - capsule.radius * capsule.radius < kPairDistanceTolerance;
}

bool BoxPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionBox& box,
                                const CCollisionPolyhedron& polyhedron)
{
    const CCollisionBox moved = MovedCopy(box, polyhedron);
    return RunClosest(onFirst, onSecond, CBoxSupport(&moved), polyhedron);
}

bool CylinderPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionCylinder& cylinder,
                                     const CCollisionPolyhedron& polyhedron)
{
    const CCollisionCylinder moved = MovedCopy(cylinder, polyhedron);
    return RunClosest(onFirst, onSecond, CCylinderSupportAdaptor(&moved), polyhedron);
}

bool SegmentPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionSegment& segment,
                                    const CCollisionPolyhedron& polyhedron)
{
    const CCollisionSegment moved = MovedCopy(segment, polyhedron);
    return RunClosest(onFirst, onSecond, CSegmentSupportAdaptor(&moved), polyhedron);
}

bool TrianglePolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& triangle,
                                     const CCollisionPolyhedron& polyhedron)
{
    const CCollisionTriangle moved = MovedCopy(triangle, polyhedron);
    return RunClosest(onFirst, onSecond, CTriangleSupportAdaptor(&moved), polyhedron);
}

bool PolyhedronTriangleClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                     const CCollisionTriangle& triangle)
{
    if (!TrianglePolyhedronClosestPoints(onSecond, onFirst, triangle, polyhedron))
        return false;
    return true;
}

bool PolyhedronPolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& first,
                                       const CCollisionPolyhedron& second)
{
    const CCollisionPolyhedron relative = RelativePolyhedron(first, second);
    return RunClosest(onFirst, onSecond, CPolyhedronWorldSupport(&relative), second);
}

bool PolyhedronAabbClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                                 const CCollisionAabb& bounds)
{
    return BoxPolyhedronClosestPoints(onSecond, onFirst, AabbBox(bounds), polyhedron);
}

bool CapsulePolyhedronClosestPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionCapsule& capsule,
                                    const CCollisionPolyhedron& polyhedron)
{
    const CCollisionSegment core = capsule.GetSegment();
    if (polyhedron.ContainsPoint(core.p0) || polyhedron.ContainsPoint(core.p1))
        return false;
    Vector4 a;
    Vector4 b;
    if (!SegmentPolyhedronClosestPoints(&a, &b, core, polyhedron))
        return false;
    const Vector4 d = b - a;
    const float squared = PairDot(d, d);
    // Touching counts as intersecting.
    if (squared - capsule.radius * capsule.radius < kPairDistanceTolerance)
        return false;
    const float length = std::sqrt(squared);
    *onFirst = Vector4{a.x + capsule.radius * d.x / length, a.y + capsule.radius * d.y / length,
                       a.z + capsule.radius * d.z / length, 1.0f};
    *onSecond = Vector4{b.x, b.y, b.z, 1.0f};
    return true;
}

bool BoxPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionBox& box,
                          const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    const CCollisionBox moved = MovedCopy(box, polyhedron);
    return RunContact(onFirst, onSecond, CBoxSupport(&moved), polyhedron, normal);
}

bool CylinderPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionCylinder& cylinder,
                               const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    const CCollisionCylinder moved = MovedCopy(cylinder, polyhedron);
    return RunContact(onFirst, onSecond, CCylinderSupportAdaptor(&moved), polyhedron, normal);
}

bool TrianglePolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionTriangle& triangle,
                               const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    const CCollisionTriangle moved = MovedCopy(triangle, polyhedron);
    return RunContact(onFirst, onSecond, CTriangleSupportAdaptor(&moved), polyhedron, normal);
}

bool PolyhedronTriangleContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& polyhedron,
                               const CCollisionTriangle& triangle, Vector4* normal)
{
    if (!TrianglePolyhedronContact(onFirst, onSecond, triangle, polyhedron, normal))
        return false;
    Reverse(onFirst, onSecond, normal);
    return true;
}

bool PolyhedronPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionPolyhedron& first,
                                 const CCollisionPolyhedron& second, Vector4* normal)
{
    const CCollisionPolyhedron relative = RelativePolyhedron(first, second);
    return RunContact(onFirst, onSecond, CPolyhedronWorldSupport(&relative), second, normal);
}

namespace {

// The core segment's witness points against the polyhedron in world space
// (w 1): the penetration points when they intersect (answering true), else
// the closest points.
bool SegmentWitnessPoints(Vector4* a, Vector4* b, const CCollisionSegment& segment,
                          const CCollisionPolyhedron& polyhedron)
{
    const CCollisionSegment core = MovedCopy(segment, polyhedron);
    const CSegmentSupportAdaptor adaptor(&core);
    const CPolyhedronSupport local(polyhedron.data);
    CMprSolver solver;
    solver.Initialize(&adaptor, &local);
    const bool penetrating = solver.ComputePenetration(nullptr);
    if (!penetrating)
        solver.RefineWitnessPoints();
    *a = PairPointToWorld(solver.pointOnFirst, polyhedron);
    *b = PairPointToWorld(solver.pointOnSecond, polyhedron);
    return penetrating;
}

}  // namespace

bool SegmentPolyhedronOverlap(const CCollisionSegment& segment, const CCollisionPolyhedron& polyhedron)
{
    const CCollisionSegment moved = MovedCopy(segment, polyhedron);
    return RunOverlap(CSegmentSupportAdaptor(&moved), polyhedron);
}

bool SegmentPolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionSegment& segment,
                              const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    const CCollisionSegment moved = MovedCopy(segment, polyhedron);
    return RunContact(onFirst, onSecond, CSegmentSupportAdaptor(&moved), polyhedron, normal);
}

bool SegmentPolyhedronWitnessPoints(Vector4* onFirst, Vector4* onSecond, const CCollisionSegment& segment,
                                    const CCollisionPolyhedron& polyhedron)
{
    return SegmentWitnessPoints(onFirst, onSecond, segment, polyhedron);
}

bool CapsulePolyhedronContact(Vector4* onFirst, Vector4* onSecond, const CCollisionCapsule& capsule,
                              const CCollisionPolyhedron& polyhedron, Vector4* normal)
{
    Vector4 a;
    Vector4 b;
    const bool penetrating = SegmentWitnessPoints(&a, &b, capsule.GetSegment(), polyhedron);
    const bool coincide = std::fabs(a.x - b.x) <= kPairPointTolerance && std::fabs(a.y - b.y) <= kPairPointTolerance &&
                          std::fabs(a.z - b.z) <= kPairPointTolerance;
    if (!coincide) {
        const Vector4 d = penetrating ? a - b : b - a;
        const float squared = PairDot(d, d);
        if (!penetrating && squared - capsule.radius * capsule.radius >= kPairDistanceTolerance)
            return false;
        const float length = std::sqrt(squared);
        const Vector4 n{d.x / length, d.y / length, d.z / length, 0.0f};
        *onFirst = Vector4{a.x + capsule.radius * n.x, a.y + capsule.radius * n.y, a.z + capsule.radius * n.z, 1.0f};
        *onSecond = b;
        if (normal != nullptr)
            *normal = n;
        return true;
    }
    // The core touches the surface: the points come from the shapes' own
    // closest points, the normal from them or from the centres.
    const Vector4 second = polyhedron.ClosestPoint(a);
    const Vector4 first = capsule.ClosestPoint(second);
    *onSecond = Vector4{second.x, second.y, second.z, 1.0f};
    *onFirst = Vector4{first.x, first.y, first.z, 1.0f};
    if (normal != nullptr) {
        Vector4 n = PointW0(first - second);
        if (std::fabs(n.x) < kPairPointTolerance && std::fabs(n.y) < kPairPointTolerance &&
            std::fabs(n.z) < kPairPointTolerance)
            n = PointW0(polyhedron.matrix.r[3] - capsule.centre);
        const float length = PairLength(n);
        *normal = Vector4{n.x / length, n.y / length, n.z / length, 0.0f};
    }
    return true;
}

int BoxPolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionPolyhedron& polyhedron)
{
    const CCollisionBox moved = MovedCopy(box, polyhedron);
    if (RunManifold(result, CBoxSupport(&moved), polyhedron) == 0)
        return 0;
    S_CONTACT& c = result->contacts[0];
    box.GetContactFeature(&c.firstFeature, PointW0(c.pointOnFirst), c.normal);
    c.firstFeature = TrimVertexCode(c.firstFeature);
    return 1;
}

int CylinderPolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder,
                               const CCollisionPolyhedron& polyhedron)
{
    const CCollisionCylinder moved = MovedCopy(cylinder, polyhedron);
    if (RunManifold(result, CCylinderSupportAdaptor(&moved), polyhedron) == 0)
        return 0;
    S_CONTACT& c = result->contacts[0];
    cylinder.GetContactFeature(&c.firstFeature, PointW0(c.pointOnFirst), c.normal);
    c.firstFeature = TrimVertexCode(c.firstFeature);
    return 1;
}

int CapsulePolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& capsule,
                              const CCollisionPolyhedron& polyhedron)
{
    const CCollisionCapsule moved = MovedCopy(capsule, polyhedron);
    if (RunManifold(result, CCapsuleSupportAdaptor(&moved), polyhedron) == 0)
        return 0;
    S_CONTACT& c = result->contacts[0];
    capsule.GetContactFeature(&c.firstFeature, PointW0(c.pointOnFirst), c.normal);
    c.firstFeature = TrimVertexCode(c.firstFeature);
    return 1;
}

int SpherePolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere,
                             const CCollisionPolyhedron& polyhedron)
{
    const CCollisionSphere moved = MovedCopy(sphere, polyhedron);
    if (RunManifold(result, CSphereSupport(&moved), polyhedron) == 0)
        return 0;
    sphere.GetContactFeature(&result->contacts[0].firstFeature);
    result->contacts[0].firstFeature = TrimVertexCode(result->contacts[0].firstFeature);
    return 1;
}

int TrianglePolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionTriangle& triangle,
                               const CCollisionPolyhedron& polyhedron)
{
    const CCollisionTriangle moved = MovedCopy(triangle, polyhedron);
    if (RunManifold(result, CTriangleSupportAdaptor(&moved), polyhedron) == 0)
        return 0;
    triangle.GetContactFeature(&result->contacts[0].firstFeature);
    result->contacts[0].firstFeature = TrimVertexCode(result->contacts[0].firstFeature);
    return 1;
}

int PolyhedronTriangleManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                               const CCollisionTriangle& triangle)
{
    const int count = TrianglePolyhedronManifold(result, triangle, polyhedron);
    for (int i = 0; i < count; ++i)
        SwapPairResult(&result->contacts[i]);
    return count;
}

int PolyhedronPolyhedronManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& first,
                                 const CCollisionPolyhedron& second)
{
    const CCollisionPolyhedron relative = RelativePolyhedron(first, second);
    const CPolyhedronWorldSupport other(&relative);
    const CPolyhedronSupport local(second.data);
    CMprSolver solver;
    solver.Initialize(&other, &local);
    S_CONTACT& contact = result->contacts[0];
    if (!solver.ComputePenetration(&contact.normal))
        return 0;
    contact.pointOnFirst = PairPointToWorld(solver.pointOnFirst, second);
    contact.pointOnSecond = PairPointToWorld(solver.pointOnSecond, second);
    contact.normal = PairNormalToWorld(contact.normal, second);
    contact.secondFeature = PolyhedronFeatureFromIndices(second, solver.featureIndices[6], solver.featureIndices[7],
                                                         solver.featureIndices[8]);
    // The first shape's numbers in the order behind portal 1, 3, 2.
    contact.firstFeature = PolyhedronFeatureFromIndices(first, solver.featureIndices[1], solver.featureIndices[3],
                                                        solver.featureIndices[2]);
    result->count = 1;
    return 1;
}

}  // namespace qmgl::collision
