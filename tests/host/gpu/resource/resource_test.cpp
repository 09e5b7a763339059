#include "host/gpu/resource/resource.h"

#include <gtest/gtest.h>

#include "../gpu_test_support.h"

namespace {

using namespace gputest;

// A named description that creation must refuse.
template <typename Desc>
struct RefusedCase {
    const char* name;
    Desc desc;
};

// Shader-readable 1D and 3D descriptions.
Texture1DDesc LineDesc(uint32_t width, uint32_t mips = 1, uint32_t slices = 1, Format format = Format::R8G8B8A8Unorm)
{
    Texture1DDesc desc;
    desc.width = width;
    desc.format = format;
    desc.bindFlags = kBindShaderResource;
    desc.mipLevels = mips;
    desc.arraySize = slices;
    return desc;
}

Texture3DDesc VolumeDesc(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips = 1,
                         Format format = Format::R8G8B8A8Unorm)
{
    Texture3DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.format = format;
    desc.bindFlags = kBindShaderResource;
    desc.mipLevels = mips;
    return desc;
}

// Each creation answers kErrorInvalidArg and leaves its out pointer null.
template <typename Made, typename Desc, size_t N, typename Create>
void ExpectEachRefused(const RefusedCase<Desc> (&cases)[N], Create create)
{
    for (const RefusedCase<Desc>& c : cases) {
        SCOPED_TRACE(c.name);
        Made* made = reinterpret_cast<Made*>(1);
        EXPECT_EQ(create(c.desc, &made), kErrorInvalidArg);
        EXPECT_EQ(made, nullptr);
    }
}

TEST(ResourceTest, DescriptionsThatBreakTheRulesAreRefused)
{
    TestDevice t;
    struct BufferCase {
        const char* name;
        BufferDesc desc;
        bool initialData;
    };
    auto buffer = [](uint32_t width, Usage usage, uint32_t bind, uint32_t cpu, uint32_t misc = 0, uint32_t stride = 0) {
        BufferDesc desc;
        desc.byteWidth = width;
        desc.usage = usage;
        desc.bindFlags = bind;
        desc.cpuAccessFlags = cpu;
        desc.miscFlags = misc;
        desc.structureByteStride = stride;
        return desc;
    };
    const BufferCase buffers[] = {
        {"empty", buffer(0, Usage::Default, kBindVertexBuffer, 0), false},
        {"constant not a multiple of 16", buffer(20, Usage::Dynamic, kBindConstantBuffer, kCpuAccessWrite), false},
        {"constant too large", buffer(65552, Usage::Dynamic, kBindConstantBuffer, kCpuAccessWrite), false},
        {"constant with another bind", buffer(32, Usage::Default, kBindConstantBuffer | kBindShaderResource, 0), false},
        {"default with cpu access", buffer(64, Usage::Default, kBindVertexBuffer, kCpuAccessWrite), false},
        {"dynamic without write", buffer(64, Usage::Dynamic, kBindVertexBuffer, 0), false},
        {"dynamic unordered", buffer(64, Usage::Dynamic, kBindUnorderedAccess, kCpuAccessWrite), false},
        {"staging bound", buffer(64, Usage::Staging, kBindVertexBuffer, kCpuAccessRead), false},
        {"staging without access", buffer(64, Usage::Staging, 0, 0), false},
        {"immutable without data", buffer(64, Usage::Immutable, kBindIndexBuffer, 0), false},
        {"structured without stride", buffer(64, Usage::Default, kBindShaderResource, 0, kMiscBufferStructured), false},
        {"structured uneven", buffer(60, Usage::Default, kBindShaderResource, 0, kMiscBufferStructured, 16), false},
        {"raw and structured",
         buffer(64, Usage::Default, kBindShaderResource, 0, kMiscBufferStructured | kMiscBufferAllowRawViews, 16), false},
        {"render target bind", buffer(64, Usage::Default, kBindRenderTarget, 0), false},
    };
    const std::vector<uint8_t> data(128);
    SubresourceData initial{data.data(), 0, 0};
    for (const BufferCase& c : buffers) {
        SCOPED_TRACE(c.name);
        Buffer* made = reinterpret_cast<Buffer*>(1);
        EXPECT_EQ(t.device->CreateBuffer(c.desc, c.initialData ? &initial : nullptr, &made), kErrorInvalidArg);
        EXPECT_EQ(made, nullptr);
    }

    auto texture = [](uint32_t w, uint32_t h, Format format, uint32_t bind, uint32_t mips = 1, uint32_t array = 1) {
        Texture2DDesc desc;
        desc.width = w;
        desc.height = h;
        desc.format = format;
        desc.bindFlags = bind;
        desc.mipLevels = mips;
        desc.arraySize = array;
        return desc;
    };
    Texture2DDesc cubeOdd = texture(64, 64, Format::R8G8B8A8Unorm, kBindShaderResource, 1, 5);
    cubeOdd.miscFlags = kMiscTextureCube;
    Texture2DDesc cubeOblong = texture(64, 32, Format::R8G8B8A8Unorm, kBindShaderResource, 1, 6);
    cubeOblong.miscFlags = kMiscTextureCube;
    Texture2DDesc multisampledMips = texture(64, 64, Format::R8G8B8A8Unorm, kBindRenderTarget, 2);
    multisampledMips.sampleDesc.count = 4;
    Texture2DDesc threeSamples = texture(64, 64, Format::R8G8B8A8Unorm, kBindRenderTarget);
    threeSamples.sampleDesc.count = 3;
    Texture2DDesc quality = texture(64, 64, Format::R8G8B8A8Unorm, kBindRenderTarget);
    quality.sampleDesc.quality = 1;
    const RefusedCase<Texture2DDesc> textures[] = {
        {"zero width", texture(0, 4, Format::R8G8B8A8Unorm, kBindShaderResource)},
        {"too wide", texture(16385, 4, Format::R8G8B8A8Unorm, kBindShaderResource)},
        {"too tall", texture(4, 16385, Format::R8G8B8A8Unorm, kBindShaderResource)},
        {"too many mips", texture(8, 8, Format::R8G8B8A8Unorm, kBindShaderResource, 5)},
        {"too many slices", texture(8, 8, Format::R8G8B8A8Unorm, kBindShaderResource, 1, 2049)},
        // Slices of 256 MiB each: only the whole passes the largest resource.
        {"too large as a whole", texture(8192, 8192, Format::R8G8B8A8Unorm, kBindShaderResource, 1, 9)},
        {"unknown format", texture(8, 8, Format::Unknown, kBindShaderResource)},
        {"unsupported value", texture(8, 8, static_cast<Format>(66), kBindShaderResource)},
        {"compressed target", texture(8, 8, Format::Bc1Unorm, kBindRenderTarget)},
        {"colour depth target", texture(8, 8, Format::R8G8B8A8Unorm, kBindDepthStencil)},
        {"depth format read directly", texture(8, 8, Format::D24UnormS8Uint, kBindShaderResource | kBindDepthStencil)},
        {"vertex bind", texture(8, 8, Format::R8G8B8A8Unorm, kBindVertexBuffer)},
        {"cube of 5 faces", cubeOdd},
        {"oblong cube", cubeOblong},
        {"multisampled mips", multisampledMips},
        {"three samples", threeSamples},
        {"quality level 1", quality},
    };
    ExpectEachRefused<Texture2D>(textures, [&](const Texture2DDesc& desc, Texture2D** made) {
        return t.device->CreateTexture2D(desc, nullptr, made);
    });

    const RefusedCase<Texture1DDesc> lines[] = {
        {"1D zero width", LineDesc(0)},
        {"1D too wide", LineDesc(16385)},
        {"1D too many mips", LineDesc(8, 5)},
        {"1D too many slices", LineDesc(8, 1, 2049)},
    };
    ExpectEachRefused<Texture1D>(lines, [&](const Texture1DDesc& desc, Texture1D** made) {
        return t.device->CreateTexture1D(desc, nullptr, made);
    });

    Texture3DDesc deepDepth = VolumeDesc(4, 4, 4);
    deepDepth.format = Format::R32Typeless;
    deepDepth.bindFlags = kBindDepthStencil;
    const RefusedCase<Texture3DDesc> volumes[] = {
        {"3D zero depth", VolumeDesc(4, 4, 0)},
        {"3D too wide", VolumeDesc(2049, 4, 4)},
        {"3D too tall", VolumeDesc(4, 2049, 4)},
        {"3D too deep", VolumeDesc(4, 4, 2049)},
        {"3D too many mips", VolumeDesc(8, 8, 8, 5)},
        {"3D depth target", deepDepth},
    };
    ExpectEachRefused<Texture3D>(volumes, [&](const Texture3DDesc& desc, Texture3D** made) {
        return t.device->CreateTexture3D(desc, nullptr, made);
    });
    EXPECT_EQ(t.device->LiveObjectCount(), 1u) << "only the immediate context";
}

TEST(ResourceTest, SizesAtTheDeviceLimitsAreMade)
{
    // One-texel-thin shapes of the largest size of each dimension, in bytes
    // small enough for a test.
    struct Case {
        const char* name;
        uint32_t dimensions;
        uint32_t width, height, depth, slices;
    };
    const Case cases[] = {
        {"1D width", 1, kMaxTexture1DSize, 1, 1, 1},
        {"1D slices", 1, 1, 1, 1, kMaxTextureArraySize},
        {"2D width", 2, kMaxTexture2DSize, 1, 1, 1},
        {"2D height", 2, 1, kMaxTexture2DSize, 1, 1},
        {"2D slices", 2, 1, 1, 1, kMaxTextureArraySize},
        {"3D width", 3, kMaxTexture3DSize, 1, 1, 1},
        {"3D height", 3, 1, kMaxTexture3DSize, 1, 1},
        {"3D depth", 3, 1, 1, kMaxTexture3DSize, 1},
    };
    TestDevice t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Resource* made = nullptr;
        Result result = kErrorInvalidArg;
        if (c.dimensions == 1) {
            Texture1D* line = nullptr;
            result = t.device->CreateTexture1D(LineDesc(c.width, 1, c.slices, Format::R8Unorm), nullptr, &line);
            made = line;
        } else if (c.dimensions == 2) {
            Texture2D* plane = MakeTexture(*t.device, c.width, c.height, Format::R8Unorm, Usage::Default,
                                           kBindShaderResource, 0, 1, c.slices).Detach();
            result = plane != nullptr ? kOk : kErrorInvalidArg;
            made = plane;
        } else {
            Texture3D* volume = nullptr;
            result = t.device->CreateTexture3D(VolumeDesc(c.width, c.height, c.depth, 1, Format::R8Unorm), nullptr,
                                               &volume);
            made = volume;
        }
        EXPECT_EQ(result, kOk);
        if (made != nullptr)
            made->Release();
    }
    EXPECT_EQ(t.device->LiveObjectCount(), 1u) << "only the immediate context";
}

TEST(ResourceTest, LayoutsPadRowsAndOrderSubresourcesByMipThenSlice)
{
    TestDevice t;
    Texture2DDesc desc;
    desc.width = 5;
    desc.height = 3;
    desc.mipLevels = 0;  // the full chain: 5x3, 2x1, 1x1
    desc.arraySize = 2;
    desc.format = Format::R8G8B8A8Unorm;
    desc.bindFlags = kBindShaderResource;
    Texture2D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &raw), kOk);
    Ref<Texture2D> texture = Ref<Texture2D>::Adopt(raw);
    EXPECT_EQ(texture->GetDesc().mipLevels, 3u);
    ASSERT_EQ(texture->GetSubresourceCount(), 6u);
    const SubresourceLayout& top = *texture->GetLayout(0);
    EXPECT_EQ(top.width, 5u);
    EXPECT_EQ(top.rowPitch, 32u) << "20 bytes of texels padded to the row alignment";
    EXPECT_EQ(top.depthPitch, 96u);
    const SubresourceLayout& secondSlice = *texture->GetLayout(CalcSubresource(0, 1, 3));
    EXPECT_EQ(secondSlice.width, 5u);
    EXPECT_GT(secondSlice.offset, texture->GetLayout(2)->offset);
    EXPECT_EQ(texture->GetLayout(2)->width, 1u);
    EXPECT_EQ(texture->GetLayout(6), nullptr);

    Texture2DDesc blocks;
    blocks.width = 10;
    blocks.height = 6;
    blocks.format = Format::Bc3Unorm;
    blocks.bindFlags = kBindShaderResource;
    ASSERT_EQ(t.device->CreateTexture2D(blocks, nullptr, &raw), kOk);
    Ref<Texture2D> compressed = Ref<Texture2D>::Adopt(raw);
    EXPECT_EQ(compressed->GetLayout(0)->rowCount, 2u);
    EXPECT_EQ(compressed->GetLayout(0)->rowPitch, 48u);
}

// Initial data goes in and comes back out through a staging copy, for each
// subresource of every kind of resource.
TEST(ResourceTest, InitialDataRoundTripsThroughEverySubresource)
{
    TestDevice t;
    struct Case {
        const char* name;
        ResourceDimension dimension;
        uint32_t width, height, depth, mips, array;
        Format format;
        bool cube;
    };
    const Case cases[] = {
        {"buffer", ResourceDimension::Buffer, 100, 1, 1, 1, 1, Format::Unknown, false},
        {"2D mips", ResourceDimension::Texture2D, 9, 7, 1, 4, 1, Format::R8G8B8A8Unorm, false},
        {"2D array", ResourceDimension::Texture2D, 4, 4, 1, 2, 3, Format::R16G16B16A16Float, false},
        {"cube faces", ResourceDimension::Texture2D, 8, 8, 1, 2, 6, Format::B8G8R8A8Unorm, true},
        {"cube array", ResourceDimension::Texture2D, 4, 4, 1, 1, 12, Format::R32Float, true},
        {"block compressed", ResourceDimension::Texture2D, 12, 8, 1, 3, 1, Format::Bc1Unorm, false},
        {"volume levels", ResourceDimension::Texture3D, 6, 4, 5, 3, 1, Format::R8G8Unorm, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResourceShape shape;
        shape.dimension = c.dimension;
        shape.format = c.format;
        shape.width = c.width;
        shape.height = c.height;
        shape.depth = c.depth;
        shape.mipLevels = c.mips;
        shape.arraySize = c.array;
        std::vector<SubresourceLayout> layouts;
        uint64_t total = 0;
        ASSERT_TRUE(Resource::ComputeLayouts(shape, &layouts, &total));
        // Tightly packed source data, one pattern per subresource.
        std::vector<std::vector<uint8_t>> sources;
        std::vector<SubresourceData> initial;
        for (size_t i = 0; i < layouts.size(); ++i) {
            const uint64_t rowBytes = c.dimension == ResourceDimension::Buffer ? layouts[i].width
                                                                               : RowBytes(c.format, layouts[i].width);
            sources.push_back(Pattern(rowBytes * layouts[i].rowCount * layouts[i].depth, static_cast<uint32_t>(i)));
            initial.push_back({sources.back().data(), static_cast<uint32_t>(rowBytes),
                               static_cast<uint32_t>(rowBytes * layouts[i].rowCount)});
        }
        Ref<Resource> resource;
        if (c.dimension == ResourceDimension::Buffer) {
            BufferDesc desc;
            desc.byteWidth = c.width;
            desc.usage = Usage::Immutable;
            desc.bindFlags = kBindVertexBuffer;
            Buffer* made = nullptr;
            ASSERT_EQ(t.device->CreateBuffer(desc, initial.data(), &made), kOk);
            resource = Ref<Resource>::Adopt(made);
        } else if (c.dimension == ResourceDimension::Texture3D) {
            Texture3DDesc desc;
            desc.width = c.width;
            desc.height = c.height;
            desc.depth = c.depth;
            desc.mipLevels = c.mips;
            desc.format = c.format;
            desc.usage = Usage::Immutable;
            desc.bindFlags = kBindShaderResource;
            Texture3D* made = nullptr;
            ASSERT_EQ(t.device->CreateTexture3D(desc, initial.data(), &made), kOk);
            resource = Ref<Resource>::Adopt(made);
        } else {
            Texture2DDesc desc;
            desc.width = c.width;
            desc.height = c.height;
            desc.mipLevels = c.mips;
            desc.arraySize = c.array;
            desc.format = c.format;
            desc.bindFlags = kBindShaderResource;
            desc.miscFlags = c.cube ? uint32_t{kMiscTextureCube} : 0u;
            Texture2D* made = nullptr;
            ASSERT_EQ(t.device->CreateTexture2D(desc, initial.data(), &made), kOk);
            resource = Ref<Resource>::Adopt(made);
        }
        for (uint32_t i = 0; i < layouts.size(); ++i)
            EXPECT_EQ(ReadBack(*t.device, *t.context, *resource, i), sources[i]) << "subresource " << i;
    }
}

TEST(ResourceTest, InitialDataWithWiderSourcePitchesLeavesTheirPaddingBehind)
{
    // Rows of 32 bytes lie packed in the resource; the source pads its rows
    // (2D) or its rows and slices (volume), which must not be copied along.
    TestDevice t;
    struct Case {
        const char* name;
        uint32_t depth, sourceRowPitch, sourceSlicePitch;
    } cases[] = {
        {"2D, padded rows", 1, 48, 0},
        {"volume, padded rows", 3, 40, 160},
        {"volume, padded slices only", 3, 32, 160},
    };
    constexpr uint32_t kRows = 4;
    constexpr uint32_t kRowBytes = 8 * 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t slicePitch = c.depth > 1 ? c.sourceSlicePitch : c.sourceRowPitch * kRows;
        const std::vector<uint8_t> source = Pattern(size_t{slicePitch} * c.depth, c.depth);
        std::vector<uint8_t> packed;
        for (uint32_t z = 0; z < c.depth; ++z)
            for (uint32_t row = 0; row < kRows; ++row) {
                const auto at = source.begin() + z * slicePitch + row * c.sourceRowPitch;
                packed.insert(packed.end(), at, at + kRowBytes);
            }
        const SubresourceData initial{source.data(), c.sourceRowPitch, slicePitch};
        Ref<Resource> resource;
        if (c.depth > 1) {
            Texture3DDesc desc;
            desc.width = 8;
            desc.height = kRows;
            desc.depth = c.depth;
            desc.mipLevels = 1;
            desc.format = Format::B8G8R8A8Unorm;
            desc.usage = Usage::Immutable;
            desc.bindFlags = kBindShaderResource;
            Texture3D* made = nullptr;
            ASSERT_EQ(t.device->CreateTexture3D(desc, &initial, &made), kOk);
            resource = Ref<Resource>::Adopt(made);
        } else {
            Texture2DDesc desc;
            desc.width = 8;
            desc.height = kRows;
            desc.mipLevels = 1;
            desc.format = Format::B8G8R8A8Unorm;
            desc.bindFlags = kBindShaderResource;
            Texture2D* made = nullptr;
            ASSERT_EQ(t.device->CreateTexture2D(desc, &initial, &made), kOk);
            resource = Ref<Resource>::Adopt(made);
        }
        ASSERT_EQ(resource->GetLayout(0)->rowPitch, kRowBytes);
        EXPECT_EQ(ReadBack(*t.device, *t.context, *resource, 0), packed);
    }
}

TEST(ResourceTest, OneDimensionalArraysRoundTripThroughAStagingCopy)
{
    TestDevice t;
    Texture1DDesc desc;
    desc.width = 6;
    desc.mipLevels = 3;  // 6, 3, 1
    desc.arraySize = 2;
    desc.format = Format::R16G16Float;
    desc.bindFlags = kBindShaderResource;
    std::vector<std::vector<uint8_t>> data;
    std::vector<SubresourceData> initial;
    const uint32_t widths[] = {6, 3, 1};
    for (uint32_t i = 0; i < 6; ++i) {
        data.push_back(Pattern(widths[i % 3] * 4, 40 + i));
        initial.push_back({data.back().data(), 0, 0});
    }
    Texture1D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture1D(desc, initial.data(), &raw), kOk);
    Ref<Texture1D> texture = Ref<Texture1D>::Adopt(raw);
    desc.usage = Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = kCpuAccessRead;
    ASSERT_EQ(t.device->CreateTexture1D(desc, nullptr, &raw), kOk);
    Ref<Texture1D> staging = Ref<Texture1D>::Adopt(raw);
    t.context->CopyResource(staging.Get(), texture.Get());
    for (uint32_t i = 0; i < 6; ++i) {
        MappedSubresource mapped;
        ASSERT_EQ(t.context->Map(staging.Get(), i, MapType::Read, 0, &mapped), kOk);
        const auto* bytes = static_cast<const uint8_t*>(mapped.data);
        EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + data[i].size()), data[i]) << "subresource " << i;
        t.context->Unmap(staging.Get(), i);
    }
}

TEST(ResourceTest, InitialDataWithShortPitchesIsRefused)
{
    TestDevice t;
    Texture2DDesc desc;
    desc.width = 8;
    desc.height = 2;
    desc.format = Format::R8G8B8A8Unorm;
    desc.bindFlags = kBindShaderResource;
    const std::vector<uint8_t> data(64);
    SubresourceData initial{data.data(), 16, 0};  // a row holds 32 bytes
    Texture2D* made = nullptr;
    EXPECT_EQ(t.device->CreateTexture2D(desc, &initial, &made), kErrorInvalidArg);
    initial.data = nullptr;
    initial.rowPitch = 32;
    EXPECT_EQ(t.device->CreateTexture2D(desc, &initial, &made), kErrorInvalidArg);
    initial.data = data.data();
    ASSERT_EQ(t.device->CreateTexture2D(desc, &initial, &made), kOk);
    made->Release();
}

TEST(ResourceTest, LiveBytesFollowCreationAndRelease)
{
    TestDevice t;
    const int64_t before = t.device->Core().ResourceBytes();
    BufferDesc desc;
    desc.byteWidth = 4096;
    desc.bindFlags = kBindVertexBuffer;
    Buffer* buffer = nullptr;
    ASSERT_EQ(t.device->CreateBuffer(desc, nullptr, &buffer), kOk);
    EXPECT_EQ(t.device->Core().ResourceBytes(), before + 4096);
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::Buffer), 1u);
    EXPECT_EQ(buffer->Release(), 0u);
    EXPECT_EQ(t.device->Core().ResourceBytes(), before);
    EXPECT_EQ(t.device->Core().LiveCount(ObjectKind::Buffer), 0u);
}

// Large blocks stay with the device when a resource goes: the next resource
// of that size takes them back, zeroed unless its initial data writes every
// byte, so nothing of the old resource shows through.
TEST(ResourceTest, ReleasedBytesAreKeptForTheNextResourceOfTheirSize)
{
    TestDevice t;
    VideoMemory& memory = t.device->Core().Memory();
    Texture2DDesc desc;
    desc.width = 256;
    desc.height = 256;
    desc.format = Format::R8G8B8A8Unorm;
    desc.bindFlags = kBindShaderResource;
    const size_t bytes = 256 * 256 * 4;
    std::vector<uint8_t> pattern(bytes, 0xAB);
    SubresourceData data;
    data.data = pattern.data();
    data.rowPitch = 256 * 4;
    Texture2D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(desc, &data, &raw), kOk);
    const uint8_t* first = raw->GetData();
    EXPECT_EQ(raw->Release(), 0u);
    EXPECT_EQ(memory.KeptBytes(), bytes);

    ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &raw), kOk);
    Ref<Texture2D> blank = Ref<Texture2D>::Adopt(raw);
    EXPECT_EQ(blank->GetData(), first) << "the kept block is taken back";
    EXPECT_EQ(memory.KeptBytes(), 0u);
    const std::vector<uint8_t> zeros(bytes, 0);
    EXPECT_EQ(std::memcmp(blank->GetData(), zeros.data(), bytes), 0) << "no old texel shows through";

    // Another size and small blocks are not taken from or kept.
    uint8_t* other = memory.Take(bytes + 16, false);
    ASSERT_NE(other, nullptr);
    memory.Give(other, bytes + 16);
    EXPECT_EQ(memory.KeptBytes(), bytes + 16);
    uint8_t* small = memory.Take(VideoMemory::kKeptFrom - 1, true);
    memory.Give(small, VideoMemory::kKeptFrom - 1);
    EXPECT_EQ(memory.KeptBytes(), bytes + 16);
    uint8_t* again = memory.Take(bytes, true);
    EXPECT_NE(again, other);
    memory.Give(again, bytes);
    EXPECT_EQ(memory.KeptBytes(), 2 * bytes + 16);

    // Past the byte limit a block goes back to the system.
    uint8_t* huge = memory.Take(VideoMemory::kKeptLimit, false);
    ASSERT_NE(huge, nullptr);
    memory.Give(huge, VideoMemory::kKeptLimit);
    EXPECT_EQ(memory.KeptBytes(), 2 * bytes + 16);
}

}  // namespace
