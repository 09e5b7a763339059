// The contact gatherers of a mesh manifold query: for one triangle of a
// walked leaf each decides whether the shape touches it, finds the shape's
// point deepest in the triangle and the triangle's point, and appends them
// with the triangle's vertex numbers and number to the query's indexed
// contact buffer. A shape that has passed more than halfway through a thin
// triangle would be pushed out through the back of the face; the gatherer
// then asks again against the triangle swept backwards (a prism reaching
// 4 x margin behind the face), so the answer pushes it out through the
// front. Only points on the face plane are kept.
//
// Everything is in mesh space. Every gatherer answers false (go on with the
// next triangle). One member per shape kind: box, capsule, cylinder,
// polyhedron, sphere and triangle; another kind adds its member with its
// own context instantiation and a MeshLeafGather instantiation.
//
// Reentrant; nothing allocates; at most two narrow-phase queries per
// triangle.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionPolyhedron;
struct CCollisionSphere;
struct CCollisionTriangle;
struct S_BVH_NODE;
struct S_INDEXED_CONTACT_BUFFER;

namespace collision {

struct S_MESH_VIEW;

// Context of one gathering query: the shape in mesh space, the buffer and
// the shape's largest size (the prism's thickness is twice it).
template <typename Shape>
struct MeshGatherContext {
    const Shape* shape = nullptr;
    S_INDEXED_CONTACT_BUFFER* buffer = nullptr;
    float margin = 0.0f;
};

// gatherer(context, triangle as walked, its three stored vertex numbers,
// triangle number) -> stop flag (always false).
bool GatherBoxContacts(const MeshGatherContext<CCollisionBox>* context, const CCollisionTriangle& triangle,
                       const uint16_t* vertexNumbers, uint64_t triangleNumber);
bool GatherCapsuleContacts(const MeshGatherContext<CCollisionCapsule>* context, const CCollisionTriangle& triangle,
                           const uint16_t* vertexNumbers, uint64_t triangleNumber);
bool GatherCylinderContacts(const MeshGatherContext<CCollisionCylinder>* context,
                            const CCollisionTriangle& triangle, const uint16_t* vertexNumbers,
                            uint64_t triangleNumber);
// The polyhedron's entry carries its feature code: the manifold's, or the
// prism query's portal vertices (an edge, or kind 5 with three vertices).
bool GatherPolyhedronContacts(const MeshGatherContext<CCollisionPolyhedron>* context,
                              const CCollisionTriangle& triangle, const uint16_t* vertexNumbers,
                              uint64_t triangleNumber);
bool GatherSphereContacts(const MeshGatherContext<CCollisionSphere>* context, const CCollisionTriangle& triangle,
                          const uint16_t* vertexNumbers, uint64_t triangleNumber);
bool GatherTriangleContacts(const MeshGatherContext<CCollisionTriangle>* context,
                            const CCollisionTriangle& triangle, const uint16_t* vertexNumbers,
                            uint64_t triangleNumber);

// The gathering walker: every triangle of the leaf, assembled as the other
// walkers do (flip included), handed with its stored vertex numbers (file
// order, also under the flip) and its number to the shape's gatherer. True
// only when a gatherer asked to stop.
template <typename Shape>
bool MeshLeafGather(const S_MESH_VIEW& mesh, const MeshGatherContext<Shape>* context, const S_BVH_NODE& leaf,
                    uint8_t flip);

// The feature code of a polyhedron from the solver's portal vertices behind
// portal 1-3 (a, b, c; -1 none): `code` stays when a = c or c < 0; an edge
// (a, c) when a = b, b = c or b < 0; else kind 5 with (a, c, b) rotated so
// that the smallest comes first.
uint64_t PortalFeatureCode(uint64_t code, int32_t a, int32_t b, int32_t c);

}  // namespace collision
}  // namespace qmgl
