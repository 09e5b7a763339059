#include <gtest/gtest.h>

#include <vector>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/texture/texture.h"
#include "support/device/g1t_writer.h"

namespace {

using host::gpu::SubresourceData;

// An 8x2 BC1 texture of 2 slices with 2 levels, the first one dropped.
qmgl::S_TEXTURE Header(uint32_t keptLevels, uint8_t dropped)
{
    qmgl::S_TEXTURE header{};
    header.packed = qmgl::PackTextureDescription(6, qmgl::kTextureKind2DArray, keptLevels, false);
    header.droppedLevels = dropped;
    return header;
}

void FreeImages(devicetest::DeviceRig& rig, std::vector<SubresourceData>& entries)
{
    for (SubresourceData& entry : entries) {
        if (entry.data != nullptr)
            rig.allocator.Free(const_cast<void*>(entry.data));
        entry = SubresourceData{};
    }
}

TEST(TextureSurfaces, ShortBlockLevelsAreSkippedAsWholeBlockRows)
{
    // Level 0 (8x2): one block row of two blocks, 16 bytes per slice.
    // Level 1 (4x1): one block, 8 bytes per slice.
    const std::vector<uint8_t> bytes = testsupport::PatternBytes(2 * 16 + 2 * 8, 1);
    devicetest::DeviceRig rig;
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    const qmgl::S_G1T_TEXTURE_DESC desc{12, 0.0f, 2u << 4, 8, 2};
    std::vector<SubresourceData> entries(4);
    uint32_t running = 1;  // a first file took slice 0
    ASSERT_TRUE(rig.device->ReadTextureSurfaces(&stream, Header(1, 1), entries.data(), 6, desc, &running));
    EXPECT_EQ(running, 3u);
    EXPECT_EQ(entries[0].data, nullptr);
    ASSERT_NE(entries[1].data, nullptr);
    EXPECT_EQ(entries[1].rowPitch, 8u);
    EXPECT_EQ(static_cast<const uint8_t*>(entries[1].data)[0], bytes[32]);
    EXPECT_EQ(static_cast<const uint8_t*>(entries[2].data)[0], bytes[40]);
    EXPECT_EQ(stream.GetRemaining(), 0u);
    FreeImages(rig, entries);
}

TEST(TextureSurfaces, FailuresFreeWhatTheCallRead)
{
    const std::vector<uint8_t> bytes = testsupport::PatternBytes(2 * 16 + 8 + 3, 1);  // the last image is short
    devicetest::DeviceRig rig;
    const qmgl::S_G1T_TEXTURE_DESC desc{12, 0.0f, 2u << 4, 8, 2};
    std::vector<SubresourceData> entries(4);
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    uint32_t running = 0;
    const int32_t before = rig.allocator.LiveCount();
    EXPECT_FALSE(rig.device->ReadTextureSurfaces(&stream, Header(2, 0), entries.data(), 6, desc, &running));
    EXPECT_EQ(running, 2u);
    EXPECT_EQ(rig.allocator.LiveCount(), before);
    for (const SubresourceData& entry : entries)
        EXPECT_EQ(entry.data, nullptr);

    stream.Open(bytes.data(), 0, bytes.size());
    running = 0;
    rig.allocator.FailAfter(1, 1);
    EXPECT_FALSE(rig.device->ReadTextureSurfaces(&stream, Header(2, 0), entries.data(), 6, desc, &running));
    EXPECT_EQ(running, 2u);
    EXPECT_EQ(rig.allocator.LiveCount(), before);
}

}  // namespace
