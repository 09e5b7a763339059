// The mesh data a solver part can be built from (explicit constraint lists,
// nodes with parent links and joint influences), the per-node records and
// chain records the part keeps for it, and the one check of every index of
// the data before any array is written. Plain data.
#pragma once
#include <cstdint>

#include "qmgl/cloth/solver/cloth_solver_records.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl {

class CClothNuno3Part;
struct ClothParameterBlock;

// Node flag bits of the mesh data and of the part's node records.
namespace ClothMeshNodeFlag {
constexpr uint32_t kFixed = 1u << 0;
constexpr uint32_t kSkipIntegration = 0x10000;
constexpr uint32_t kNearSegmentEnd = 0x40000;
constexpr uint32_t kAboveRootStart = 0x80000;
constexpr uint32_t kTipRange = 0x100000;
constexpr uint32_t kRootRange = 0x200000;
constexpr uint32_t kNearSegmentEndNeighbour = 0x400000;
constexpr uint32_t kMiddleRange = 0x800000;
}  // namespace ClothMeshNodeFlag

// A node as the mesh data stores it. word0, right and up are neighbour
// links and parent the node it hangs from; -1 names none.
struct ClothMeshNode {
    float x, y, z;
    float nx, ny, nz;  // rest normal
    int32_t word0;
    int32_t right;
    int32_t up;
    int32_t parent;
    uint32_t flags;
};
static_assert(sizeof(ClothMeshNode) == 44, "a mesh node is 44 bytes");

struct ClothNodeInfluence {
    float weight[4];
    int32_t count;
    uint8_t joint[4];
    uint8_t unused[8];
};
static_assert(sizeof(ClothNodeInfluence) == 32, "a node influence is 32 bytes");

struct ClothMeshDistanceSource {
    int32_t a, b;
    uint8_t kindCode;  // 0-3; 1 and 2 are the grid kinds vertical and diagonal swapped
    uint8_t unused[3];
};
static_assert(sizeof(ClothMeshDistanceSource) == 12, "a distance source is 12 bytes");

struct ClothMeshBendSource {
    uint16_t a, padA, b, padB, c, unused[3];
};
static_assert(sizeof(ClothMeshBendSource) == 16, "a bend source is 16 bytes");

// A chain of nodes; forward 0 lists them tip first. The layout of the
// model data's chain items (16 bytes read, then the pointer to the nodes).
struct ClothMeshChainSource {
    uint32_t nodeCount;
    uint32_t forward;
    uint32_t unused[2];
    const uint32_t* nodes;
};
static_assert(sizeof(ClothMeshChainSource) == 24, "a chain source is 24 bytes");

constexpr uint32_t kClothSegmentSourceBytes = 72;  // jointA, jointB, profile[4], extra[6], 24 bytes not read
constexpr uint32_t kClothMeshCapsuleBytes = 32;   // one capsule record of the data
constexpr uint32_t kClothMeshCapsuleFloats = 5;   // what the part keeps of it

// Where the segment joints' matrices come from: the id tables of the
// model (and of the secondary model, for ids with bit 31 set) and one
// matrix per table position; the root joint's matrix, identity when null.
struct ClothJointSource {
    const int16_t* table = nullptr;
    uint32_t tableCount = 0;
    const int16_t* secondaryTable = nullptr;
    uint32_t secondaryCount = 0;
    const Math::Matrix44* matrices = nullptr;           // tableCount of them
    const Math::Matrix44* secondaryMatrices = nullptr;  // secondaryCount of them
    const Math::Matrix44* root = nullptr;
};

// The arrays of one mesh variant. The weight sources are long-range
// sources: node, anchor, distance.
struct ClothMeshSource {
    int32_t rootJoint = 0;
    int32_t jointLinkList = -1;               // the model's joint-link list, -1 for none
    const int32_t* groups = nullptr;          // the collision groups the part lists
    uint32_t groupCount = 0;
    const uint8_t* parameterBlock = nullptr;  // optional stored block
    uint64_t parameterBytes = 0;              // what the data holds from the block's start
    uint32_t nodeCount = 0;
    const ClothMeshNode* nodes = nullptr;
    const ClothNodeInfluence* influences = nullptr;  // optional
    const ClothMeshDistanceSource* distance = nullptr;
    uint32_t distanceCount = 0;
    const ClothMeshBendSource* bend = nullptr;
    uint32_t bendCount = 0;
    const ClothLongRangeSource* weights = nullptr;
    uint32_t weightCount = 0;
    const ClothAttachPair* attachPairs = nullptr;
    uint32_t attachPairCount = 0;
    const ClothMeshChainSource* chains = nullptr;
    uint32_t chainCount = 0;
    const uint8_t* capsules = nullptr;  // kClothMeshCapsuleBytes each
    uint32_t capsuleCount = 0;
    const uint8_t* segments = nullptr;  // kClothSegmentSourceBytes each
    uint32_t segmentCount = 0;
    const int32_t* segmentHints = nullptr;       // optional, one per node
    const ClothJointSource* joints = nullptr;    // optional, for the segments
};

// Every index of the mesh data inside its arrays: links and parents in
// [-1, n), constraint, weight, attach and chain nodes in [0, n), distance
// kind codes below 4, n at most kClothSolverMaximumNodes, no chain longer
// than that, and a pointer for every non-empty array. Every value that
// becomes an integer fits one: weight distances finite with depths inside
// int32, the parameter block's chain ranges finite.
bool ClothMeshSourceUsable(const ClothMeshSource& source);
// The source's stored parameter block over the file defaults (the defaults
// alone without a block).
void ReadClothMeshParameterBlock(const ClothMeshSource& source, ClothParameterBlock* out);
// The chain nodes of all chains together (64-bit: the data may repeat nodes).
uint64_t ClothMeshChainNodeTotal(const ClothMeshSource& source);
// The runs of consecutive nodes without the fixed flag, as {first, last}
// pairs into `runs` (room for n / 2 + 1 pairs); returns their number.
uint32_t ClothMeshRuns(const ClothMeshSource& source, uint32_t* runs);

// The record the part keeps per node.
struct ClothNodeRecord {
    int32_t word0;
    int32_t right;
    int32_t up;
    int32_t parent;
    uint32_t flags;
    float restToParent;
    float weight;
    float jointWeight[4];
    int32_t influenceCount;  // 0-4
    uint8_t joint[4];
};
static_assert(sizeof(ClothNodeRecord) == 52, "a node record is 52 bytes");

// A chain of the part: its nodes in simulation order, its frame and the
// node ranges (indices into the chain) its passes treat apart.
struct ClothMeshChain {
    uint32_t nodeCount;
    const uint32_t* nodes;
    Math::Matrix44 frame;
    float maxRootHeight;
    uint16_t rootStart, rootEnd, tipStart, last, middleStart, middleEnd;
    ClothRecordList scratch;  // capacity nodeCount
};

// A piece of the body between two joints; the matrices map segment space
// (x along the segment from joint A) to part space and back.
struct ClothSegment {
    int32_t jointA, jointB;  // ids; bit 31 names the secondary table
    float length;
    float boundRadius;
    float profile[4];        // start radius, end radius, middle radius, middle position
    float minAxis;
    float start[3], end[3];
    int32_t chain;
    float bendNormalized, parentBendNormalized;
    float twistRef[2];
    float bendReference[3];
    float verticality;
    int32_t parent, child;
    uint32_t jointAIndex, jointBIndex;  // table positions (the table length when absent), bit 31 carried
    float rootUp[3];
    float restTwist[2];
    float twistSign;
    float twistAngle;
    float bendAxis[3];
    float bendAngle;
    float extra[6];
    float meanRadial;
    Math::Matrix44 inverse, current, previous;
};

struct ClothBindingEntry {
    int32_t segment;
    float axisCoord, radialA, radialC;
    float direction[2];  // unit radial direction
    float axisPosition;  // axisCoord / length
    float radialDistance;
    float localRadius;
};
static_assert(sizeof(ClothBindingEntry) == 36, "a binding entry is 9 words");

// A node's one or two segments and their weights.
struct ClothNodeBinding {
    int32_t entryCount;
    int32_t unused[4];
    int32_t nearestShape;  // rewritten by the body shape pass
    float nearestRadius;
    float weight[2];
    ClothBindingEntry entry[2];
    int32_t segmentHint;  // -1 for none
};
static_assert(sizeof(ClothNodeBinding) == 112, "a node binding is 28 words");

struct ClothSegmentChain {
    int32_t firstSegment;
    float totalLength;
};

// What a mesh part keeps beside the shared arrays; lives in the part's block.
struct ClothMeshState {
    Math::Vector4* restPositions;
    Math::Vector4* restNormals;
    ClothNodeRecord* nodeRecords;
    ClothMeshChain* chains;
    uint32_t chainCount;
    uint32_t capsuleCount;
    float* capsules;  // kClothMeshCapsuleFloats each
    uint32_t* runs;   // {first, last} pairs of simulated nodes
    uint32_t runCount;
    const ClothLongRangeSource* weights;  // the data's weight sources, for the weight curve
    uint32_t weightCount;
    ClothSegment* segments;
    uint32_t segmentCount;
    ClothNodeBinding* bindings;  // one per node
    ClothSegmentChain* segmentChains;
    uint32_t segmentChainCount;
    // A NUNO 5 main part's other variants (null for the main one), their
    // count, the main index and the group's value.
    const uint8_t* parameterBlock;  // the data's stored block, or null
    uint64_t parameterBytes;        // what the data holds of it
    CClothNuno3Part** variants;
    uint32_t variantCount;
    uint32_t mainVariant;
    uint32_t groupValue;
};

}  // namespace qmgl
