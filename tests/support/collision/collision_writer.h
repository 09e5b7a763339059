// Builds collision fixtures byte by byte: QHM_ height-map images, "_BVH"
// mesh sections with their 48-byte tree nodes, and "_PLH" polyhedron blocks
// with vertex- and face-octant lists; and hostile variants of each, whose
// counts, offsets or sizes lie.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace testsupport {

using NamedBytes = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// --- Height maps ---

struct HeightMapSpec {
    uint16_t cellsX = 1;
    uint16_t cellsZ = 1;
    float cellSize = 1.0f;
    float minHeight = 0.0f;
    float maxHeight = 1.0f;
    uint32_t reserved = 0;
    // (cellsX + 1) * (cellsZ + 1) words row by row: q << 8 | flag. Missing
    // words are written as 0.
    std::vector<uint32_t> samples;
    // The file size field; 0 writes the right one.
    uint32_t fileSize = 0;
};

std::vector<uint8_t> HeightMapImage(const HeightMapSpec& spec);
// truncate((h - min) / (max - min) * 16777215), as writers quantise.
uint32_t QuantiseHeight(float h, float minHeight, float maxHeight);
// A spec from heights (row by row) and per-sample flag bytes (empty: 0);
// the limits are the smallest and largest height unless given.
HeightMapSpec HeightMapFromHeights(uint16_t cellsX, uint16_t cellsZ, float cellSize, const std::vector<float>& heights,
                                   const std::vector<uint8_t>& flags);
// Refused images, each named by what is wrong with it.
NamedBytes HostileHeightMaps();

// --- Meshes ---

struct BvhNodeSpec {
    Math::Vector4 max;
    Math::Vector4 min;
    uint32_t childCount = 0;
    uint32_t firstChild = 0;
    uint32_t triangleCount = 0;
    uint32_t firstTriangle = 0;
};

struct MeshSpec {
    std::vector<Math::Vector4> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::vector<BvhNodeSpec> nodes;  // node 0 is the root
};

// Header, nodes, triangles and, last, the vertices (the block has no vertex
// count: they run to the section's end). The plane offset field is 0.
std::vector<uint8_t> MeshBlock(const MeshSpec& spec);
// A tree over the triangles: split at the median centroid along the
// widest axis into `fanout` parts (2 to 8) until at most `leafSize`
// triangles remain. Reorders the mesh's triangles to the leaves' order.
void BuildMeshTree(MeshSpec* spec, uint32_t leafSize, uint32_t fanout);
// Refused variants of a valid block built from `spec` (which has a tree).
NamedBytes HostileMeshBlocks(const MeshSpec& spec);

// Ready-made meshes, each with a tree (BuildMeshTree, fanout 2 unless said):
// a closed cube of outward triangles about the origin (12 triangles,
// leaves of `leafSize`); a strip of `count` triangles between the rails
// z = -0.5 and z = 0.5 from x = 0, each 1 long, in y = 0 facing up; a grid
// of cells x cells squares (two triangles each) in y = 0 facing up, centred
// on the origin (fanout 4, leaves of 8); and a soup of small random
// triangles (each within a twentieth of the cube's size of a random centre)
// with `vertexCount` vertices in a cube of half size `half` (fanout 4,
// leaves of 8).
MeshSpec CubeMesh(float half, uint32_t leafSize);
MeshSpec StripMesh(uint32_t count);
// A box of half extents `half` about the origin as a closed mesh of outward
// triangles, its top face (+y) a grid of cells x cells squares, the other
// faces two triangles each: a floor slab (fanout 4, leaves of 8).
MeshSpec SlabMesh(const Math::Vector4& half, uint32_t cells);
// The unnormalised normal of a triangle (b - a) x (c - a).
Math::Vector4 TriangleNormal(const std::vector<Math::Vector4>& vertices, const std::array<uint16_t, 3>& t);
MeshSpec GridMesh(uint32_t cells, float cellSize);
MeshSpec RandomVertexMesh(uint32_t seed, uint32_t vertexCount, float half);

// Offsets of the mesh block's fields.
constexpr uint32_t kMeshNodeOffsetField = 20;
constexpr uint32_t kMeshTriangleCountField = 24;
constexpr uint32_t kMeshTriangleOffsetField = 28;
constexpr uint32_t kMeshVertexOffsetField = 36;
constexpr uint32_t kMeshPlaneOffsetField = 40;

// --- Polyhedra ---

struct PolyhedronSpec {
    std::vector<Math::Vector4> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;  // outward-facing
    // Lists per octant; empty vectors for none. With `computeOctants` the
    // writer fills both from the geometry (for a shape around the origin:
    // a face or vertex is listed for every octant with which it shares the
    // sign of some component).
    bool computeOctants = false;
    std::array<std::vector<uint16_t>, 8> vertexOctants;
    std::array<std::vector<uint16_t>, 8> faceOctants;
    bool hasFaceOctants = false;
    // The centre the builder took off the vertices (header bytes 64-79).
    Math::Vector4 centre{0, 0, 0, 0};
};

std::vector<uint8_t> PolyhedronBlock(const PolyhedronSpec& spec);
// Refused variants of a valid block built from `spec` (with octant lists).
NamedBytes HostilePolyhedronBlocks(const PolyhedronSpec& spec);

// Unit cube about the origin (12 triangles), and an icosahedron of radius 1.
PolyhedronSpec CubePolyhedron(float half);
// A box of half extents `half` about the origin (12 triangles).
PolyhedronSpec BoxPolyhedron(const Math::Vector4& half);
PolyhedronSpec IcosahedronPolyhedron();

// Offsets of the polyhedron block's fields.
constexpr uint32_t kPolyhedronTriangleCountField = 16;
constexpr uint32_t kPolyhedronTriangleOffsetField = 20;
constexpr uint32_t kPolyhedronVertexCountField = 24;
constexpr uint32_t kPolyhedronVertexOffsetField = 28;
constexpr uint32_t kPolyhedronFaceTableField = 30;
constexpr uint32_t kPolyhedronVertexOctantsField = 32;

// --- Collision data (G1CO) ---

struct CollisionDataSpec {
    uint32_t version = 50;
    int8_t extraHeaderLength = 0;  // that many 0xEE bytes before the body
    static constexpr int kCountOfKinds = 1000;
    int recordCount = kCountOfKinds;  // written as a signed byte; default: kinds (or 1)
    uint8_t content = 0;           // 0 primitives, 1 mesh, 2 polyhedron
    std::vector<int8_t> kinds;     // one per record
    // Each record's floats, in order (a kind that takes no record has none).
    std::vector<std::vector<float>> records;
    std::vector<uint8_t> section;  // the "_BVH" or "_PLH" body
    uint32_t totalSize = 0;        // 0: the image's size
};

std::vector<uint8_t> CollisionDataImage(const CollisionDataSpec& spec);
// The float records of the primitive kinds: a box with the world axes, a
// sphere, and a cylinder or capsule along `axis`.
std::vector<float> BoxRecord(const Math::Vector4& centre, const Math::Vector4& half);
std::vector<float> SphereRecord(const Math::Vector4& centre, float radius);
std::vector<float> AxialRecord(const Math::Vector4& centre, const Math::Vector4& axis, float halfLength, float radius);

// --- Stage collision data (keyed table) ---

// One node row; an empty optional or list leaves its cell empty (absent).
struct CollisionNodeSpec {
    bool hasRotation = false;
    std::array<float, 4> rotation{0, 0, 0, 1};
    bool hasPosition = false;
    std::array<float, 3> position{0, 0, 0};
    bool hasValue = false;
    int32_t value = 0;
    std::vector<uint8_t> shape;      // a shape block; empty: none
    std::vector<int32_t> flagList;   // rows of the flag-set table; empty: none
    std::vector<uint32_t> faceRuns;  // run words; empty: none
};

// One flag-set row: {bit, stored value} of every present bool key.
struct CollisionFlagSetSpec {
    std::vector<std::pair<uint32_t, bool>> flags;
};

struct CollisionFileSpec {
    std::vector<CollisionNodeSpec> nodes;
    std::vector<CollisionFlagSetSpec> flagSets;
    // The entry array's int32 elements (4 per entry; other counts test
    // partial entries).
    std::vector<int32_t> entryWords;
    std::vector<uint8_t> namePool;
    // Switches that leave a root key out.
    bool withNodes = true;
    bool withFlagSets = true;
    bool withEntries = true;
    bool withNamePool = true;
};

// The keyed-table file, keys written by hash as the game's reader looks them
// up (two key words: count, hash).
std::vector<uint8_t> CollisionFileImage(const CollisionFileSpec& spec);
// The name pool and entry words of sorted names: each name once in the
// pool (a length byte and its characters); `entries` gives per entry the
// name index, node row, flags field and number.
void AppendCollisionEntry(CollisionFileSpec* spec, uint32_t nameOffset, int32_t node, int32_t flags, int32_t number);
uint32_t AddCollisionName(CollisionFileSpec* spec, const std::string& name);
// The face-run words of per-face flag-list elements in face order: each run
// one element's, at most 65536 faces long.
std::vector<uint32_t> CollisionFaceRuns(const std::vector<uint16_t>& elements);
// The flag-key hash of attribute bit i (0 to 37).
uint32_t CollisionFlagKey(uint32_t bit);

void PatchBytes32(std::vector<uint8_t>* bytes, size_t at, uint32_t value);
void PatchBytes16(std::vector<uint8_t>* bytes, size_t at, uint16_t value);
uint32_t ReadBytes32(const std::vector<uint8_t>& bytes, size_t at);

}  // namespace testsupport
