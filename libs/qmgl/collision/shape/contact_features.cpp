#include "qmgl/collision/shape/contact_features.h"

#include "qmgl/collision/shape/collision_contact.h"
#include "qmgl/core/math/vector_arithmetic.h"

namespace qmgl::collision {

namespace {

// Bits 8-36: the two index fields (or a 29-bit triangle number).
constexpr FeatureCode kIndexBits = ((FeatureCode{1} << 37) - 1) & ~kFeatureKindMask;

uint32_t LowestBit(uint32_t bits)
{
    return bits & (~bits + 1);
}

}  // namespace

void OrderEdgeFeature(FeatureCode* code)
{
    if (FeatureKindOf(*code) != kFeatureEdge)
        return;
    const uint32_t first = FirstIndexOf(*code);
    const uint32_t second = SecondIndexOf(*code);
    if (second >= first)
        return;
    *code = (*code & ~kIndexBits) | ((FeatureCode{second} & kFirstIndexMask) << kFirstIndexShift) |
            (FeatureCode{first} << kSecondIndexShift);
}

void SwapPairResult(S_CONTACT* contact)
{
    const Math::Vector4 point = contact->pointOnFirst;
    contact->pointOnFirst = contact->pointOnSecond;
    contact->pointOnSecond = point;
    const FeatureCode feature = contact->firstFeature;
    contact->firstFeature = contact->secondFeature;
    contact->secondFeature = feature;
    contact->normal = Math::Vector4{-contact->normal.x, -contact->normal.y, -contact->normal.z, contact->normal.w};
}

const uint32_t* BoxFaceVertices(uint32_t faceBit)
{
    static constexpr uint32_t kFaces[6][4] = {
        {7, 35, 49, 21},   // 1: -X
        {7, 14, 42, 35},   // 2: -Y
        {14, 7, 21, 28},   // 4: -Z
        {42, 14, 28, 56},  // 8: +X
        {49, 56, 28, 21},  // 16: +Y
        {35, 42, 56, 49},  // 32: +Z
    };
    for (int i = 0; i < 6; ++i) {
        if (faceBit == (1u << i))
            return kFaces[i];
    }
    return nullptr;
}

uint32_t OppositeBoxFace(uint32_t faceBits)
{
    const uint32_t bit = LowestBit(faceBits & 63u);
    return bit < kBoxFacePosX ? bit << 3 : bit >> 3;
}

bool ExpandBoxEdge(uint32_t edgeBits, uint32_t* first, uint32_t* second)
{
    int named = 0;
    int freeAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const uint32_t axisBits = (1u << axis) | (8u << axis);
        if (edgeBits & axisBits)
            ++named;
        else if (freeAxis < 0)
            freeAxis = axis;
    }
    if (named != 2)
        return false;
    *first = edgeBits | (1u << freeAxis);
    *second = edgeBits | (8u << freeAxis);
    return true;
}

uint32_t BoxVertexPartner(uint32_t vertexCode)
{
    const uint32_t bit = LowestBit(vertexCode);
    if (bit == kBoxFaceNegX || bit == kBoxFaceNegY || bit == kBoxFaceNegZ)
        return (vertexCode & ~bit) | (bit << 3);
    return vertexCode;
}

}  // namespace qmgl::collision
