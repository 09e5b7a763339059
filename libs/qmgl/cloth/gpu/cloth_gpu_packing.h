// The element records the compute path of a solver part reads and writes,
// and the packing that turns the part's constraints, node records and skin
// records into them. Plain data and pure functions: the buffer object
// (cloth_gpu_buffers) maps its buffers and calls these on the mapped bytes.
//
// Result slots: every constraint writes one float4 correction per node it
// moves into a slot of its own, and each node's slot range (startIndex,
// indexNum) lists the slots its corrections landed in, so the apply pass
// averages them without atomics. Slot ranges are prefix sums over the
// nodes in order; a node's slots are consecutive in constraint order.
#pragma once
#include <cstdint>

namespace qmgl {

struct ClothBendConstraint;
struct ClothDistanceConstraint;
struct ClothLongRangeConstraint;
struct ClothNodeRecord;

struct ClothGpuDistance {
    uint32_t id1, id2;
    float weight1, weight2;
    float length;
    uint32_t outId1, outId2;
};
static_assert(sizeof(ClothGpuDistance) == 28, "a GPU distance constraint is 28 bytes");

struct ClothGpuBend {
    uint32_t id1, id2, id3;
    float weight1, weight2, weight3;
    float carvature;
    uint32_t outId1, outId2, outId3;
};
static_assert(sizeof(ClothGpuBend) == 40, "a GPU bending constraint is 40 bytes");

struct ClothGpuSlotRange {
    uint32_t startIndex;
    uint32_t indexNum;
    float invNum;  // 1 / indexNum, 0 for a node without slots
};
static_assert(sizeof(ClothGpuSlotRange) == 12, "a slot range is 12 bytes");

struct ClothGpuTether {
    uint32_t targetID;
    uint32_t fixID;
    float distance0_2;
};
static_assert(sizeof(ClothGpuTether) == 12, "a GPU tether is 12 bytes");

struct ClothGpuNeighbour {
    int32_t x1, x2, z1, z2;  // negative: the node itself
    float fixDistScale;
};
static_assert(sizeof(ClothGpuNeighbour) == 20, "a neighbour record is 20 bytes");

struct ClothGpuControlPoint {
    float weight[4];
    uint32_t weightNum;
    uint32_t matIndex[4];
    uint32_t isFix;  // 1: the node follows the skin
    uint32_t reserved[2];
};
static_assert(sizeof(ClothGpuControlPoint) == 48, "a control point is 48 bytes");

// A skin record of a grid part's layout: bytes 16-31 the weights, 32 the
// weight count, 36-39 the matrix-set indices.
struct ClothGpuSkinRecord {
    float unused0[4];
    float weight[4];
    uint32_t count;
    uint8_t matIndex[4];
    uint8_t unused1[8];
};
static_assert(sizeof(ClothGpuSkinRecord) == 48, "a skin record is 48 bytes");

// Optional neighbour record of a part's layout: words 0-3 the neighbours.
struct ClothGpuNeighbourSource {
    int32_t link[4];
    int32_t unused[2];
};
static_assert(sizeof(ClothGpuNeighbourSource) == 24, "a neighbour source is 24 bytes");

// Result slots the shared results buffer needs: 2 per distance constraint
// and 3 per bending constraint in turn, so 3 x the larger count.
uint64_t ClothGpuResultSlots(uint32_t distanceCount, uint32_t bendCount);

// Packs the constraints and the slot ranges of `nodeCount` nodes. False,
// writing nothing, when a constraint names a node at or past nodeCount.
bool ClothGpuPackDistance(const ClothDistanceConstraint* constraints, uint32_t count, uint32_t nodeCount,
                          ClothGpuDistance* out, ClothGpuSlotRange* ranges);
bool ClothGpuPackBend(const ClothBendConstraint* constraints, uint32_t count, uint32_t nodeCount, ClothGpuBend* out,
                      ClothGpuSlotRange* ranges);
void ClothGpuPackTethers(const ClothLongRangeConstraint* tethers, uint32_t count, ClothGpuTether* out);

// Per node: from the layout's neighbour records when given (scale 1),
// otherwise from words 0-3 of the node record with the square of its
// word 6 as scale.
void ClothGpuPackNeighbours(const ClothNodeRecord* records, const ClothGpuNeighbourSource* sources,
                            uint32_t nodeCount, ClothGpuNeighbour* out);

// Control points from per-node skin data (mesh parts: the node records,
// fixed where `movable` is 0) or from the layout's skin records (grid
// parts: the first skinCount nodes follow the skin, the rest are free
// with no weights).
void ClothGpuPackControlPointsFromNodes(const ClothNodeRecord* records, const uint8_t* movable, uint32_t nodeCount,
                                        ClothGpuControlPoint* out);
void ClothGpuPackControlPointsFromSkin(const ClothGpuSkinRecord* skin, uint32_t skinCount, uint32_t nodeCount,
                                       ClothGpuControlPoint* out);

// The first node whose movable flag is set, 0 when none is.
uint32_t ClothGpuFirstMovable(const uint8_t* movable, uint32_t nodeCount);

}  // namespace qmgl
