// The shape-pair dispatch: every geometric question about two collision
// objects (overlap, contact, closest points, manifold) or about one object
// against a plane or a direction goes through constant tables of small
// entries, one row per pair of shape types (the lower type first) or per
// shape type.
//
// Pair rows: the 34 keys (higher type << 16 | lower type) of PairKeys, every
// unordered pair of the eight types except mesh-mesh and height map-height
// map, which have no row: their operations answer false or 0 and touch no
// output. When the caller's first object has the higher type the entry runs
// with the objects (and point outputs) exchanged and the results are put
// back into the caller's order: a contact normal is negated (whether or not
// the shapes touch), and each manifold record is reversed.
//
// The mesh-height map manifold answers 0 by design.
//
// Normal sense: from the first shape toward the second, except the contact
// rows of a shape against a height map, whose normal points out of the
// terrain toward the shape (and so, through the exchange, from the shape
// toward the terrain when the height map comes first).
//
// Reentrant: no state, no lock, no allocation; the objects' shapes must not
// change during a call.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CCollisionObject;
struct S_CONTACT_RESULT;

// The record of the feature-geometry operation.
struct S_COLLISION_FEATURE_QUERY {
    Math::Vector4 points[4];  // the feature's vertices, w 1
    Math::Vector4 normal;     // face normal (mesh, polyhedron, height map)
    uint16_t vertexNumbers[4] = {};
    uint64_t count = 0;  // written by the operation
    float radius = 0.0f;  // 0, or the sphere's, capsule's or cylinder's radius
    uint64_t featureCode = 0;  // input
    const CCollisionObject* object = nullptr;  // input
};

namespace collision {

constexpr uint32_t kPairRowCount = 34;
extern const uint32_t PairKeys[kPairRowCount];

// Key of two shape types, and its row (-1 for the pairs without one).
constexpr uint32_t MakePairKey(uint32_t a, uint32_t b)
{
    return ((a > b ? a : b) << 16) | (a > b ? b : a);
}
int FindPairRow(uint32_t key);

// The secondIsStatic value a row's manifold writes.
uint8_t PairRowIsStatic(int row);

bool TestOverlap(const CCollisionObject& first, const CCollisionObject& second);
// True when the shapes penetrate: a point on each and the unit normal from
// the first towards the second (normal may be null).
bool ComputeContact(Math::Vector4* onFirst, Math::Vector4* onSecond, const CCollisionObject& first,
                    const CCollisionObject& second, Math::Vector4* normal);
// True when apart, with the closest points (w 1).
bool ComputeClosestPoints(Math::Vector4* onFirst, Math::Vector4* onSecond, const CCollisionObject& first,
                          const CCollisionObject& second);
// Contact records written (0-4); count, hasContacts and secondIsStatic set.
int ComputeManifold(S_CONTACT_RESULT* result, const CCollisionObject& first, const CCollisionObject& second);

// Planes are {unit normal, d}; a point p is in front when n . p + d > 0.
bool TestPlaneOverlap(const CCollisionObject& object, const Math::Vector4& plane);
bool ComputePlaneContact(Math::Vector4* onObject, Math::Vector4* onPlane, const CCollisionObject& object,
                         const Math::Vector4& plane, Math::Vector4* normal);
bool ComputePlaneClosestPoints(Math::Vector4* onObject, Math::Vector4* onPlane, const CCollisionObject& object,
                               const Math::Vector4& plane);
uint64_t GetFeatureGeometry(S_COLLISION_FEATURE_QUERY* query);
// The object's support point in the direction, w 1.
Math::Vector4& GetSupportPoint(Math::Vector4* out, const CCollisionObject& object, const Math::Vector4& direction);

}  // namespace collision
}  // namespace qmgl
