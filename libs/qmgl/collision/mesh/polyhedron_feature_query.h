// The feature of a convex polyhedron that carries a contact: given a point
// on its surface and the contact direction (world space), one of its
// triangles (kind 0, face number from bit 8), an edge (kind 1, the smaller
// vertex number first), a vertex (kind 2, with the next vertex of the face
// it was found on in bits 22-36), or none (kind 6). A hint, the feature the
// contact had before, makes the query prefer features that continue it.
//
// Thread rules: reentrant; the polyhedron and its resource are only read.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionPolyhedron;

namespace collision {

// Distances within this are on a plane or a point; directions within it match.
constexpr float kFeatureQueryTolerance = 0.0011920929f;
// An edge whose direction's dot product with the contact direction lies
// within this runs across it.
constexpr float kFeatureQueryEdgeDot = 0.0016f;

// `hint` (in/out, may be null): the previous code; an edge hint stays one,
// a vertex hint that met an edge becomes that edge.
void PolyhedronFeatureAtPoint(uint64_t* code, const CCollisionPolyhedron& polyhedron, const Math::Vector4& point,
                              const Math::Vector4& direction, uint64_t* hint);

}  // namespace collision
}  // namespace qmgl
