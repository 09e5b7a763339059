// Copy of a whole texture over colour target 0: the recorded bytes in each
// state of the device's recording caches, and what the recording context
// reaches when it replays them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "../device_test_rig.h"
#include "../dispatcher_test_rig.h"
#include "qmgl/device/display_list/display_list_handlers.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "support/byte_writer.h"

namespace {

using namespace qmgl;
using testsupport::ByteWriter;

constexpr int32_t kTargetWidth = 64;
constexpr int32_t kTargetHeight = 32;

// A device with display lists, a 64x32 colour target pushed as the recorded
// top set, and two textures to copy.
struct CopyRig {
    devicetest::DeviceRig rig;
    CTexture* destination = nullptr;
    CTexture* first = nullptr;
    CTexture* second = nullptr;

    CopyRig()
    {
        EXPECT_TRUE(Device().CreateDisplayLists(devicetest::DispatcherDesc(8192, 1000), 4));
        destination = Device().CreateRenderTarget(kTargetWidth, kTargetHeight, 1, 0, 0, false);
        first = Device().CreateRenderTarget(16, 16, 1, 0, 0, false);
        second = Device().CreateRenderTarget(8, 8, 1, 0, 0, true);
        EXPECT_NE(destination, nullptr);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(second, nullptr);
    }
    ~CopyRig()
    {
        if (Device().GetTargetStackTop() >= 0)
            Device().PopTargetStack();
        for (CTexture* texture : {destination, first, second})
            if (texture != nullptr)
                texture->ReleaseReference();
    }
    CGraphicsDevice& Device() { return *rig.device; }
    void PushDestination()
    {
        CRenderTarget* color = destination->GetRenderTarget(0);
        ASSERT_NE(Device().PushTargetStack(&color, nullptr, 1), nullptr);
    }
    // The bytes the copy of `texture` records.
    std::vector<uint8_t> Copy(CTextureObject* texture)
    {
        const auto* from = reinterpret_cast<const uint8_t*>(Device().GetWritePosition());
        Device().DrawTextureToTarget(texture);
        return std::vector<uint8_t>(from, reinterpret_cast<const uint8_t*>(Device().GetWritePosition()));
    }
    // Another 2D program, blending on for target 0: what a 2D pass leaves.
    void DirtyProgramAndBlend()
    {
        Device().Set2DPixelShader(4, nullptr);
        const uint32_t blendOn = MakeCommand(DL_SET_BLEND_ENABLE, 1u << 8);  // target 0, enable 1
        kDisplayListHandlers[DL_SET_BLEND_ENABLE](Device(), &blendOn, blendOn);
    }
};

void Texture(ByteWriter& out, const S_TEXTURE& record, bool srgbView)
{
    out.U32(0x0004001E).U64(record.sampler0 | static_cast<uint64_t>(record.sampler1) << 16);
    out.U64(reinterpret_cast<uintptr_t>(srgbView ? record.srgbView : record.shaderView));
}

void Quad(ByteWriter& out)
{
    out.U32(73).F32(0.0f).F32(0.0f).F32(kTargetWidth).F32(kTargetHeight);
    out.F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f).U32(0xFFFFFFFF).F32(0.0f);
}

TEST(DrawTextureToTarget, RecordsOnlyTheStateThatTheCachesDoNotHold)
{
    CopyRig r;
    r.PushDestination();
    r.Copy(r.second);  // pixel slot 0 now shows another texture
    r.DirtyProgramAndBlend();

    // Everything differs: 68, 70, 11, 30, 73, 69.
    ByteWriter all;
    all.U32(68).U32(0x10046).U64(0).U32(11);
    Texture(all, r.first->Record(), false);
    Quad(all);
    all.U32(69);
    EXPECT_EQ(r.Copy(r.first), all.Bytes());

    // The same texture again: only the 2D begin, the quad and the 2D end.
    ByteWriter again;
    again.U32(68);
    Quad(again);
    again.U32(69);
    EXPECT_EQ(r.Copy(r.first), again.Bytes());

    // Another texture (this one shows its sRGB view): command 30 alone changes.
    ByteWriter other;
    other.U32(68);
    Texture(other, r.second->Record(), true);
    Quad(other);
    other.U32(69);
    EXPECT_EQ(r.Copy(r.second), other.Bytes());

    // The same view with another sampler word binds again.
    S_TEXTURE& record = r.second->Record();
    const uint16_t sampler = record.sampler0;
    record.sampler0 = static_cast<uint16_t>(sampler ^ 0x0100);
    ByteWriter resampled;
    resampled.U32(68);
    Texture(resampled, record, true);
    Quad(resampled);
    resampled.U32(69);
    EXPECT_EQ(r.Copy(r.second), resampled.Bytes());
    record.sampler0 = sampler;

    // Each copy's quad counts toward the draw countdown once.
    const int32_t countdown = r.Device().GetDrawCountdown();
    r.Copy(r.second);
    EXPECT_EQ(r.Device().GetDrawCountdown(), countdown - 1);

    // None of the three settings is restored afterwards.
    EXPECT_EQ(r.Device().GetRecorded2DPixelShaderIndex(), 1u);
    EXPECT_EQ(r.Device().GetBlendKey() & 1ull << blend_key::kEnable, 0u);
}

TEST(DrawTextureToTarget, QuadCoversColourTargetZeroOfTheTopSet)
{
    CopyRig r;
    r.PushDestination();
    CRenderTarget* small = r.second->GetRenderTarget(0);  // 8x8, pushed over the 64x32 set
    ASSERT_NE(r.Device().PushTargetStack(&small, nullptr, 1), nullptr);
    const std::vector<uint8_t> words = r.Copy(r.first);
    ASSERT_GE(words.size(), 12u * 4u);
    ByteWriter quad;
    quad.U32(73).F32(0.0f).F32(0.0f).F32(8.0f).F32(8.0f).F32(0.0f).F32(0.0f).F32(1.0f).F32(1.0f);
    quad.U32(0xFFFFFFFF).F32(0.0f).U32(69);
    EXPECT_EQ(std::vector<uint8_t>(words.end() - 12 * 4, words.end()), quad.Bytes());
    r.Device().PopTargetStack();
}

TEST(DrawTextureToTarget, NoTextureBindsAnEmptySlotWithTheUnusedKey)
{
    CopyRig r;
    r.PushDestination();
    r.Copy(r.first);
    ByteWriter expected;
    expected.U32(68).U32(0x0004001E).U64(kUnusedSamplerKey).U64(0);
    Quad(expected);
    expected.U32(69);
    EXPECT_EQ(r.Copy(nullptr), expected.Bytes());
    EXPECT_EQ(r.Copy(nullptr).size(), 13u * 4u);  // unbound already: 68, 73, 69
}

TEST(DrawTextureToTarget, WithoutAColourTargetNothingIsRecorded)
{
    CopyRig r;
    EXPECT_TRUE(r.Copy(r.first).empty());
    EXPECT_EQ(r.Device().GetRecorded2DPixelShaderIndex(), 0u);
}

TEST(DrawTextureToTarget, WithoutADisplayListNothingChanges)
{
    devicetest::DeviceRig rig;
    CTexture* target = rig.device->CreateRenderTarget(8, 8, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    CRenderTarget* color = target->GetRenderTarget(0);
    ASSERT_NE(rig.device->PushTargetStack(&color, nullptr, 1), nullptr);
    rig.device->DrawTextureToTarget(target);
    EXPECT_EQ(rig.device->GetRecorded2DPixelShaderIndex(), 0u);
    EXPECT_EQ(rig.device->GetSamplerKey(kStagePixel, 0), kUnusedSamplerKey);
    rig.device->PopTargetStack();
    target->ReleaseReference();
}

TEST(DrawTextureToTarget, ReplayedCopyLeavesTheRecordingContextInTheRecordedState)
{
    CopyRig r;
    r.PushDestination();
    r.DirtyProgramAndBlend();
    r.Copy(r.first);
    devicetest::EndFrame(r.Device(), 1);
    const CGraphicsContext& replayed = *r.Device().GetRecordingContext();
    EXPECT_EQ(replayed.Get2DPixelShaderIndex(), 1u);
    EXPECT_EQ(replayed.GetBlendKey() & 1ull << blend_key::kEnable, 0u);
    EXPECT_EQ(replayed.GetSamplerKey(kStagePixel, 0), RecordSamplerKey(r.first->Record()));
    EXPECT_EQ(r.Device().GetMalformedSegmentCount(), 0u);
}

}  // namespace
