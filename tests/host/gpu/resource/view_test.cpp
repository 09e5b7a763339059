#include "host/gpu/resource/view.h"

#include <gtest/gtest.h>

#include "../gpu_test_support.h"

namespace {

using namespace gputest;

Ref<Texture2D> MakeTexture(Device& device, Format format, uint32_t bind, uint32_t mips = 1, uint32_t array = 1,
                           uint32_t misc = 0, uint32_t samples = 1)
{
    Texture2DDesc desc;
    desc.width = desc.height = 16;
    desc.format = format;
    desc.bindFlags = bind;
    desc.mipLevels = mips;
    desc.arraySize = array;
    desc.miscFlags = misc;
    desc.sampleDesc.count = samples;
    Texture2D* texture = nullptr;
    EXPECT_EQ(device.CreateTexture2D(desc, nullptr, &texture), kOk);
    return Ref<Texture2D>::Adopt(texture);
}

// The depth, colour and cube arrangements the engine's creators make.
TEST(ViewTest, ViewsOfTypelessResourcesTakeAnyMemberOfTheFamily)
{
    TestDevice t;
    Ref<Texture2D> depth = MakeTexture(*t.device, Format::R24G8Typeless, kBindDepthStencil | kBindShaderResource, 3);
    Ref<Texture2D> colour = MakeTexture(*t.device, Format::R8G8B8A8Typeless, kBindRenderTarget | kBindShaderResource);
    Ref<Texture2D> cubes = MakeTexture(*t.device, Format::Bc1Typeless, kBindShaderResource, 2, 12, kMiscTextureCube);
    Ref<Texture2D> typed = MakeTexture(*t.device, Format::R8G8B8A8Unorm, kBindRenderTarget | kBindShaderResource);

    struct Case {
        const char* name;
        Resource* resource;
        int kind;  // 0 shader view, 1 target, 2 depth
        Format format;
        ViewDimension dimension;
        uint32_t first, count;  // mips or slices
        Result expected;
    };
    const Case cases[] = {
        {"depth view", depth.Get(), 2, Format::D24UnormS8Uint, ViewDimension::Texture2D, 0, 1, kOk},
        {"depth read as red", depth.Get(), 0, Format::R24UnormX8Typeless, ViewDimension::Texture2D, 0, 3, kOk},
        {"stencil read", depth.Get(), 0, Format::X24TypelessG8Uint, ViewDimension::Texture2D, 1, 1, kOk},
        {"depth read as depth", depth.Get(), 0, Format::D24UnormS8Uint, ViewDimension::Texture2D, 0, 1, kErrorInvalidArg},
        {"typeless view", depth.Get(), 0, Format::R24G8Typeless, ViewDimension::Texture2D, 0, 1, kErrorInvalidArg},
        {"other family", depth.Get(), 0, Format::R32Float, ViewDimension::Texture2D, 0, 1, kErrorInvalidArg},
        {"mips past the end", depth.Get(), 0, Format::R24UnormX8Typeless, ViewDimension::Texture2D, 2, 2, kErrorInvalidArg},
        {"srgb target", colour.Get(), 1, Format::R8G8B8A8UnormSrgb, ViewDimension::Texture2D, 0, 1, kOk},
        {"linear read", colour.Get(), 0, Format::R8G8B8A8Unorm, ViewDimension::Texture2D, 0, 1, kOk},
        {"integer read", colour.Get(), 0, Format::R8G8B8A8Uint, ViewDimension::Texture2D, 0, 1, kOk},
        {"typed target in its format", typed.Get(), 1, Format::R8G8B8A8Unorm, ViewDimension::Texture2D, 0, 1, kOk},
        // A typed resource takes views of its own format only, family or not.
        {"typed target as srgb", typed.Get(), 1, Format::R8G8B8A8UnormSrgb, ViewDimension::Texture2D, 0, 1,
         kErrorInvalidArg},
        {"typed read as integers", typed.Get(), 0, Format::R8G8B8A8Uint, ViewDimension::Texture2D, 0, 1,
         kErrorInvalidArg},
        {"colour as depth", colour.Get(), 2, Format::D24UnormS8Uint, ViewDimension::Texture2D, 0, 1, kErrorInvalidArg},
        {"cube array", cubes.Get(), 0, Format::Bc1UnormSrgb, ViewDimension::TextureCubeArray, 6, 1, kOk},
        {"cube array too long", cubes.Get(), 0, Format::Bc1Unorm, ViewDimension::TextureCubeArray, 7, 1, kErrorInvalidArg},
        {"cube as 2D array", cubes.Get(), 0, Format::Bc1Unorm, ViewDimension::Texture2DArray, 3, 9, kOk},
        {"cube target", cubes.Get(), 1, Format::Bc1Unorm, ViewDimension::Texture2DArray, 0, 6, kErrorInvalidArg},
        {"cube of a flat texture", colour.Get(), 0, Format::R8G8B8A8Unorm, ViewDimension::TextureCube, 0, 1, kErrorInvalidArg},
        {"multisampled view of a plain texture", colour.Get(), 0, Format::R8G8B8A8Unorm, ViewDimension::Texture2DMs, 0, 1,
         kErrorInvalidArg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result result = kFalse;
        if (c.kind == 0) {
            ShaderResourceViewDesc desc;
            desc.format = c.format;
            desc.dimension = c.dimension;
            const bool arrayed = c.dimension == ViewDimension::Texture2DArray ||
                                 c.dimension == ViewDimension::TextureCubeArray;
            desc.mostDetailedMip = arrayed ? 0 : c.first;
            desc.mipLevels = arrayed ? kAllRemaining : c.count;
            desc.firstArraySlice = arrayed ? c.first : 0;
            desc.arraySize = arrayed ? c.count : 1;
            ShaderResourceView* view = nullptr;
            result = t.device->CreateShaderResourceView(c.resource, &desc, &view);
            if (view != nullptr)
                view->Release();
        } else if (c.kind == 1) {
            RenderTargetViewDesc desc;
            desc.format = c.format;
            desc.dimension = c.dimension;
            desc.firstArraySlice = c.first;
            desc.arraySize = c.count;
            RenderTargetView* view = nullptr;
            result = t.device->CreateRenderTargetView(c.resource, &desc, &view);
            if (view != nullptr)
                view->Release();
        } else {
            DepthStencilViewDesc desc;
            desc.format = c.format;
            desc.dimension = c.dimension;
            DepthStencilView* view = nullptr;
            result = t.device->CreateDepthStencilView(c.resource, &desc, &view);
            if (view != nullptr)
                view->Release();
        }
        EXPECT_EQ(result, c.expected);
    }
}

TEST(ViewTest, ViewsWithoutADescriptionCoverTheWholeResource)
{
    TestDevice t;
    Ref<Texture2D> cube = MakeTexture(*t.device, Format::R8G8B8A8Unorm, kBindShaderResource | kBindRenderTarget, 4, 6,
                                      kMiscTextureCube);
    ShaderResourceView* view = nullptr;
    ASSERT_EQ(t.device->CreateShaderResourceView(cube.Get(), nullptr, &view), kOk);
    EXPECT_EQ(view->GetViewDimension(), ViewDimension::TextureCube);
    EXPECT_EQ(view->Range().mipCount, 4u);
    EXPECT_EQ(view->Range().sliceCount, 6u);
    view->Release();

    RenderTargetView* target = nullptr;
    ASSERT_EQ(t.device->CreateRenderTargetView(cube.Get(), nullptr, &target), kOk);
    EXPECT_EQ(target->GetViewDimension(), ViewDimension::Texture2DArray);
    EXPECT_EQ(target->Range().sliceCount, 6u);
    target->Release();

    Ref<Texture2D> typeless = MakeTexture(*t.device, Format::R32Typeless, kBindShaderResource);
    EXPECT_EQ(t.device->CreateShaderResourceView(typeless.Get(), nullptr, &view), kErrorInvalidArg);
    EXPECT_EQ(view, nullptr);
}

TEST(ViewTest, ViewsKeepTheirResourceAlive)
{
    TestDevice t;
    Ref<Texture2D> texture = MakeTexture(*t.device, Format::R8G8B8A8Unorm, kBindShaderResource);
    ShaderResourceView* view = nullptr;
    ASSERT_EQ(t.device->CreateShaderResourceView(texture.Get(), nullptr, &view), kOk);
    EXPECT_EQ(texture->GetRefCount(), 2u);
    Resource* held = texture.Get();
    texture.Reset();
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::Texture2D), 1u);
    Resource* fetched = nullptr;
    view->GetResource(&fetched);
    EXPECT_EQ(fetched, held);
    fetched->Release();
    view->Release();
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::Texture2D), 0u);
}

TEST(ViewTest, BufferViewsCountElementsOfTheirKind)
{
    TestDevice t;
    BufferDesc raw;
    raw.byteWidth = 1024;
    raw.bindFlags = kBindShaderResource | kBindUnorderedAccess;
    raw.miscFlags = kMiscBufferAllowRawViews;
    Buffer* buffer = nullptr;
    ASSERT_EQ(t.device->CreateBuffer(raw, nullptr, &buffer), kOk);
    Ref<Buffer> rawBuffer = Ref<Buffer>::Adopt(buffer);

    ShaderResourceViewDesc read;
    read.format = Format::R32Typeless;
    read.dimension = ViewDimension::BufferEx;
    read.bufferFlags = kBufferViewRaw;
    read.elementCount = 256;
    ShaderResourceView* view = nullptr;
    ASSERT_EQ(t.device->CreateShaderResourceView(rawBuffer.Get(), &read, &view), kOk);
    EXPECT_EQ(view->Range().byteCount, 1024u);
    view->Release();
    read.elementCount = 257;
    EXPECT_EQ(t.device->CreateShaderResourceView(rawBuffer.Get(), &read, &view), kErrorInvalidArg);

    BufferDesc typed;
    typed.byteWidth = 120;
    typed.bindFlags = kBindShaderResource;
    ASSERT_EQ(t.device->CreateBuffer(typed, nullptr, &buffer), kOk);
    Ref<Buffer> typedBuffer = Ref<Buffer>::Adopt(buffer);
    ShaderResourceViewDesc elements;
    elements.format = Format::R32G32B32Float;
    elements.dimension = ViewDimension::Buffer;
    elements.elementCount = 10;
    ASSERT_EQ(t.device->CreateShaderResourceView(typedBuffer.Get(), &elements, &view), kOk);
    view->Release();
    elements.elementCount = 11;
    EXPECT_EQ(t.device->CreateShaderResourceView(typedBuffer.Get(), &elements, &view), kErrorInvalidArg);

    BufferDesc structured;
    structured.byteWidth = 64;
    structured.bindFlags = kBindUnorderedAccess;
    structured.miscFlags = kMiscBufferStructured;
    structured.structureByteStride = 16;
    ASSERT_EQ(t.device->CreateBuffer(structured, nullptr, &buffer), kOk);
    Ref<Buffer> structuredBuffer = Ref<Buffer>::Adopt(buffer);
    UnorderedAccessView* uav = nullptr;
    ASSERT_EQ(t.device->CreateUnorderedAccessView(structuredBuffer.Get(), nullptr, &uav), kOk);
    EXPECT_EQ(uav->Range().byteCount, 64u);
    uav->Release();
    UnorderedAccessViewDesc append;
    append.dimension = ViewDimension::Buffer;
    append.elementCount = 4;
    append.bufferFlags = kBufferViewAppend;
    ASSERT_EQ(t.device->CreateUnorderedAccessView(structuredBuffer.Get(), &append, &uav), kOk);
    uav->Release();
    append.format = Format::R32Uint;
    EXPECT_EQ(t.device->CreateUnorderedAccessView(structuredBuffer.Get(), &append, &uav), kErrorInvalidArg);
}

TEST(ViewTest, ViewsOverlapOnlyWhenTheyShareASubresource)
{
    TestDevice t;
    Ref<Texture2D> chain = MakeTexture(*t.device, Format::R16G16B16A16Float, kBindShaderResource | kBindRenderTarget, 4, 2);
    auto target = [&](uint32_t mip, uint32_t slice) {
        RenderTargetViewDesc desc;
        desc.format = Format::R16G16B16A16Float;
        desc.dimension = ViewDimension::Texture2DArray;
        desc.mipSlice = mip;
        desc.firstArraySlice = slice;
        desc.arraySize = 1;
        RenderTargetView* view = nullptr;
        EXPECT_EQ(t.device->CreateRenderTargetView(chain.Get(), &desc, &view), kOk);
        return Ref<RenderTargetView>::Adopt(view);
    };
    ShaderResourceViewDesc read;
    read.format = Format::R16G16B16A16Float;
    read.dimension = ViewDimension::Texture2DArray;
    read.mostDetailedMip = 1;
    read.mipLevels = 1;
    read.firstArraySlice = 0;
    read.arraySize = 1;
    ShaderResourceView* raw = nullptr;
    ASSERT_EQ(t.device->CreateShaderResourceView(chain.Get(), &read, &raw), kOk);
    Ref<ShaderResourceView> mip1 = Ref<ShaderResourceView>::Adopt(raw);
    EXPECT_TRUE(target(1, 0)->Overlaps(*mip1));
    EXPECT_FALSE(target(0, 0)->Overlaps(*mip1)) << "a blur writes mip 0 while reading mip 1";
    EXPECT_FALSE(target(1, 1)->Overlaps(*mip1));
}

}  // namespace
