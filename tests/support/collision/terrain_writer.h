// Terrain data files ("QMFK" versions 0240-0280, "QMFC" 0010-0030): head,
// section words, counts, description, vertex format, layers and their
// extensions, patch parameters, nodes, patches, draw ranges, patch offsets,
// vertex and index data, and the embedded sections (G1T packs from the G1T
// writer, a QHM_ image) in the kind's order. Counts and section words follow
// the content unless overridden, so tests can also write inconsistent files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct TerrainNodeSpec {
    float centre[3] = {0.0f, 0.0f, 0.0f};
    float halfExtents[3] = {1.0f, 1.0f, 1.0f};
    int32_t patch = 0;
    uint8_t flags = 0;  // bit 0 inner (children follow), bit 2 no patch
    int32_t children[4] = {-1, -1, -1, -1};
};

struct TerrainPatchSpec {
    uint32_t firstRange = 0;
    uint16_t runEnd = 1, detailEnd = 1, zoneAEnd = 1, zoneBEnd = 1;  // relative to firstRange
    int16_t param = 0;
    uint8_t level = 0;
    uint8_t flags = 0;
    uint32_t vertexOffset = 0;
    uint32_t indexOffsetBytes = 0;  // as stored: bytes into the index data
};

struct TerrainRangeSpec {
    uint16_t key = 0;
    uint8_t flags = 0;
    uint8_t textureA = 0;
    uint8_t layerCount = 0;
    uint8_t layers[3] = {0, 0, 0};
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

struct TerrainLayerSpec {
    int16_t texture = 0;
    int16_t secondTexture = -1;
    uint8_t flags = 0;
    float values[2] = {0.0f, 0.0f};
    float constant[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float extension[2] = {0.0f, 0.0f};  // written when the counts flag bit 0 is set
};

struct TerrainFileSpec {
    std::string tag = "QMFK";
    std::string version = "0280";
    uint32_t versionWord = 0;  // non-zero: stored instead of `version`
    uint32_t countsFlags = 0;
    // Description.
    uint32_t vertexInputFlags = 0;
    float drawConstant = 1.0f;
    float lodBaseSize = 32.0f;
    float lodDivisor = 1.0f;
    uint8_t levelCount = 1;
    uint8_t indexSize = 2;
    uint8_t shaderKind = 0;
    // Vertex format: stride and up to three 8-byte element descriptors
    // (slot, offset, type, 0, semantic, index).
    uint8_t stride = 12;
    uint8_t elementCountOverride = 0xFF;  // 0xFF: elements.size()
    std::vector<std::vector<uint8_t>> elements = {{0, 0, 0, 0, 2, 0, 0, 0}};
    std::vector<TerrainLayerSpec> layers;
    uint32_t paramCount = 1;
    std::vector<TerrainNodeSpec> nodes = {TerrainNodeSpec{}};
    uint32_t nodeCountOverride = 0xFFFFFFFFu;
    uint32_t leafCountOverride = 0xFFFFFFFFu;
    std::vector<TerrainPatchSpec> patches = {TerrainPatchSpec{}};
    std::vector<TerrainRangeSpec> ranges = {TerrainRangeSpec{}};
    std::vector<uint8_t> vertexData;
    std::vector<uint8_t> indexData;
    // Embedded sections; an empty one is absent (its section word 0).
    std::vector<uint8_t> layerPack, packA, packB, heightMap, packC;
};

// A small consistent QMFK 0280 terrain: a root without a patch over three
// leaves (child slot 2 empty), three patches of one or two draw ranges, two
// layers, one parameter, 48 bytes of vertices and 128 16-bit indices; patch
// 2's index offset is 200 bytes (100 indices).
TerrainFileSpec SampleTerrainSpec();

// The tag and version as stored (last character first).
std::string StoredTerrainWord(const std::string& fourChars);
std::vector<uint8_t> WriteTerrainFile(const TerrainFileSpec& spec);

}  // namespace testsupport
