// The constraint and bookkeeping records of a solver-object cloth part, as
// its set-up writes them and its passes (and the compute path) read them.
// Node indices are 16 bits wide, so a part holds at most 65,536 nodes.
// Plain data.
#pragma once
#include <cstdint>

namespace qmgl {

constexpr uint32_t kClothSolverMaximumNodes = 65536;  // node indices are uint16

namespace ClothDistanceKind {
constexpr uint16_t kHorizontal = 0;
constexpr uint16_t kDiagonal = 1;
constexpr uint16_t kVertical = 2;
constexpr uint16_t kOther = 3;  // mesh data only
}  // namespace ClothDistanceKind

// flags bit 0: wa != 0, bit 1: wb != 0.
struct ClothDistanceConstraint {
    uint16_t a, b;
    float wa, wb;  // -0.5 / +0.5 for a movable end, else 0
    float rest;
    uint16_t flags;
    uint16_t kind;
};
static_assert(sizeof(ClothDistanceConstraint) == 20, "a distance constraint is 20 bytes");

namespace ClothBendFlag {
constexpr uint16_t kEndA = 1u << 0;
constexpr uint16_t kEndB = 1u << 1;
constexpr uint16_t kMiddle = 1u << 2;
constexpr uint16_t kAnchored = 1u << 3;  // the middle and at least one end are fixed
}  // namespace ClothBendFlag

// Ends a, b and middle c; rest is the squared distance of c from the
// centroid of the three in the rest pose.
struct ClothBendConstraint {
    uint16_t a, b, c;
    uint16_t flags;
    float wa, wb, wc;
    float rest;
};
static_assert(sizeof(ClothBendConstraint) == 24, "a bend constraint is 24 bytes");

// flags bits 0-2: vertex a, b, c movable; kind 0 or 1: the two triangles
// of a grid cell; owner: the fixed node the shallowest vertex hangs from.
struct ClothTriangle {
    uint16_t a, b, c;
    uint16_t owner;
    uint16_t flags;
    uint16_t kind;
};
static_assert(sizeof(ClothTriangle) == 12, "a triangle is 12 bytes");

struct ClothLongRangeConstraint {
    uint16_t node, anchor;
    float maxDistanceSq;
};
static_assert(sizeof(ClothLongRangeConstraint) == 8, "a long-range constraint is 8 bytes");

// A long-range source of the grid data.
struct ClothLongRangeSource {
    int32_t node, anchor;
    float maxDistance;
};
static_assert(sizeof(ClothLongRangeSource) == 12, "a long-range source is 12 bytes");

// The frame of a node whose lower neighbour moves: the angle limits of the
// pass are measured in it.
struct ClothAngleFrame {
    uint16_t node, lower;
    float axis1[3];
    float direction[3];
    float axis2[3];
    float limits[4];  // radians
    float weight;     // depth of the lower neighbour / (2 x depthLimit), in [0, 1]
};
static_assert(sizeof(ClothAngleFrame) == 60, "an angle frame is 60 bytes");

// A node pinned to an external point (a joint output of the grid data).
struct ClothAttachPair {
    int32_t node, target;
};
static_assert(sizeof(ClothAttachPair) == 8, "an attach pair is 8 bytes");

// A small fixed-capacity list of 60-byte entries, each holding three words
// at bytes 0, 20 and 40; a full list drops what is appended.
struct ClothRecordList {
    static constexpr uint32_t kEntryBytes = 60;
    int32_t count = 0;
    int32_t capacity = 0;
    uint8_t* storage = nullptr;

    void Init(void* pointer, uint32_t byteSize);
    void Append(const int32_t values[3]);
};

}  // namespace qmgl
