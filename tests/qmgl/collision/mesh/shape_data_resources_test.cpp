// The polyhedron and mesh resources check their blocks once at load: hostile
// blocks are refused with nothing left allocated; good ones are copied, and
// meshes get their plane array when asked.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "qmgl/collision/shape/collision_lines.h"
#include "qmgl/collision/mesh/shape_data_resources.h"
#include "qmgl/core/math/vector_ops.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;
using qmgl::CMeshResource;
using qmgl::CPolyhedronResource;

// A strip of `count` triangles over a zig-zag of vertices, with a tree.
testsupport::MeshSpec StripMesh(int count, uint32_t leafSize, uint32_t fanout)
{
    testsupport::MeshSpec spec;
    for (int i = 0; i < count + 2; ++i)
        spec.vertices.push_back(Vector4{static_cast<float>(i / 2), 0.1f * static_cast<float>(i % 3),
                                        static_cast<float>(i % 2), 0});
    for (int i = 0; i < count; ++i)
        spec.triangles.push_back({static_cast<uint16_t>(i), static_cast<uint16_t>(i + 1), static_cast<uint16_t>(i + 2)});
    testsupport::BuildMeshTree(&spec, leafSize, fanout);
    return spec;
}

TEST(ShapeDataResources, HostileBlocksAreRefusedWithNothingAllocated)
{
    testsupport::RecordingAllocator allocator;
    const testsupport::MeshSpec mesh = StripMesh(40, 3, 4);
    for (const auto& [name, bytes] : testsupport::HostileMeshBlocks(mesh)) {
        for (const bool planes : {false, true})
            EXPECT_EQ(CMeshResource::Create(bytes.data(), bytes.size(), &allocator, planes), nullptr) << name;
        EXPECT_FALSE(qmgl::collision::IsValidMeshBlock(bytes.data(), bytes.size(), false)) << name;
    }
    for (const auto& base : {testsupport::CubePolyhedron(1.0f), testsupport::IcosahedronPolyhedron()}) {
        for (const auto& [name, bytes] : testsupport::HostilePolyhedronBlocks(base))
            EXPECT_EQ(CPolyhedronResource::Create(bytes.data(), bytes.size(), &allocator), nullptr) << name;
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(CPolyhedronResource::Create(nullptr, 100, &allocator), nullptr);
    EXPECT_EQ(CMeshResource::Create(nullptr, 100, &allocator, true), nullptr);

    // A plane array that the block's own offset places past its end.
    std::vector<uint8_t> block = testsupport::MeshBlock(mesh);
    EXPECT_TRUE(qmgl::collision::IsValidMeshBlock(block.data(), block.size(), false));
    testsupport::PatchBytes32(&block, testsupport::kMeshPlaneOffsetField, static_cast<uint32_t>(block.size() - 16));
    EXPECT_FALSE(qmgl::collision::IsValidMeshBlock(block.data(), block.size(), false));
    EXPECT_TRUE(qmgl::collision::IsValidMeshBlock(block.data(), block.size(), true));
}

TEST(ShapeDataResources, GoodBlocksAreCopiedAndPlanesAppended)
{
    testsupport::RecordingAllocator allocator;
    for (const uint32_t fanout : {2u, 8u}) {
        const testsupport::MeshSpec mesh = StripMesh(50, 2, fanout);
        const std::vector<uint8_t> section = testsupport::MeshBlock(mesh);
        for (const bool planes : {false, true}) {
            CMeshResource* resource = CMeshResource::Create(section.data(), section.size(), &allocator, planes);
            ASSERT_NE(resource, nullptr) << fanout;
            EXPECT_EQ(resource->GetChecked(), qmgl::CCollisionShapeData::Checked::Mesh);
            EXPECT_EQ(allocator.GetAllocationTag(resource)->category, 28);
            const uint8_t* block = resource->GetBlock();
            EXPECT_EQ(std::memcmp(block, section.data(), testsupport::kMeshPlaneOffsetField), 0);
            uint32_t planeOffset = 0;
            std::memcpy(&planeOffset, block + testsupport::kMeshPlaneOffsetField, 4);
            if (!planes) {
                EXPECT_EQ(planeOffset, 0u);
                EXPECT_EQ(resource->GetBlockSize(), section.size());
            } else {
                ASSERT_EQ(planeOffset, section.size()) << "plane i lies at size + 16 i";
                EXPECT_EQ(resource->GetBlockSize(), planeOffset + 16 * mesh.triangles.size());
                for (size_t i = 0; i < mesh.triangles.size(); ++i) {
                    Vector4 expected;
                    const auto& t = mesh.triangles[i];
                    Math::PlaneFromPoints(&expected, mesh.vertices[t[0]], mesh.vertices[t[1]], mesh.vertices[t[2]]);
                    Vector4 stored;
                    std::memcpy(&stored, block + planeOffset + 16 * i, 16);
                    EXPECT_EQ(std::memcmp(&stored, &expected, 16), 0) << i;
                }
            }
            resource->ReleaseReference();
        }
    }
    allocator.FailNext(1);
    const std::vector<uint8_t> section = testsupport::MeshBlock(StripMesh(5, 2, 2));
    EXPECT_EQ(CMeshResource::Create(section.data(), section.size(), &allocator, true), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
