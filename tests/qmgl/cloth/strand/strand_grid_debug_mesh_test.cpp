// The strand grid's debug line mesh: made on the device when asked for,
// filled from the weights and velocities, and a grid whose mesh cannot be
// made is not built at all.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;

struct DebugVertex {
    float position[4];
    float normal[4];
    uint8_t colour[4];
};
static_assert(sizeof(DebugVertex) == qmgl::CStrandVolumeGrid::kDebugStride);

std::vector<DebugVertex> ReadVertices(qmgl::CStrandVolumeGrid* grid)
{
    std::vector<DebugVertex> out(2 * uint64_t{grid->GetNodeCount()});
    uint8_t* bytes = grid->GetDebugVertices()->Lock(qmgl::kLockRead);
    EXPECT_NE(bytes, nullptr);
    if (bytes != nullptr) {
        std::memcpy(out.data(), bytes, out.size() * sizeof(DebugVertex));
        grid->GetDebugVertices()->Unlock();
    }
    return out;
}

TEST(StrandGridDebugMesh, LinesRunFromEachNodeAlongAQuarterOfItsVelocity)
{
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    qmgl::CStrandVolumeGrid* grid = qmgl::CStrandVolumeGrid::Create(&allocator);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->Initialize(Vector4{-1, 0, 0, 0}, 2.0f, 1, 1, 1, true, device.device));
    EXPECT_EQ(grid->GetGridFlags() & qmgl::CStrandVolumeGrid::kFlagDebugMesh, 1u);
    EXPECT_EQ(grid->GetDebugStride(), 36u);
    ASSERT_NE(grid->GetDebugFormat(), nullptr);
    ASSERT_NE(grid->GetDebugIndices(), nullptr);
    const uint32_t n = grid->GetNodeCount();
    ASSERT_EQ(n, 8u);
    std::vector<uint32_t> pairs(2 * n);
    uint8_t* indices = grid->GetDebugIndices()->Lock(qmgl::kLockRead);
    ASSERT_NE(indices, nullptr);
    std::memcpy(pairs.data(), indices, pairs.size() * sizeof(uint32_t));
    grid->GetDebugIndices()->Unlock();
    for (uint32_t i = 0; i < n; ++i) {
        EXPECT_EQ(pairs[2 * i], i);
        EXPECT_EQ(pairs[2 * i + 1], i + n);
    }

    // One splat on node (0, 0, 0) of a grid moved by 10 along y.
    Math::Matrix44 moved{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 10, 0, 1}}};
    grid->SetTransform(moved);
    grid->Clear(0.0f);
    grid->Splat(Vector4{-1, 10, 0, 1}, Vector4{4, 0, 0, 0});
    grid->Normalize();
    grid->UpdateDebugMesh();
    const std::vector<DebugVertex> v = ReadVertices(grid);
    EXPECT_EQ(v[0].position[0], -1.0f);
    EXPECT_EQ(v[0].position[1], 10.0f);
    EXPECT_EQ(v[0].position[3], 1.0f);
    EXPECT_EQ(v[0].normal[1], 1.0f);
    const uint8_t full[4] = {255, 0, 0, 255};
    EXPECT_EQ(std::memcmp(v[0].colour, full, 4), 0);
    EXPECT_EQ(v[n].position[0], 0.0f);  // -1 + 4 / 4
    EXPECT_EQ(std::memcmp(v[n].colour, full, 4), 0);
    // A node without weight is dark, and its line has no length.
    const uint32_t node = grid->NodeIndex(1, 1, 0);
    const uint8_t none[4] = {0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(v[node].colour, none, 4), 0);
    EXPECT_EQ(v[node].position[0], 1.0f);
    EXPECT_EQ(v[node].position[1], 12.0f);
    EXPECT_EQ(v[n + node].position[0], 1.0f);

    grid->ReleaseBuffers();
    EXPECT_EQ(grid->GetDebugVertices(), nullptr);
    EXPECT_EQ(grid->GetGridFlags(), 0u);
    EXPECT_EQ(grid->GetDebugStride(), 0u);
    grid->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(StrandGridDebugMesh, AMeshThatCannotBeMadeLeavesNoGrid)
{
    devicetest::DeviceRig device;
    testsupport::RecordingAllocator allocator;
    qmgl::CStrandVolumeGrid* grid = qmgl::CStrandVolumeGrid::Create(&allocator);
    ASSERT_NE(grid, nullptr);
    struct Case {
        const char* name;
        bool noDevice;
        uint32_t failingCall;  // the buffer creations to let through first
    };
    const Case cases[] = {{"no device", true, 0}, {"vertex buffer", false, 0}, {"index buffer", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.noDevice)
            device.hostDevice->Failures().Inject(host::gpu::Call::CreateBuffer, host::gpu::kErrorOutOfMemory,
                                                 c.failingCall);
        EXPECT_FALSE(grid->Initialize(Vector4{}, 1.0f, 2, 2, 2, true, c.noDevice ? nullptr : device.device));
        device.hostDevice->Failures().Clear();
        EXPECT_EQ(grid->GetNodeCount(), 0u);
        EXPECT_EQ(grid->GetDebugVertices(), nullptr);
        EXPECT_EQ(grid->GetDebugIndices(), nullptr);
        EXPECT_EQ(grid->GetDebugFormat(), nullptr);
        EXPECT_EQ(allocator.LiveCount(), 1);  // the grid object alone
    }
    // Without the mesh asked for the device is not needed.
    EXPECT_TRUE(grid->Initialize(Vector4{}, 1.0f, 2, 2, 2));
    EXPECT_EQ(grid->GetDebugVertices(), nullptr);
    grid->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
}

}  // namespace
