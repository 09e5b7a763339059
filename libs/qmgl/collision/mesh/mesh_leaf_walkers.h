// The triangle walkers of a mesh tree's leaves: each assembles the leaf's
// triangles one by one from the mesh data (reversed winding and negated
// plane under the mesh's flip byte) and runs one shape-versus-triangle
// routine on each. Everything is in the mesh's own space: the caller moved
// the other shape there and carries the points back.
//
// The per-shape walkers are templates over the shape record, instantiated
// for the box, sphere, cylinder, capsule, triangle, polyhedron and segment
// records in
// mesh_leaf_walkers.cpp. Reentrant; contexts and buffers belong to one
// query; nothing allocates. Callers pass leaf nodes of a checked mesh.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionTriangle;
struct S_BVH_NODE;
struct S_TRIANGLE_CONTACT_BUFFER;

namespace collision {

struct S_MESH_VIEW;

// Contact walker context. `margin` is the shape's largest size, read only
// by the gatherers.
template <typename Shape>
struct MeshLeafContext {
    const Shape* shape = nullptr;
    S_TRIANGLE_CONTACT_BUFFER* buffer = nullptr;
    float margin = 0.0f;
};

template <typename Shape>
struct MeshLeafClosestContext {
    Math::Vector4 pointOnShape;
    Math::Vector4 pointOnTriangle;
    float bestDistanceSquared = 3.4028235e38f;
    const Shape* shape = nullptr;
};

struct MeshLeafPointContext {
    Math::Vector4 point;
    float* bestDistanceSquared = nullptr;
    Math::Vector4* bestPoint = nullptr;
};

struct MeshLeafSupportContext {
    Math::Vector4 bestPoint;
    float bestValue = -3.4028235e38f;
    Math::Vector4 direction;  // unit in x, y, z
    CCollisionTriangle* bestTriangle = nullptr;
};

// The contact direction A - B agrees with the face normal n on x, y and z
// (within the collision tolerance): the contact pushes the shape out
// through the back of the face. Coincident points give no direction; they
// count as agreeing (no division), so the caller's back-face handling
// decides.
bool PointsAlongNormal(const Math::Vector4& a, const Math::Vector4& b, const Math::Vector4& n);

// Triangle number t of the mesh as the walkers use it: vertices (i0, i1, i2)
// or, flipped, (i0, i2, i1), w 0; the stored plane (negated when flipped)
// or, without a plane array, the plane of the assembled vertices. `indices`
// receives the stored vertex numbers when given.
void AssembleMeshTriangle(CCollisionTriangle* out, const S_MESH_VIEW& mesh, uint32_t t, bool flip,
                          uint16_t indices[3] = nullptr);

// Every touching triangle appended to the buffer (a full buffer overwrites
// its last entry); when the contact direction is the face normal the
// shape's deepest point behind the face replaces the routine's points.
// Always false.
template <typename Shape>
bool MeshLeafContacts(const S_MESH_VIEW& mesh, const MeshLeafContext<Shape>* context, const S_BVH_NODE& leaf,
                      uint8_t flip);
// True at the first overlapping triangle.
template <typename Shape>
bool MeshLeafOverlap(const S_MESH_VIEW& mesh, const Shape* shape, const S_BVH_NODE& leaf, uint8_t flip);
// Keeps the nearest pair (the earliest of equal ones); true at the first
// intersecting triangle, with the pairs of the triangles before it kept.
template <typename Shape>
bool MeshLeafClosestPoints(const S_MESH_VIEW& mesh, MeshLeafClosestContext<Shape>* context, const S_BVH_NODE& leaf,
                           uint8_t flip);

// Nearest point of the leaf to the context's point. Always false.
bool MeshLeafClosestPointToPoint(const S_MESH_VIEW& mesh, const MeshLeafPointContext* context,
                                 const S_BVH_NODE& leaf, uint8_t flip);
// Farthest point of the leaf along the direction; ties keep the earlier
// triangle, a NaN value never replaces. Always false.
bool MeshLeafSupport(const S_MESH_VIEW& mesh, MeshLeafSupportContext* context, const S_BVH_NODE& leaf, uint8_t flip);
// True when the point lies strictly in front of some triangle's plane.
bool MeshLeafPointOutside(const S_MESH_VIEW& mesh, const Math::Vector4* point, const S_BVH_NODE& leaf, uint8_t flip);

// Stable insertion sort of 48-byte records by the float key in their first
// four bytes, ascending.
void SortCandidates(void* records, uint32_t count);

}  // namespace collision
}  // namespace qmgl
