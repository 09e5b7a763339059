// The records of the hair passes of the solver part: body shapes (volumes
// with a radius profile along their x axis, attached to joints) and strand
// chains with their bases and curves, and the switches of those passes.
#pragma once
#include <cstdint>

#include "qmgl/cloth/solver/cloth_spline.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

// One body shape, 76 words; the words not named belong to the solver's
// matrix update.
struct ClothBodyShape {
    uint32_t solverHead[2];
    float length;            // along the local x axis
    float maxRadius;
    float radiusBase;        // at x = 0
    float radiusTip;         // at x = length
    float radiusSplit;       // at the split point
    float split;             // a fraction of the length
    float lowerBoundOffset;
    uint32_t solverA[7];
    float softness;
    uint32_t solverB[6];
    float reachFactor;
    int32_t previous;        // -1 for none
    int32_t next;            // -1 for none
    uint32_t solverC[18];
    Math::Matrix44 toLocal;  // part space to shape space
    Math::Matrix44 toPart;   // shape space to part space; row 3 is the centre
};
static_assert(sizeof(ClothBodyShape) == 76 * 4, "a body shape is 76 words");

// A strand's curve: fitted segments (one spline point each, the last point
// closing the last segment) and the room for control points.
struct ClothStrandCurve {
    uint32_t segmentCount = 0;
    ClothSplinePoint* segments = nullptr;
    int32_t capacity = 0;
};

// One strand chain: its nodes by list position, its basis and the list
// positions its passes treat apart.
struct ClothStrand {
    const uint32_t* nodes = nullptr;
    uint32_t nodeCount = 0;  // list positions at or past this are ignored
    Math::Vector4 axis{}, normal{}, binormal{}, origin{};
    float length = 0.0f;
    float sideLimit = 0.0f;
    uint16_t compressFirst = 0, tip = 0, root = 0, layerEnd = 0, straightenFirst = 0, straightenLast = 0;
    ClothStrandCurve curve{};
};

// The switches and factors of the strand, body shape and anchor passes.
struct ClothStrandParameters {
    uint8_t strands = 0;        // strand layering on
    uint8_t bodyShapes = 0;     // body shape pass on
    uint8_t anchorForAll = 0;   // every node keeps within its anchor distance
    float reach = 0.0f;         // G
    float anchorScale = 1.0f;
    float surfaceScale = 1.0f;  // C
    float spreadDegrees = 0.0f; // phi
    float radiusGain = 1.0f;    // H, used as 2 - H
    float layerOffset = 0.0f;
};

// What a solver part keeps for its hair passes; the arrays are the caller's.
struct ClothHairState {
    ClothBodyShape* bodyShapes = nullptr;
    ClothStrand* strands = nullptr;
    uint32_t strandCount = 0;
    const Math::Vector4* anchors = nullptr;
    ClothStrandParameters parameters{};
};

// The node record flags these passes read.
namespace ClothStrandFlag {
constexpr uint32_t kNoBodyShapes = 0x10000 | 0x20000 | 0x80000;
constexpr uint32_t kShapeAnchor = 0x40000;
constexpr uint32_t kShapeAnchorAveraged = 0x400000;
constexpr uint32_t kBodyContact = 16;  // contact flag bit of a body shape push
}  // namespace ClothStrandFlag

}  // namespace qmgl
