// The contact records the narrowphase hands between its pieces and back to
// the collision world, and the two triangle-contact buffers in which a mesh
// query collects one entry per touched triangle before a reducer reads them.
//
// Buffers live on the stack of one query on one thread; nothing is locked.
// Points in results carry w 1, points in the buffers w 0, normals w 0.
#pragma once
#include <cstdint>

#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// One contact: the normal points from the first shape towards the second
// (from pointOnSecond towards pointOnFirst when they penetrate).
struct S_CONTACT {
    Math::Vector4 pointOnFirst;
    Math::Vector4 pointOnSecond;
    Math::Vector4 normal;
    uint64_t firstFeature = 0;
    uint64_t secondFeature = 0;
};

struct S_CONTACT_RESULT {
    S_CONTACT contacts[4];
    int32_t count = 0;  // valid records, counted from the first
    uint8_t secondIsStatic = 0;
    uint8_t hasContacts = 0;
};

struct S_TRIANGLE_CONTACT {
    CCollisionTriangle triangle;  // as the walker used it (flipped plane included)
    Math::Vector4 pointOnShape;
    Math::Vector4 pointOnTriangle;
};

struct S_INDEXED_TRIANGLE_CONTACT {
    CCollisionTriangle triangle;
    Math::Vector4 pointOnShape;
    Math::Vector4 pointOnTriangle;
    uint64_t vertexNumbers[3] = {};  // in stored order, also when flipped
    uint64_t triangleNumber = 0;
    uint64_t shapeFeature = 0;  // 0 unless the gatherer knows it
};

// Capacity of both buffers; nothing grows them.
constexpr uint64_t kTriangleContactCapacity = 64;

// A full buffer keeps its first 63 entries and overwrites the last with each
// further append; droppedCount counts those overwrites, so a query can tell
// that it lost contacts.
struct S_TRIANGLE_CONTACT_BUFFER {
    S_TRIANGLE_CONTACT entries[kTriangleContactCapacity];
    uint64_t count = 0;
    uint64_t droppedCount = 0;
};

struct S_INDEXED_CONTACT_BUFFER {
    S_INDEXED_TRIANGLE_CONTACT entries[kTriangleContactCapacity];
    uint64_t count = 0;
    uint64_t droppedCount = 0;
};

static_assert(sizeof(S_CONTACT) == 64, "three vectors and two codes");
static_assert(sizeof(S_CONTACT_RESULT) == 272, "four contacts, count and flags");
static_assert(sizeof(S_TRIANGLE_CONTACT) == 96, "triangle and two points");
static_assert(sizeof(S_INDEXED_TRIANGLE_CONTACT) == 144, "plain entry, numbers and feature");
// The dropped-append counter sits in what was the buffers' tail padding.
static_assert(sizeof(S_TRIANGLE_CONTACT_BUFFER) == 64 * 96 + 16, "64 entries and the count");
static_assert(sizeof(S_INDEXED_CONTACT_BUFFER) == 64 * 144 + 16, "64 entries and the count");

namespace collision {

void AppendTriangleContact(S_TRIANGLE_CONTACT_BUFFER* buffer, const CCollisionTriangle& triangle,
                           const Math::Vector4& pointOnShape, const Math::Vector4& pointOnTriangle);
void AppendIndexedContact(S_INDEXED_CONTACT_BUFFER* buffer, const CCollisionTriangle& triangle,
                          const Math::Vector4& pointOnShape, const Math::Vector4& pointOnTriangle,
                          const uint16_t vertexNumbers[3], uint64_t triangleNumber, uint64_t shapeFeature);

}  // namespace collision
}  // namespace qmgl
