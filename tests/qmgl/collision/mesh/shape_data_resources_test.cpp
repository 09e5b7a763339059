// The polyhedron and mesh resources check their blocks once at load: hostile
// blocks are refused with nothing left allocated; good ones are copied, and
// meshes get their plane array when asked.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "qmgl/collision/mesh/collision_mesh_shape.h"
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

// A one-triangle mesh section of 160 bytes with its arrays where the test
// puts them; an array given inside the 44-byte header is left to the bytes
// that lie there (the node and triangle fields then read the header's).
std::vector<uint8_t> OneTriangleMesh(uint32_t nodeOffset, uint32_t triangleOffset, uint32_t vertexOffset)
{
    std::vector<uint8_t> bytes(160, 0);
    std::memcpy(bytes.data(), "_BVH", 4);
    testsupport::PatchBytes32(&bytes, 12, 160);
    testsupport::PatchBytes32(&bytes, testsupport::kMeshNodeOffsetField, nodeOffset);
    testsupport::PatchBytes32(&bytes, testsupport::kMeshTriangleCountField, 1);
    testsupport::PatchBytes32(&bytes, testsupport::kMeshTriangleOffsetField, triangleOffset);
    testsupport::PatchBytes32(&bytes, testsupport::kMeshVertexOffsetField, vertexOffset);
    if (nodeOffset >= 44) {
        qmgl::S_BVH_NODE root{};
        root.bounds.max = Vector4{1, 0, 1, 0};
        root.bounds.min = Vector4{0, 0, 0, 0};
        root.triangleCount = 1;
        std::memcpy(bytes.data() + nodeOffset, &root, sizeof(root));
    }
    if (triangleOffset >= 44) {
        testsupport::PatchBytes16(&bytes, triangleOffset + 2, 2);  // facing +y
        testsupport::PatchBytes16(&bytes, triangleOffset + 4, 1);
    }
    const Vector4 vertices[] = {Vector4{0, 0, 0, 0}, Vector4{1, 0, 0, 0}, Vector4{0, 0, 1, 0}};
    std::memcpy(bytes.data() + 112, vertices, sizeof(vertices));
    return bytes;
}

// The loader writes the mesh's plane offset (and the polyhedron's version)
// into the header after the check: an array that began inside the header
// would be read, once stored, as other values than the checked ones (a leaf
// without triangles turned into a node of 2^32 - 2^26 children, a vertex
// number 0 into 160), so such arrays are refused.
TEST(ShapeDataResources, ArraysThatBeginInsideTheHeaderAreRefused)
{
    testsupport::RecordingAllocator allocator;
    struct Case {
        const char* name;
        uint32_t nodes;
        uint32_t triangles;
        uint32_t vertices;
        bool loads;
    };
    const Case cases[] = {
        {"every array behind the header", 48, 96, 112, true},
        {"the root node across the plane offset", 8, 96, 112, false},
        {"the triangle across the plane offset", 48, 40, 112, false},
        {"vertices from inside the header", 48, 96, 32, false},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> section = OneTriangleMesh(c.nodes, c.triangles, c.vertices);
        EXPECT_EQ(qmgl::collision::IsValidMeshBlock(section.data(), section.size(), true), c.loads) << c.name;
        for (const bool planes : {false, true}) {
            CMeshResource* resource = CMeshResource::Create(section.data(), section.size(), &allocator, planes);
            ASSERT_EQ(resource != nullptr, c.loads) << c.name << (planes ? ", with planes" : "");
            if (resource == nullptr)
                continue;
            qmgl::CCollisionMesh mesh;
            mesh.matrix = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            mesh.data = resource;
            Vector4 point;
            Vector4 normal;
            EXPECT_TRUE(mesh.RayCast(&point, &normal, qmgl::CCollisionRay{Vector4{0.25f, 5, 0.25f, 0}, Vector4{0, -1, 0, 0}},
                                     nullptr))
                << c.name;
            EXPECT_NEAR(point.y, 0.0f, 1e-5f);
            resource->ReleaseReference();
        }
    }
    // A polyhedron's triangle over the version field: checked as vertex
    // numbers 0, stored as 51.
    std::vector<uint8_t> polyhedron = testsupport::PolyhedronBlock(testsupport::CubePolyhedron(1.0f));
    testsupport::PatchBytes32(&polyhedron, 4, 0);
    CPolyhedronResource* cube = CPolyhedronResource::Create(polyhedron.data(), polyhedron.size(), &allocator);
    ASSERT_NE(cube, nullptr);
    cube->ReleaseReference();
    testsupport::PatchBytes32(&polyhedron, testsupport::kPolyhedronTriangleCountField, 1);
    testsupport::PatchBytes32(&polyhedron, testsupport::kPolyhedronTriangleOffsetField, 4);
    EXPECT_EQ(CPolyhedronResource::Create(polyhedron.data(), polyhedron.size(), &allocator), nullptr);
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
