#include "qmgl/model/draw/primitive_mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "support/recording_allocator.h"
#include "../../shader/shader_parameter_test_rig.h"

namespace qmgl {
namespace {

using testsupport::DecodedCommand;

struct Vec3 {
    float x, y, z;
};
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 Read3(const uint8_t* at)
{
    Vec3 v;
    std::memcpy(&v, at, sizeof(v));
    return v;
}

struct MeshRig {
    shadertest::RecordedList recorded;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator scratch;
    CGraphicsDevice* Device() { return recorded.list.rig.device; }
    ~MeshRig()
    {
        EXPECT_EQ(allocator.LiveCount(), 0);
        EXPECT_EQ(scratch.LiveCount(), 0);
    }
};

// The bytes a static buffer holds, read back through a lock.
template <class Buffer>
std::vector<uint8_t> Contents(Buffer* buffer)
{
    uint8_t* bytes = buffer->Lock(0);
    EXPECT_NE(bytes, nullptr);
    if (bytes == nullptr)
        return {};
    std::vector<uint8_t> copy(bytes, bytes + buffer->GetSize());
    buffer->Unlock();
    return copy;
}

TEST(PrimitiveMesh, SphereCountsAndTheSmallestSphere)
{
    struct Case {
        int32_t slices, stacks;
        int32_t builtSlices, builtStacks;
        uint32_t vertices, indices;
    } cases[] = {
        {12, 6, 12, 6, 62, 360},
        {2, 1, 3, 2, 5, 18},  // raised to the minimum: the two caps, no band
        {-5, -7, 3, 2, 5, 18},
        {3, 3, 3, 3, 8, 36},
    };
    for (const Case& c : cases) {
        MeshRig rig;
        CSphereMesh* sphere = CSphereMesh::Create(rig.Device(), &rig.allocator, 0xFF000000, 1.0f, c.slices,
                                                  c.stacks, &rig.scratch);
        ASSERT_NE(sphere, nullptr) << c.slices << " x " << c.stacks;
        EXPECT_EQ(sphere->GetSlices(), c.builtSlices);
        EXPECT_EQ(sphere->GetStacks(), c.builtStacks);
        EXPECT_EQ(sphere->GetVertexBuffer()->GetSize(), uint64_t{c.vertices} * CSphereMesh::kStride);
        EXPECT_EQ(sphere->GetIndexBuffer()->GetSize(), uint64_t{c.indices} * 4);
        const std::vector<uint8_t> bytes = Contents(sphere->GetIndexBuffer());
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            uint32_t index;
            std::memcpy(&index, &bytes[i], 4);
            EXPECT_LT(index, c.vertices) << "index " << i / 4;
        }
        sphere->ReleaseReference();
    }
}

TEST(PrimitiveMesh, SphereVerticesLieOnItAndEveryTriangleFacesOutward)
{
    for (auto [slices, stacks] : {std::pair{12, 6}, std::pair{3, 2}, std::pair{7, 5}}) {
        MeshRig rig;
        const float radius = 1.0362526f;
        CSphereMesh* sphere =
            CSphereMesh::Create(rig.Device(), &rig.allocator, 0xFF102030, radius, slices, stacks, nullptr);
        ASSERT_NE(sphere, nullptr);
        const std::vector<uint8_t> vertices = Contents(sphere->GetVertexBuffer());
        const std::vector<uint8_t> indexBytes = Contents(sphere->GetIndexBuffer());
        const uint32_t count = CSphereMesh::VertexCount(slices, stacks);
        ASSERT_EQ(vertices.size(), count * CSphereMesh::kStride);
        std::vector<Vec3> positions;
        for (uint32_t v = 0; v < count; ++v) {
            const uint8_t* at = &vertices[v * CSphereMesh::kStride];
            const Vec3 p = Read3(at), n = Read3(at + 12);
            EXPECT_NEAR(std::sqrt(Dot(p, p)), radius, 1e-5f) << "vertex " << v;
            EXPECT_NEAR(Dot(n, p) / radius, 1.0f, 1e-5f) << "vertex " << v << ": the normal points out";
            uint32_t colour;
            std::memcpy(&colour, at + 24, 4);
            EXPECT_EQ(colour, 0xFF102030u);
            positions.push_back(p);
        }
        EXPECT_FLOAT_EQ(positions.front().y, radius);
        EXPECT_FLOAT_EQ(positions.back().y, -radius);
        std::vector<uint32_t> indices(indexBytes.size() / 4);
        std::memcpy(indices.data(), indexBytes.data(), indexBytes.size());
        ASSERT_EQ(indices.size(), CSphereMesh::IndexCount(slices, stacks));
        int outward = 0, inward = 0;
        for (size_t t = 0; t + 3 <= indices.size(); t += 3) {
            const Vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
            const Vec3 centre{(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3};
            const float facing = Dot(Cross(Sub(b, a), Sub(c, a)), centre);
            (facing > 0 ? outward : inward) += 1;
        }
        // One winding for all: the front faces are the outside.
        EXPECT_TRUE(outward == 0 || inward == 0) << slices << " x " << stacks << ": " << outward << " one way, "
                                                 << inward << " the other";
        sphere->ReleaseReference();
    }
}

TEST(PrimitiveMesh, QuadVerticesWithAndWithoutScratchMemory)
{
    MeshRig rig;
    CQuadMesh* viaScratch = CQuadMesh::Create(rig.Device(), &rig.allocator, 0xFF000000, 2.0f, 4.0f, &rig.scratch);
    CQuadMesh* viaLock = CQuadMesh::Create(rig.Device(), &rig.allocator, 0xFF000000, 2.0f, 4.0f, nullptr);
    ASSERT_NE(viaScratch, nullptr);
    ASSERT_NE(viaLock, nullptr);
    const std::vector<uint8_t> bytes = Contents(viaScratch->GetVertexBuffer());
    EXPECT_EQ(bytes, Contents(viaLock->GetVertexBuffer()));
    ASSERT_EQ(bytes.size(), 6u * CQuadMesh::kStride);
    // The first triangle covers the left-bottom half.
    const float expected[6][4] = {{-1, 2, 0, 0}, {-1, -2, 0, 1}, {1, -2, 1, 1},
                                  {1, 2, 1, 0},  {-1, 2, 0, 0},  {1, -2, 1, 1}};
    for (int v = 0; v < 6; ++v) {
        const uint8_t* at = &bytes[v * CQuadMesh::kStride];
        const Vec3 p = Read3(at), n = Read3(at + 12);
        float uv[2];
        std::memcpy(uv, at + 28, 8);
        EXPECT_EQ(p.x, expected[v][0]) << "vertex " << v;
        EXPECT_EQ(p.y, expected[v][1]) << "vertex " << v;
        EXPECT_EQ(p.z, 0.0f);
        EXPECT_EQ(uv[0], expected[v][2]) << "vertex " << v;
        EXPECT_EQ(uv[1], expected[v][3]) << "vertex " << v;
        EXPECT_EQ(n.z, 1.0f);
    }
    EXPECT_TRUE(viaLock->Resize(4.0f, 2.0f));
    EXPECT_EQ(Read3(&Contents(viaLock->GetVertexBuffer())[0]).x, -2.0f);
    viaScratch->ReleaseReference();
    viaLock->ReleaseReference();
}

TEST(PrimitiveMesh, DrawsRecordTheirBindingsOnceAndTheirDraws)
{
    MeshRig rig;
    CQuadMesh* quad = CQuadMesh::Create(rig.Device(), &rig.allocator, 0xFF000000, 2.0f, 2.0f, nullptr);
    CSphereMesh* sphere = CSphereMesh::Create(rig.Device(), &rig.allocator, 0xFF000000, 1.0f, 12, 6, nullptr);
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(sphere, nullptr);
    auto opcodes = [](const std::vector<DecodedCommand>& commands) {
        std::vector<uint32_t> out;
        for (const DecodedCommand& c : commands)
            out.push_back(c.opcode);
        return out;
    };
    rig.recorded.Take();
    quad->Draw();
    std::vector<DecodedCommand> commands = rig.recorded.Take();
    EXPECT_EQ(opcodes(commands), (std::vector<uint32_t>{DL_SET_VERTEX_FORMAT, DL_SET_VERTEX_BUFFER, DL_DRAW}));
    EXPECT_EQ(commands.back().argument, 3u);
    EXPECT_EQ(commands.back().payload, (std::vector<uint32_t>{0, 6}));
    quad->Draw();
    EXPECT_EQ(opcodes(rig.recorded.Take()), (std::vector<uint32_t>{DL_DRAW})) << "no second vertex format";
    quad->DrawInstanced(5);
    commands = rig.recorded.Take();
    ASSERT_EQ(opcodes(commands), (std::vector<uint32_t>{DL_DRAW_INSTANCED}));
    EXPECT_EQ(commands[0].payload, (std::vector<uint32_t>{6, 5, 0, 0}));
    quad->DrawInstanced(0);
    EXPECT_TRUE(rig.recorded.Take().empty());

    sphere->Draw();
    commands = rig.recorded.Take();
    EXPECT_EQ(opcodes(commands), (std::vector<uint32_t>{DL_SET_INDEX_BUFFER, DL_SET_VERTEX_FORMAT,
                                                        DL_SET_VERTEX_BUFFER, DL_DRAW_INDEXED}));
    EXPECT_EQ(commands.back().payload, (std::vector<uint32_t>{0, 360}));
    sphere->DrawInstanced(3);
    commands = rig.recorded.Take();
    ASSERT_EQ(opcodes(commands), (std::vector<uint32_t>{DL_DRAW_INDEXED_ALL_INSTANCED}));
    EXPECT_EQ(commands[0].payload, (std::vector<uint32_t>{3}));
    EXPECT_EQ(sphere->GetPrimitiveType(), 3u);
    quad->ReleaseReference();
    sphere->ReleaseReference();
}

TEST(PrimitiveMesh, RebuildNeedsTheCountsTheBuffersWereMadeFor)
{
    MeshRig rig;
    CSphereMesh* sphere = CSphereMesh::Create(rig.Device(), &rig.allocator, 0xFF000000, 1.0f, 2, 1, nullptr);
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->Rebuild(2.0f, 3, 2));
    EXPECT_TRUE(sphere->Rebuild(2.0f, 1, 0)) << "raised to the same minimum";
    EXPECT_FLOAT_EQ(Read3(&Contents(sphere->GetVertexBuffer())[0]).y, 2.0f);
    EXPECT_FALSE(sphere->Rebuild(1.0f, 4, 2));
    EXPECT_FALSE(sphere->RebuildIndices(3, 3));
    EXPECT_EQ(CSphereMesh::Create(nullptr, &rig.allocator, 0, 1.0f, 3, 2, nullptr), nullptr);
    sphere->ReleaseReference();
}

}  // namespace
}  // namespace qmgl
