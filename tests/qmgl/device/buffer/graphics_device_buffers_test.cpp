#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/creation_failure_check.h"
#include "qmgl/device/device_test_rig.h"

namespace {

using namespace host::gpu;
using qmgl::kVideoMemoryDynamicBuffers;
using qmgl::kVideoMemoryStaticBuffers;

int64_t Counter(devicetest::DeviceRig& rig, qmgl::VideoMemoryCounter counter)
{
    return rig.device->GetVideoMemory(counter);
}

TEST(DeviceBuffers, VertexAndIndexBuffersKeepTheirBytesAndCounts)
{
    devicetest::DeviceRig rig;
    const uint8_t vertices[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    qmgl::CVertexBuffer* staticBuffer = rig.device->CreateVertexBuffer(vertices, sizeof(vertices), 0);
    ASSERT_NE(staticBuffer, nullptr);
    EXPECT_EQ(std::memcmp(staticBuffer->GetBuffer()->GetData(), vertices, sizeof(vertices)), 0);
    EXPECT_EQ(staticBuffer->GetBuffer()->GetDesc().bindFlags, kBindVertexBuffer);
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 12);

    qmgl::CVertexBuffer* streamOut = rig.device->CreateStreamOutputBuffer(nullptr, 64, 1);
    ASSERT_NE(streamOut, nullptr);
    EXPECT_EQ(streamOut->GetBuffer()->GetDesc().bindFlags, kBindVertexBuffer | kBindStreamOutput);
    EXPECT_EQ(streamOut->GetBuffer()->GetUsage(), Usage::Dynamic);
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 64);

    qmgl::CIndexBuffer* indices = rig.device->CreateIndexBuffer(nullptr, 6000, 1, 0);
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetIndexCount(), 3000u);
    EXPECT_EQ(indices->GetFormat(), Format::R16Uint);
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 6012);
    // The display list binds an index buffer in the size its stride gives.
    EXPECT_EQ(indices->GetBuffer()->GetDesc().structureByteStride, 2u);
    qmgl::CIndexBuffer* wide = rig.device->CreateIndexBuffer(nullptr, 16, 2, 0);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->GetBuffer()->GetDesc().structureByteStride, 4u);
    wide->ReleaseReference();

    staticBuffer->ReleaseReference();
    streamOut->ReleaseReference();
    indices->ReleaseReference();
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 0);
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 0);
}

TEST(DeviceBuffers, RefusedArgumentsMakeNoDeviceCall)
{
    devicetest::DeviceRig rig;
    const uint64_t before = rig.DeviceCalls(Call::CreateBuffer);
    struct Case {
        const char* name;
        bool made;
    } cases[] = {
        {"vertex access 2", rig.device->CreateVertexBuffer(nullptr, 16, 2) != nullptr},
        {"index format 3", rig.device->CreateIndexBuffer(nullptr, 16, 3, 0) != nullptr},
        {"index format 0", rig.device->CreateIndexBuffer(nullptr, 16, 0, 0) != nullptr},
        {"typed element 39", rig.device->CreateTypedBuffer(nullptr, 16, 39, 0, kBindShaderResource, false) != nullptr},
        {"raw access 4", rig.device->CreateRawBuffer(nullptr, 16, 4, 0, false) != nullptr},
        {"structured stride 0", rig.device->CreateStructuredBuffer(nullptr, 16, 0, 0, 0) != nullptr},
        {"constant 0 bytes", rig.device->CreateConstantBuffer(nullptr, 0) != nullptr},
        {"constant over 64 KiB", rig.device->CreateConstantBuffer(nullptr, 65537) != nullptr},
    };
    for (const Case& item : cases)
        EXPECT_FALSE(item.made) << item.name;
    EXPECT_EQ(rig.DeviceCalls(Call::CreateBuffer), before);
    EXPECT_TRUE(rig.errors.codes.empty());
}

TEST(DeviceBuffers, GpuBufferViewsHaveTheElementCounts)
{
    devicetest::DeviceRig rig;
    qmgl::CGpuBuffer* raw = rig.device->CreateRawBuffer(nullptr, 1024, 0, kBindShaderResource | kBindUnorderedAccess,
                                                        true);
    ASSERT_NE(raw, nullptr);
    ASSERT_NE(raw->GetShaderView(), nullptr);
    ASSERT_NE(raw->GetUnorderedView(), nullptr);
    EXPECT_EQ(raw->GetShaderView()->GetDesc().elementCount, 256u);
    EXPECT_EQ(raw->GetShaderView()->GetDesc().dimension, ViewDimension::BufferEx);
    EXPECT_EQ(raw->GetUnorderedView()->GetDesc().elementCount, 256u);
    EXPECT_EQ(raw->GetBuffer()->GetDesc().miscFlags, kMiscBufferAllowRawViews | kMiscDrawIndirectArgs);
    // Default usage counts as dynamic.
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 1024);

    // Immutable buffers need their contents at creation.
    const std::vector<uint8_t> contents(120, 5);
    qmgl::CGpuBuffer* typed = rig.device->CreateTypedBuffer(contents.data(), 120, 3, 1, kBindShaderResource, false);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->GetShaderView()->GetDesc().elementCount, 10u);
    EXPECT_EQ(typed->GetShaderView()->GetFormat(), Format::R32G32B32Float);
    EXPECT_EQ(typed->GetUnorderedView(), nullptr);
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 120);

    qmgl::CGpuBuffer* structured =
        rig.device->CreateStructuredBuffer(nullptr, 320, 32, 2, kBindShaderResource | kBindVertexBuffer);
    ASSERT_NE(structured, nullptr);
    EXPECT_EQ(structured->GetShaderView()->GetDesc().elementCount, 10u);
    ASSERT_NE(structured->GetVertexBuffer(), nullptr);
    EXPECT_EQ(structured->GetVertexBuffer()->GetBuffer(), structured->GetBuffer());
    // The vertex-buffer object is not counted a second time.
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 1024 + 320);

    // A second view set over the same buffer, uncounted.
    qmgl::CGpuBuffer* rewrapped = rig.device->WrapTypedBuffer(typed, 24, kBindShaderResource);
    ASSERT_NE(rewrapped, nullptr);
    EXPECT_EQ(rewrapped->GetBuffer(), typed->GetBuffer());
    EXPECT_EQ(rewrapped->GetShaderView()->GetDesc().elementCount, 30u);
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 120);
    rewrapped->ReleaseReference();
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 120);

    raw->ReleaseReference();
    typed->ReleaseReference();
    structured->ReleaseReference();
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 0);
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 0);
}

TEST(DeviceBuffers, ConstantBufferIsRoundedButCountsItsSize)
{
    devicetest::DeviceRig rig;
    const uint8_t initial[20] = {9, 8, 7};
    qmgl::CConstantBuffer* constants = rig.device->CreateConstantBuffer(initial, sizeof(initial));
    ASSERT_NE(constants, nullptr);
    EXPECT_EQ(constants->GetBuffer()->GetDesc().byteWidth, 32u);
    EXPECT_EQ(constants->GetBuffer()->GetData()[0], 9);
    // The CPU copy starts cleared: the initial data is not copied into it.
    const uint8_t zeros[20] = {};
    EXPECT_EQ(std::memcmp(constants->GetCpuCopy(), zeros, sizeof(zeros)), 0);
    EXPECT_EQ(constants->GetLockMode(), 4);
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 20);
    constants->ReleaseReference();
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 0);
}

TEST(DeviceBuffers, VertexStreamCountsOnTopOfItsVertexBuffer)
{
    devicetest::DeviceRig rig;
    qmgl::CVertexStream* stream = rig.device->CreateVertexStream(77, 10, 1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetVertexBuffer()->GetSize(), 240u);
    EXPECT_EQ(stream->GetCallerValue(), 77u);
    EXPECT_EQ(stream->GetWrittenFirst(), -1);
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 480);
    stream->ReleaseReference();
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 0);
}

TEST(DeviceBuffers, EachFailingCreationReportsAndLeavesNothing)
{
    const devicetest::CreationFailureCase cases[] = {
        {"vertex", Call::CreateBuffer, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateVertexBuffer(nullptr, 16, 0) != nullptr; }},
        {"index", Call::CreateBuffer, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateIndexBuffer(nullptr, 16, 2, 1) != nullptr; }},
        {"constant", Call::CreateBuffer, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateConstantBuffer(nullptr, 16) != nullptr; }},
        {"stream", Call::CreateBuffer, 0,
         [](qmgl::CGraphicsDevice* d) { return d->CreateVertexStream(0, 4, 0) != nullptr; }},
        {"typed buffer", Call::CreateBuffer, 0,
         [](qmgl::CGraphicsDevice* d) {
             return d->CreateTypedBuffer(nullptr, 64, 0, 0, kBindShaderResource, false) != nullptr;
         }},
        {"typed shader view", Call::CreateShaderResourceView, 0,
         [](qmgl::CGraphicsDevice* d) {
             return d->CreateTypedBuffer(nullptr, 64, 0, 0, kBindShaderResource | kBindUnorderedAccess, false) !=
                    nullptr;
         }},
        {"raw unordered view", Call::CreateUnorderedAccessView, 0,
         [](qmgl::CGraphicsDevice* d) {
             return d->CreateRawBuffer(nullptr, 64, 0, kBindShaderResource | kBindUnorderedAccess, false) != nullptr;
         }},
    };
    devicetest::ExpectFailuresLeaveNothing(cases);
}

TEST(DeviceBuffers, AllocationFailureReleasesTheDeviceBuffer)
{
    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    rig.allocator.FailNext(1);
    EXPECT_EQ(rig.device->CreateVertexBuffer(nullptr, 16, 0), nullptr);
    rig.allocator.FailNext(1);
    EXPECT_EQ(rig.device->CreateConstantBuffer(nullptr, 16), nullptr);
    rig.allocator.FailNext(1);
    EXPECT_EQ(rig.device->CreateRawBuffer(nullptr, 64, 0, kBindShaderResource, false), nullptr);
    // The stream's own object fails after its vertex buffer was made.
    rig.allocator.FailAfter(1, 1);
    EXPECT_EQ(rig.device->CreateVertexStream(0, 4, 0), nullptr);
    EXPECT_TRUE(rig.errors.codes.empty());
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore);
    EXPECT_EQ(Counter(rig, kVideoMemoryStaticBuffers), 0);
    EXPECT_EQ(Counter(rig, kVideoMemoryDynamicBuffers), 0);
}

}  // namespace
