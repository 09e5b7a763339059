// The pair routines of a shape against a height map. Each reduces the map to
// the terrain triangles under the shape's lowest point (height_map_local_space.h)
// and runs the shape's own triangle routine on each, in the local space.
// Every routine exists for the nine kinds (axis-aligned box, box, BVH mesh,
// capsule, cylinder, polyhedron, segment, sphere, triangle) in both orders.
//
//   HeightMapOverlap        true when the shape meets a gathered triangle
//                           (touching counts).
//   HeightMapClosestPoints  true when the shape touches none of them, with
//                           the closest pair over all (w 1; the first pair of
//                           equals); false as soon as one is touched, and
//                           false when nothing was gathered; outputs then
//                           untouched. The first output is on the first
//                           argument.
//   HeightMapContact        true when a candidate lowest point of the shape
//                           lies strictly below the terrain surface: the
//                           deepest one (vertical depth, the first of
//                           equals) and the point above it on its terrain
//                           triangle's plane, or the shape's own contact
//                           with that triangle when that one is deeper.
//                           Normal sense: in the shape-first forms out of
//                           the terrain toward the shape; the map-first
//                           forms negate it (whatever the answer), so there
//                           it points from the shape toward the terrain.
//                           Without a contact only that negation is written.
//   HeightMapManifold       0 or 1 contact record from the candidate points
//                           below the surface (the capsule and sphere probe
//                           their end spheres): each becomes a record (the
//                           point, the point on the terrain along its normal,
//                           the normal from the shape toward the terrain, a
//                           kind-2 code for the shape and a cell-triangle code
//                           for the terrain); of several the first deepest
//                           moves to slot 0 and only it is counted. The mesh
//                           form answers 0.
//
// Pure functions on the caller's stack; the height map is only read.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct CCollisionCapsule;
struct CCollisionCylinder;
struct CCollisionHeightMap;
struct CCollisionMesh;
struct CCollisionPolyhedron;
struct CCollisionSegment;
struct CCollisionSphere;
struct CCollisionTriangle;
struct S_CONTACT;
struct S_CONTACT_RESULT;
template <typename Shape>
struct S_HEIGHTMAP_LOCAL_SHAPE;

namespace collision {

#define QMGL_HEIGHT_MAP_PAIRS(Shape)                                                                            \
    bool HeightMapOverlap(const Shape& shape, const CCollisionHeightMap& map);                                  \
    bool HeightMapOverlap(const CCollisionHeightMap& map, const Shape& shape);                                  \
    bool HeightMapClosestPoints(Math::Vector4* onShape, Math::Vector4* onMap, const Shape& shape,               \
                                const CCollisionHeightMap& map);                                                \
    bool HeightMapClosestPoints(Math::Vector4* onMap, Math::Vector4* onShape, const CCollisionHeightMap& map,   \
                                const Shape& shape);                                                            \
    bool HeightMapContact(Math::Vector4* onShape, Math::Vector4* onMap, const Shape& shape,                     \
                          const CCollisionHeightMap& map, Math::Vector4* normal);                               \
    bool HeightMapContact(Math::Vector4* onMap, Math::Vector4* onShape, const CCollisionHeightMap& map,         \
                          const Shape& shape, Math::Vector4* normal);                                           \
    /* The work of both orders, on the local shape's height map. */                                             \
    bool HeightMapContactProbe(const S_HEIGHTMAP_LOCAL_SHAPE<Shape>& local, Math::Vector4* onShape,             \
                               Math::Vector4* onMap, const Shape& shape, Math::Vector4* normal);

QMGL_HEIGHT_MAP_PAIRS(CCollisionAabb)
QMGL_HEIGHT_MAP_PAIRS(CCollisionBox)
QMGL_HEIGHT_MAP_PAIRS(CCollisionMesh)
QMGL_HEIGHT_MAP_PAIRS(CCollisionCapsule)
QMGL_HEIGHT_MAP_PAIRS(CCollisionCylinder)
QMGL_HEIGHT_MAP_PAIRS(CCollisionPolyhedron)
QMGL_HEIGHT_MAP_PAIRS(CCollisionSegment)
QMGL_HEIGHT_MAP_PAIRS(CCollisionSphere)
QMGL_HEIGHT_MAP_PAIRS(CCollisionTriangle)

#undef QMGL_HEIGHT_MAP_PAIRS

int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionBox& box, const CCollisionHeightMap& map);
int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionCylinder& cylinder, const CCollisionHeightMap& map);
int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionTriangle& triangle, const CCollisionHeightMap& map);
// Also stores the result's count.
int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionCapsule& capsule, const CCollisionHeightMap& map);
int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionSphere& sphere, const CCollisionHeightMap& map);
int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionPolyhedron& polyhedron,
                      const CCollisionHeightMap& map);
int HeightMapManifold(S_CONTACT_RESULT* result, const CCollisionMesh& mesh, const CCollisionHeightMap& map);
// 1 with the record of the sphere's lowest point when it lies strictly below
// the surface (both points on the line through the centre along the terrain
// normal, the shape's code number `end`), else 0 and nothing written.
int HeightMapSphereProbe(S_CONTACT* out, const CCollisionSphere& sphere, const CCollisionHeightMap& map,
                         uint32_t end);

}  // namespace collision
}  // namespace qmgl
