// Creating and releasing every kind of device object in a random order
// brings every video-memory counter back to 0.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "support/device/g1t_writer.h"

namespace {

using namespace host::gpu;

std::vector<uint8_t> TextureFile()
{
    testsupport::G1TTextureSpec spec;
    spec.format = 0;
    spec.mips = 2;
    spec.log2Width = 2;
    spec.log2Height = 2;
    spec.pixels = testsupport::PatternBytes(64 + 16, 9);
    return testsupport::G1TWriter().Version("0050").Texture(spec).Build();
}

qmgl::CResource* CreateKind(qmgl::CGraphicsDevice* device, uint32_t kind, const std::vector<uint8_t>& file)
{
    switch (kind) {
    case 0: return device->CreateVertexBuffer(nullptr, 48, 0);
    case 1: return device->CreateVertexBuffer(nullptr, 96, 1);
    case 2: return device->CreateIndexBuffer(nullptr, 33, 2, 0);  // 8 whole indices
    case 3: return device->CreateTypedBuffer(nullptr, 64, 23, 0, kBindShaderResource, false);
    case 4: return device->CreateRawBuffer(nullptr, 128, 0, kBindUnorderedAccess | kBindVertexBuffer, false);
    case 5: return device->CreateStructuredBuffer(nullptr, 96, 12, 0, kBindShaderResource);
    case 6: return device->CreateConstantBuffer(nullptr, 20);
    case 7: return device->CreateVertexStream(3, 5, 0);
    case 8: return device->CreateTexture2D(16, 8, 2, 0, 1);
    case 9: return device->CreateTexture2DArray(8, 8, 2, 1, 16, 0);
    case 10: return device->CreateTexture2DEx(8, 8, 3, 0, 0, true, 0);
    case 11: return device->CreateVolumeTextureEx(4, 4, 4, 2, 0, 0, true);
    case 12: return device->CreateCubeTextureEx(8, 0, 2, 0, 0);
    case 13: return device->CreateCubeTextureEx(4, 2, 1, 1, 1);
    case 14: return device->CreateRenderTarget(16, 16, 2, 0, 0, true);
    case 15: return device->CreateRenderTarget(16, 16, 1, 5, 0, false);
    case 16: return device->CreateRenderTargetArray(8, 8, 2, 1, 3, 0, false, true);
    case 17: return device->CreateTargetOnly(8, 8, 78, 0, false);
    case 18: return device->CreateRenderTargetUnordered(8, 8, 2, 3, 0, false);
    case 19: return device->CreateCubeRenderTargetArray(4, 2, 1, 0, 0, true);
    case 20: return device->CreateTexture2DArrayUnordered(4, 4, 2, 2, 2, 0);
    default: {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        return device->CreateTextureFromG1T(&stream);
    }
    }
}

constexpr uint32_t kKinds = 22;

TEST(VideoMemory, RandomCreateAndReleaseReturnsEveryCounterToZero)
{
    devicetest::DeviceRig rig;
    const std::vector<uint8_t> file = TextureFile();
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    std::mt19937 random(20261216);
    std::vector<qmgl::CResource*> live;
    bool counted[kKinds] = {};
    for (uint32_t step = 0; step < 600; ++step) {
        if (live.empty() || random() % 3 != 0) {
            const uint32_t kind = random() % kKinds;
            const int64_t before = rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures) +
                                   rig.device->GetVideoMemory(qmgl::kVideoMemoryDynamicTextures) +
                                   rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers) +
                                   rig.device->GetVideoMemory(qmgl::kVideoMemoryDynamicBuffers);
            qmgl::CResource* object = CreateKind(rig.device, kind, file);
            if (object == nullptr) {
                ADD_FAILURE() << "kind " << kind;
                continue;
            }
            const int64_t after = rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures) +
                                  rig.device->GetVideoMemory(qmgl::kVideoMemoryDynamicTextures) +
                                  rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticBuffers) +
                                  rig.device->GetVideoMemory(qmgl::kVideoMemoryDynamicBuffers);
            EXPECT_GT(after, before) << "kind " << kind;
            counted[kind] = true;
            live.push_back(object);
        } else {
            const size_t index = random() % live.size();
            live[index]->ReleaseReference();
            live[index] = live.back();
            live.pop_back();
        }
    }
    for (qmgl::CResource* object : live)
        object->ReleaseReference();
    for (uint32_t kind = 0; kind < kKinds; ++kind)
        EXPECT_TRUE(counted[kind]) << "kind " << kind << " never made";
    for (uint32_t counter = 0; counter < qmgl::kVideoMemoryCounterCount; ++counter)
        EXPECT_EQ(rig.device->GetVideoMemory(static_cast<qmgl::VideoMemoryCounter>(counter)), 0) << counter;
    EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore);
    EXPECT_TRUE(rig.errors.codes.empty());
}

}  // namespace
