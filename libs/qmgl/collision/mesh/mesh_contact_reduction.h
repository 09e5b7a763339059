// The contact reducer of a mesh contact query: turns the plain triangle-
// contact buffer that the walkers filled (mesh space) into one pair of
// contact points and one normal. The normal N out of the mesh blends the
// face normals weighted by each entry's depth with the entries' own
// separations; the points are the highest mesh point along N among the
// entries that push along it, and the shape's point the penetration depth
// below it (or, when the blend is poor, the shape's point nearest the
// deepest level).
//
// Instantiated for the box, sphere, cylinder, capsule, triangle and
// polyhedron records. Reentrant; nothing allocates.
//
// The manifold reducers read the indexed buffer of a manifold query
// instead: they keep the entries that penetrate (the shape behind the
// face), name each by its pair of features (shape, mesh triangle), drop
// repeated pairs and report the deepest as one world-space contact record.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl {
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionPolyhedron;
struct CCollisionSphere;
struct CCollisionTriangle;
struct S_CONTACT_RESULT;
}  // namespace qmgl

namespace qmgl::collision {

template <typename Shape>
struct S_MESH_CONTACT_PAIR;
template <typename Shape>
struct S_MESH_MANIFOLD_PAIR;

// False (result untouched) for an empty buffer; otherwise true with the
// result's count 0 (every entry faces away) or 1: the deepest entry, its
// points (w 1) and normal carried by the pair's mesh matrix, the normal
// pointing from the shape towards the mesh, never NaN.
template <typename Shape>
bool ReduceMeshManifold(const S_MESH_MANIFOLD_PAIR<Shape>* pair, S_CONTACT_RESULT* result);
bool ReduceBoxManifold(const S_MESH_MANIFOLD_PAIR<CCollisionBox>* pair, S_CONTACT_RESULT* result);
bool ReduceCapsuleManifold(const S_MESH_MANIFOLD_PAIR<CCollisionCapsule>* pair, S_CONTACT_RESULT* result);
bool ReduceCylinderManifold(const S_MESH_MANIFOLD_PAIR<CCollisionCylinder>* pair, S_CONTACT_RESULT* result);
bool ReducePolyhedronManifold(const S_MESH_MANIFOLD_PAIR<CCollisionPolyhedron>* pair, S_CONTACT_RESULT* result);
bool ReduceSphereManifold(const S_MESH_MANIFOLD_PAIR<CCollisionSphere>* pair, S_CONTACT_RESULT* result);
bool ReduceTriangleManifold(const S_MESH_MANIFOLD_PAIR<CCollisionTriangle>* pair, S_CONTACT_RESULT* result);

// False when the buffer is empty or gives no direction. Otherwise the two
// points (mesh space) in the pair record and, when asked, the normal from
// the shape towards the mesh carried into the world by `meshMatrix`'s
// linear part (w 0). Never writes a NaN.
template <typename Shape>
bool ReduceMeshContacts(S_MESH_CONTACT_PAIR<Shape>* pair, const Math::Matrix44& meshMatrix, Math::Vector4* normal);

}  // namespace qmgl::collision
