// The records of a terrain data file as they lie in the terrain object's
// tables: the description, the vertex format block, layers and their
// extensions, patch parameters, patch-tree nodes, patches and draw ranges.
// Every field is little-endian in the file and read as stored; the sizes are
// those of the file records (nodes and patches differ in memory, see below).
#pragma once
#include <cstdint>

namespace qmgl {

// The terrain's description block (80 bytes, kept whole).
struct S_TERRAIN_DESC {
    uint8_t reserved0[28];
    uint32_t vertexInputFlags;  // handed to the shader
    uint8_t reserved1[28];
    float drawConstant;         // combined with each patch's two values
    float lodBaseSize;
    float lodDivisor;
    uint8_t reserved2[4];
    uint8_t levelCount;         // levels L of the patch tree
    uint8_t reserved3;
    uint8_t indexSize;          // 2 or 4 bytes per index
    uint8_t shaderKindFlags;    // low 4 bits: terrain shader kind; bit 4 a further flag
};
static_assert(sizeof(S_TERRAIN_DESC) == 80, "the description block is 80 bytes");

// The vertex format block (28 bytes): stride, element count (at most 3) and
// the device's 8-byte element descriptors.
constexpr uint32_t kTerrainMaxVertexElements = 3;
struct S_TERRAIN_VERTEX_FORMAT {
    uint8_t stride;
    uint8_t elementCount;
    uint8_t reserved[2];
    uint8_t elements[kTerrainMaxVertexElements][8];
};
static_assert(sizeof(S_TERRAIN_VERTEX_FORMAT) == 28, "the vertex format block is 28 bytes");

// Layer flags.
constexpr uint8_t kTerrainLayerSecondTexture = 1u << 0;
constexpr uint8_t kTerrainLayerConstant = 1u << 2;

struct S_TERRAIN_LAYER {
    int16_t texture;        // into the layer texture pack
    int16_t secondTexture;  // with kTerrainLayerSecondTexture
    uint8_t flags;
    uint8_t reserved[3];
    float values[2];
    float constant[4];      // with kTerrainLayerConstant
};
static_assert(sizeof(S_TERRAIN_LAYER) == 32, "a layer is 32 bytes");

struct S_TERRAIN_LAYER_EX {
    float values[2];
};
static_assert(sizeof(S_TERRAIN_LAYER_EX) == 8, "a layer extension is 8 bytes");

struct S_TERRAIN_PATCH_PARAM {
    float values[2];
    int16_t textureBC;     // into texture packs B and C
    int16_t textureABase;  // added to a draw range's texture-pack-A index
    uint8_t reserved[4];
    float vector1[4];
    float vector2[4];
};
static_assert(sizeof(S_TERRAIN_PATCH_PARAM) == 48, "a patch parameter record is 48 bytes");

// Node flags.
constexpr uint8_t kTerrainNodeInner = 1u << 0;    // four children follow
constexpr uint8_t kTerrainNodeNoPatch = 1u << 2;  // always subdivided

// Bytes of a node in the file (body, five words, and for an inner node four
// child indices) and in memory (body, 8 bytes, four child pointers).
constexpr uint32_t kTerrainNodeBodyBytes = 40;
constexpr uint32_t kTerrainLeafFileBytes = 60;
constexpr uint32_t kTerrainInnerFileBytes = 76;
constexpr uint32_t kTerrainLeafBytes = 48;
constexpr uint32_t kTerrainInnerBytes = 80;

// A leaf occupies only the first kTerrainLeafBytes: its children are never
// touched (Child answers null for it).
struct S_TERRAIN_NODE {
    float centre[4];  // w is 1
    float halfExtents[3];
    float reserved0;
    int32_t patch;    // for a node that can be drawn
    uint8_t reserved1;
    uint8_t flags;
    uint8_t reserved2[2];
    uint8_t reserved3[8];
    S_TERRAIN_NODE* children[4];  // inner nodes only; null for no child

    bool IsInner() const { return (flags & kTerrainNodeInner) != 0; }
    bool HasPatch() const { return (flags & kTerrainNodeNoPatch) == 0; }
    S_TERRAIN_NODE* Child(uint32_t i) const { return IsInner() ? children[i] : nullptr; }
};
static_assert(sizeof(S_TERRAIN_NODE) == kTerrainInnerBytes, "an inner node is 80 bytes in memory");

// Patch flags: which groups of draw ranges the patch has.
constexpr uint8_t kTerrainPatchDetail = 1u << 0;
constexpr uint8_t kTerrainPatchZonesAB = 1u << 1;
constexpr uint8_t kTerrainPatchZoneC = 1u << 2;

// A patch: 16 bytes of the patches section, then the 8 of its offsets. The
// ends are relative to the first range and exclude themselves.
constexpr uint32_t kTerrainPatchFileBytes = 16;
struct S_TERRAIN_PATCH {
    uint32_t firstRange;  // h, the base range
    uint16_t runEnd;      // E4: zone group C ends here
    uint16_t detailEnd;   // E6: the detail group is h + 1 .. h + E6
    uint16_t zoneAEnd;    // E8
    uint16_t zoneBEnd;    // E10
    int16_t param;
    uint8_t level;
    uint8_t flags;
    uint32_t vertexOffset;  // bytes into the vertex data
    uint32_t indexOffset;   // indices into the index data
};
static_assert(sizeof(S_TERRAIN_PATCH) == 24, "a patch is 24 bytes in memory");

// Draw range flags.
constexpr uint8_t kTerrainRangeCallerTexture = 1u << 1;
constexpr uint8_t kTerrainRangePackA = 1u << 2;
constexpr uint8_t kTerrainRangePackB = 1u << 3;
constexpr uint8_t kTerrainRangeAlternative = 1u << 6;
// The variation key a stored 0 stands for.
constexpr uint32_t kTerrainDefaultVariationKey = 0x10000000;
constexpr uint32_t kTerrainMaxRangeLayers = 3;

struct S_TERRAIN_DRAW_RANGE {
    uint16_t variation;  // a key in the file; the bound shader's index once bound
    uint8_t flags;
    uint8_t textureA;
    uint8_t layerCount;
    uint8_t layers[kTerrainMaxRangeLayers];
    uint8_t reserved[8];
    uint32_t firstIndex;
    uint32_t indexCount;
};
static_assert(sizeof(S_TERRAIN_DRAW_RANGE) == 24, "a draw range is 24 bytes");

// The counts block; files without a flags word read it as 0.
struct S_TERRAIN_COUNTS {
    uint32_t flags;  // bit 0: layer extensions follow the layers
    uint32_t layers;
    uint32_t params;
    uint32_t nodes;
    uint32_t leaves;
    uint32_t patches;
    uint32_t ranges;
    uint32_t vertexBytes;
    uint32_t indexBytes;
};
static_assert(sizeof(S_TERRAIN_COUNTS) == 36, "the counts block is nine words");
constexpr uint32_t kTerrainLayerExtensions = 1u << 0;

}  // namespace qmgl
