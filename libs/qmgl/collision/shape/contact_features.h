// Feature codes: the 64-bit words that name the part of a shape a contact
// touches, and the helpers that build, order and reverse them.
//
// Layout: bits 0-7 the kind; bits 8-21 the first index (14 bits); bits 22-36
// the second index (15 bits). Kind 0 of a mesh or polyhedron keeps a 29-bit
// triangle number in bits 8-36; kind 5 three 16-bit vertex numbers in bits
// 8-23, 24-39 and 40-55; a height-map cell index in bits 8-32 and the
// triangle within the cell in bits 33-36. Writers change only their kind's
// bits; callers start from 0.
//
// Mesh vertex numbers are cut to 14 bits in vertex and edge codes, so a mesh
// with more than 16,384 vertices cannot be told apart by them.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct CCollisionAabb;
struct CCollisionBox;
struct S_CONTACT;

// The classification of a direction against a box's axes: the face bits of
// the decisive axes and how many axes are nearly perpendicular to it.
struct CBoxFeatureQuery {
    uint32_t faceBits = 0;
    uint64_t flatAxes = 0;
    const CCollisionBox* shape = nullptr;

    // Fills faceBits and flatAxes for the direction (kBoxFeatureDot decides).
    void Classify(const Math::Vector4& direction);
};

namespace collision {

using FeatureCode = uint64_t;

enum FeatureKind : uint32_t {
    kFeatureFace = 0,
    kFeatureEdge = 1,
    kFeatureVertex = 2,
    kFeatureCellTriangle = 3,
    kFeatureCap = 4,
    kFeatureIndexedTriangle = 5,
    kFeatureOffPlane = 6,
};

constexpr FeatureCode kFeatureKindMask = 0xFF;
constexpr int kFirstIndexShift = 8;
constexpr FeatureCode kFirstIndexMask = 0x3FFF;  // 14 bits
constexpr int kSecondIndexShift = 22;
constexpr FeatureCode kSecondIndexMask = 0x7FFF;  // 15 bits
constexpr FeatureCode kTriangleNumberMask = 0x1FFFFFFF;  // 29 bits from bit 8

// Box faces by the box's own axes; a vertex is the OR of its three faces.
constexpr uint32_t kBoxFaceNegX = 1;
constexpr uint32_t kBoxFaceNegY = 2;
constexpr uint32_t kBoxFaceNegZ = 4;
constexpr uint32_t kBoxFacePosX = 8;
constexpr uint32_t kBoxFacePosY = 16;
constexpr uint32_t kBoxFacePosZ = 32;
// Above this |dot| a box axis decides a face side; below it the axis is flat.
constexpr float kBoxFeatureDot = 0.0175f;

inline uint32_t FeatureKindOf(FeatureCode code)
{
    return static_cast<uint32_t>(code & kFeatureKindMask);
}

inline uint32_t FirstIndexOf(FeatureCode code)
{
    return static_cast<uint32_t>((code >> kFirstIndexShift) & kFirstIndexMask);
}

inline uint32_t SecondIndexOf(FeatureCode code)
{
    return static_cast<uint32_t>((code >> kSecondIndexShift) & kSecondIndexMask);
}

// A code of the kind with its first (and second) index, other bits 0.
inline FeatureCode MakeFeature(uint32_t kind, uint32_t first, uint32_t second = 0)
{
    return (FeatureCode{kind} & kFeatureKindMask) | ((FeatureCode{first} & kFirstIndexMask) << kFirstIndexShift) |
           ((FeatureCode{second} & kSecondIndexMask) << kSecondIndexShift);
}

// Puts the smaller vertex number of an edge code first; other kinds stay.
void OrderEdgeFeature(FeatureCode* code);

// Exchanges the points and the feature codes and negates x, y, z of the
// normal: the record as if the pair had run in the other order.
void SwapPairResult(S_CONTACT* contact);

// The four vertex codes of a box face, in the order every box routine uses.
const uint32_t* BoxFaceVertices(uint32_t faceBit);
// The face opposite the lowest face bit of a code.
uint32_t OppositeBoxFace(uint32_t faceBits);
// The two end vertices of an edge given by its two face bits (the free axis
// gets its negative bit first); false unless exactly two axes are named.
bool ExpandBoxEdge(uint32_t edgeBits, uint32_t* first, uint32_t* second);
// The corners of an axis-aligned box for a list of vertex codes (w 1).
void AabbCornersFromCodes(Math::Vector4* out, const CCollisionAabb& bounds, const uint32_t* codes, int count);
// The second code of a box vertex feature: the neighbour along the axis of
// the lowest bit when that bit is a negative face, else the code itself.
uint32_t BoxVertexPartner(uint32_t vertexCode);

}  // namespace collision
}  // namespace qmgl
