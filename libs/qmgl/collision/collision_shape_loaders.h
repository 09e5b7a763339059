// What the collision system's shape loaders (collision_system.h) read:
// the magics and versions of the "_BVH" triangle-mesh and "_PLH"
// convex-polyhedron sections, and the grid a height map is built from.
#pragma once
#include <cstdint>

namespace qmgl {

// Magics as 32-bit little-endian words (the bytes "HVB_", "HLP_").
constexpr uint32_t kMeshSectionMagic = 0x5F425648u;
constexpr uint32_t kPolyhedronSectionMagic = 0x5F504C48u;
// Oldest section versions that are read.
constexpr uint32_t kMinMeshSectionVersion = 50;
constexpr uint32_t kMinPolyhedronSectionVersion = 51;
// Header sizes of the two sections.
constexpr uint64_t kMeshSectionHeaderSize = 48;
constexpr uint64_t kPolyhedronSectionHeaderSize = 80;

// A grid of heights for BuildHeightMap.
struct S_HEIGHT_GRID_DESC {
    int32_t samplesX = 0;  // samples along x (cells + 1)
    int32_t samplesZ = 0;  // samples along z
    float cellSize = 0.0f;
    const float* heights = nullptr;  // samplesX * samplesZ, row by row
    uint8_t randomAttributes = 0;    // low bit of the generator per sample
};

// The source of random attribute bits; the default is the C generator.
using HeightMapRandomFunction = int (*)();
void SetHeightMapRandomFunction(HeightMapRandomFunction function);

}  // namespace qmgl
