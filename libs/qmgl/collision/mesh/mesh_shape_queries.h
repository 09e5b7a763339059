// Convex shapes against a triangle mesh: overlap, contact (penetration
// points and normal) and closest points. Each query moves a copy of the
// shape into the mesh's space through the affine inverse of the mesh's
// matrix, lets the tree traversals and leaf walkers work on the untouched
// mesh data, and carries the resulting points (w 1) back to the world, so a
// placed mesh answers like the same mesh pre-transformed.
//
// A mesh whose matrix cannot be inverted, whose data is not a checked mesh
// block, or whose only leaf holds no triangles answers "no result": false,
// outputs untouched.
//
// Shape-first forms take (outputs, shape, mesh); mesh-first forms take
// (outputs, mesh, shape) with the outputs exchanged and the normal negated.
// Contact normals point from the first argument towards the second.
//
// Instantiated for the box, sphere, cylinder, capsule, triangle and
// polyhedron records (and, for the mesh-first overlap, the contact and the
// closest points of both orders, the axis-aligned box). A segment has overlap, contact and closest points, no manifold: it
// touches only where it crosses a triangle, and its contact pushes it out
// by its end behind the face. Reentrant; nothing allocates.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionMesh;
struct CCollisionPolyhedron;
struct CCollisionTriangle;
struct S_CONTACT_RESULT;
struct S_TRIANGLE_CONTACT;

namespace collision {

template <typename Shape>
bool MeshOverlap(const Shape& shape, const CCollisionMesh& mesh);
template <typename Shape>
bool MeshOverlap(const CCollisionMesh& mesh, const Shape& shape);
// The axis-aligned box is taken as an oriented box with the world's axes.
template <>
bool MeshOverlap<CCollisionAabb>(const CCollisionMesh& mesh, const CCollisionAabb& box);

// True when they touch or intersect.
template <typename Shape>
bool MeshContact(Math::Vector4* onShape, Math::Vector4* onMesh, const Shape& shape, const CCollisionMesh& mesh,
                 Math::Vector4* normal);
template <typename Shape>
bool MeshContact(Math::Vector4* onMesh, Math::Vector4* onShape, const CCollisionMesh& mesh, const Shape& shape,
                 Math::Vector4* normal);

// The axis-aligned box is taken as an oriented box with the world's axes.
template <>
bool MeshContact<CCollisionAabb>(Math::Vector4* onShape, Math::Vector4* onMesh, const CCollisionAabb& box,
                                 const CCollisionMesh& mesh, Math::Vector4* normal);
template <>
bool MeshContact<CCollisionAabb>(Math::Vector4* onMesh, Math::Vector4* onShape, const CCollisionMesh& mesh,
                                 const CCollisionAabb& box, Math::Vector4* normal);

// The manifold of the shape against the mesh: every touched triangle
// gathered (back-face prism included), then the deepest penetrating entry
// as one world-space record with its shape and mesh feature codes, the
// normal from the shape towards the mesh. Answers the number of records
// (0 or 1); a mesh that does not open answers 0 with the result untouched.
template <typename Shape>
int MeshManifold(S_CONTACT_RESULT* result, const Shape& shape, const CCollisionMesh& mesh);

// True when apart, with the nearest pair; false when they intersect.
template <typename Shape>
bool MeshClosestPoints(Math::Vector4* onShape, Math::Vector4* onMesh, const Shape& shape, const CCollisionMesh& mesh);
template <typename Shape>
bool MeshClosestPoints(Math::Vector4* onMesh, Math::Vector4* onShape, const CCollisionMesh& mesh, const Shape& shape);

// The axis-aligned box is taken as an oriented box with the world's axes.
template <>
bool MeshClosestPoints<CCollisionAabb>(Math::Vector4* onShape, Math::Vector4* onMesh, const CCollisionAabb& box,
                                       const CCollisionMesh& mesh);
template <>
bool MeshClosestPoints<CCollisionAabb>(Math::Vector4* onMesh, Math::Vector4* onShape, const CCollisionMesh& mesh,
                                       const CCollisionAabb& box);

// Every triangle the shape touches, as world-space contacts (vertices,
// plane and both points carried by the mesh's matrix) in the order the
// tree walk met them: at most `capacity` and at most 64 entries. Returns
// how many were written; 0 for a mesh that does not open.
template <typename Shape>
uint64_t GatherMeshContacts(const CCollisionMesh& mesh, S_TRIANGLE_CONTACT* out, const Shape& shape,
                            uint64_t capacity);
// The axis-aligned box is taken as an oriented box with the world's axes.
template <>
uint64_t GatherMeshContacts<CCollisionAabb>(const CCollisionMesh& mesh, S_TRIANGLE_CONTACT* out,
                                            const CCollisionAabb& box, uint64_t capacity);

template <typename Shape>
struct S_MESH_CONTACT_PAIR;

// The first steps of a box-versus-mesh contact query: points and buffer
// cleared (w 0, count 0), the box moved into the mesh's space and its
// largest half extent as the margin. Null, with the shape left as it was,
// when the mesh's matrix cannot be inverted.
S_MESH_CONTACT_PAIR<CCollisionBox>* InitBoxMeshPair(S_MESH_CONTACT_PAIR<CCollisionBox>* pair,
                                                    const CCollisionBox& box, const CCollisionMesh& mesh);

// The polyhedron as seen from the mesh's space (its placement rows carried
// through the mesh's inverse); false, nothing written, for a singular mesh.
bool PolyhedronToMeshSpace(const CCollisionMesh& mesh, CCollisionPolyhedron* out,
                           const CCollisionPolyhedron& polyhedron);

// The mesh feature a point of a walker's triangle lies on: off the plane
// (kind 6, triangle number), a vertex (2), an edge (1, smaller vertex number
// first) or the face (0). `vertexNumbers` are the triangle's stored numbers
// in the order of its assembled vertices.
void GetTriangleFeature(uint64_t* feature, const CCollisionTriangle& triangle, const uint32_t vertexNumbers[3],
                        uint64_t triangleNumber, const Math::Vector4& point);

}  // namespace collision
}  // namespace qmgl
