#include "host/gpu/resource/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/gpu/resource/color_codec.h"

namespace {

using namespace host::gpu;

// The formats the engine's texture table, buffer tables and swap chain use,
// with the element size the engine counts with.
TEST(FormatTest, EngineFormatsHaveTheirSizesAndFamilies)
{
    struct Case {
        Format format;
        uint16_t bits;
        uint8_t block;
        Format family;
    };
    const Case cases[] = {
        {Format::R8G8B8A8Typeless, 32, 1, Format::R8G8B8A8Typeless},
        {Format::R8G8B8A8UnormSrgb, 32, 1, Format::R8G8B8A8Typeless},
        {Format::B8G8R8A8UnormSrgb, 32, 1, Format::B8G8R8A8Typeless},
        {Format::R16G16B16A16Float, 64, 1, Format::R16G16B16A16Typeless},
        {Format::R32G32B32A32Float, 128, 1, Format::R32G32B32A32Typeless},
        {Format::R32G32B32Float, 96, 1, Format::R32G32B32Typeless},
        {Format::D24UnormS8Uint, 32, 1, Format::R24G8Typeless},
        {Format::R24UnormX8Typeless, 32, 1, Format::R24G8Typeless},
        {Format::X24TypelessG8Uint, 32, 1, Format::R24G8Typeless},
        {Format::D32FloatS8X24Uint, 64, 1, Format::R32G8X24Typeless},
        {Format::X32TypelessG8X24Uint, 64, 1, Format::R32G8X24Typeless},
        {Format::D32Float, 32, 1, Format::R32Typeless},
        {Format::D16Unorm, 16, 1, Format::R16Typeless},
        {Format::A8Unorm, 8, 1, Format::A8Unorm},
        {Format::B5G6R5Unorm, 16, 1, Format::B5G6R5Unorm},
        {Format::R10G10B10A2Unorm, 32, 1, Format::R10G10B10A2Typeless},
        {Format::R11G11B10Float, 32, 1, Format::R11G11B10Float},
        {Format::Bc1UnormSrgb, 64, 4, Format::Bc1Typeless},
        {Format::Bc2Unorm, 128, 4, Format::Bc2Typeless},
        {Format::Bc3Typeless, 128, 4, Format::Bc3Typeless},
        {Format::Bc4Unorm, 64, 4, Format::Bc4Typeless},
        {Format::Bc5Unorm, 128, 4, Format::Bc5Typeless},
        {Format::Bc6hUf16, 128, 4, Format::Bc6hTypeless},
        {Format::Bc7UnormSrgb, 128, 4, Format::Bc7Typeless},
        {Format::R16Uint, 16, 1, Format::R16Typeless},
        {Format::R32Uint, 32, 1, Format::R32Typeless},
    };
    for (const Case& c : cases) {
        const FormatInfo& info = GetFormatInfo(c.format);
        SCOPED_TRACE(static_cast<uint32_t>(c.format));
        EXPECT_EQ(info.bitsPerElement, c.bits);
        EXPECT_EQ(info.blockSize, c.block);
        EXPECT_EQ(info.family, c.family);
    }
    EXPECT_FALSE(IsSupportedFormat(Format::Unknown));
    EXPECT_FALSE(IsSupportedFormat(static_cast<Format>(66)));
    EXPECT_FALSE(IsSupportedFormat(static_cast<Format>(5000)));
}

TEST(FormatTest, RowsOfBlockFormatsCountWholeBlocks)
{
    EXPECT_EQ(RowBytes(Format::Bc1Unorm, 1), 8u);
    EXPECT_EQ(RowBytes(Format::Bc1Unorm, 5), 16u);
    EXPECT_EQ(RowBytes(Format::Bc3Unorm, 8), 32u);
    EXPECT_EQ(RowCount(Format::Bc3Unorm, 1), 1u);
    EXPECT_EQ(RowCount(Format::Bc3Unorm, 9), 3u);
    EXPECT_EQ(RowBytes(Format::R32G32B32Float, 3), 36u);
    EXPECT_EQ(RowCount(Format::R8Unorm, 7), 7u);
}

TEST(FormatTest, SupportBitsFollowWhatEachFormatCanBe)
{
    EXPECT_NE(GetFormatSupport(Format::B8G8R8A8Unorm) & kSupportRenderTarget, 0u);
    EXPECT_NE(GetFormatSupport(Format::B8G8R8A8Unorm) & kSupportDisplay, 0u);
    EXPECT_EQ(GetFormatSupport(Format::Bc1Unorm) & kSupportRenderTarget, 0u);
    EXPECT_NE(GetFormatSupport(Format::Bc1Unorm) & kSupportTextureCube, 0u);
    EXPECT_NE(GetFormatSupport(Format::D24UnormS8Uint) & kSupportDepthStencil, 0u);
    EXPECT_EQ(GetFormatSupport(Format::D24UnormS8Uint) & kSupportTexture3D, 0u);
    EXPECT_NE(GetFormatSupport(Format::R16Uint) & kSupportIndexBuffer, 0u);
    EXPECT_EQ(GetFormatSupport(Format::R8Uint) & kSupportIndexBuffer, 0u);
    EXPECT_NE(GetFormatSupport(Format::R32G32B32Float) & kSupportVertexBuffer, 0u);
    EXPECT_EQ(GetFormatSupport(Format::R32Uint) & kSupportBlendable, 0u);
    EXPECT_EQ(GetFormatSupport(Format::Unknown), 0u);
}

TEST(FormatTest, ColoursEncodeToTheTexelBytesOfEachFormat)
{
    struct Case {
        const char* name;
        Format format;
        float rgba[4];
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"rgba8", Format::R8G8B8A8Unorm, {1.0f, 0.5f, 0.0f, 0.25f}, {255, 128, 0, 64}},
        {"bgra8", Format::B8G8R8A8Unorm, {1.0f, 0.5f, 0.0f, 1.0f}, {0, 128, 255, 255}},
        {"bgrx8", Format::B8G8R8X8Unorm, {0.0f, 0.0f, 1.0f, 0.0f}, {255, 0, 0, 0}},
        {"srgb mid grey", Format::R8G8B8A8UnormSrgb, {0.21586f, 0.21586f, 0.21586f, 0.5f}, {128, 128, 128, 128}},
        {"snorm", Format::R8G8B8A8Snorm, {-1.0f, 1.0f, 0.0f, -2.0f}, {0x81, 0x7F, 0x00, 0x81}},
        {"uint", Format::R8G8B8A8Uint, {3.0f, 300.0f, -1.0f, 7.9f}, {3, 255, 0, 7}},
        {"r32f", Format::R32Float, {1.5f, 9.0f, 9.0f, 9.0f}, {0x00, 0x00, 0xC0, 0x3F}},
        {"r16f", Format::R16Float, {1.0f, 0.0f, 0.0f, 0.0f}, {0x00, 0x3C}},
        {"rg16 unorm", Format::R16G16Unorm, {1.0f, 0.0f, 0.0f, 0.0f}, {0xFF, 0xFF, 0x00, 0x00}},
        {"a8", Format::A8Unorm, {1.0f, 1.0f, 1.0f, 0.0f}, {0}},
        {"565", Format::B5G6R5Unorm, {1.0f, 0.0f, 0.0f, 1.0f}, {0x00, 0xF8}},
        {"5551", Format::B5G5R5A1Unorm, {0.0f, 0.0f, 1.0f, 1.0f}, {0x1F, 0x80}},
        {"10_10_10_2", Format::R10G10B10A2Unorm, {1.0f, 0.0f, 0.0f, 1.0f}, {0xFF, 0x03, 0x00, 0xC0}},
        {"11_11_10 one", Format::R11G11B10Float, {1.0f, 0.0f, 0.0f, 0.0f}, {0xC0, 0x03, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> texel(c.bytes.size() + 4, 0xEE);
        ASSERT_TRUE(EncodeColor(c.format, c.rgba, texel.data()));
        EXPECT_EQ(std::vector<uint8_t>(texel.begin(), texel.begin() + static_cast<std::ptrdiff_t>(c.bytes.size())),
                  c.bytes);
        EXPECT_EQ(texel[c.bytes.size()], 0xEE) << "wrote past the texel";
    }
    uint8_t texel[16];
    const float any[4] = {0, 0, 0, 0};
    EXPECT_FALSE(EncodeColor(Format::Bc1Unorm, any, texel));
    EXPECT_FALSE(EncodeColor(Format::R8G8B8A8Typeless, any, texel));
}

TEST(FormatTest, DecodingReturnsWhatWasEncoded)
{
    const Format formats[] = {Format::R8G8B8A8Unorm, Format::R8G8B8A8UnormSrgb, Format::B8G8R8A8Unorm,
                              Format::R16G16B16A16Float, Format::R32G32B32A32Float, Format::R10G10B10A2Unorm,
                              Format::R11G11B10Float, Format::R16G16B16A16Snorm, Format::B5G6R5Unorm};
    const float rgba[4] = {0.75f, 0.25f, 0.5f, 1.0f};
    for (Format format : formats) {
        SCOPED_TRACE(static_cast<uint32_t>(format));
        uint8_t texel[16] = {};
        float back[4] = {};
        ASSERT_TRUE(EncodeColor(format, rgba, texel));
        ASSERT_TRUE(DecodeColor(format, texel, back));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(back[i], rgba[i], 1.0f / 31.0f);
    }
}

TEST(FormatTest, HalfFloatsRoundToNearestEvenAndKeepSpecials)
{
    EXPECT_EQ(FloatToHalf(0.0f), 0x0000);
    EXPECT_EQ(FloatToHalf(-0.0f), 0x8000);
    EXPECT_EQ(FloatToHalf(65504.0f), 0x7BFF);
    EXPECT_EQ(FloatToHalf(65520.0f), 0x7C00);  // rounds up into infinity
    EXPECT_EQ(FloatToHalf(1.0f + 1.0f / 2048.0f), 0x3C00);  // a tie goes to even
    EXPECT_EQ(FloatToHalf(5.9604645e-8f), 0x0001);  // the smallest subnormal
    EXPECT_EQ(FloatToHalf(INFINITY), 0x7C00);
    EXPECT_EQ(FloatToHalf(NAN) & 0x7C00, 0x7C00);
    EXPECT_NE(FloatToHalf(NAN) & 0x03FF, 0);
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0f);
    EXPECT_EQ(HalfToFloat(0xC000), -2.0f);
    EXPECT_EQ(HalfToFloat(0x0001), 5.9604645e-8f);
    EXPECT_TRUE(std::isinf(HalfToFloat(0x7C00)));
}

TEST(FormatTest, DepthTexelsKeepTheUnclearedPart)
{
    uint8_t texel[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    ASSERT_TRUE(EncodeDepthStencil(Format::D24UnormS8Uint, true, 1.0f, false, 0, texel));
    EXPECT_EQ(texel[0], 0xFF);
    EXPECT_EQ(texel[2], 0xFF);
    EXPECT_EQ(texel[3], 0x44);
    ASSERT_TRUE(EncodeDepthStencil(Format::D24UnormS8Uint, false, 0.0f, true, 7, texel));
    EXPECT_EQ(texel[0], 0xFF);
    EXPECT_EQ(texel[3], 7);

    float depth = 0;
    uint8_t stencil = 0;
    ASSERT_TRUE(EncodeDepthStencil(Format::D32FloatS8X24Uint, true, 0.5f, true, 9, texel));
    ASSERT_TRUE(DecodeDepthStencil(Format::D32FloatS8X24Uint, texel, &depth, &stencil));
    EXPECT_EQ(depth, 0.5f);
    EXPECT_EQ(stencil, 9);
    ASSERT_TRUE(EncodeDepthStencil(Format::D16Unorm, true, 2.0f, true, 1, texel));  // clamped to 1
    ASSERT_TRUE(DecodeDepthStencil(Format::D16Unorm, texel, &depth, &stencil));
    EXPECT_EQ(depth, 1.0f);
    EXPECT_FALSE(EncodeDepthStencil(Format::R8G8B8A8Unorm, true, 0.0f, false, 0, texel));
}

}  // namespace
