#include "qmgl/collision/collision_shape_operations.h"

#include <algorithm>
#include <cmath>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/heightmap/collision_height_map.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl {
namespace {

using Math::Vector4;

template <typename T>
T& Rec(CCollisionObject* o)
{
    return o->ShapeAs<T>();
}
template <typename T>
const T& Rec(const CCollisionObject* o)
{
    return o->ShapeAs<T>();
}

Vector4 Centroid(const CCollisionTriangle& t)
{
    return (t.v[0] + t.v[1] + t.v[2]) * (1.0f / 3.0f);
}

// For the sphere, cylinder and capsule a factor of exactly 1 means "not
// given": the first of x, y, z that is not 1, or nothing.
bool FirstNotOne(const Vector4& v, float* out)
{
    for (int i = 0; i < 3; ++i) {
        if (Math::Lane(v, i) != 1.0f) {
            *out = Math::Lane(v, i);
            return true;
        }
    }
    return false;
}

void BoxAxesOfAxial(CCollisionBox* out, const CCollisionAxialShape& s, float halfHeight)
{
    const Vector4 a = s.axis;
    const bool alongX = (std::abs(a.x - 1.0f) <= kCollisionTolerance || std::abs(a.x + 1.0f) <= kCollisionTolerance) &&
                        std::abs(a.y) <= kCollisionTolerance && std::abs(a.z) <= kCollisionTolerance;
    const Vector4 u = alongX ? Vector4{0, 0, 1, 0} : Vector4{1, 0, 0, 0};
    const float k = collision::Dot3(u, a);
    out->centre = s.centre;
    out->axes[0] = Math::WithW(u - a * k, 0.0f);
    out->axes[1] = Math::WithW(a, 0.0f);
    out->axes[2] = Math::WithW(collision::Cross3(out->axes[0], a), 0.0f);
    out->halfExtents = Vector4{s.radius, halfHeight, s.radius, 0.0f};
}

// --- box ---
void BoxGetPosition(Vector4* out, const CCollisionObject* o) { *out = Math::WithW(Rec<CCollisionBox>(o).centre, 1.0f); }
void BoxSetPosition(CCollisionObject* o, const Vector4& p) { Rec<CCollisionBox>(o).centre = Math::WithW(p, 0.0f); }
void BoxGetExtents(Vector4* out, const CCollisionObject* o) { *out = Rec<CCollisionBox>(o).halfExtents; }
void BoxSetExtents(CCollisionObject* o, const Vector4& e) { Rec<CCollisionBox>(o).halfExtents = e; }
void BoxLocalBounds(CCollisionAabb* out, const CCollisionObject* o)
{
    const Vector4 h = Rec<CCollisionBox>(o).halfExtents;
    out->max = Math::WithW(h, 0.0f);
    out->min = Math::WithW(-h, 0.0f);
    out->EnsureNonEmpty();
}
void BoxBoundingBox(CCollisionBox* out, const CCollisionObject* o) { *out = Rec<CCollisionBox>(o); }
void BoxScale(CCollisionObject* o, const Vector4& f)
{
    auto& b = Rec<CCollisionBox>(o);
    b.halfExtents = Math::MultiplyLanes(b.halfExtents, f);
}
void BoxRotate(CCollisionObject* o, const Math::Quaternion& q)
{
    Vector4 rows[3];
    collision::RotationRows(rows, q);
    for (int i = 0; i < 3; ++i)
        Rec<CCollisionBox>(o).axes[i] = Math::WithW(rows[i], 0.0f);
}
bool BoxContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionBox>(o).ContainsPoint(p); }
void BoxWorldBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionBox>(o).GetAabb(out); }
bool BoxRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionBox>(o).RayCast(p, n, r, opt);
}

// --- sphere ---
void SphereGetPosition(Vector4* out, const CCollisionObject* o) { *out = Math::WithW(Rec<CCollisionSphere>(o).centre, 1.0f); }
void SphereSetPosition(CCollisionObject* o, const Vector4& p) { Rec<CCollisionSphere>(o).centre = Math::WithW(p, 0.0f); }
void SphereGetExtents(Vector4* out, const CCollisionObject* o)
{
    const float r = Rec<CCollisionSphere>(o).radius;
    *out = Vector4{r, r, r, 0.0f};
}
void SphereSetExtents(CCollisionObject* o, const Vector4& e)
{
    float r;
    if (FirstNotOne(e, &r))
        Rec<CCollisionSphere>(o).radius = r;
}
void SphereLocalBounds(CCollisionAabb* out, const CCollisionObject* o)
{
    const float r = Rec<CCollisionSphere>(o).radius;
    out->max = Vector4{r, r, r, 0.0f};
    out->min = Vector4{-r, -r, -r, 0.0f};
    out->EnsureNonEmpty();
}
void SphereBoundingBox(CCollisionBox* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionSphere>(o);
    out->centre = s.centre;
    out->axes[0] = Vector4{1, 0, 0, 0};
    out->axes[1] = Vector4{0, 1, 0, 0};
    out->axes[2] = Vector4{0, 0, 1, 0};
    out->halfExtents = Vector4{s.radius, s.radius, s.radius, 0.0f};
}
void SphereScale(CCollisionObject* o, const Vector4& f)
{
    float k;
    if (FirstNotOne(f, &k))
        Rec<CCollisionSphere>(o).radius *= k;
}
void NoRotation(CCollisionObject*, const Math::Quaternion&) {}
bool SphereContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionSphere>(o).ContainsPoint(p); }
void SphereWorldBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionSphere>(o).GetAabb(out); }
bool SphereRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionSphere>(o).RayCast(p, n, r, opt);
}

// --- cylinder and capsule (one layout) ---
void AxialGetPosition(Vector4* out, const CCollisionObject* o) { *out = Math::WithW(Rec<CCollisionAxialShape>(o).centre, 1.0f); }
void AxialSetPosition(CCollisionObject* o, const Vector4& p) { Rec<CCollisionAxialShape>(o).centre = Math::WithW(p, 0.0f); }
void AxialGetExtents(Vector4* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionAxialShape>(o);
    *out = Vector4{s.radius, s.halfLength, s.radius, 0.0f};
}
void AxialSetExtents(CCollisionObject* o, const Vector4& e)
{
    auto& s = Rec<CCollisionAxialShape>(o);
    s.radius = e.x != 1.0f ? e.x : e.z;
    s.halfLength = e.y;
}
void CylinderLocalBounds(CCollisionAabb* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionAxialShape>(o);
    out->max = Vector4{s.radius, s.halfLength, s.radius, 0.0f};
    out->min = Vector4{-s.radius, -s.halfLength, -s.radius, 0.0f};
    out->EnsureNonEmpty();
}
void CapsuleLocalBounds(CCollisionAabb* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionAxialShape>(o);
    const float h = s.halfLength + s.radius;
    out->max = Vector4{s.radius, h, s.radius, 0.0f};
    out->min = Vector4{-s.radius, -h, -s.radius, 0.0f};
    out->EnsureNonEmpty();
}
void CylinderBoundingBox(CCollisionBox* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionAxialShape>(o);
    BoxAxesOfAxial(out, s, s.halfLength);
}
void CapsuleBoundingBox(CCollisionBox* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionAxialShape>(o);
    BoxAxesOfAxial(out, s, s.halfLength + s.radius);
}
void AxialScale(CCollisionObject* o, const Vector4& f)
{
    auto& s = Rec<CCollisionAxialShape>(o);
    s.radius *= f.x != 1.0f ? f.x : f.z;
    s.halfLength *= f.y;
}
void AxialRotate(CCollisionObject* o, const Math::Quaternion& q)
{
    auto& s = Rec<CCollisionAxialShape>(o);
    s.Rotate(q);
    s.axis.w = 0.0f;
}
bool CylinderContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionCylinder>(o).ContainsPoint(p); }
bool CapsuleContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionCapsule>(o).ContainsPoint(p); }
void CylinderWorldBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionCylinder>(o).GetAabb(out); }
void CapsuleWorldBounds(CCollisionAabb* out, const CCollisionObject* o)
{
    const auto& s = Rec<CCollisionAxialShape>(o);
    const Vector4 a = s.centre + s.axis * s.halfLength;
    const Vector4 b = s.centre - s.axis * s.halfLength;
    const Vector4 r{s.radius, s.radius, s.radius, 0.0f};
    out->max = Math::WithW(Vector4{std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z), 0.0f} + r, 0.0f);
    out->min = Math::WithW(Vector4{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z), 0.0f} - r, 0.0f);
}
bool CylinderRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionCylinder>(o).RayCast(p, n, r, opt);
}
bool CapsuleRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionCapsule>(o).RayCast(p, n, r, opt);
}

// --- triangle ---
void TriangleGetPosition(Vector4* out, const CCollisionObject* o) { *out = Math::WithW(Centroid(Rec<CCollisionTriangle>(o)), 1.0f); }
void TriangleSetPosition(CCollisionObject* o, const Vector4& p)
{
    auto& t = Rec<CCollisionTriangle>(o);
    const Vector4 offset = Math::WithW(p, 0.0f) - Centroid(t);
    for (Vector4& v : t.v)
        v = v + offset;
    t.UpdatePlane();
}
void TriangleGetExtents(Vector4* out, const CCollisionObject*) { *out = Vector4{1.0f, 1.0f, 1.0f, 0.0f}; }
// Scaling about the centroid keeps the old plane, as the shape's owners expect.
void TriangleScaleAbout(CCollisionObject* o, const Vector4& f)
{
    auto& t = Rec<CCollisionTriangle>(o);
    const Vector4 c = Centroid(t);
    for (Vector4& v : t.v)
        v = c + Math::MultiplyLanes(v - c, f);
}
void TriangleLocalBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionTriangle>(o).GetAabb(out); }
void TriangleBoundingBox(CCollisionBox* out, const CCollisionObject* o)
{
    CCollisionAabb bounds;
    Rec<CCollisionTriangle>(o).GetAabb(&bounds);
    out->SetFromAabb(bounds);
}
void TriangleRotate(CCollisionObject* o, const Math::Quaternion& q) { Rec<CCollisionTriangle>(o).Rotate(q); }
bool TriangleContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionTriangle>(o).ContainsPoint(p); }
void TriangleWorldBounds(CCollisionAabb* out, const CCollisionObject* o)
{
    const auto& t = Rec<CCollisionTriangle>(o);
    out->max = out->min = Math::WithW(t.v[0], 0.0f);
    for (int i = 1; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) {
            Math::Lane(out->max, k) = std::max(Math::Lane(out->max, k), Math::Lane(t.v[i], k));
            Math::Lane(out->min, k) = std::min(Math::Lane(out->min, k), Math::Lane(t.v[i], k));
        }
    }
}
bool TriangleRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionTriangle>(o).RayCast(p, n, r, opt);
}

// --- polyhedron and mesh (one layout; the mesh's local box is its root node's) ---
void PlacedGetPosition(Vector4* out, const CCollisionObject* o)
{
    *out = Math::WithW(Rec<CCollisionPlacedShape>(o).matrix.r[3], 1.0f);
}
void PlacedSetPosition(CCollisionObject* o, const Vector4& p)
{
    Rec<CCollisionPlacedShape>(o).matrix.r[3] = Math::WithW(p, 1.0f);
}
void PlacedGetExtents(Vector4* out, const CCollisionObject* o) { Rec<CCollisionPolyhedron>(o).GetHalfExtents(out); }
void NoExtents(CCollisionObject*, const Vector4&) {}
void PlacedLocalBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionPolyhedron>(o).GetLocalBounds(out); }
void PlacedBoundingBox(CCollisionBox* out, const CCollisionObject* o) { Rec<CCollisionPolyhedron>(o).GetBoundingBox(out); }
void PlacedScale(CCollisionObject* o, const Vector4& f) { Rec<CCollisionPolyhedron>(o).Scale(f); }
void PolyhedronRotate(CCollisionObject* o, const Math::Quaternion& q) { Rec<CCollisionPolyhedron>(o).Rotate(q); }
void MeshRotate(CCollisionObject* o, const Math::Quaternion& q) { Rec<CCollisionMesh>(o).SetRotation(q); }
void MeshGetExtents(Vector4* out, const CCollisionObject* o) { Rec<CCollisionMesh>(o).GetExtents(out); }
void MeshLocalBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionMesh>(o).GetLocalBounds(out); }
void MeshBoundingBox(CCollisionBox* out, const CCollisionObject* o) { Rec<CCollisionMesh>(o).GetBoundingBox(out); }
void MeshScale(CCollisionObject* o, const Vector4& f) { Rec<CCollisionMesh>(o).Scale(f); }
void MeshWorldBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionMesh>(o).GetWorldBounds(out); }
bool PolyhedronContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionPolyhedron>(o).ContainsPoint(p); }
bool MeshContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionMesh>(o).ContainsPoint(p); }
void PlacedWorldBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionPolyhedron>(o).GetWorldBounds(out); }
bool PolyhedronRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionPolyhedron>(o).RayCast(p, n, r, opt);
}
bool MeshRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionMesh>(o).RayCast(p, n, r, opt);
}

// --- height map (the resource is shared: moving one object moves them all) ---
void MapGetPosition(Vector4* out, const CCollisionObject* o) { *out = Rec<CCollisionHeightMap>(o).GetCentre(); }
void MapSetPosition(CCollisionObject* o, const Vector4& p) { Rec<CCollisionHeightMap>(o).SetPosition(p); }
void MapGetExtents(Vector4* out, const CCollisionObject* o) { *out = Rec<CCollisionHeightMap>(o).GetHalfSizes(); }
void MapLocalBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionHeightMap>(o).GetLocalAabb(out); }
void MapBoundingBox(CCollisionBox* out, const CCollisionObject* o) { Rec<CCollisionHeightMap>(o).GetBoundingBox(out); }
void MapScale(CCollisionObject* o, const Vector4& f) { Rec<CCollisionHeightMap>(o).Scale(f); }
bool MapContains(const Vector4& p, const CCollisionObject* o) { return Rec<CCollisionHeightMap>(o).ContainsPoint(p); }
void MapWorldBounds(CCollisionAabb* out, const CCollisionObject* o) { Rec<CCollisionHeightMap>(o).GetWorldAabb(out); }
bool MapRay(Vector4* p, Vector4* n, const CCollisionObject* o, const CCollisionRay& r, const S_RAY_OPTIONS* opt)
{
    return Rec<CCollisionHeightMap>(o).RayCast(p, n, r, opt);
}

const S_SHAPE_TYPE_OPERATIONS kOperations[kCollisionShapeTypeCount] = {
    {BoxGetPosition, BoxSetPosition, BoxGetExtents, BoxSetExtents, BoxLocalBounds, BoxBoundingBox, BoxScale,
     BoxRotate, BoxContains, BoxWorldBounds, BoxRay},
    {SphereGetPosition, SphereSetPosition, SphereGetExtents, SphereSetExtents, SphereLocalBounds,
     SphereBoundingBox, SphereScale, NoRotation, SphereContains, SphereWorldBounds, SphereRay},
    {AxialGetPosition, AxialSetPosition, AxialGetExtents, AxialSetExtents, CylinderLocalBounds,
     CylinderBoundingBox, AxialScale, AxialRotate, CylinderContains, CylinderWorldBounds, CylinderRay},
    {AxialGetPosition, AxialSetPosition, AxialGetExtents, AxialSetExtents, CapsuleLocalBounds,
     CapsuleBoundingBox, AxialScale, AxialRotate, CapsuleContains, CapsuleWorldBounds, CapsuleRay},
    {TriangleGetPosition, TriangleSetPosition, TriangleGetExtents, TriangleScaleAbout, TriangleLocalBounds,
     TriangleBoundingBox, TriangleScaleAbout, TriangleRotate, TriangleContains, TriangleWorldBounds, TriangleRay},
    {PlacedGetPosition, PlacedSetPosition, PlacedGetExtents, NoExtents, PlacedLocalBounds, PlacedBoundingBox,
     PlacedScale, PolyhedronRotate, PolyhedronContains, PlacedWorldBounds, PolyhedronRay},
    {PlacedGetPosition, PlacedSetPosition, MeshGetExtents, NoExtents, MeshLocalBounds, MeshBoundingBox, MeshScale,
     MeshRotate, MeshContains, MeshWorldBounds, MeshRay},
    {MapGetPosition, MapSetPosition, MapGetExtents, NoExtents, MapLocalBounds, MapBoundingBox, MapScale,
     NoRotation, MapContains, MapWorldBounds, MapRay},
};

const uint32_t kRecordSizes[kCollisionShapeTypeCount] = {
    sizeof(CCollisionBox),      sizeof(CCollisionSphere),     sizeof(CCollisionCylinder),
    sizeof(CCollisionCapsule),  sizeof(CCollisionTriangle),   sizeof(CCollisionPolyhedron),
    sizeof(CCollisionMesh),     sizeof(CCollisionHeightMap),
};

static_assert(sizeof(CCollisionPolyhedron) == kCollisionShapeRecordSize, "the largest record");

}  // namespace

const S_SHAPE_TYPE_OPERATIONS& GetShapeTypeOperations(uint8_t shapeType)
{
    return kOperations[shapeType & 7];
}

uint32_t GetShapeRecordSize(uint8_t shapeType)
{
    return kRecordSizes[shapeType & 7];
}

}  // namespace qmgl
