// The polyhedron (shape type 5) and triangle-mesh (shape type 6) records, the
// resource that holds their data block, and the node of a mesh's
// bounding-volume tree.
//
// The data block is the polyhedron ("_PLH") or mesh ("_BVH") section of a
// collision data file copied byte for byte, followed for meshes by an
// optional plane array. Offsets (kMesh*/kPolyhedron* below) are from the
// start of the block, and so is every array offset stored in it. Vertices are
// four floats in local space; a triangle is three packed u16 vertex numbers.
// The block comes from a file: its readers here check every index against the
// counts and the block's size before they read.
#pragma once
#include <cstdint>

#include "qmgl/collision/collision_aabb.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/core/resource.h"

namespace qmgl {

// A reference-counted holder of one shape data block. The collision system
// makes and owns them; the shape records only read the block.
class CCollisionShapeData : public CResource {
public:
    const uint8_t* GetBlock() const { return m_block; }
    uint64_t GetBlockSize() const { return m_blockSize; }

protected:
    void SetBlock(const uint8_t* block, uint64_t size)
    {
        m_block = block;
        m_blockSize = size;
    }

private:
    const uint8_t* m_block = nullptr;
    uint64_t m_blockSize = 0;
};

// Node of a mesh's bounding-volume tree (48 bytes). A node with childCount
// 0 is a leaf whatever firstChild holds.
struct S_BVH_NODE {
    CCollisionAabb bounds;   // of everything below, mesh-local space
    uint32_t childCount;     // 0 for a leaf; at most 8
    uint32_t firstChild;     // distance in nodes to the first child
    uint32_t triangleCount;  // leaf: its triangles
    uint32_t firstTriangle;  // leaf: its first triangle (consecutive)

    bool IsLeaf() const { return childCount == 0; }
};

static_assert(sizeof(S_BVH_NODE) == 48, "the tree's node size");

// The fields of the data block that the shape code reads.
struct S_MESH_DATA {
    static constexpr uint32_t kMagicOffset = 0;
    static constexpr uint32_t kVersionOffset = 4;
    static constexpr uint32_t kSectionSizeOffset = 12;
    // Mesh ("_BVH") fields, each a u32.
    static constexpr uint32_t kMeshNodeArrayOffset = 20;
    static constexpr uint32_t kMeshTriangleCount = 24;
    static constexpr uint32_t kMeshTriangleArrayOffset = 28;
    static constexpr uint32_t kMeshVertexArrayOffset = 36;
    static constexpr uint32_t kMeshPlaneArrayOffset = 40;  // 0: no planes
    // Polyhedron ("_PLH") fields.
    static constexpr uint32_t kPolyhedronTriangleCount = 16;        // u32
    static constexpr uint32_t kPolyhedronTriangleArrayOffset = 20;  // u32
    static constexpr uint32_t kPolyhedronVertexCount = 24;          // u32
    static constexpr uint32_t kPolyhedronVertexArrayOffset = 28;    // u16
    static constexpr uint32_t kPolyhedronFaceOctantOffset = 30;     // u16, 0: none
    static constexpr uint32_t kPolyhedronVertexOctants = 32;        // 8 x {u16 offset, u16 count}

    static constexpr uint32_t kVertexSize = 16;
    static constexpr uint32_t kTriangleSize = 6;
    // Polyhedron sections never exceed this size.
    static constexpr uint32_t kMaxPolyhedronSection = 65535;
};

// Placement and data shared by the polyhedron and the mesh.
struct CCollisionPlacedShape {
    Math::Matrix44 matrix;       // rows axis * scale (w 0), position (w 1)
    CCollisionAabb localBounds;  // of the vertices, local space
    float scale = 1.0f;
    uint8_t flip = 0;  // mesh only: triangles used with v1, v2 swapped
    CCollisionShapeData* data = nullptr;

    // Feature points of a face (kind 0), edge (1) or vertex code in world
    // space; 0 points when a code's index lies outside the data block.
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code, bool polyhedron) const;
};

struct CCollisionPolyhedron : CCollisionPlacedShape {
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const
    {
        return CCollisionPlacedShape::GetFeaturePoints(points, indices, normal, radius, code, true);
    }
};

struct CCollisionMesh : CCollisionPlacedShape {
    int GetFeaturePoints(Math::Vector4 points[4], uint16_t indices[4], Math::Vector4* normal, float* radius,
                         uint64_t code) const
    {
        return CCollisionPlacedShape::GetFeaturePoints(points, indices, normal, radius, code, false);
    }
};

static_assert(sizeof(CCollisionPolyhedron) == 112, "matrix, bounds, scale, flip, data");
static_assert(sizeof(CCollisionMesh) == 112, "the polyhedron's layout");

namespace collision {

// Bounds-checked readers of a data block. False when the block is missing
// or the index lies outside the counts or the block.
bool ReadShapeVertex(Math::Vector4* out, const CCollisionShapeData* data, uint32_t index, bool polyhedron);
bool ReadShapeTriangle(uint16_t out[3], const CCollisionShapeData* data, uint32_t index, bool polyhedron);

}  // namespace collision
}  // namespace qmgl
