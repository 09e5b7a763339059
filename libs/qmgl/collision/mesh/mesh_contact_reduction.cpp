#include "qmgl/collision/mesh/mesh_contact_reduction.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/collision/shape/collision_tolerances.h"
#include "qmgl/collision/shape/contact_features.h"
#include "qmgl/collision/mesh/mesh_shape_queries.h"
#include "qmgl/collision/mesh/mesh_shape_kinds.h"
#include "qmgl/collision/mesh/mesh_space.h"
#include "qmgl/collision/mesh/mesh_traversals.h"
#include "qmgl/collision/shape/shape_math.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

// Below this blend of the weighted face normals and the separations, the
// normals alone give the direction and the shape's point is found again.
constexpr float kBlendThreshold = 0.3f;
// An entry pushes along N when its unit separation is at least this close.
constexpr float kAlongNormal = 0.35f;

bool IsNull(const Vector4& v)
{
    return AllStrictlyWithin(v, kCollisionTolerance);
}

Vector4 NormalizedIfNotNull(const Vector4& v)
{
    return IsNull(v) ? v : Normalized3(v);
}

struct S_EXTREMES {
    float lo = FLT_MAX;
    float hi = -FLT_MAX;
    int64_t k = -1;
};

void Extremes(S_EXTREMES* out, const S_TRIANGLE_CONTACT_BUFFER& buffer, const Vector4& n, bool onlyAlong)
{
    for (uint64_t i = 0; i < buffer.count; ++i) {
        const S_TRIANGLE_CONTACT& e = buffer.entries[i];
        if (onlyAlong) {
            const Vector4 separation = Math::WithW(e.pointOnTriangle - e.pointOnShape, 0.0f);
            if (IsNull(separation) || !(Dot3(Normalized3(separation), n) >= kAlongNormal))
                continue;
        }
        const float a = Dot3(n, e.pointOnShape);
        const float b = Dot3(n, e.pointOnTriangle);
        if (a < out->lo)
            out->lo = a;
        if (out->k < 0 || b > out->hi) {
            out->hi = b;
            out->k = static_cast<int64_t>(i);
        }
    }
}

// The shape's feature code for a manifold entry.
FeatureCode ShapeFeatureOf(const CCollisionBox& s, const S_INDEXED_TRIANGLE_CONTACT& e, const Vector4& d)
{
    FeatureCode code = 0;
    s.GetContactFeature(&code, e.pointOnShape, d);
    return code;
}
FeatureCode ShapeFeatureOf(const CCollisionCapsule& s, const S_INDEXED_TRIANGLE_CONTACT& e, const Vector4& d)
{
    FeatureCode code = 0;
    s.GetContactFeature(&code, e.pointOnShape, d);
    return code;
}
FeatureCode ShapeFeatureOf(const CCollisionCylinder& s, const S_INDEXED_TRIANGLE_CONTACT& e, const Vector4& d)
{
    FeatureCode code = 0;
    s.GetContactFeature(&code, e.pointOnShape, d);
    return code;
}
FeatureCode ShapeFeatureOf(const CCollisionSphere& s, const S_INDEXED_TRIANGLE_CONTACT&, const Vector4&)
{
    FeatureCode code = 0;
    s.GetContactFeature(&code);
    return code;
}
FeatureCode ShapeFeatureOf(const CCollisionTriangle& s, const S_INDEXED_TRIANGLE_CONTACT&, const Vector4&)
{
    FeatureCode code = 0;
    s.GetContactFeature(&code);
    return code;
}
FeatureCode ShapeFeatureOf(const CCollisionPolyhedron&, const S_INDEXED_TRIANGLE_CONTACT& e, const Vector4&)
{
    return e.shapeFeature;
}

FeatureCode WithKind(FeatureCode code, uint32_t kind)
{
    return (code & ~kFeatureKindMask) | kind;
}

// A box against a mesh names a touching pair by its lower-dimensional
// sides: an edge against a box vertex becomes edge against edge, and so on.
void ApplyBoxPairRules(FeatureCode* s, FeatureCode* t, uint64_t triangleNumber)
{
    const uint32_t tk = FeatureKindOf(*t);
    const uint32_t sk = FeatureKindOf(*s);
    if (tk == kFeatureEdge && sk == kFeatureVertex) {
        *s = WithKind(*s, kFeatureEdge);
        OrderEdgeFeature(s);
    } else if (tk == kFeatureEdge && sk == kFeatureFace) {
        *t = WithKind(*t, kFeatureVertex);
    } else if (tk == kFeatureVertex && sk == kFeatureEdge) {
        *t = MakeFeature(kFeatureEdge, FirstIndexOf(*t), SecondIndexOf(*t));
        OrderEdgeFeature(t);
    } else if (tk == kFeatureVertex && sk == kFeatureVertex) {
        *t = kFeatureFace | ((triangleNumber & kTriangleNumberMask) << kFirstIndexShift);
    } else if ((tk == kFeatureFace || tk == kFeatureOffPlane) && sk == kFeatureEdge) {
        *s = WithKind(*s, kFeatureVertex);
    }
}

struct S_CONTACT_CANDIDATE {
    Vector4 direction;
    FeatureCode shapeFeature = 0;
    FeatureCode triangleFeature = 0;
    const S_INDEXED_TRIANGLE_CONTACT* entry = nullptr;
};

float SeparationSquared(const S_INDEXED_TRIANGLE_CONTACT& e)
{
    const Vector4 d = Math::WithW(e.pointOnShape - e.pointOnTriangle, 0.0f);
    return Dot3(d, d);
}

}  // namespace

template <typename Shape>
bool ReduceMeshManifold(const S_MESH_MANIFOLD_PAIR<Shape>* pair, S_CONTACT_RESULT* result)
{
    const S_INDEXED_CONTACT_BUFFER& buffer = pair->buffer;
    if (buffer.count == 0)
        return false;
    const bool flip = pair->mesh != nullptr && pair->mesh->flip != 0;
    S_CONTACT_CANDIDATE candidates[kTriangleContactCapacity];
    uint64_t count = 0;
    for (uint64_t i = 0; i < buffer.count && i < kTriangleContactCapacity; ++i) {
        const S_INDEXED_TRIANGLE_CONTACT& e = buffer.entries[i];
        const Vector4 n = Math::WithW(e.triangle.plane.plane, 0.0f);
        const Vector4 ab = e.pointOnShape - e.pointOnTriangle;
        Vector4 d = n;
        if (!AllWithin(Math::WithW(ab, 0.0f), kCollisionTolerance))
            d = Math::WithW(Normalized3(Math::WithW(ab, 0.0f)), ab.w);
        // The shape in front of the face (apart or only touching), or a
        // direction that cannot be formed: no penetration to report.
        if (!(Dot3(n, d) <= 0.0f))
            continue;
        // The triangle's vertex numbers in the order of its walked vertices.
        const uint32_t numbers[3] = {static_cast<uint32_t>(e.vertexNumbers[0]),
                                     static_cast<uint32_t>(e.vertexNumbers[flip ? 2 : 1]),
                                     static_cast<uint32_t>(e.vertexNumbers[flip ? 1 : 2])};
        FeatureCode t = 0;
        GetTriangleFeature(&t, e.triangle, numbers, e.triangleNumber, e.pointOnTriangle);
        FeatureCode s = ShapeFeatureOf(pair->shape, e, d);
        if constexpr (std::is_same_v<Shape, CCollisionBox>)
            ApplyBoxPairRules(&s, &t, e.triangleNumber);
        constexpr FeatureCode kVertexBits = (FeatureCode{1} << 22) - 1;
        if (FeatureKindOf(s) == kFeatureVertex)
            s &= kVertexBits;
        if (FeatureKindOf(t) == kFeatureVertex)
            t &= kVertexBits;
        bool repeated = false;
        for (uint64_t k = 0; k < count && !repeated; ++k)
            repeated = candidates[k].shapeFeature == s && candidates[k].triangleFeature == t;
        if (repeated)
            continue;
        candidates[count++] = S_CONTACT_CANDIDATE{d, s, t, &e};
    }
    // Stable insertion sort by separation; the last is the deepest (the
    // latest of equal ones).
    for (uint64_t i = 1; i < count; ++i) {
        const S_CONTACT_CANDIDATE held = candidates[i];
        const float key = SeparationSquared(*held.entry);
        uint64_t j = i;
        while (j > 0 && key < SeparationSquared(*candidates[j - 1].entry)) {
            candidates[j] = candidates[j - 1];
            --j;
        }
        candidates[j] = held;
    }
    int32_t written = 0;
    if (count > 0 && pair->mesh != nullptr) {
        const S_CONTACT_CANDIDATE& c = candidates[count - 1];
        const Math::Matrix44& m = pair->mesh->matrix;
        const Vector4 normal = Normalized3(Math::WithW(Rotate3(c.direction, m), 0.0f));
        const Vector4 onFirst = MeshPointToWorld(c.entry->pointOnShape, m);
        const Vector4 onSecond = MeshPointToWorld(c.entry->pointOnTriangle, m);
        // A matrix that flattens the direction gives no record, never NaN.
        if (std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z) &&
            std::isfinite(onFirst.x + onFirst.y + onFirst.z) && std::isfinite(onSecond.x + onSecond.y + onSecond.z)) {
            S_CONTACT& record = result->contacts[0];
            record.pointOnFirst = onFirst;
            record.pointOnSecond = onSecond;
            record.normal = Math::WithW(normal, c.direction.w);
            record.firstFeature = c.shapeFeature;
            record.secondFeature = c.triangleFeature;
            written = 1;
        }
    }
    result->count = written;
    return true;
}

bool ReduceBoxManifold(const S_MESH_MANIFOLD_PAIR<CCollisionBox>* pair, S_CONTACT_RESULT* result)
{
    return ReduceMeshManifold(pair, result);
}
bool ReduceCapsuleManifold(const S_MESH_MANIFOLD_PAIR<CCollisionCapsule>* pair, S_CONTACT_RESULT* result)
{
    return ReduceMeshManifold(pair, result);
}
bool ReduceCylinderManifold(const S_MESH_MANIFOLD_PAIR<CCollisionCylinder>* pair, S_CONTACT_RESULT* result)
{
    return ReduceMeshManifold(pair, result);
}
bool ReducePolyhedronManifold(const S_MESH_MANIFOLD_PAIR<CCollisionPolyhedron>* pair, S_CONTACT_RESULT* result)
{
    return ReduceMeshManifold(pair, result);
}
bool ReduceSphereManifold(const S_MESH_MANIFOLD_PAIR<CCollisionSphere>* pair, S_CONTACT_RESULT* result)
{
    return ReduceMeshManifold(pair, result);
}
bool ReduceTriangleManifold(const S_MESH_MANIFOLD_PAIR<CCollisionTriangle>* pair, S_CONTACT_RESULT* result)
{
    return ReduceMeshManifold(pair, result);
}

template <typename Shape>
bool ReduceMeshContacts(S_MESH_CONTACT_PAIR<Shape>* pair, const Math::Matrix44& meshMatrix, Vector4* normal)
{
    const S_TRIANGLE_CONTACT_BUFFER& buffer = pair->buffer;
    if (buffer.count == 0)
        return false;
    Vector4 s1{};
    Vector4 s2{};
    for (uint64_t i = 0; i < buffer.count; ++i) {
        const S_TRIANGLE_CONTACT& e = buffer.entries[i];
        const Vector4 separation = Math::WithW(e.pointOnTriangle - e.pointOnShape, 0.0f);
        const float length = std::sqrt(Dot3(separation, separation));
        s1 = s1 + Math::WithW(e.triangle.plane.plane, 0.0f) * length;
        s2 = s2 + separation;
    }
    s1 = NormalizedIfNotNull(s1);
    s2 = NormalizedIfNotNull(s2);
    const float c = Dot3(s1, s2);
    Vector4 d = c < kBlendThreshold ? s1 : s1 + s2;
    if (IsNull(d))
        d = !IsNull(s1) ? s1 : s2;
    // Both sums are null when the shape is sunk less than the tolerance in
    // all: the closest-point query already calls it not apart, so instead of
    // reporting no contact the entries' face normals give the direction.
    if (IsNull(d)) {
        Vector4 faces{};
        for (uint64_t i = 0; i < buffer.count; ++i)
            faces = faces + Math::WithW(buffer.entries[i].triangle.plane.plane, 0.0f);
        d = faces;
    }
    if (IsNull(d))
        return false;
    const Vector4 n = Math::WithW(Normalized3(d), 0.0f);

    S_EXTREMES extremes;
    Extremes(&extremes, buffer, n, true);
    if (extremes.k < 0)
        Extremes(&extremes, buffer, n, false);
    if (extremes.k < 0 || !std::isfinite(extremes.lo) || !std::isfinite(extremes.hi))
        return false;

    const Vector4 onMesh = buffer.entries[extremes.k].pointOnTriangle;
    Vector4 onShape;
    if (c >= kBlendThreshold) {
        onShape = onMesh + n * (extremes.lo - extremes.hi);
    } else {
        const Vector4 s = MeshShapeKind<Shape>::Support(pair->shape, -n);
        const Vector4 q = onMesh + n * Dot3(Math::WithW(s - onMesh, 0.0f), n);
        onShape = MeshShapeKind<Shape>::Closest(pair->shape, q);
    }
    if (normal != nullptr) {
        const Vector4 world = Normalized3(Math::WithW(Rotate3(-n, meshMatrix), 0.0f));
        // A matrix that flattens the direction gives no normal, not NaN.
        *normal = Math::WithW(std::isfinite(world.x) && std::isfinite(world.y) && std::isfinite(world.z)
                                  ? world
                                  : Vector4{},
                              0.0f);
    }
    pair->pointOnMesh = onMesh;
    pair->pointOnShape = onShape;
    return true;
}

template bool ReduceMeshContacts<CCollisionBox>(S_MESH_CONTACT_PAIR<CCollisionBox>*, const Math::Matrix44&, Vector4*);
template bool ReduceMeshContacts<CCollisionSphere>(S_MESH_CONTACT_PAIR<CCollisionSphere>*, const Math::Matrix44&,
                                                   Vector4*);
template bool ReduceMeshContacts<CCollisionCylinder>(S_MESH_CONTACT_PAIR<CCollisionCylinder>*, const Math::Matrix44&,
                                                     Vector4*);
template bool ReduceMeshContacts<CCollisionCapsule>(S_MESH_CONTACT_PAIR<CCollisionCapsule>*, const Math::Matrix44&,
                                                    Vector4*);
template bool ReduceMeshContacts<CCollisionTriangle>(S_MESH_CONTACT_PAIR<CCollisionTriangle>*, const Math::Matrix44&,
                                                     Vector4*);
template bool ReduceMeshContacts<CCollisionPolyhedron>(S_MESH_CONTACT_PAIR<CCollisionPolyhedron>*,
                                                       const Math::Matrix44&, Vector4*);
template bool ReduceMeshContacts<CCollisionSegment>(S_MESH_CONTACT_PAIR<CCollisionSegment>*, const Math::Matrix44&,
                                                    Vector4*);

}  // namespace qmgl::collision
