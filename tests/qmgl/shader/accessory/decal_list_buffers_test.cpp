// Decal attribute buffers on the GPU stand-in: the three record sizes with
// the caller's access and bind flags, and the sizes and counts refused
// before the device is asked.
#include "qmgl/shader/accessory/decal_list_buffers.h"

#include <gtest/gtest.h>

#include <string>

#include "host/gpu/resource/format.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/resource_desc.h"
#include "host/gpu/resource/view.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"

namespace {

using namespace qmgl;

TEST(DecalAttributeBuffers, EachRecordSizeMakesWholeRecordsWithTheCallersFlags)
{
    struct Case {
        uint32_t count;
        uint32_t recordBytes;
        int32_t access;
        uint32_t bind;
    };
    const Case cases[] = {
        {3, 112, 0, host::gpu::kBindShaderResource | host::gpu::kBindUnorderedAccess},
        {5, 64, 2, host::gpu::kBindShaderResource},
        {2, 128, 0, host::gpu::kBindShaderResource},
        {1, 128, 3, 0},
    };
    devicetest::DeviceRig rig;
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.count) + " x " + std::to_string(c.recordBytes);
        CGpuBuffer* buffer = CreateDecalAttributeBuffer(rig.device, c.count, c.recordBytes, c.access, c.bind);
        ASSERT_NE(buffer, nullptr) << what;
        EXPECT_EQ(buffer->GetSize(), uint64_t{c.count} * c.recordBytes) << what;
        EXPECT_EQ(buffer->GetAccessIndex(), c.access) << what;
        EXPECT_EQ(buffer->GetBuffer()->GetDesc().bindFlags, c.bind) << what;
        EXPECT_EQ(buffer->GetUnorderedView() != nullptr, (c.bind & host::gpu::kBindUnorderedAccess) != 0) << what;
        if ((c.bind & host::gpu::kBindShaderResource) != 0) {
            ASSERT_NE(buffer->GetShaderView(), nullptr) << what;
            EXPECT_EQ(buffer->GetShaderView()->GetDesc().format, host::gpu::Format::R32G32B32A32Uint) << what;
            EXPECT_EQ(buffer->GetShaderView()->GetDesc().elementCount, c.count * c.recordBytes / 16) << what;
        } else {
            EXPECT_EQ(buffer->GetShaderView(), nullptr) << what;
        }
        buffer->ReleaseReference();
    }
}

TEST(DecalAttributeBuffers, OtherRecordSizesAndCountsPastTheLargestBufferAreRefused)
{
    struct Case {
        std::string what;
        uint32_t count;
        uint32_t recordBytes;
    };
    const Case cases[] = {
        {"a 48-byte record", 4, 48},
        {"a 16-byte record", 4, 16},
        {"no records", 0, 112},
        {"112 x n wraps to 80 in 32 bits", 38347923, 112},
        {"128 x n wraps to 0 in 32 bits", 1u << 25, 128},
        {"one record past 2^31 bytes", (1u << 31) / 64 + 1, 64},
    };
    devicetest::DeviceRig rig;
    const uint64_t before = rig.DeviceCalls(host::gpu::Call::CreateBuffer);
    for (const Case& c : cases) {
        CGpuBuffer* buffer =
            CreateDecalAttributeBuffer(rig.device, c.count, c.recordBytes, 0, host::gpu::kBindShaderResource);
        EXPECT_EQ(buffer, nullptr) << c.what;
        if (buffer != nullptr)
            buffer->ReleaseReference();
    }
    EXPECT_EQ(rig.DeviceCalls(host::gpu::Call::CreateBuffer), before);
    EXPECT_EQ(CreateDecalAttributeBuffer(nullptr, 1, 112, 0, host::gpu::kBindShaderResource), nullptr);
}

}  // namespace
