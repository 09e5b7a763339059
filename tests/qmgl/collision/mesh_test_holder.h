// A mesh resource built from a writer spec for the whole-mesh query tests,
// with its record placed by a rotation, scale and position, and the same
// triangles carried into the world by brute force.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
#include "qmgl/collision/shape/collision_triangle.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace collisiontest {

class PlacedMesh {
public:
    explicit PlacedMesh(const testsupport::MeshSpec& spec, bool planes = false) : m_spec(spec)
    {
        const std::vector<uint8_t> block = testsupport::MeshBlock(spec);
        m_resource = qmgl::CMeshResource::Create(block.data(), block.size(), &m_allocator, planes);
        EXPECT_NE(m_resource, nullptr);
        mesh.matrix = Math::IdentityMatrix();
        mesh.data = m_resource;
        mesh.localBounds = spec.nodes.empty() ? qmgl::CCollisionAabb{} : qmgl::CCollisionAabb{spec.nodes[0].max, spec.nodes[0].min};
    }
    ~PlacedMesh()
    {
        if (m_resource != nullptr)
            m_resource->ReleaseReference();
    }
    PlacedMesh(const PlacedMesh&) = delete;
    PlacedMesh& operator=(const PlacedMesh&) = delete;

    // Rows from the rotation times the scale, the position in row 3.
    void Place(const Math::Quaternion& q, float scale, const Math::Vector4& position)
    {
        mesh.scale = scale;
        mesh.SetRotation(q);
        mesh.matrix.r[3] = Math::WithW(position, 1.0f);
    }

    Math::Vector4 ToWorld(const Math::Vector4& local) const
    {
        return Math::WithW(Math::Vector4Transform(Math::WithW(local, 1.0f), mesh.matrix), 0.0f);
    }

    // The triangles in the world, in the description's order (the walkers' order).
    std::vector<qmgl::CCollisionTriangle> WorldTriangles() const
    {
        std::vector<qmgl::CCollisionTriangle> out;
        for (const auto& t : m_spec.triangles) {
            qmgl::CCollisionTriangle triangle;
            for (int k = 0; k < 3; ++k)
                triangle.v[k] = ToWorld(m_spec.vertices[t[k]]);
            triangle.UpdatePlane();
            out.push_back(triangle);
        }
        return out;
    }

    // The description with its vertices carried into the world and a new tree,
    // for comparing a placed mesh with a pre-transformed one.
    testsupport::MeshSpec PreTransformed(uint32_t leafSize = 8) const
    {
        testsupport::MeshSpec spec = m_spec;
        for (Math::Vector4& v : spec.vertices)
            v = ToWorld(v);
        testsupport::BuildMeshTree(&spec, leafSize, 4);
        return spec;
    }

    std::vector<Math::Vector4> UsedWorldVertices() const
    {
        std::vector<Math::Vector4> out;
        for (const auto& t : m_spec.triangles) {
            for (int k = 0; k < 3; ++k)
                out.push_back(ToWorld(m_spec.vertices[t[k]]));
        }
        return out;
    }

    const testsupport::MeshSpec& Spec() const { return m_spec; }

    qmgl::CCollisionMesh mesh;

private:
    testsupport::MeshSpec m_spec;
    testsupport::RecordingAllocator m_allocator;
    qmgl::CMeshResource* m_resource = nullptr;
};

}  // namespace collisiontest
