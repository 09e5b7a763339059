// The terrain side of every pair routine that meets a height map: the other
// shape copied into a local space whose origin is the shape's centre, and
// the terrain triangles under the shape's lowest point moved into that
// space. The pair routines then run ordinary shape-versus-triangle tests on
// small coordinates, however far from the world's origin the shape is.
//
// Kinds, in the family's order: axis-aligned box, box, BVH mesh, capsule,
// cylinder, polyhedron, segment, sphere, triangle. The centre per kind: the
// midpoint of the box corners or segment ends, the box, capsule, cylinder or
// sphere centre, the translation row of the mesh or polyhedron matrix, the
// triangle's centroid. A local point p is the world point p - offset.
//
// Pure functions on the caller's stack; the height map is only read and may
// be shared between threads.
#pragma once
#include <cstdint>

// The shape records are complete here: the overloads below take the local
// records by reference, and choosing among them needs each record's type.
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/shape/collision_capsule.h"
#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_sphere.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CHeightMapResource;
struct S_SUPPORT_FEATURE;

// One shape moved into the local space, for one call.
template <typename Shape>
struct S_HEIGHTMAP_LOCAL_SHAPE {
    Shape shape;
    Math::Vector4 offset;  // -centre (w 0): world + offset = local
    const CHeightMapResource* data = nullptr;
};

namespace collision {

// Triangles one gathering writes at most: two for each of 3 x 3 cells.
constexpr int kHeightMapGatherCapacity = 18;

void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionAabb>* out, const CHeightMapResource* data,
                             const CCollisionAabb& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionBox>* out, const CHeightMapResource* data,
                             const CCollisionBox& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionMesh>* out, const CHeightMapResource* data,
                             const CCollisionMesh& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionCapsule>* out, const CHeightMapResource* data,
                             const CCollisionCapsule& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionCylinder>* out, const CHeightMapResource* data,
                             const CCollisionCylinder& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionPolyhedron>* out, const CHeightMapResource* data,
                             const CCollisionPolyhedron& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionSegment>* out, const CHeightMapResource* data,
                             const CCollisionSegment& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionSphere>* out, const CHeightMapResource* data,
                             const CCollisionSphere& shape);
void MakeHeightMapLocalShape(S_HEIGHTMAP_LOCAL_SHAPE<CCollisionTriangle>* out, const CHeightMapResource* data,
                             const CCollisionTriangle& shape);

// The candidate lowest points of a world shape toward (0, -1, 0): the
// bottom face of a box, the capsule's and cylinder's support features, the
// polyhedron's (its position when it is empty), the sphere's lowest point,
// the ends of a segment, the vertices of a triangle, and for a mesh the
// vertices of the triangle holding its support point, carried to world
// space by its matrix. Returns the count (1-4), 0 for a mesh without a
// support point (no checked block, a singular matrix).
#define QMGL_HEIGHT_MAP_CANDIDATES(Shape) uint64_t GetHeightMapCandidates(S_SUPPORT_FEATURE* out, const Shape& shape);
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionAabb)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionBox)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionMesh)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionCapsule)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionCylinder)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionPolyhedron)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionSegment)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionSphere)
QMGL_HEIGHT_MAP_CANDIDATES(CCollisionTriangle)
#undef QMGL_HEIGHT_MAP_CANDIDATES

// The terrain triangles of the up to 3 x 3 cells around the lowest of the
// shape's candidate points toward (0, -1, 0) (the first of equals), the
// border cells standing in for points outside the grid; moved into the
// local space. `shape` is the world shape the local one was made from.
// Returns how many were written (2-18); 0 only for a mesh without a support
// point (no checked block, a singular matrix).
#define QMGL_HEIGHT_MAP_GATHER(Shape)                                                                            \
    int GatherHeightMapTriangles(const S_HEIGHTMAP_LOCAL_SHAPE<Shape>& local,                                   \
                                 CCollisionTriangle out[kHeightMapGatherCapacity], const Shape& shape);
QMGL_HEIGHT_MAP_GATHER(CCollisionAabb)
QMGL_HEIGHT_MAP_GATHER(CCollisionBox)
QMGL_HEIGHT_MAP_GATHER(CCollisionMesh)
QMGL_HEIGHT_MAP_GATHER(CCollisionCapsule)
QMGL_HEIGHT_MAP_GATHER(CCollisionCylinder)
QMGL_HEIGHT_MAP_GATHER(CCollisionPolyhedron)
QMGL_HEIGHT_MAP_GATHER(CCollisionSegment)
QMGL_HEIGHT_MAP_GATHER(CCollisionSphere)
QMGL_HEIGHT_MAP_GATHER(CCollisionTriangle)
#undef QMGL_HEIGHT_MAP_GATHER

}  // namespace collision
}  // namespace qmgl
