// Small builders of byte-built test meshes shared by the mesh query tests:
// tree nodes, a horizontal floor triangle, and a mesh resource with its
// record (identity matrix) and opened view, released by the holder.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/mesh/shape_block_view.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace collisiontest {

inline testsupport::BvhNodeSpec Leaf(const Math::Vector4& lo, const Math::Vector4& hi, uint32_t first, uint32_t count)
{
    testsupport::BvhNodeSpec node;
    node.max = hi;
    node.min = lo;
    node.triangleCount = count;
    node.firstTriangle = first;
    return node;
}

inline testsupport::BvhNodeSpec Inner(const Math::Vector4& lo, const Math::Vector4& hi, uint32_t firstChild,
                                      uint32_t count)
{
    testsupport::BvhNodeSpec node;
    node.max = hi;
    node.min = lo;
    node.childCount = count;
    node.firstChild = firstChild;
    return node;
}

// Adds a horizontal triangle of size s at height y around (x, z), facing up.
inline void AddFloorTriangle(testsupport::MeshSpec* spec, float x, float y, float z, float s)
{
    const uint16_t base = static_cast<uint16_t>(spec->vertices.size());
    spec->vertices.push_back(Math::Vector4{x - s, y, z - s, 0});
    spec->vertices.push_back(Math::Vector4{x - s, y, z + s, 0});
    spec->vertices.push_back(Math::Vector4{x + s, y, z, 0});
    spec->triangles.push_back({base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)});
}

// A mesh resource made from a spec; released by the holder.
class MeshHolder {
public:
    MeshHolder(const testsupport::MeshSpec& spec, bool planes)
    {
        const std::vector<uint8_t> block = testsupport::MeshBlock(spec);
        m_resource = qmgl::CMeshResource::Create(block.data(), block.size(), &m_allocator, planes);
        mesh.matrix = Math::IdentityMatrix();
        mesh.data = m_resource;
        EXPECT_TRUE(view.Open(m_resource));
    }
    ~MeshHolder()
    {
        if (m_resource != nullptr)
            m_resource->ReleaseReference();
    }
    MeshHolder(const MeshHolder&) = delete;
    MeshHolder& operator=(const MeshHolder&) = delete;
    qmgl::S_BVH_NODE Node(uint64_t i) const { return view.Node(i); }

    qmgl::CCollisionMesh mesh;
    qmgl::collision::S_MESH_VIEW view;

private:
    testsupport::RecordingAllocator m_allocator;
    qmgl::CMeshResource* m_resource = nullptr;
};

}  // namespace collisiontest
