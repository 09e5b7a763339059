#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "device_2d_rig.h"
#include "qmgl/core/file/output_stream.h"

namespace {

using devicetest::Rig2D;
using host::gpu::Call;

class ByteSink final : public qmgl::COutputStream {
public:
    bool WriteByte(uint8_t byte) override
    {
        bytes.push_back(byte);
        return true;
    }
    std::vector<uint8_t> bytes;
};

constexpr uint32_t kColourBit = 0x1, kDepthBit = 0x10;

TEST(Clears, AWholeClearFillsEveryPixelAndReadBackPadsEachRow)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    r.Log().Clear();
    r.device->Clear(kColourBit, 0x80FF4020u, 1.0f, 0);  // red 0x20, green 0x40, blue 0xFF, alpha 0x80
    EXPECT_EQ(r.Log().Count(Call::ClearRenderTargetView), 1u);
    EXPECT_EQ(r.Log().Count(Call::DrawIndexed), 0u);

    struct Case {
        uint32_t bytesPerRow;
        uint32_t copied;  // bytes of the row itself
    };
    const Case cases[] = {{64 * 4 + 12, 64 * 4}, {64 * 4, 64 * 4}, {10, 10}};
    for (const Case& c : cases) {
        ByteSink sink;
        ASSERT_EQ(r.device->ReadTargetPixels(&sink, 0, c.bytesPerRow), uint64_t{c.bytesPerRow} * 32)
            << c.bytesPerRow;
        ASSERT_EQ(sink.bytes.size(), size_t{c.bytesPerRow} * 32);
        for (uint32_t row = 0; row < 32; row += 31) {
            const uint8_t* at = sink.bytes.data() + size_t{row} * c.bytesPerRow;
            const uint8_t texel[4] = {0xFF, 0x40, 0x20, 0x80};  // the back buffer keeps blue first
            for (uint32_t n = 0; n < c.copied; ++n)
                ASSERT_EQ(at[n], texel[n % 4]) << c.bytesPerRow << " row " << row << " byte " << n;
            for (uint32_t n = c.copied; n < c.bytesPerRow; ++n)
                ASSERT_EQ(at[n], 0) << "padding " << c.bytesPerRow << " byte " << n;
        }
    }
    ByteSink sink;
    EXPECT_EQ(r.device->ReadTargetPixels(&sink, 1, 256), 0u) << "no colour target 1";
    EXPECT_TRUE(sink.bytes.empty());
}

TEST(Clears, TheViewportAndScissorChooseBetweenTheDeviceClearAndAQuad)
{
    struct Case {
        const char* name;
        qmgl::S_RECT viewport;
        bool scissor;
        qmgl::S_RECT scissorRect;
        uint64_t deviceClears;
        uint64_t quads;
    };
    const Case cases[] = {
        {"whole target", {0, 0, 64, 32}, false, {}, 1, 0},
        {"whole target under a covering scissor", {0, 0, 64, 32}, true, {0, 0, 64, 32}, 1, 0},
        {"scissor narrows it", {0, 0, 64, 32}, true, {8, 0, 56, 32}, 0, 1},
        {"partial viewport", {0, 0, 16, 16}, false, {}, 0, 1},
        {"scissor outside the viewport", {0, 0, 64, 32}, true, {0, 0, 0, 32}, 0, 0},
    };
    for (const Case& c : cases) {
        Rig2D r(1024, 64, 32);
        ASSERT_TRUE(r.created && r.pushed);
        const qmgl::S_VIEWPORT viewport{c.viewport.width, c.viewport.height, c.viewport.x, c.viewport.y, 0.0f, 1.0f};
        r.context->SetViewports(1, &viewport);
        r.context->SetScissorRect(c.scissorRect);
        r.device->SetScissorEnable(c.scissor);
        r.Log().Clear();
        r.device->Clear(kColourBit | kDepthBit, 0xFFFFFFFFu, 1.0f, 0);
        EXPECT_EQ(r.Log().Count(Call::ClearRenderTargetView), c.deviceClears) << c.name;
        EXPECT_EQ(r.Log().Count(Call::DrawIndexed), c.quads) << c.name;
    }
}

TEST(Clears, APartialClearDrawsOneQuadAndRestoresTheState)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    const qmgl::S_VIEWPORT viewport{16, 16, 4, 4, 0.0f, 1.0f};
    r.context->SetViewports(1, &viewport);
    r.device->SetBlendEnable(0, true);
    r.device->SetStencilEnable(true);
    r.device->SetStencilFunction(qmgl::kCompareEqual, 7, 0x0F);
    r.device->SetDepthTest(true);
    r.device->SetAlphaTestEnable(true);
    // The immediate context's own setter: the device's recorder of the same
    // name writes the display list instead.
    r.device->qmgl::CGraphicsContext::Set2DPixelShader(3, nullptr);
    const uint64_t blend = r.device->GetBlendKey();
    const uint64_t depthStencil = r.device->GetDepthStencilKey();
    const uint8_t* vertexConstants = r.device->GetConstantShadow(qmgl::kStageVertex, 0);
    std::vector<uint8_t> firstVector;
    if (vertexConstants != nullptr)
        firstVector.assign(vertexConstants, vertexConstants + 16);

    r.Log().Clear();
    r.device->Clear(0x20, 0, 0.0f, 0x55);  // stencil only
    auto draws = r.Log().Entries(Call::DrawIndexed);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].args[0], 6u) << "one quad";
    EXPECT_EQ(r.Log().Count(Call::ClearDepthStencilView), 0u);
    EXPECT_EQ(r.device->GetBlendKey(), blend);
    EXPECT_EQ(r.device->GetDepthStencilKey(), depthStencil);
    EXPECT_EQ(r.device->Get2DPixelShaderIndex(), 3u);
    EXPECT_FALSE(r.device->Is2D());
    if (vertexConstants != nullptr) {
        EXPECT_EQ(std::memcmp(firstVector.data(), r.device->GetConstantShadow(qmgl::kStageVertex, 0), 16), 0);
    }
}

TEST(Clears, APushWithFlagsClearsTheNewSet)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::CRenderTarget* target =
        r.device->CreateTargetOnly(64, 32, r.device->GetBackBufferTarget()->GetEngineFormat(), 0, false);
    ASSERT_NE(target, nullptr);
    r.Log().Clear();
    ASSERT_TRUE(r.device->PushTargetSetWithClear(&target, nullptr, 1, kColourBit, 0xFF0000FFu, 1.0f, 0));
    EXPECT_EQ(r.device->GetRenderTarget(0), target);
    auto clears = r.Log().Entries(Call::ClearRenderTargetView);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].object, target->GetTargetView()->GetObjectId());
    r.device->PopTargets(0);
    EXPECT_EQ(r.device->GetRenderTarget(0), r.device->GetBackBufferTarget());
    EXPECT_FALSE(r.device->PushTargetSetWithClear(&target, nullptr, 9, kColourBit, 0, 1.0f, 0));
    target->ReleaseReference();
}

TEST(Copies, ASameSizeCopyMovesTheRectangleInOneRegionCopy)
{
    Rig2D r(1024, 64, 32);
    ASSERT_TRUE(r.created && r.pushed);
    qmgl::CRenderTarget* target =
        r.device->CreateTargetOnly(64, 32, r.device->GetBackBufferTarget()->GetEngineFormat(), 0, false);
    ASSERT_NE(target, nullptr);
    r.device->Clear(kColourBit, 0xFF00FF00u, 1.0f, 0);  // green back buffer
    r.Log().Clear();
    const int32_t from[4] = {0, 0, 8, 4};
    const int32_t to[4] = {56, 28, 64, 32};
    EXPECT_TRUE(r.device->CopyTargetRect(0, from, target, to));
    EXPECT_EQ(r.Log().Count(Call::CopySubresourceRegion), 1u);
    const int32_t half[4] = {0, 0, 4, 2};
    const int32_t outside[4] = {60, 30, 68, 34};
    EXPECT_FALSE(r.device->CopyTargetRect(0, from, target, half)) << "stretching is not a region copy";
    EXPECT_FALSE(r.device->CopyTargetRect(0, from, target, outside));
    EXPECT_FALSE(r.device->CopyTargetRect(3, from, target, to)) << "no colour target 3";
    EXPECT_EQ(r.Log().Count(Call::CopySubresourceRegion), 1u);

    // The copied corner reads back green, the rest of the target is untouched.
    ASSERT_TRUE(r.device->PushTargetSet(&target, nullptr, 1, true));
    ByteSink sink;
    ASSERT_EQ(r.device->ReadTargetPixels(&sink, 0, 256), 256u * 32);
    const uint8_t* corner = sink.bytes.data() + 31 * 256 + 63 * 4;
    EXPECT_EQ(corner[1], 0xFF);
    EXPECT_EQ(corner[3], 0xFF);
    EXPECT_EQ(sink.bytes[1], 0x00);
    r.device->PopTargets(0);
    target->ReleaseReference();
}

}  // namespace
