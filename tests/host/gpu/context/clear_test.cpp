#include <gtest/gtest.h>

#include "../gpu_test_support.h"
#include "host/gpu/resource/color_codec.h"
#include "host/gpu/resource/view.h"

namespace {

using namespace gputest;

// A depth texture and a depth-stencil view of it; the view is null on failure.
struct DepthSurface {
    Ref<Texture2D> texture;
    DepthStencilView* view = nullptr;
};

DepthSurface MakeDepthSurface(TestDevice& t, Format resource, Format view, uint32_t width, uint32_t height)
{
    DepthSurface surface;
    Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = resource;
    desc.bindFlags = kBindDepthStencil;
    Texture2D* raw = nullptr;
    if (t.device->CreateTexture2D(desc, nullptr, &raw) != kOk)
        return surface;
    surface.texture = Ref<Texture2D>::Adopt(raw);
    DepthStencilViewDesc viewDesc;
    viewDesc.format = view;
    viewDesc.dimension = ViewDimension::Texture2D;
    if (t.device->CreateDepthStencilView(surface.texture.Get(), &viewDesc, &surface.view) != kOk)
        surface.view = nullptr;
    return surface;
}

TEST(ClearTest, RenderTargetClearsWriteTheColourInTheViewFormat)
{
    TestDevice t;
    struct Case {
        Format resource;
        Format view;
        float rgba[4];
        std::vector<uint8_t> texel;
    };
    const Case cases[] = {
        {Format::R8G8B8A8Typeless, Format::R8G8B8A8Unorm, {1.0f, 0.0f, 0.5f, 1.0f}, {255, 0, 128, 255}},
        {Format::R8G8B8A8Typeless, Format::R8G8B8A8UnormSrgb, {0.21586f, 0.0f, 1.0f, 0.0f}, {128, 0, 255, 0}},
        {Format::B8G8R8A8Unorm, Format::B8G8R8A8Unorm, {1.0f, 0.0f, 0.0f, 1.0f}, {0, 0, 255, 255}},
        {Format::R16G16B16A16Typeless, Format::R16G16B16A16Float, {1.0f, -2.0f, 0.0f, 0.5f},
         {0x00, 0x3C, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x38}},
        {Format::R32Typeless, Format::R32Float, {0.25f, 9.0f, 9.0f, 9.0f}, {0x00, 0x00, 0x80, 0x3E}},
        {Format::R10G10B10A2Unorm, Format::R10G10B10A2Unorm, {0.0f, 0.0f, 0.0f, 1.0f}, {0, 0, 0, 0xC0}},
        {Format::A8Unorm, Format::A8Unorm, {0.0f, 0.0f, 0.0f, 1.0f}, {255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.view));
        Texture2DDesc desc;
        desc.width = 3;
        desc.height = 2;
        desc.format = c.resource;
        desc.bindFlags = kBindRenderTarget;
        Texture2D* raw = nullptr;
        ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &raw), kOk);
        Ref<Texture2D> texture = Ref<Texture2D>::Adopt(raw);
        RenderTargetViewDesc viewDesc;
        viewDesc.format = c.view;
        viewDesc.dimension = ViewDimension::Texture2D;
        RenderTargetView* view = nullptr;
        ASSERT_EQ(t.device->CreateRenderTargetView(texture.Get(), &viewDesc, &view), kOk);
        t.context->ClearRenderTargetView(view, c.rgba);
        view->Release();
        std::vector<uint8_t> expected;
        for (int i = 0; i < 6; ++i)
            expected.insert(expected.end(), c.texel.begin(), c.texel.end());
        EXPECT_EQ(ReadBack(*t.device, *t.context, *texture, 0), expected);
    }
}

TEST(ClearTest, ClearsTouchOnlyTheViewsMipAndSlices)
{
    TestDevice t;
    Texture2DDesc desc;
    desc.width = desc.height = 4;
    desc.mipLevels = 2;
    desc.arraySize = 3;
    desc.format = Format::R8Unorm;
    desc.bindFlags = kBindRenderTarget;
    Texture2D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &raw), kOk);
    Ref<Texture2D> texture = Ref<Texture2D>::Adopt(raw);
    RenderTargetViewDesc viewDesc;
    viewDesc.format = Format::R8Unorm;
    viewDesc.dimension = ViewDimension::Texture2DArray;
    viewDesc.mipSlice = 1;
    viewDesc.firstArraySlice = 1;
    viewDesc.arraySize = 2;
    RenderTargetView* view = nullptr;
    ASSERT_EQ(t.device->CreateRenderTargetView(texture.Get(), &viewDesc, &view), kOk);
    const float white[4] = {1, 1, 1, 1};
    t.context->ClearRenderTargetView(view, white);
    view->Release();
    for (uint32_t slice = 0; slice < 3; ++slice)
        for (uint32_t mip = 0; mip < 2; ++mip) {
            const bool cleared = mip == 1 && slice >= 1;
            const uint32_t size = mip == 0 ? 16 : 4;
            EXPECT_EQ(ReadBack(*t.device, *t.context, *texture, CalcSubresource(mip, slice, 2)),
                      std::vector<uint8_t>(size, cleared ? 255 : 0))
                << "mip " << mip << " slice " << slice;
        }
}

TEST(ClearTest, VolumeTargetsClearTheirDepthSlices)
{
    TestDevice t;
    Texture3DDesc desc;
    desc.width = desc.height = 2;
    desc.depth = 4;
    desc.format = Format::R8Unorm;
    desc.bindFlags = kBindRenderTarget;
    Texture3D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture3D(desc, nullptr, &raw), kOk);
    Ref<Texture3D> volume = Ref<Texture3D>::Adopt(raw);
    RenderTargetViewDesc viewDesc;
    viewDesc.format = Format::R8Unorm;
    viewDesc.dimension = ViewDimension::Texture3D;
    viewDesc.firstArraySlice = 2;
    viewDesc.arraySize = kAllRemaining;
    RenderTargetView* view = nullptr;
    ASSERT_EQ(t.device->CreateRenderTargetView(volume.Get(), &viewDesc, &view), kOk);
    const float white[4] = {1, 1, 1, 1};
    t.context->ClearRenderTargetView(view, white);
    view->Release();
    std::vector<uint8_t> expected(16, 0);
    std::fill(expected.begin() + 8, expected.end(), 255);
    EXPECT_EQ(ReadBack(*t.device, *t.context, *volume, 0), expected);
}

TEST(ClearTest, DepthClearsWriteTheRequestedParts)
{
    TestDevice t;
    struct Case {
        Format resource;
        Format view;
        uint32_t flags;
        std::vector<uint8_t> texel;
    };
    const Case cases[] = {
        {Format::R24G8Typeless, Format::D24UnormS8Uint, kClearDepth | kClearStencil, {0xFF, 0xFF, 0xFF, 0x05}},
        {Format::R24G8Typeless, Format::D24UnormS8Uint, kClearStencil, {0x00, 0x00, 0x00, 0x05}},
        {Format::R24G8Typeless, Format::D24UnormS8Uint, kClearDepth, {0xFF, 0xFF, 0xFF, 0x00}},
        {Format::R32Typeless, Format::D32Float, kClearDepth | kClearStencil, {0x00, 0x00, 0x80, 0x3F}},
        {Format::R16Typeless, Format::D16Unorm, kClearDepth, {0xFF, 0xFF}},
        {Format::R32G8X24Typeless, Format::D32FloatS8X24Uint, kClearDepth | kClearStencil,
         {0x00, 0x00, 0x80, 0x3F, 0x05, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<uint32_t>(c.view) << " flags " << c.flags);
        DepthSurface surface = MakeDepthSurface(t, c.resource, c.view, 2, 2);
        ASSERT_NE(surface.view, nullptr);
        t.context->ClearDepthStencilView(surface.view, c.flags, 1.0f, 5);
        surface.view->Release();
        std::vector<uint8_t> expected;
        for (int i = 0; i < 4; ++i)
            expected.insert(expected.end(), c.texel.begin(), c.texel.end());
        EXPECT_EQ(ReadBack(*t.device, *t.context, *surface.texture, 0), expected);
    }
}

// A clear of one plane leaves the other plane's bits as they were.
TEST(ClearTest, AClearOfOnePlaneKeepsTheOther)
{
    TestDevice t;
    DepthSurface surface = MakeDepthSurface(t, Format::R32G8X24Typeless, Format::D32FloatS8X24Uint, 3, 2);
    ASSERT_NE(surface.view, nullptr);
    t.context->ClearDepthStencilView(surface.view, kClearDepth | kClearStencil, 0.5f, 7);
    t.context->ClearDepthStencilView(surface.view, kClearDepth, 1.0f, 0);
    t.context->ClearDepthStencilView(surface.view, kClearStencil, 0.0f, 9);
    surface.view->Release();
    const std::vector<uint8_t> texel = {0x00, 0x00, 0x80, 0x3F, 0x09, 0x00, 0x00, 0x00};
    std::vector<uint8_t> expected;
    for (int i = 0; i < 6; ++i)
        expected.insert(expected.end(), texel.begin(), texel.end());
    EXPECT_EQ(ReadBack(*t.device, *t.context, *surface.texture, 0), expected);

    // Texels that no longer hold one value: each keeps its own stencil.
    DepthSurface mixed = MakeDepthSurface(t, Format::R32G8X24Typeless, Format::D32FloatS8X24Uint, 3, 2);
    ASSERT_NE(mixed.view, nullptr);
    t.context->ClearDepthStencilView(mixed.view, kClearDepth | kClearStencil, 0.5f, 7);
    mixed.texture->GetSubresourceData(0)[4] = 3;  // the first texel's stencil
    t.context->ClearDepthStencilView(mixed.view, kClearDepth, 1.0f, 0);
    mixed.view->Release();
    const std::vector<uint8_t> read = ReadBack(*t.device, *t.context, *mixed.texture, 0);
    ASSERT_EQ(read.size(), 48u);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(read[i * 8 + 3], 0x3F) << i;
        EXPECT_EQ(read[i * 8 + 4], i == 0 ? 3 : 7) << i;
    }
}

TEST(ClearTest, UnorderedClearsFillWordsOrElements)
{
    TestDevice t;
    BufferDesc rawDesc;
    rawDesc.byteWidth = 32;
    rawDesc.bindFlags = kBindUnorderedAccess;
    rawDesc.miscFlags = kMiscBufferAllowRawViews;
    Buffer* raw = nullptr;
    ASSERT_EQ(t.device->CreateBuffer(rawDesc, nullptr, &raw), kOk);
    Ref<Buffer> words = Ref<Buffer>::Adopt(raw);
    UnorderedAccessViewDesc viewDesc;
    viewDesc.format = Format::R32Typeless;
    viewDesc.dimension = ViewDimension::Buffer;
    viewDesc.bufferFlags = kBufferViewRaw;
    viewDesc.firstElement = 2;
    viewDesc.elementCount = 4;
    UnorderedAccessView* view = nullptr;
    ASSERT_EQ(t.device->CreateUnorderedAccessView(words.Get(), &viewDesc, &view), kOk);
    const uint32_t values[4] = {0xA1B2C3D4u, 1, 2, 3};
    t.context->ClearUnorderedAccessViewUint(view, values);
    view->Release();
    const std::vector<uint8_t> read = ReadBack(*t.device, *t.context, *words, 0);
    for (uint32_t word = 0; word < 8; ++word) {
        uint32_t value = 0;
        std::memcpy(&value, read.data() + word * 4, 4);
        EXPECT_EQ(value, word >= 2 && word < 6 ? 0xA1B2C3D4u : 0u) << word;
    }

    Texture2DDesc desc;
    desc.width = 2;
    desc.height = 1;
    desc.format = Format::R16G16B16A16Typeless;
    desc.bindFlags = kBindUnorderedAccess;
    Texture2D* texture = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &texture), kOk);
    Ref<Texture2D> image = Ref<Texture2D>::Adopt(texture);
    UnorderedAccessViewDesc floats;
    floats.format = Format::R16G16B16A16Float;
    floats.dimension = ViewDimension::Texture2D;
    ASSERT_EQ(t.device->CreateUnorderedAccessView(image.Get(), &floats, &view), kOk);
    const float half[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    t.context->ClearUnorderedAccessViewFloat(view, half);
    view->Release();
    std::vector<uint8_t> halves;
    for (int i = 0; i < 8; ++i)
        halves.insert(halves.end(), {0x00, 0x38});
    EXPECT_EQ(ReadBack(*t.device, *t.context, *image, 0), halves);
}

TEST(ClearTest, ClearsWithBadArgumentsAreRefused)
{
    TestDevice t;
    Texture2DDesc desc;
    desc.width = desc.height = 2;
    desc.format = Format::D16Unorm;
    desc.bindFlags = kBindDepthStencil;
    Texture2D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &raw), kOk);
    Ref<Texture2D> texture = Ref<Texture2D>::Adopt(raw);
    DepthStencilView* view = nullptr;
    ASSERT_EQ(t.device->CreateDepthStencilView(texture.Get(), nullptr, &view), kOk);
    const uint64_t before = t.context->GetStatistics().invalidCalls;
    t.context->ClearDepthStencilView(view, 0, 1.0f, 0);
    t.context->ClearDepthStencilView(view, 4, 1.0f, 0);
    t.context->ClearDepthStencilView(nullptr, kClearDepth, 1.0f, 0);
    const float colour[4] = {};
    t.context->ClearRenderTargetView(nullptr, colour);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 4);
    view->Release();
}

}  // namespace
