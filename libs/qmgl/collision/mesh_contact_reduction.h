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
#pragma once
#include "qmgl/core/math/math_types.h"

namespace qmgl::collision {

template <typename Shape>
struct S_MESH_CONTACT_PAIR;

// False when the buffer is empty or gives no direction. Otherwise the two
// points (mesh space) in the pair record and, when asked, the normal from
// the shape towards the mesh carried into the world by `meshMatrix`'s
// linear part (w 0). Never writes a NaN.
template <typename Shape>
bool ReduceMeshContacts(S_MESH_CONTACT_PAIR<Shape>* pair, const Math::Matrix44& meshMatrix, Math::Vector4* normal);

}  // namespace qmgl::collision
