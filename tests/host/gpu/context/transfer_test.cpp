#include <gtest/gtest.h>

#include "../gpu_test_support.h"

namespace {

using namespace gputest;

TEST(TransferTest, MapTypesFollowUsageAndCpuAccess)
{
    TestDevice t;
    Ref<Buffer> dynamic = MakeBuffer(*t.device, 64, Usage::Dynamic, kBindVertexBuffer, kCpuAccessWrite);
    Ref<Buffer> readOnly = MakeBuffer(*t.device, 64, Usage::Staging, 0, kCpuAccessRead);
    Ref<Buffer> readWrite = MakeBuffer(*t.device, 64, Usage::Staging, 0, kCpuAccessRead | kCpuAccessWrite);
    Ref<Buffer> plain = MakeBuffer(*t.device, 64, Usage::Default, kBindVertexBuffer, 0);
    Ref<Texture2D> dynamicTexture =
        MakeTexture(*t.device, 4, 4, Format::R8G8B8A8Unorm, Usage::Dynamic, kBindShaderResource, kCpuAccessWrite);
    struct Case {
        const char* name;
        Resource* resource;
        MapType type;
        Result expected;
    };
    const Case cases[] = {
        {"dynamic discard", dynamic.Get(), MapType::WriteDiscard, kOk},
        {"dynamic no-overwrite", dynamic.Get(), MapType::WriteNoOverwrite, kOk},
        {"dynamic plain write", dynamic.Get(), MapType::Write, kErrorInvalidArg},
        {"dynamic read", dynamic.Get(), MapType::Read, kErrorInvalidArg},
        {"staging read", readOnly.Get(), MapType::Read, kOk},
        {"staging write without access", readOnly.Get(), MapType::Write, kErrorInvalidArg},
        {"staging read-write", readWrite.Get(), MapType::ReadWrite, kOk},
        {"staging discard", readWrite.Get(), MapType::WriteDiscard, kErrorInvalidArg},
        {"default usage", plain.Get(), MapType::Write, kErrorInvalidArg},
        {"dynamic texture discard", dynamicTexture.Get(), MapType::WriteDiscard, kOk},
        {"dynamic texture no-overwrite", dynamicTexture.Get(), MapType::WriteNoOverwrite, kErrorInvalidArg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MappedSubresource mapped;
        EXPECT_EQ(t.context->Map(c.resource, 0, c.type, 0, &mapped), c.expected);
        EXPECT_EQ(mapped.data != nullptr, c.expected == kOk);
        if (mapped.data != nullptr)
            t.context->Unmap(c.resource, 0);
    }
    MappedSubresource mapped;
    EXPECT_EQ(t.context->Map(dynamic.Get(), 1, MapType::WriteDiscard, 0, &mapped), kErrorInvalidArg);
    ASSERT_EQ(t.context->Map(dynamic.Get(), 0, MapType::WriteDiscard, 0, &mapped), kOk);
    MappedSubresource again;
    EXPECT_EQ(t.context->Map(dynamic.Get(), 0, MapType::WriteDiscard, 0, &again), kErrorInvalidArg)
        << "a subresource maps once at a time";
    t.context->Unmap(dynamic.Get(), 0);
    const uint64_t invalid = t.context->GetStatistics().invalidCalls;
    t.context->Unmap(dynamic.Get(), 0);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, invalid + 1) << "unmapping what is not mapped";
}

TEST(TransferTest, WrittenBytesOfAMapReachTheResource)
{
    TestDevice t;
    Ref<Texture2D> staging = MakeTexture(*t.device, 3, 2, Format::R32Float, Usage::Staging, 0,
                                         kCpuAccessRead | kCpuAccessWrite);
    MappedSubresource mapped;
    ASSERT_EQ(t.context->Map(staging.Get(), 0, MapType::Write, 0, &mapped), kOk);
    EXPECT_EQ(mapped.rowPitch, 16u) << "12 bytes of texels, padded";
    auto* rows = static_cast<uint8_t*>(mapped.data);
    const float first[3] = {1, 2, 3};
    const float second[3] = {4, 5, 6};
    std::memcpy(rows, first, sizeof first);
    std::memcpy(rows + mapped.rowPitch, second, sizeof second);
    t.context->Unmap(staging.Get(), 0);

    std::vector<uint8_t> expected(24);
    std::memcpy(expected.data(), first, 12);
    std::memcpy(expected.data() + 12, second, 12);
    EXPECT_EQ(ReadBack(*t.device, *t.context, *staging, 0), expected);
}

TEST(TransferTest, UpdateSubresourceWritesOnlyTheBox)
{
    TestDevice t;
    Ref<Texture2D> texture = MakeTexture(*t.device, 8, 4, Format::R8G8B8A8Unorm, Usage::Default, kBindShaderResource, 0, 2, 2);
    // Box (2,1)-(5,3) of mip 0 of slice 1.
    const std::vector<uint8_t> source = Pattern(3 * 4 * 2, 7);
    Box box;
    box.left = 2;
    box.top = 1;
    box.right = 5;
    box.bottom = 3;
    const uint32_t subresource = CalcSubresource(0, 1, 2);
    t.context->UpdateSubresource(texture.Get(), subresource, &box, source.data(), 12, 0);
    const std::vector<uint8_t> read = ReadBack(*t.device, *t.context, *texture, subresource);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            for (uint32_t byte = 0; byte < 4; ++byte) {
                const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
                const uint8_t expected = inside ? source[((y - 1) * 3 + (x - 2)) * 4 + byte] : 0;
                EXPECT_EQ(read[(y * 8 + x) * 4 + byte], expected) << x << "," << y;
            }
    EXPECT_EQ(ReadBack(*t.device, *t.context, *texture, 0), std::vector<uint8_t>(8 * 4 * 4, 0)) << "slice 0 untouched";
}

TEST(TransferTest, UpdateSubresourceOfBlocksAndVolumesUsesBlockRowsAndSlices)
{
    TestDevice t;
    Ref<Texture2D> blocks = MakeTexture(*t.device, 8, 8, Format::Bc1Unorm);
    // The right half: one column of two blocks (8 bytes each).
    Box half;
    half.left = 4;
    half.right = 8;
    half.bottom = 8;
    const std::vector<uint8_t> two = Pattern(16, 3);
    t.context->UpdateSubresource(blocks.Get(), 0, &half, two.data(), 8, 0);
    std::vector<uint8_t> expected(32, 0);
    std::memcpy(expected.data() + 8, two.data(), 8);
    std::memcpy(expected.data() + 24, two.data() + 8, 8);
    EXPECT_EQ(ReadBack(*t.device, *t.context, *blocks, 0), expected);
    Box unaligned = half;
    unaligned.left = 2;
    const uint64_t invalid = t.context->GetStatistics().invalidCalls;
    t.context->UpdateSubresource(blocks.Get(), 0, &unaligned, two.data(), 8, 0);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, invalid + 1);

    Texture3DDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.depth = 3;
    desc.format = Format::R8Unorm;
    desc.bindFlags = kBindShaderResource;
    Texture3D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture3D(desc, nullptr, &raw), kOk);
    Ref<Texture3D> volume = Ref<Texture3D>::Adopt(raw);
    Box back;
    back.right = 2;
    back.bottom = 2;
    back.front = 1;
    back.back = 3;
    const uint8_t slices[] = {1, 2, 3, 4, 5, 6, 7, 8};
    t.context->UpdateSubresource(volume.Get(), 0, &back, slices, 2, 4);
    EXPECT_EQ(ReadBack(*t.device, *t.context, *volume, 0),
              (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(TransferTest, UpdateSubresourceRefusesWhatItCannotWrite)
{
    TestDevice t;
    Ref<Buffer> dynamic = MakeBuffer(*t.device, 64, Usage::Dynamic, kBindVertexBuffer, kCpuAccessWrite);
    Ref<Buffer> plain = MakeBuffer(*t.device, 64, Usage::Default, kBindVertexBuffer, 0);
    Ref<Texture2D> depth = MakeTexture(*t.device, 4, 4, Format::D32Float, Usage::Default, kBindDepthStencil);
    const std::vector<uint8_t> data(256);
    Box outside;
    outside.left = 60;
    outside.right = 65;
    const uint64_t before = t.context->GetStatistics().invalidCalls;
    t.context->UpdateSubresource(dynamic.Get(), 0, nullptr, data.data(), 0, 0);
    t.context->UpdateSubresource(plain.Get(), 0, &outside, data.data(), 0, 0);
    t.context->UpdateSubresource(plain.Get(), 1, nullptr, data.data(), 0, 0);
    t.context->UpdateSubresource(plain.Get(), 0, nullptr, nullptr, 0, 0);
    t.context->UpdateSubresource(depth.Get(), 0, nullptr, data.data(), 16, 0);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 5);
}

TEST(TransferTest, CopyResourceCopiesEverySubresourceWithinAFamily)
{
    TestDevice t;
    Texture2DDesc desc;
    desc.width = 8;
    desc.height = 8;
    desc.mipLevels = 3;
    desc.arraySize = 2;
    desc.format = Format::R8G8B8A8Typeless;
    desc.bindFlags = kBindShaderResource;
    std::vector<std::vector<uint8_t>> data;
    std::vector<SubresourceData> initial;
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t size = 8 >> (i % 3);
        data.push_back(Pattern(size * size * 4, i + 20));
        initial.push_back({data.back().data(), size * 4, 0});
    }
    Texture2D* raw = nullptr;
    ASSERT_EQ(t.device->CreateTexture2D(desc, initial.data(), &raw), kOk);
    Ref<Texture2D> source = Ref<Texture2D>::Adopt(raw);
    desc.format = Format::R8G8B8A8UnormSrgb;
    ASSERT_EQ(t.device->CreateTexture2D(desc, nullptr, &raw), kOk);
    Ref<Texture2D> copy = Ref<Texture2D>::Adopt(raw);
    t.context->CopyResource(copy.Get(), source.Get());
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(ReadBack(*t.device, *t.context, *copy, i), data[i]) << "subresource " << i;

    Ref<Texture2D> smaller = MakeTexture(*t.device, 4, 4, Format::R8G8B8A8Unorm);
    Ref<Texture2D> otherFamily = MakeTexture(*t.device, 8, 8, Format::R32Float, Usage::Default, kBindShaderResource, 0, 3, 2);
    const uint64_t before = t.context->GetStatistics().invalidCalls;
    t.context->CopyResource(smaller.Get(), source.Get());
    t.context->CopyResource(otherFamily.Get(), source.Get());
    t.context->CopyResource(source.Get(), source.Get());
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 3);
}

TEST(TransferTest, CopySubresourceRegionMovesABoxToAnOffset)
{
    TestDevice t;
    Ref<Texture2D> source = MakeTexture(*t.device, 4, 4, Format::R16Uint);
    std::vector<uint16_t> values(16);
    for (uint16_t i = 0; i < 16; ++i)
        values[i] = static_cast<uint16_t>(100 + i);
    t.context->UpdateSubresource(source.Get(), 0, nullptr, values.data(), 8, 0);
    Ref<Texture2D> target = MakeTexture(*t.device, 6, 3, Format::R16Uint);
    Box box;
    box.left = 1;
    box.top = 2;
    box.right = 3;
    box.bottom = 4;
    t.context->CopySubresourceRegion(target.Get(), 0, 4, 1, 0, source.Get(), 0, &box);
    const std::vector<uint8_t> read = ReadBack(*t.device, *t.context, *target, 0);
    auto at = [&](uint32_t x, uint32_t y) {
        uint16_t value = 0;
        std::memcpy(&value, read.data() + (y * 6 + x) * 2, 2);
        return value;
    };
    EXPECT_EQ(at(4, 1), 109);
    EXPECT_EQ(at(5, 1), 110);
    EXPECT_EQ(at(4, 2), 113);
    EXPECT_EQ(at(5, 2), 114);
    EXPECT_EQ(at(3, 1), 0);
    EXPECT_EQ(at(4, 0), 0);

    const uint64_t before = t.context->GetStatistics().invalidCalls;
    t.context->CopySubresourceRegion(target.Get(), 0, 5, 1, 0, source.Get(), 0, &box);  // past the right edge
    Box tooTall = box;
    tooTall.bottom = 5;
    t.context->CopySubresourceRegion(target.Get(), 0, 0, 0, 0, source.Get(), 0, &tooTall);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 2);
}

TEST(TransferTest, BufferRegionsCopyAsBytes)
{
    TestDevice t;
    const std::vector<uint8_t> data = Pattern(64, 9);
    Ref<Buffer> source = MakeBuffer(*t.device, 64, Usage::Immutable, kBindVertexBuffer, 0, data.data());
    Ref<Buffer> target = MakeBuffer(*t.device, 32, Usage::Default, kBindVertexBuffer, 0);
    Box range;
    range.left = 10;
    range.right = 20;
    t.context->CopySubresourceRegion(target.Get(), 0, 4, 0, 0, source.Get(), 0, &range);
    const std::vector<uint8_t> read = ReadBack(*t.device, *t.context, *target, 0);
    EXPECT_EQ(std::vector<uint8_t>(read.begin() + 4, read.begin() + 14),
              std::vector<uint8_t>(data.begin() + 10, data.begin() + 20));
    EXPECT_EQ(read[3], 0);
    EXPECT_EQ(read[14], 0);
    const uint64_t before = t.context->GetStatistics().invalidCalls;
    t.context->CopySubresourceRegion(source.Get(), 0, 0, 0, 0, target.Get(), 0, nullptr);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 1) << "immutable destination";
}

TEST(TransferTest, DepthSubresourcesCopyOnlyWhole)
{
    TestDevice t;
    Ref<Texture2D> depth = MakeTexture(*t.device, 8, 8, Format::R24G8Typeless, Usage::Default, kBindDepthStencil);
    Ref<Texture2D> copy = MakeTexture(*t.device, 8, 8, Format::R24G8Typeless, Usage::Default, kBindShaderResource);
    Box part;
    part.right = 4;
    part.bottom = 4;
    const uint64_t before = t.context->GetStatistics().invalidCalls;
    t.context->CopySubresourceRegion(copy.Get(), 0, 0, 0, 0, depth.Get(), 0, &part);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 1);
    t.context->CopySubresourceRegion(copy.Get(), 0, 0, 0, 0, depth.Get(), 0, nullptr);
    EXPECT_EQ(t.context->GetStatistics().invalidCalls, before + 1);
}


// A 4 x 4 colour target cleared whole to `rgba` (its resource then holds
// that fill).
Ref<Texture2D> ClearedTarget(TestDevice& t, const float rgba[4])
{
    Ref<Texture2D> texture =
        MakeTexture(*t.device, 4, 4, Format::R8G8B8A8Unorm, Usage::Default, kBindRenderTarget | kBindShaderResource);
    RenderTargetViewDesc viewDesc;
    viewDesc.format = Format::R8G8B8A8Unorm;
    viewDesc.dimension = ViewDimension::Texture2D;
    RenderTargetView* view = nullptr;
    EXPECT_EQ(t.device->CreateRenderTargetView(texture.Get(), &viewDesc, &view), kOk);
    if (view != nullptr) {
        t.context->ClearRenderTargetView(view, rgba);
        view->Release();
    }
    return texture;
}

// Reading a copy's source is no write of it: a present or a fill check of
// the source must still see it unchanged.
TEST(TransferTest, CopiesLeaveTheirSourceUnwritten)
{
    TestDevice t;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    Ref<Texture2D> source = ClearedTarget(t, grey);
    Ref<Texture2D> whole = MakeTexture(*t.device, 4, 4, Format::R8G8B8A8Unorm);
    Ref<Texture2D> region = MakeTexture(*t.device, 4, 4, Format::R8G8B8A8Unorm);
    const uint64_t serial = source->GetWriteSerial();
    t.context->CopyResource(whole.Get(), source.Get());
    t.context->CopySubresourceRegion(region.Get(), 0, 0, 0, 0, source.Get(), 0, nullptr);
    EXPECT_EQ(source->GetWriteSerial(), serial);
    EXPECT_EQ(ReadBack(*t.device, *t.context, *region, 0), ReadBack(*t.device, *t.context, *source, 0));
}

// A copy of a resource holding one fill holds it too, and copying it again
// writes nothing; once either side is written behind the fill's back, the
// copy moves the bytes again.
TEST(TransferTest, ACopyOfAFilledResourceKeepsTheFillUntilEitherSideIsWritten)
{
    TestDevice t;
    const float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    Ref<Texture2D> source = ClearedTarget(t, grey);
    Ref<Texture2D> copy = MakeTexture(*t.device, 4, 4, Format::R8G8B8A8Unorm);
    t.context->CopyResource(copy.Get(), source.Get());
    const std::vector<uint8_t> filled = ReadBack(*t.device, *t.context, *source, 0);
    EXPECT_EQ(ReadBack(*t.device, *t.context, *copy, 0), filled);
    EXPECT_EQ(copy->GetFillBytes(), 4u) << "the copy holds the source's fill";
    const uint64_t copied = copy->GetWriteSerial();
    t.context->CopyResource(copy.Get(), source.Get());
    EXPECT_EQ(copy->GetWriteSerial(), copied) << "the same fill again writes nothing";

    struct Case {
        const char* name;
        Texture2D* written;  // written directly, past the fill
    };
    const Case cases[] = {{"the copy written", copy.Get()}, {"the source written", source.Get()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.written->GetSubresourceData(0)[0] = 0x11;
        t.context->CopyResource(copy.Get(), source.Get());
        EXPECT_EQ(ReadBack(*t.device, *t.context, *copy, 0), ReadBack(*t.device, *t.context, *source, 0));
    }
    EXPECT_EQ(copy->GetFillBytes(), 0u) << "a source without a fill gives none";
}

}  // namespace
