#include "qmgl/collision/mesh_contact_reduction.h"

#include <cfloat>
#include <cmath>

#include "qmgl/collision/collision_tolerances.h"
#include "qmgl/collision/mesh_shape_kinds.h"
#include "qmgl/collision/mesh_traversals.h"
#include "qmgl/collision/shape_math.h"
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

}  // namespace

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

}  // namespace qmgl::collision
