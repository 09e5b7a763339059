#include "qmgl/collision/pair/shape_pair_dispatch.h"

#include "qmgl/collision/pair/box_pair_tests.h"
#include "qmgl/collision/pair/capsule_cylinder_pairs.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/heightmap/height_map_pairs.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/pair/convex_solver_pairs.h"
#include "qmgl/collision/pair/plane_queries.h"
#include "qmgl/collision/mesh/polyhedron_pair_tests.h"
#include "qmgl/collision/pair/sphere_pair_tests.h"
#include "qmgl/collision/pair/triangle_pair_tests.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

using Math::Vector4;

constexpr uint32_t PairKeys[kPairRowCount] = {
    MakePairKey(0, 0), MakePairKey(0, 1), MakePairKey(0, 2), MakePairKey(0, 3), MakePairKey(0, 4),
    MakePairKey(0, 5), MakePairKey(0, 6), MakePairKey(0, 7), MakePairKey(1, 1), MakePairKey(1, 2),
    MakePairKey(1, 3), MakePairKey(1, 4), MakePairKey(1, 5), MakePairKey(1, 6), MakePairKey(1, 7),
    MakePairKey(2, 2), MakePairKey(2, 3), MakePairKey(2, 4), MakePairKey(2, 5), MakePairKey(2, 6),
    MakePairKey(2, 7), MakePairKey(3, 3), MakePairKey(3, 4), MakePairKey(3, 5), MakePairKey(3, 6),
    MakePairKey(3, 7), MakePairKey(4, 4), MakePairKey(4, 5), MakePairKey(4, 6), MakePairKey(4, 7),
    MakePairKey(5, 5), MakePairKey(5, 6), MakePairKey(5, 7), MakePairKey(6, 7),
};

namespace {

// Row of each (higher type, lower type), -1 where there is none: a look-up
// in place of a walk through the keys on every pair test.
struct S_PAIR_ROW_TABLE {
    int8_t rows[kCollisionShapeTypeCount][kCollisionShapeTypeCount];
};
constexpr S_PAIR_ROW_TABLE MakePairRowTable()
{
    S_PAIR_ROW_TABLE table{};
    for (auto& line : table.rows)
        for (int8_t& row : line)
            row = -1;
    for (uint32_t row = 0; row < kPairRowCount; ++row)
        table.rows[PairKeys[row] >> 16][PairKeys[row] & 0xFFFFu] = static_cast<int8_t>(row);
    return table;
}
constexpr S_PAIR_ROW_TABLE kPairRows = MakePairRowTable();

int RowOfTypes(uint32_t a, uint32_t b)
{
    const uint32_t high = a > b ? a : b;
    const uint32_t low = a > b ? b : a;
    return high < kCollisionShapeTypeCount ? kPairRows.rows[high][low] : -1;
}

using Box = CCollisionBox;
using Sphere = CCollisionSphere;
using Cylinder = CCollisionCylinder;
using Capsule = CCollisionCapsule;
using Triangle = CCollisionTriangle;
using Polyhedron = CCollisionPolyhedron;
using Mesh = CCollisionMesh;
using HeightMap = CCollisionHeightMap;
using PairObject = CCollisionObject;

using OverlapEntry = bool (*)(const PairObject&, const PairObject&);
using ContactEntry = bool (*)(Vector4*, Vector4*, const PairObject&, const PairObject&, Vector4*);
using ClosestEntry = bool (*)(Vector4*, Vector4*, const PairObject&, const PairObject&);
using ManifoldRoutine = int (*)(S_CONTACT_RESULT*, const PairObject&, const PairObject&);

template <typename A, typename B, bool (*F)(const A&, const B&)>
bool Overlap(const PairObject& a, const PairObject& b)
{
    return F(a.ShapeAs<A>(), b.ShapeAs<B>());
}

template <typename A, typename B, bool (*F)(Vector4*, Vector4*, const A&, const B&, Vector4*)>
bool Contact(Vector4* pa, Vector4* pb, const PairObject& a, const PairObject& b, Vector4* normal)
{
    return F(pa, pb, a.ShapeAs<A>(), b.ShapeAs<B>(), normal);
}

template <typename A, typename B, bool (*F)(Vector4*, Vector4*, const A&, const B&)>
bool Closest(Vector4* pa, Vector4* pb, const PairObject& a, const PairObject& b)
{
    return F(pa, pb, a.ShapeAs<A>(), b.ShapeAs<B>());
}

template <typename A, typename B, int (*F)(S_CONTACT_RESULT*, const A&, const B&)>
int Manifold(S_CONTACT_RESULT* result, const PairObject& a, const PairObject& b)
{
    return F(result, a.ShapeAs<A>(), b.ShapeAs<B>());
}

bool TriangleBoxOverlap(const Box& box, const Triangle& triangle)
{
    return box.IntersectsTriangle(triangle);
}

const OverlapEntry kOverlapTable[kPairRowCount] = {
    Overlap<Box, Box, BoxBoxOverlap>,
    Overlap<Box, Sphere, BoxSphereOverlap>,
    Overlap<Box, Cylinder, BoxCylinderOverlap>,
    Overlap<Box, Capsule, BoxCapsuleOverlap>,
    Overlap<Box, Triangle, TriangleBoxOverlap>,
    Overlap<Box, Polyhedron, BoxPolyhedronOverlap>,
    Overlap<Box, Mesh, MeshOverlap<Box>>,
    Overlap<Box, HeightMap, HeightMapOverlap>,
    Overlap<Sphere, Sphere, SphereSphereOverlap>,
    Overlap<Sphere, Cylinder, SphereCylinderOverlap>,
    Overlap<Sphere, Capsule, SphereCapsuleOverlap>,
    Overlap<Sphere, Triangle, SphereTriangleOverlap>,
    Overlap<Sphere, Polyhedron, SpherePolyhedronOverlap>,
    Overlap<Sphere, Mesh, MeshOverlap<Sphere>>,
    Overlap<Sphere, HeightMap, HeightMapOverlap>,
    Overlap<Cylinder, Cylinder, CylinderCylinderOverlap>,
    Overlap<Cylinder, Capsule, CylinderCapsuleOverlap>,
    Overlap<Cylinder, Triangle, CylinderTriangleOverlap>,
    Overlap<Cylinder, Polyhedron, CylinderPolyhedronOverlap>,
    Overlap<Cylinder, Mesh, MeshOverlap<Cylinder>>,
    Overlap<Cylinder, HeightMap, HeightMapOverlap>,
    Overlap<Capsule, Capsule, CapsuleCapsuleOverlap>,
    Overlap<Capsule, Triangle, CapsuleTriangleOverlap>,
    Overlap<Capsule, Polyhedron, CapsulePolyhedronOverlap>,
    Overlap<Capsule, Mesh, MeshOverlap<Capsule>>,
    Overlap<Capsule, HeightMap, HeightMapOverlap>,
    Overlap<Triangle, Triangle, TriangleTriangleOverlap>,
    Overlap<Triangle, Polyhedron, TrianglePolyhedronOverlap>,
    Overlap<Triangle, Mesh, MeshOverlap<Triangle>>,
    Overlap<Triangle, HeightMap, HeightMapOverlap>,
    Overlap<Polyhedron, Polyhedron, PolyhedronPolyhedronOverlap>,
    Overlap<Polyhedron, Mesh, MeshOverlap<Polyhedron>>,
    Overlap<Polyhedron, HeightMap, HeightMapOverlap>,
    Overlap<Mesh, HeightMap, HeightMapOverlap>,
};

const ContactEntry kContactTable[kPairRowCount] = {
    Contact<Box, Box, BoxBoxContact>,
    Contact<Box, Sphere, BoxSphereContact>,
    Contact<Box, Cylinder, BoxCylinderContact>,
    Contact<Box, Capsule, BoxCapsuleContact>,
    Contact<Box, Triangle, BoxTriangleContact>,
    Contact<Box, Polyhedron, BoxPolyhedronContact>,
    Contact<Box, Mesh, MeshContact<Box>>,
    Contact<Box, HeightMap, HeightMapContact>,
    Contact<Sphere, Sphere, SphereSphereContact>,
    Contact<Sphere, Cylinder, SphereCylinderContact>,
    Contact<Sphere, Capsule, SphereCapsuleContact>,
    Contact<Sphere, Triangle, TriangleSphereContact>,
    Contact<Sphere, Polyhedron, SpherePolyhedronContact>,
    Contact<Sphere, Mesh, MeshContact<Sphere>>,
    Contact<Sphere, HeightMap, HeightMapContact>,
    Contact<Cylinder, Cylinder, CylinderCylinderPenetration>,
    Contact<Cylinder, Capsule, CylinderCapsuleContact>,
    Contact<Cylinder, Triangle, CylinderTrianglePenetration>,
    Contact<Cylinder, Polyhedron, CylinderPolyhedronContact>,
    Contact<Cylinder, Mesh, MeshContact<Cylinder>>,
    Contact<Cylinder, HeightMap, HeightMapContact>,
    Contact<Capsule, Capsule, CapsuleCapsuleContact>,
    Contact<Capsule, Triangle, CapsuleTriangleContact>,
    Contact<Capsule, Polyhedron, CapsulePolyhedronContact>,
    Contact<Capsule, Mesh, MeshContact<Capsule>>,
    Contact<Capsule, HeightMap, HeightMapContact>,
    Contact<Triangle, Triangle, TriangleTriangleContact>,
    Contact<Triangle, Polyhedron, TrianglePolyhedronContact>,
    Contact<Triangle, Mesh, MeshContact<Triangle>>,
    Contact<Triangle, HeightMap, HeightMapContact>,
    Contact<Polyhedron, Polyhedron, PolyhedronPolyhedronContact>,
    Contact<Polyhedron, Mesh, MeshContact<Polyhedron>>,
    Contact<Polyhedron, HeightMap, HeightMapContact>,
    Contact<Mesh, HeightMap, HeightMapContact>,
};

const ClosestEntry kClosestTable[kPairRowCount] = {
    Closest<Box, Box, BoxBoxClosestPoints>,
    Closest<Box, Sphere, BoxSphereClosestPoints>,
    Closest<Box, Cylinder, BoxCylinderClosestPoints>,
    Closest<Box, Capsule, BoxCapsuleClosestPoints>,
    Closest<Box, Triangle, BoxTriangleClosestPoints>,
    Closest<Box, Polyhedron, BoxPolyhedronClosestPoints>,
    Closest<Box, Mesh, MeshClosestPoints<Box>>,
    Closest<Box, HeightMap, HeightMapClosestPoints>,
    Closest<Sphere, Sphere, SphereSphereClosestPoints>,
    Closest<Sphere, Cylinder, SphereCylinderClosestPoints>,
    Closest<Sphere, Capsule, SphereCapsuleClosestPoints>,
    Closest<Sphere, Triangle, SphereTriangleClosestPoints>,
    Closest<Sphere, Polyhedron, SpherePolyhedronClosestPoints>,
    Closest<Sphere, Mesh, MeshClosestPoints<Sphere>>,
    Closest<Sphere, HeightMap, HeightMapClosestPoints>,
    Closest<Cylinder, Cylinder, CylinderCylinderClosestPoints>,
    Closest<Cylinder, Capsule, CylinderCapsuleClosestPoints>,
    Closest<Cylinder, Triangle, CylinderTriangleClosestPoints>,
    Closest<Cylinder, Polyhedron, CylinderPolyhedronClosestPoints>,
    Closest<Cylinder, Mesh, MeshClosestPoints<Cylinder>>,
    Closest<Cylinder, HeightMap, HeightMapClosestPoints>,
    Closest<Capsule, Capsule, CapsuleCapsuleClosestPoints>,
    Closest<Capsule, Triangle, CapsuleTriangleClosestPoints>,
    Closest<Capsule, Polyhedron, CapsulePolyhedronClosestPoints>,
    Closest<Capsule, Mesh, MeshClosestPoints<Capsule>>,
    Closest<Capsule, HeightMap, HeightMapClosestPoints>,
    Closest<Triangle, Triangle, TriangleTriangleClosestPoints>,
    Closest<Triangle, Polyhedron, TrianglePolyhedronClosestPoints>,
    Closest<Triangle, Mesh, MeshClosestPoints<Triangle>>,
    Closest<Triangle, HeightMap, HeightMapClosestPoints>,
    Closest<Polyhedron, Polyhedron, PolyhedronPolyhedronClosestPoints>,
    Closest<Polyhedron, Mesh, MeshClosestPoints<Polyhedron>>,
    Closest<Polyhedron, HeightMap, HeightMapClosestPoints>,
    Closest<Mesh, HeightMap, HeightMapClosestPoints>,
};

const ManifoldRoutine kManifoldTable[kPairRowCount] = {
    Manifold<Box, Box, BoxBoxManifold>,
    Manifold<Box, Sphere, BoxSphereManifold>,
    Manifold<Box, Cylinder, BoxCylinderManifold>,
    Manifold<Box, Capsule, BoxCapsuleManifold>,
    Manifold<Box, Triangle, BoxTriangleManifold>,
    Manifold<Box, Polyhedron, BoxPolyhedronManifold>,
    Manifold<Box, Mesh, MeshManifold<Box>>,
    Manifold<Box, HeightMap, HeightMapManifold>,
    Manifold<Sphere, Sphere, SphereSphereManifold>,
    Manifold<Sphere, Cylinder, SphereCylinderManifold>,
    Manifold<Sphere, Capsule, SphereCapsuleManifold>,
    Manifold<Sphere, Triangle, SphereTriangleManifold>,
    Manifold<Sphere, Polyhedron, SpherePolyhedronManifold>,
    Manifold<Sphere, Mesh, MeshManifold<Sphere>>,
    Manifold<Sphere, HeightMap, HeightMapManifold>,
    Manifold<Cylinder, Cylinder, CylinderCylinderManifold>,
    Manifold<Cylinder, Capsule, CylinderCapsuleManifold>,
    Manifold<Cylinder, Triangle, CylinderTriangleManifold>,
    Manifold<Cylinder, Polyhedron, CylinderPolyhedronManifold>,
    Manifold<Cylinder, Mesh, MeshManifold<Cylinder>>,
    Manifold<Cylinder, HeightMap, HeightMapManifold>,
    Manifold<Capsule, Capsule, CapsuleCapsuleManifold>,
    Manifold<Capsule, Triangle, CapsuleTriangleManifold>,
    Manifold<Capsule, Polyhedron, CapsulePolyhedronManifold>,
    Manifold<Capsule, Mesh, MeshManifold<Capsule>>,
    Manifold<Capsule, HeightMap, HeightMapManifold>,
    Manifold<Triangle, Triangle, TriangleTriangleManifold>,
    Manifold<Triangle, Polyhedron, TrianglePolyhedronManifold>,
    Manifold<Triangle, Mesh, MeshManifold<Triangle>>,
    Manifold<Triangle, HeightMap, HeightMapManifold>,
    Manifold<Polyhedron, Polyhedron, PolyhedronPolyhedronManifold>,
    Manifold<Polyhedron, Mesh, MeshManifold<Polyhedron>>,
    Manifold<Polyhedron, HeightMap, HeightMapManifold>,
    Manifold<Mesh, HeightMap, HeightMapManifold>,
};

// Rows whose higher type is the mesh or the height map.
constexpr uint64_t kStaticRows = (1ull << 6) | (1ull << 7) | (1ull << 13) | (1ull << 14) | (1ull << 19) |
                                 (1ull << 20) | (1ull << 24) | (1ull << 25) | (1ull << 28) | (1ull << 29) |
                                 (1ull << 31) | (1ull << 32) | (1ull << 33);

int RowOf(const PairObject& a, const PairObject& b)
{
    return RowOfTypes(a.GetShapeType(), b.GetShapeType());
}

// The per-type plane routines over the shape records.
template <typename S, bool (*F)(const S*, const CCollisionPlane*)>
bool PlaneOverlapRow(const PairObject& o, const CCollisionPlane& p)
{
    return F(&o.ShapeAs<S>(), &p);
}
template <typename S, bool (*F)(Vector4*, Vector4*, const S*, const CCollisionPlane*, Vector4*)>
bool PlaneContactRow(Vector4* a, Vector4* b, const PairObject& o, const CCollisionPlane& p, Vector4* n)
{
    return F(a, b, &o.ShapeAs<S>(), &p, n);
}
template <typename S, bool (*F)(Vector4*, Vector4*, const S*, const CCollisionPlane*)>
bool PlaneClosestRow(Vector4* a, Vector4* b, const PairObject& o, const CCollisionPlane& p)
{
    return F(a, b, &o.ShapeAs<S>(), &p);
}
bool NoPlaneOverlap(const PairObject&, const CCollisionPlane&) { return false; }
bool NoPlaneContact(Vector4*, Vector4*, const PairObject&, const CCollisionPlane&, Vector4*) { return false; }
bool NoPlaneClosest(Vector4*, Vector4*, const PairObject&, const CCollisionPlane&) { return false; }

using PlaneOverlapEntry = bool (*)(const PairObject&, const CCollisionPlane&);
using PlaneContactEntry = bool (*)(Vector4*, Vector4*, const PairObject&, const CCollisionPlane&, Vector4*);
using PlaneClosestEntry = bool (*)(Vector4*, Vector4*, const PairObject&, const CCollisionPlane&);

const PlaneOverlapEntry kPlaneOverlapTable[kCollisionShapeTypeCount] = {
    PlaneOverlapRow<Box, BoxPlaneOverlap>,           PlaneOverlapRow<Sphere, SpherePlaneOverlap>,
    PlaneOverlapRow<Cylinder, CylinderPlaneOverlap>, PlaneOverlapRow<Capsule, CapsulePlaneOverlap>,
    PlaneOverlapRow<Triangle, TrianglePlaneOverlap>, PlaneOverlapRow<Polyhedron, PolyhedronPlaneOverlap>,
    PlaneOverlapRow<Mesh, MeshPlaneOverlap>,         NoPlaneOverlap,
};
const PlaneContactEntry kPlaneContactTable[kCollisionShapeTypeCount] = {
    PlaneContactRow<Box, BoxPlanePenetration>,           PlaneContactRow<Sphere, SpherePlanePenetration>,
    PlaneContactRow<Cylinder, CylinderPlanePenetration>, PlaneContactRow<Capsule, CapsulePlanePenetration>,
    PlaneContactRow<Triangle, TrianglePlanePenetration>, PlaneContactRow<Polyhedron, PolyhedronPlanePenetration>,
    PlaneContactRow<Mesh, MeshPlanePenetration>,         NoPlaneContact,
};
const PlaneClosestEntry kPlaneClosestTable[kCollisionShapeTypeCount] = {
    PlaneClosestRow<Box, BoxPlaneClosestPoints>,           PlaneClosestRow<Sphere, SpherePlaneClosestPoints>,
    PlaneClosestRow<Cylinder, CylinderPlaneClosestPoints>, PlaneClosestRow<Capsule, CapsulePlaneClosestPoints>,
    PlaneClosestRow<Triangle, TrianglePlaneClosestPoints>, PlaneClosestRow<Polyhedron, PolyhedronPlaneClosestPoints>,
    PlaneClosestRow<Mesh, MeshPlaneClosestPoints>,         NoPlaneClosest,
};

template <typename S>
int FeatureRow(S_COLLISION_FEATURE_QUERY* q)
{
    return q->object->ShapeAs<S>().GetFeaturePoints(q->points, q->vertexNumbers, &q->normal, &q->radius,
                                                    q->featureCode);
}
using FeatureEntry = int (*)(S_COLLISION_FEATURE_QUERY*);
const FeatureEntry kFeatureTable[kCollisionShapeTypeCount] = {
    FeatureRow<Box>,      FeatureRow<Sphere>,     FeatureRow<Cylinder>,       FeatureRow<Capsule>,
    FeatureRow<Triangle>, FeatureRow<Polyhedron>, FeatureRow<CCollisionMesh>, FeatureRow<CCollisionHeightMap>,
};

template <typename S>
Vector4 SupportRow(const PairObject& o, const Vector4& d)
{
    return o.ShapeAs<S>().SupportPoint(d);
}
// A mesh without a support point (no triangles, a singular matrix) answers
// with the support of its bounds.
Vector4 MeshSupport(const PairObject& o, const Vector4& d)
{
    Vector4 point;
    if (o.ShapeAs<CCollisionMesh>().SupportPoint(&point, d))
        return point;
    CCollisionAabb bounds;
    o.GetWorldBounds(&bounds);
    return bounds.SupportPoint(d);
}
Vector4 HeightMapSupport(const PairObject& o, const Vector4& d)
{
    CCollisionAabb bounds;
    o.ShapeAs<CCollisionHeightMap>().GetWorldAabb(&bounds);
    return bounds.SupportPoint(d);
}

using SupportEntry = Vector4 (*)(const PairObject&, const Vector4&);
const SupportEntry kSupportTable[kCollisionShapeTypeCount] = {
    SupportRow<Box>,      SupportRow<Sphere>,     SupportRow<Cylinder>, SupportRow<Capsule>,
    SupportRow<Triangle>, SupportRow<Polyhedron>, MeshSupport,          HeightMapSupport,
};

}  // namespace

int FindPairRow(uint32_t key)
{
    const uint32_t high = key >> 16;
    const uint32_t low = key & 0xFFFFu;
    // A key not of MakePairKey's form (lower type first) has no row.
    return low <= high ? RowOfTypes(high, low) : -1;
}

uint8_t PairRowIsStatic(int row)
{
    return row >= 0 && ((kStaticRows >> row) & 1) != 0 ? 1 : 0;
}

bool TestOverlap(const PairObject& first, const PairObject& second)
{
    const int row = RowOf(first, second);
    if (row < 0)
        return false;
    if (first.GetShapeType() > second.GetShapeType())
        return kOverlapTable[row](second, first);
    return kOverlapTable[row](first, second);
}

bool ComputeContact(Vector4* onFirst, Vector4* onSecond, const PairObject& first, const PairObject& second,
                    Vector4* normal)
{
    const int row = RowOf(first, second);
    if (row < 0)
        return false;
    if (first.GetShapeType() <= second.GetShapeType())
        return kContactTable[row](onFirst, onSecond, first, second, normal);
    const bool hit = kContactTable[row](onSecond, onFirst, second, first, normal);
    if (normal != nullptr) {
        normal->x = -normal->x;
        normal->y = -normal->y;
        normal->z = -normal->z;
    }
    return hit;
}

bool ComputeClosestPoints(Vector4* onFirst, Vector4* onSecond, const PairObject& first, const PairObject& second)
{
    const int row = RowOf(first, second);
    if (row < 0)
        return false;
    if (first.GetShapeType() > second.GetShapeType())
        return kClosestTable[row](onSecond, onFirst, second, first);
    return kClosestTable[row](onFirst, onSecond, first, second);
}

int ComputeManifold(S_CONTACT_RESULT* result, const PairObject& first, const PairObject& second)
{
    const int row = RowOf(first, second);
    if (row < 0)
        return 0;
    const bool swapped = first.GetShapeType() > second.GetShapeType();
    result->secondIsStatic = PairRowIsStatic(row);
    const int n = swapped ? kManifoldTable[row](result, second, first) : kManifoldTable[row](result, first, second);
    result->hasContacts = n != 0 ? 1 : 0;
    result->count = n;
    if (swapped) {
        for (int i = 0; i < result->count; ++i)
            SwapPairResult(&result->contacts[i]);
    }
    return n;
}

bool TestPlaneOverlap(const PairObject& object, const Vector4& plane)
{
    return kPlaneOverlapTable[object.GetShapeType()](object, CCollisionPlane{plane});
}

bool ComputePlaneContact(Vector4* onObject, Vector4* onPlane, const PairObject& object, const Vector4& plane,
                         Vector4* normal)
{
    return kPlaneContactTable[object.GetShapeType()](onObject, onPlane, object, CCollisionPlane{plane}, normal);
}

bool ComputePlaneClosestPoints(Vector4* onObject, Vector4* onPlane, const PairObject& object, const Vector4& plane)
{
    return kPlaneClosestTable[object.GetShapeType()](onObject, onPlane, object, CCollisionPlane{plane});
}

uint64_t GetFeatureGeometry(S_COLLISION_FEATURE_QUERY* query)
{
    query->radius = 0.0f;
    const int n = kFeatureTable[query->object->GetShapeType()](query);
    query->count = static_cast<uint64_t>(n < 0 ? 0 : n);
    return query->count;
}

Vector4& GetSupportPoint(Vector4* out, const PairObject& object, const Vector4& direction)
{
    const Vector4 d = Math::WithW(direction, 0.0f);
    *out = Math::WithW(kSupportTable[object.GetShapeType()](object, d), 1.0f);
    return *out;
}

}  // namespace qmgl::collision
