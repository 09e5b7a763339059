// The cluster cull buffers on the GPU stand-in: the size, element format and
// views each creator asks for, counts whose byte size wraps 32 bits or passes
// the largest buffer (refused before the device is asked), the zeroed
// counter, and the bit-mask fills of device buffers and of caller memory.
#include "qmgl/shader/cluster/cluster_cull_buffers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/resource_desc.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"

namespace {

using namespace qmgl;
using host::gpu::Format;

constexpr uint32_t kBoth = host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess;
using Creator = std::function<CGpuBuffer*(CGraphicsDevice*)>;

TEST(ClusterCullBuffers, EachCreatorSizesItsElements)
{
    struct Case {
        std::string what;
        Creator create;
        uint64_t bytes;
        Format format;
    };
    const Case cases[] = {
        {"mask of 1 bit", [](CGraphicsDevice* d) { return CreateBitMaskBuffer(d, 1, 0, kBoth); }, 4,
         Format::R32Uint},
        {"mask of 32 bits", [](CGraphicsDevice* d) { return CreateBitMaskBuffer(d, 32, 0, kBoth); }, 4,
         Format::R32Uint},
        {"mask of 33 bits", [](CGraphicsDevice* d) { return CreateBitMaskBuffer(d, 33, 0, kBoth); }, 8,
         Format::R32Uint},
        {"5 records", [](CGraphicsDevice* d) { return CreateCullRecordBuffer(d, 5, 0, kBoth); }, 240,
         Format::R32G32B32A32Float},
        {"headers, two per cluster",
         [](CGraphicsDevice* d) { return CreateClusterHeaderBuffer(d, 4, false, 60, 34, 16, 0, kBoth); },
         2 * (4 + 2 * 60 * 34 * 16), Format::R16Uint},
        {"headers, three per cluster",
         [](CGraphicsDevice* d) { return CreateClusterHeaderBuffer(d, 0, true, 60, 34, 16, 0, kBoth); },
         2 * (3 * 60 * 34 * 16), Format::R16Uint},
        {"offsets of 0 clusters", [](CGraphicsDevice* d) { return CreateClusterOffsetBuffer(d, 0, 0, kBoth); }, 4,
         Format::R32Uint},
        {"offsets of 7 clusters", [](CGraphicsDevice* d) { return CreateClusterOffsetBuffer(d, 7, 0, kBoth); }, 32,
         Format::R32Uint},
        {"9 indices", [](CGraphicsDevice* d) { return CreateClusterIndexBuffer(d, 9, 0, kBoth); }, 18,
         Format::R16Uint},
    };
    devicetest::DeviceRig rig;
    for (const Case& c : cases) {
        CGpuBuffer* buffer = c.create(rig.device);
        ASSERT_NE(buffer, nullptr) << c.what;
        EXPECT_EQ(buffer->GetSize(), c.bytes) << c.what;
        ASSERT_NE(buffer->GetShaderView(), nullptr) << c.what;
        ASSERT_NE(buffer->GetUnorderedView(), nullptr) << c.what;
        EXPECT_EQ(buffer->GetShaderView()->GetDesc().format, c.format) << c.what;
        const uint32_t elementBytes = c.format == Format::R16Uint ? 2 : (c.format == Format::R32Uint ? 4 : 16);
        EXPECT_EQ(buffer->GetShaderView()->GetDesc().elementCount, c.bytes / elementBytes) << c.what;
        buffer->ReleaseReference();
    }
}

TEST(ClusterCullBuffers, TheCallersAccessAndBindFlagsReachTheDevice)
{
    devicetest::DeviceRig rig;
    CGpuBuffer* buffer = CreateCullRecordBuffer(rig.device, 2, 2, host::gpu::kBindShaderResource);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetAccessIndex(), 2);
    EXPECT_EQ(buffer->GetBuffer()->GetDesc().usage, host::gpu::Usage::Dynamic);
    EXPECT_NE(buffer->GetShaderView(), nullptr);
    EXPECT_EQ(buffer->GetUnorderedView(), nullptr);
    buffer->ReleaseReference();
}

// Counts whose byte size wraps in 32 bits to a small buffer, passes 2^31, or is 0.
TEST(ClusterCullBuffers, CountsBeyondTheLargestBufferAreRefusedBeforeTheDevice)
{
    struct Case {
        std::string what;
        Creator create;
    };
    const Case cases[] = {
        {"records: 48 x n wraps to 32 in 32 bits",
         [](CGraphicsDevice* d) { return CreateCullRecordBuffer(d, 89478486, 0, kBoth); }},
        {"records one past 2^31 bytes",
         [](CGraphicsDevice* d) { return CreateCullRecordBuffer(d, (1u << 31) / 48 + 1, 0, kBoth); }},
        {"offsets: n + 1 wraps to 0", [](CGraphicsDevice* d) { return CreateClusterOffsetBuffer(d, UINT32_MAX, 0, kBoth); }},
        {"offsets: 4 x (n + 1) wraps to 4",
         [](CGraphicsDevice* d) { return CreateClusterOffsetBuffer(d, 1u << 30, 0, kBoth); }},
        {"indices: 2 x n wraps to 2",
         [](CGraphicsDevice* d) { return CreateClusterIndexBuffer(d, 0x80000001u, 0, kBoth); }},
        {"no indices", [](CGraphicsDevice* d) { return CreateClusterIndexBuffer(d, 0, 0, kBoth); }},
        {"mask of 0 bits", [](CGraphicsDevice* d) { return CreateBitMaskBuffer(d, 0, 0, kBoth); }},
        {"headers: 2 x 65536 x 65536 wraps to the leading count",
         [](CGraphicsDevice* d) { return CreateClusterHeaderBuffer(d, 8, false, 65536, 65536, 1, 0, kBoth); }},
        {"headers: the product passes 64 bits",
         [](CGraphicsDevice* d) {
             return CreateClusterHeaderBuffer(d, 0, true, UINT32_MAX, UINT32_MAX, UINT32_MAX, 0, kBoth);
         }},
        {"headers: the leading count tips 2^31 bytes",
         [](CGraphicsDevice* d) { return CreateClusterHeaderBuffer(d, 1, false, 1u << 15, 1u << 14, 1, 0, kBoth); }},
        {"headers: none", [](CGraphicsDevice* d) { return CreateClusterHeaderBuffer(d, 0, true, 60, 0, 16, 0, kBoth); }},
    };
    devicetest::DeviceRig rig;
    const uint64_t before = rig.DeviceCalls(host::gpu::Call::CreateBuffer);
    for (const Case& c : cases) {
        CGpuBuffer* buffer = c.create(rig.device);
        EXPECT_EQ(buffer, nullptr) << c.what << ": " << (buffer != nullptr ? buffer->GetSize() : 0) << " bytes";
        if (buffer != nullptr)
            buffer->ReleaseReference();
    }
    EXPECT_EQ(rig.DeviceCalls(host::gpu::Call::CreateBuffer), before);
    EXPECT_EQ(CreateCullCounterBuffer(nullptr), nullptr);
}

TEST(ClusterCullBuffers, TheCounterIsOneZeroedWordWithBothViews)
{
    devicetest::DeviceRig rig;
    CGpuBuffer* counter = CreateCullCounterBuffer(rig.device);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->GetSize(), 4u);
    EXPECT_EQ(counter->GetAccessIndex(), 0);
    ASSERT_NE(counter->GetShaderView(), nullptr);
    ASSERT_NE(counter->GetUnorderedView(), nullptr);
    EXPECT_EQ(counter->GetUnorderedView()->GetDesc().format, Format::R32Uint);
    EXPECT_EQ(counter->GetUnorderedView()->GetDesc().elementCount, 1u);
    uint32_t value = 1;
    std::memcpy(&value, counter->GetBuffer()->GetData(), sizeof(value));
    EXPECT_EQ(value, 0u);
    counter->ReleaseReference();
}

// Default (through a staging copy), dynamic (mapped itself) and staging
// buffers, and a typed buffer of 6 one-byte elements (no whole last word).
TEST(ClusterCullBuffers, FillingADeviceBufferSetsEveryByteOnBothWays)
{
    struct Case {
        std::string what;
        int32_t access;
        int32_t elementType;
        uint64_t bytes;
    };
    const Case cases[] = {
        {"default", 0, 24, 12},
        {"dynamic", 2, 24, 12},
        {"staging", 3, 24, 12},
        {"6 bytes", 0, 36, 6},
    };
    devicetest::DeviceRig rig;
    for (const Case& c : cases) {
        const std::vector<uint8_t> initial(c.bytes, 0x5A);
        const uint32_t bind = c.access == 3 ? 0u : uint32_t{host::gpu::kBindShaderResource};
        CGpuBuffer* buffer = rig.device->CreateTypedBuffer(initial.data(), c.bytes, c.elementType, c.access, bind, false);
        ASSERT_NE(buffer, nullptr) << c.what;
        for (const bool ones : {true, false}) {
            ASSERT_TRUE(FillBitMask(buffer, ones)) << c.what;
            EXPECT_EQ(buffer->GetLockState().size, 0u) << c.what << ": unlocked again";
            const uint8_t* bytes = buffer->GetBuffer()->GetData();
            EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + c.bytes), std::vector<uint8_t>(c.bytes, ones ? 0xFF : 0))
                << c.what << (ones ? " ones" : " zeros");
        }
        buffer->ReleaseReference();
    }
    EXPECT_FALSE(FillBitMask(nullptr, true));
}

TEST(ClusterCullBuffers, AFillTheDeviceCannotLockReportsFalse)
{
    devicetest::DeviceRig rig;
    const uint32_t initial[2] = {0x12345678u, 0x9ABCDEF0u};
    CGpuBuffer* buffer = rig.device->CreateTypedBuffer(initial, sizeof(initial), 24, 2, host::gpu::kBindShaderResource, false);
    ASSERT_NE(buffer, nullptr);
    rig.hostDevice->Failures().Inject(host::gpu::Call::Map, host::gpu::kErrorDeviceRemoved, 0);
    EXPECT_FALSE(FillBitMask(buffer, true));
    EXPECT_EQ(std::memcmp(buffer->GetBuffer()->GetData(), initial, sizeof(initial)), 0);
    EXPECT_TRUE(FillBitMask(buffer, true)) << "a later lock works again";
    buffer->ReleaseReference();
}

TEST(ClusterCullBuffers, FillingCallerMemoryCoversTheWordsOfTheBitsOnly)
{
    struct Case {
        uint32_t bits;
        uint32_t words;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {31, 1}, {32, 1}, {33, 2}, {64, 2}, {65, 3}};
    for (const Case& c : cases) {
        for (const bool ones : {true, false}) {
            std::vector<uint32_t> words(4, 0x5A5A5A5Au);
            FillBitMask(words.data(), c.bits, ones);
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(words[i], i < c.words ? (ones ? 0xFFFFFFFFu : 0u) : 0x5A5A5A5Au)
                    << c.bits << " bits, word " << i;
        }
    }
    // Counts whose + 31 would wrap in 32 bits.
    EXPECT_EQ(BitMaskWordCount(UINT32_MAX), uint64_t{1} << 27);
    EXPECT_EQ(BitMaskWordCount(UINT32_MAX - 30), uint64_t{1} << 27);
}

}  // namespace
