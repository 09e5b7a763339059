// Views of checked polyhedron and mesh data blocks: the header fields read
// once, and element readers that copy out of the block (the block's arrays
// need not be aligned). Only blocks that a resource checked at load are
// viewed, so the readers trust every index below the checked counts.
// Internal to the collision module.
#pragma once
#include <cstdint>
#include <cstring>

#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/core/math/math_types.h"

namespace qmgl::collision {

template <typename T>
inline T LoadAt(const uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

// Octant of a vector: bit 0 for x > 0, bit 1 for y > 0, bit 2 for z > 0.
inline int OctantOf(const Math::Vector4& v)
{
    return (v.x > 0.0f ? 1 : 0) | (v.y > 0.0f ? 2 : 0) | (v.z > 0.0f ? 4 : 0);
}

struct S_POLYHEDRON_VIEW {
    const uint8_t* block = nullptr;
    uint32_t triangleCount = 0;
    uint32_t triangleOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexOffset = 0;
    uint32_t faceOctantOffset = 0;  // 0: no face-octant table
    bool hasVertexOctants = false;

    // False unless the shape's data was checked as a polyhedron block.
    bool Open(const CCollisionShapeData* data);

    Math::Vector4 Vertex(uint32_t i) const
    {
        Math::Vector4 v = LoadAt<Math::Vector4>(block + vertexOffset + uint64_t{i} * S_MESH_DATA::kVertexSize);
        v.w = 0.0f;
        return v;
    }
    void TriangleIndices(uint32_t i, uint16_t out[3]) const
    {
        std::memcpy(out, block + triangleOffset + uint64_t{i} * S_MESH_DATA::kTriangleSize, 6);
    }
    // A u16 list: {offset, count} at `entry`; `base` is what the offset counts from.
    static void List(const uint8_t* entry, uint32_t base, uint32_t* offset, uint32_t* count)
    {
        *offset = base + LoadAt<uint16_t>(entry);
        *count = LoadAt<uint16_t>(entry + 2);
    }
    void VertexOctantList(int octant, uint32_t* offset, uint32_t* count) const
    {
        List(block + S_MESH_DATA::kPolyhedronVertexOctants + 4 * octant, 0, offset, count);
    }
    void FaceOctantList(int octant, uint32_t* offset, uint32_t* count) const
    {
        List(block + faceOctantOffset + 4 * octant, faceOctantOffset, offset, count);
    }
    uint16_t ListEntry(uint32_t offset, uint32_t i) const { return LoadAt<uint16_t>(block + offset + 2 * uint64_t{i}); }
};

struct S_MESH_VIEW {
    const uint8_t* block = nullptr;
    uint32_t nodeOffset = 0;
    uint32_t triangleCount = 0;
    uint32_t triangleOffset = 0;
    uint32_t vertexOffset = 0;
    uint32_t planeOffset = 0;  // 0: no planes

    // False unless the shape's data was checked as a mesh block.
    bool Open(const CCollisionShapeData* data);

    S_BVH_NODE Node(uint64_t index) const
    {
        return LoadAt<S_BVH_NODE>(block + nodeOffset + index * sizeof(S_BVH_NODE));
    }
    Math::Vector4 Vertex(uint32_t i) const
    {
        Math::Vector4 v = LoadAt<Math::Vector4>(block + vertexOffset + uint64_t{i} * S_MESH_DATA::kVertexSize);
        v.w = 0.0f;
        return v;
    }
    void TriangleIndices(uint32_t i, uint16_t out[3]) const
    {
        std::memcpy(out, block + triangleOffset + uint64_t{i} * S_MESH_DATA::kTriangleSize, 6);
    }
    CCollisionPlane Plane(uint32_t i) const
    {
        return LoadAt<CCollisionPlane>(block + planeOffset + uint64_t{i} * sizeof(CCollisionPlane));
    }
};

}  // namespace qmgl::collision
