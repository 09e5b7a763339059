#include "qmgl/device/texture/g1t_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <vector>

#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_levels.h"
#include "support/device/g1t_writer.h"

namespace {

using namespace host::gpu;
using testsupport::G1TAttributeRecord;
using testsupport::G1TTextureSpec;
using testsupport::G1TWriter;
using testsupport::PatternBytes;

constexpr uint8_t kBc1 = 6;
constexpr uint8_t kRgba8 = 0;

qmgl::CTextureSet* Load(devicetest::DeviceRig& rig, const std::vector<uint8_t>& file, uint32_t drop = 0,
                        uint32_t largest = qmgl::kNoTextureSizeLimit)
{
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    return rig.device->CreateTextureFromG1TLimited(&stream, drop, largest);
}

// One 2D texture with an extended header giving its size.
G1TTextureSpec Texture2D(uint8_t format, uint32_t width, uint32_t height, uint8_t log2w, uint8_t log2h, uint8_t mips,
                         size_t pixelBytes)
{
    G1TTextureSpec spec;
    spec.kind = 0;
    spec.format = format;
    spec.mips = mips;
    spec.log2Width = log2w;
    spec.log2Height = log2h;
    spec.extended = true;
    spec.extendedSize = 20;
    spec.width = width;
    spec.height = height;
    spec.pixels = PatternBytes(pixelBytes, 1);
    return spec;
}

// The bytes of a subresource row by row, without the device's row padding.
std::vector<uint8_t> SubresourceBytes(Resource* resource, uint32_t subresource, uint32_t rowBytes)
{
    const SubresourceLayout* layout = resource->GetLayout(subresource);
    std::vector<uint8_t> bytes;
    if (layout == nullptr)
        return bytes;
    const uint8_t* data = resource->GetSubresourceData(subresource);
    for (uint32_t slice = 0; slice < layout->depth; ++slice)
        for (uint32_t row = 0; row < layout->rowCount; ++row) {
            const uint8_t* at = data + uint64_t{slice} * layout->depthPitch + uint64_t{row} * layout->rowPitch;
            bytes.insert(bytes.end(), at, at + rowBytes);
        }
    return bytes;
}

std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t offset, size_t count)
{
    return std::vector<uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

TEST(G1TReader, HeaderVersionsCodesAndSkips)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        bool valid;
        uint64_t position;  // where the offset table starts
    };
    std::vector<Case> cases;
    for (const char* version : {"0020", "0030", "0040", "0050", "0060", "0061", "0062", "0063", "0064"}) {
        const bool longHeader = std::string(version) >= "0050";
        cases.push_back({version, G1TWriter().Version(version).Build(), true, longHeader ? 28u : 20u});
    }
    cases.push_back({"version 0070", G1TWriter().Version("0070").Build(), false, 0});
    cases.push_back({"version 0065", G1TWriter().Version("0065").Build(), false, 0});
    cases.push_back({"code 3", G1TWriter().Version("0050").Code(3).Build(), false, 0});
    cases.push_back({"code 10", G1TWriter().Version("0050").Code(10).Build(), true, 28});
    cases.push_back({"0040 header 0x20", G1TWriter().Version("0040").HeaderPadding(12).Build(), true, 32});
    cases.push_back({"header size inside the header", G1TWriter().Version("0060").HeaderSize(24).Build(), false, 0});
    std::vector<uint8_t> unreversed = G1TWriter().Build();
    std::memcpy(unreversed.data(), "G1TG", 4);
    cases.push_back({"magic not reversed", unreversed, false, 0});
    std::vector<uint8_t> shortFile = G1TWriter().Version("0060").Build();
    shortFile.resize(24);
    cases.push_back({"cut in the long header", shortFile, false, 0});

    devicetest::DeviceRig rig;
    for (const Case& item : cases) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(item.file.data(), 0, item.file.size());
        qmgl::S_G1T_HEADER header{};
        EXPECT_EQ(rig.device->ReadG1THeader(&stream, &header), item.valid) << item.name;
        if (item.valid) {
            EXPECT_EQ(stream.GetPosition(), item.position) << item.name;
        }
        // A file that reads as valid also loads (as an empty set).
        qmgl::CTextureSet* set = Load(rig, item.file);
        EXPECT_EQ(set != nullptr, item.valid) << item.name;
        if (set != nullptr) {
            EXPECT_EQ(set->GetCount(), 0u);
            set->ReleaseReference();
        }
    }
}

TEST(G1TReader, BlockCompressedLevelsLoadWithTheirSizes)
{
    // 256x256 BC1 with 9 levels: 32768, 8192, 2048, 512, 128, 32, 8, 8 and 8 bytes.
    const uint32_t levelBytes[9] = {32768, 8192, 2048, 512, 128, 32, 8, 8, 8};
    const std::vector<uint8_t> file =
        G1TWriter().Texture(Texture2D(kBc1, 256, 256, 8, 8, 9, 43704)).Build();
    const std::vector<uint8_t> pixels = PatternBytes(43704, 1);
    devicetest::DeviceRig rig;
    qmgl::CTextureSet* set = Load(rig, file);
    ASSERT_NE(set, nullptr);
    qmgl::S_TEXTURE* record = set->GetTexture(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->width, 256);
    EXPECT_EQ(record->MipCount(), 9u);
    ASSERT_NE(record->resource, nullptr);
    EXPECT_EQ(record->resource->GetFormat(), Format::Bc1Typeless);
    EXPECT_EQ(record->resource->GetUsage(), Usage::Immutable);
    size_t offset = 0;
    for (uint32_t level = 0; level < 9; ++level) {
        const uint32_t blocksWide = ((256u >> level) + 3) / 4;
        EXPECT_EQ(SubresourceBytes(record->resource, level, blocksWide * 8), Slice(pixels, offset, levelBytes[level]))
            << "level " << level;
        offset += levelBytes[level];
    }
    // The set counts what its records hold.
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), set->GetCountedSize());
    EXPECT_EQ(set->GetCountedSize(), 43704 - 8 - 8 + 2 + 0);  // 4x4 is 8 bytes, 2x2 counts 2, 1x1 counts 0
    set->ReleaseReference();
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0);
}

TEST(G1TReader, DroppedLevelsAreSkipped)
{
    const std::vector<uint8_t> file = G1TWriter().Texture(Texture2D(kBc1, 256, 256, 8, 8, 9, 43704)).Build();
    const std::vector<uint8_t> pixels = PatternBytes(43704, 1);
    devicetest::DeviceRig rig;
    qmgl::CTextureSet* set = Load(rig, file, 2);
    ASSERT_NE(set, nullptr);
    qmgl::S_TEXTURE* record = set->GetTexture(0);
    EXPECT_EQ(record->width, 64);
    EXPECT_EQ(record->height, 64);
    EXPECT_EQ(record->MipCount(), 7u);
    EXPECT_EQ(record->droppedLevels, 2);
    // The first two levels (40960 bytes) are skipped.
    EXPECT_EQ(SubresourceBytes(record->resource, 0, 16 * 8), Slice(pixels, 40960, 2048));
    set->ReleaseReference();

    // 512x256, 10 levels, largest 2^7: 128x64 with 8 levels.
    const std::vector<uint8_t> wide =
        G1TWriter().Texture(Texture2D(kBc1, 512, 256, 9, 8, 10, 87400)).Build();
    set = Load(rig, wide, 0, 7);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTexture(0)->width, 128);
    EXPECT_EQ(set->GetTexture(0)->height, 64);
    EXPECT_EQ(set->GetTexture(0)->MipCount(), 8u);
    EXPECT_EQ(set->GetTexture(0)->droppedLevels, 2);
    set->ReleaseReference();
}

TEST(G1TReader, ShortBlockLevelsTakeWholeBlockRows)
{
    // 8x2 BC1, 2 levels: 8x2 takes one row of two blocks (16 bytes), 4x1 one block.
    G1TTextureSpec spec = Texture2D(kBc1, 8, 2, 3, 1, 2, 24);
    const std::vector<uint8_t> file = G1TWriter().Texture(spec).Build();
    devicetest::DeviceRig rig;
    qmgl::CTextureSet* set = Load(rig, file);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(SubresourceBytes(set->GetTexture(0)->resource, 1, 8), Slice(spec.pixels, 16, 8));
    set->ReleaseReference();
    // Dropping the top level skips its whole block row as well.
    set = Load(rig, file, 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTexture(0)->width, 4);
    EXPECT_EQ(SubresourceBytes(set->GetTexture(0)->resource, 0, 8), Slice(spec.pixels, 16, 8));
    set->ReleaseReference();
}

TEST(G1TReader, CubesArraysAndVolumes)
{
    devicetest::DeviceRig rig;
    // A cube whose extended header says 3 cubes still loads one cube.
    G1TTextureSpec cube;
    cube.kind = 1;
    cube.format = kRgba8;
    cube.mips = 1;
    cube.log2Width = 2;
    cube.log2Height = 2;
    cube.extended = true;
    cube.extendedWord = 3u << 4;
    cube.pixels = PatternBytes(6 * 64, 3);
    qmgl::CTextureSet* set = Load(rig, G1TWriter().Texture(cube).Build());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTexture(0)->count, 1);
    EXPECT_EQ(set->GetTexture(0)->resource->GetArraySize(), 6u);
    EXPECT_EQ(set->GetTexture(0)->shaderView->GetViewDimension(), ViewDimension::TextureCube);
    EXPECT_EQ(SubresourceBytes(set->GetTexture(0)->resource, 5, 16), Slice(cube.pixels, 5 * 64, 64));
    set->ReleaseReference();

    // A cube array without cubes is refused.
    G1TTextureSpec noCubes = cube;
    noCubes.kind = 4;
    noCubes.extendedWord = 0;
    EXPECT_EQ(Load(rig, G1TWriter().Texture(noCubes).Build()), nullptr);

    // A 2D array of 3 slices with 2 levels: level by level, slice by slice.
    G1TTextureSpec array = Texture2D(kRgba8, 2, 2, 1, 1, 2, 3 * 16 + 3 * 4);
    array.kind = 3;
    array.extendedWord = 3u << 4;
    set = Load(rig, G1TWriter().Texture(array).Build());
    ASSERT_NE(set, nullptr);
    qmgl::S_TEXTURE* record = set->GetTexture(0);
    EXPECT_EQ(record->Kind(), qmgl::kTextureKind2DArray);
    EXPECT_EQ(record->count, 3);
    // Subresource 1 + 2 * 2 is level 1 of slice 2: the last image of the file.
    EXPECT_EQ(SubresourceBytes(record->resource, 5, 4), Slice(array.pixels, 3 * 16 + 2 * 4, 4));
    EXPECT_EQ(SubresourceBytes(record->resource, 2, 8), Slice(array.pixels, 16, 16));
    set->ReleaseReference();

    // A 4x4x4 volume with 2 levels: one block of depth images per level.
    G1TTextureSpec volume;
    volume.kind = 2;
    volume.format = kRgba8;
    volume.mips = 2;
    volume.log2Width = volume.log2Height = volume.log2Depth = 2;
    volume.pixels = PatternBytes(4 * 64 + 2 * 16, 5);
    set = Load(rig, G1TWriter().Texture(volume).Build());
    ASSERT_NE(set, nullptr);
    record = set->GetTexture(0);
    EXPECT_EQ(record->count, 4);
    EXPECT_EQ(record->resource->GetDimension(), ResourceDimension::Texture3D);
    EXPECT_EQ(SubresourceBytes(record->resource, 1, 8), Slice(volume.pixels, 256, 32));
    set->ReleaseReference();
}

TEST(G1TReader, SamplerExtendedHeaderAndAttributeRecords)
{
    G1TTextureSpec first = Texture2D(kRgba8, 3, 2, 2, 1, 1, 3 * 2 * 4);
    first.extendedSize = 28;  // 8 bytes beyond the sizes are skipped
    first.mipBias = 0.5f;
    first.extendedWord = 5u | (1u << 24);
    // U 2, V 3, W 2 (ignored for 2D), mag 1, min 2, mip 2 (ignored: one level), anisotropy 4.
    first.sampler = 2u | (3u << 4) | (2u << 8) | (1u << 12) | (2u << 16) | (2u << 20) | (4u << 24);
    first.attributes = {G1TAttributeRecord{8, {1, 2}, 1}, G1TAttributeRecord{9, {3}, 0}};
    G1TTextureSpec skipped;
    skipped.kind = 7;
    skipped.attributes = {G1TAttributeRecord{4, {}, 0}};
    G1TTextureSpec second = Texture2D(kRgba8, 1, 1, 0, 0, 1, 4);
    second.attributes = {G1TAttributeRecord{6, {7, 8, 9}, 0}};
    std::vector<uint8_t> file = G1TWriter().Texture(first).Texture(skipped).Texture(second).Build();

    devicetest::DeviceRig rig;
    qmgl::CTextureSet* set = Load(rig, file);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(), 3u);
    const qmgl::S_TEXTURE& one = *set->GetTexture(0);
    EXPECT_EQ(one.width, 3);
    EXPECT_EQ(one.height, 2);
    EXPECT_TRUE(one.IsSrgb());
    EXPECT_FLOAT_EQ(one.mipBias, 0.5f);
    EXPECT_EQ(one.sampler0, 2u | (3u << 2) | (1u << 4) | (5u << 6) | (1u << 10) | (2u << 12));
    EXPECT_EQ(one.sampler1, 4u | (3u << 4));
    ASSERT_NE(one.attributes, nullptr);
    // Last flags: 0 then 1, whatever the file said.
    EXPECT_EQ(one.attributes[3], 0);
    EXPECT_EQ(one.attributes[4 + 8 + 3], 1);
    uint32_t bytes = 0;
    const uint8_t* payload = qmgl::FindTextureAttributeRecord(one, 9, &bytes);
    ASSERT_NE(payload, nullptr);
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(payload[0], 3);
    // Kind 7 stays empty but still owns its record.
    EXPECT_EQ(set->GetTexture(1)->resource, nullptr);
    EXPECT_EQ(set->GetTexture(1)->packed, 0);
    const qmgl::S_TEXTURE& three = *set->GetTexture(2);
    ASSERT_NE(three.attributes, nullptr);
    EXPECT_EQ(three.attributes[0], 6);
    EXPECT_EQ(three.attributes[3], 1);
    EXPECT_EQ(SubresourceBytes(three.resource, 0, 4), second.pixels);
    set->ReleaseReference();
}

TEST(G1TReader, BadFilesAreRefusedWithoutLeaks)
{
    auto withTexture = [](G1TTextureSpec spec) { return G1TWriter().Texture(std::move(spec)).Build(); };
    const G1TTextureSpec good = Texture2D(kRgba8, 2, 2, 1, 1, 2, 20);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
    };
    std::vector<Case> cases;
    G1TTextureSpec spec = good;
    spec.mips = 0;
    cases.push_back({"mip count 0", withTexture(spec)});
    spec = good;
    spec.mips = 3;
    cases.push_back({"more mips than the chain", withTexture(spec)});
    spec = good;
    spec.width = 0;
    cases.push_back({"extended width 0", withTexture(spec)});
    spec = good;
    spec.width = 16385;
    cases.push_back({"extended width over 16384", withTexture(spec)});
    spec = good;
    spec.height = 0x80000000u;
    cases.push_back({"extended height with a 32-bit product", withTexture(spec)});
    spec = good;
    spec.kind = 3;
    spec.extendedWord = 2049u << 4;
    cases.push_back({"2049 slices", withTexture(spec)});
    spec = good;
    spec.kind = 3;
    spec.extendedWord = 0;
    cases.push_back({"array of 0 slices", withTexture(spec)});
    spec = good;
    spec.kind = 1;
    spec.extended = false;
    spec.log2Width = 15;
    spec.mips = 1;
    cases.push_back({"cube of 2^15", withTexture(spec)});
    spec = good;
    spec.kind = 2;
    spec.extended = false;
    spec.log2Width = spec.log2Height = spec.log2Depth = 12;
    spec.mips = 1;
    cases.push_back({"volume of 4096", withTexture(spec)});
    spec = good;
    spec.extendedSize = 8;
    cases.push_back({"extended header below 12", withTexture(spec)});
    spec = good;
    spec.pixels.resize(19);
    cases.push_back({"pixels cut short", withTexture(spec)});
    spec = good;
    spec.attributes = {G1TAttributeRecord{1, {1}, 0}};
    spec.attributeCountOverride = 2;
    cases.push_back({"more records than the block", withTexture(spec)});
    spec = good;
    spec.format = 14;
    cases.push_back({"unsupported format", withTexture(spec)});
    cases.push_back({"count beyond the file", G1TWriter().Texture(good).TextureCount(0x40000000).Build()});
    std::vector<uint8_t> bigAttributes = withTexture(good);
    bigAttributes[24] = 0xFF;
    bigAttributes[27] = 0x7F;
    cases.push_back({"attribute block beyond the file", bigAttributes});
    G1TTextureSpec withRecord = good;
    withRecord.attributes = {G1TAttributeRecord{1, {5, 6}, 0}};
    std::vector<uint8_t> overrun = withTexture(withRecord);
    overrun[28 + 4 + 2] = 200;  // the record's word count runs past the 12-byte block
    cases.push_back({"record words past the block", overrun});

    devicetest::DeviceRig rig;
    const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
    for (const Case& item : cases) {
        qmgl::CTextureSet* set = Load(rig, item.file);
        EXPECT_EQ(set, nullptr) << item.name;
        if (set != nullptr)
            set->ReleaseReference();
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << item.name;
        EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0) << item.name;
    }
}

TEST(G1TReader, DescriptionsFirstThenPixels)
{
    G1TTextureSpec a = Texture2D(kRgba8, 4, 4, 2, 2, 3, 64 + 16 + 4);
    G1TTextureSpec b = Texture2D(kBc1, 8, 8, 3, 3, 1, 32);
    b.attributes = {G1TAttributeRecord{2, {1}, 0}};
    const std::vector<uint8_t> file = G1TWriter().Texture(a).Texture(b).Build();
    devicetest::DeviceRig rig;
    qmgl::CByteArrayInputStream stream;
    stream.Open(file.data(), 0, file.size());
    qmgl::CTextureSet* set = nullptr;
    rig.device->ReadG1TDescriptionsLimited(&set, &stream, 1, qmgl::kNoTextureSizeLimit);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetTexture(0)->width, 2);
    EXPECT_EQ(set->GetTexture(0)->resource, nullptr);
    EXPECT_EQ(set->GetTexture(1)->width, 8);  // one level: nothing to drop
    EXPECT_EQ(set->GetTexture(1)->attributes, nullptr);
    EXPECT_EQ(rig.DeviceCalls(Call::CreateTexture2D), 0u);

    stream.Open(file.data(), 0, file.size());
    ASSERT_EQ(rig.device->UploadG1T(set, &stream), set);
    ASSERT_NE(set->GetTexture(0)->resource, nullptr);
    EXPECT_EQ(SubresourceBytes(set->GetTexture(0)->resource, 0, 8), Slice(a.pixels, 64, 16));
    EXPECT_NE(set->GetTexture(1)->attributes, nullptr);
    EXPECT_EQ(set->GetCountedSize(), (4 + 1) * 4 + 32);

    // Pixels of another file do not fit these descriptions.
    const std::vector<uint8_t> other =
        G1TWriter().Texture(Texture2D(kRgba8, 8, 8, 3, 3, 1, 256)).Texture(b).Build();
    stream.Open(other.data(), 0, other.size());
    EXPECT_EQ(rig.device->UploadG1T(set, &stream), nullptr);  // the set is released
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0);
}

TEST(G1TReader, DescriptionsOfTexturesBeyondTheDeviceAreRefused)
{
    // 16384 x 16384 of 128-bit texels is 4 GiB: its byte counts do not fit 32 bits.
    G1TTextureSpec huge = Texture2D(4, 16384, 16384, 14, 14, 1, 0);
    G1TTextureSpec fits = Texture2D(4, 8192, 4096, 13, 12, 1, 0);
    devicetest::DeviceRig rig;
    for (const auto& [spec, valid] : {std::pair{huge, false}, std::pair{fits, true}}) {
        const std::vector<uint8_t> file = G1TWriter().Texture(spec).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::CTextureSet* set = nullptr;
        rig.device->ReadG1TDescriptions(&set, &stream);
        EXPECT_EQ(set != nullptr, valid) << spec.width;
        if (set != nullptr)
            set->ReleaseReference();
    }
}

TEST(G1TReader, OffsetTableGapsMustCoverTheHeaders)
{
    G1TTextureSpec a = Texture2D(kRgba8, 1, 1, 0, 0, 1, 4);
    const std::vector<uint8_t> good = G1TWriter().Texture(a).Texture(a).Build();
    // Entries 8 bytes apart cannot hold a 28-byte header and 4 pixel bytes.
    const std::vector<uint8_t> overlapping = G1TWriter().Texture(a).Texture(a).Offsets({8, 16}).Build();
    const std::vector<uint8_t> backwards = G1TWriter().Texture(a).Texture(a).Offsets({40, 8}).Build();
    devicetest::DeviceRig rig;
    for (const auto* file : {&good, &overlapping, &backwards}) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(file->data(), 0, file->size());
        qmgl::CTextureSet* set = nullptr;
        rig.device->ReadG1TDescriptions(&set, &stream);
        EXPECT_EQ(set != nullptr, file == &good);
        if (set != nullptr)
            set->ReleaseReference();
    }
}

TEST(G1TReader, DeviceFailuresReportAndReleaseTheSet)
{
    const std::vector<uint8_t> file = G1TWriter().Texture(Texture2D(kRgba8, 4, 4, 2, 2, 1, 64)).Build();
    struct Case {
        const char* name;
        Call call;
    } cases[] = {{"texture", Call::CreateTexture2D}, {"shader view", Call::CreateShaderResourceView}};
    for (const Case& item : cases) {
        devicetest::DeviceRig rig;
        const uint32_t liveBefore = rig.hostDevice->LiveObjectCount();
        rig.hostDevice->Failures().Inject(item.call, kErrorOutOfMemory);
        EXPECT_EQ(Load(rig, file), nullptr) << item.name;
        ASSERT_EQ(rig.errors.codes.size(), 1u) << item.name;
        EXPECT_EQ(rig.errors.codes[0], kErrorOutOfMemory) << item.name;
        EXPECT_EQ(rig.hostDevice->LiveObjectCount(), liveBefore) << item.name;
    }
    devicetest::DeviceRig rig;
    // The record block, the set and the entry table.
    for (int32_t pass = 0; pass < 3; ++pass) {
        rig.allocator.FailAfter(pass, 1);
        EXPECT_EQ(Load(rig, file), nullptr) << "allocation " << pass;
    }
    rig.allocator.FailNext(0);
}

}  // namespace

namespace {

G1TTextureSpec ArrayTexture(uint32_t slices, uint8_t seed, std::vector<uint32_t> mergedWords)
{
    G1TTextureSpec spec = Texture2D(kRgba8, 2, 2, 1, 1, 1, slices * 16);
    spec.kind = 3;
    spec.extendedWord = slices << 4;
    spec.pixels = PatternBytes(slices * 16, seed);
    spec.attributes = {G1TAttributeRecord{3, {77}, 0}, G1TAttributeRecord{8, std::move(mergedWords), 0}};
    return spec;
}

TEST(G1TReader, ArrayFromSeveralFilesMergesSlicesAndRecords)
{
    const G1TTextureSpec a = ArrayTexture(2, 10, {8, 5, 2, 0xA1, 0xA2});
    const G1TTextureSpec b = ArrayTexture(1, 60, {8, 6, 3, 0xB1});
    const std::vector<uint8_t> fileA = G1TWriter().Texture(a).Build();
    const std::vector<uint8_t> fileB = G1TWriter().Texture(b).Build();
    devicetest::DeviceRig rig;
    qmgl::CByteArrayInputStream streamA;
    qmgl::CByteArrayInputStream streamB;
    streamA.Open(fileA.data(), 0, fileA.size());
    streamB.Open(fileB.data(), 0, fileB.size());
    qmgl::CByteArrayInputStream* streams[] = {&streamA, &streamB};
    qmgl::CTextureSet* set = rig.device->CreateTextureArrayFromG1T(streams, 2);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->GetCount(), 1u);
    const qmgl::S_TEXTURE& record = *set->GetTexture(0);
    EXPECT_EQ(record.count, 3);
    EXPECT_EQ(record.resource->GetArraySize(), 3u);
    EXPECT_EQ(SubresourceBytes(record.resource, 1, 8), Slice(a.pixels, 16, 16));
    EXPECT_EQ(SubresourceBytes(record.resource, 2, 8), b.pixels);
    // {id 8, 6 words, last}, 8, the first file's 5, 2 + 3, then each file's own words.
    const uint8_t expected[] = {8, 0, 6, 1, 8, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0, 0xA1, 0, 0, 0, 0xA2, 0, 0, 0, 0xB1, 0, 0, 0};
    ASSERT_NE(record.attributes, nullptr);
    EXPECT_EQ(std::memcmp(record.attributes, expected, sizeof(expected)), 0);
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 3 * 16);
    set->ReleaseReference();
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0);
}

TEST(G1TReader, ArrayInputsMustMatch)
{
    std::vector<uint32_t> words(100, 4);
    words[0] = 8;
    const G1TTextureSpec a = ArrayTexture(1, 1, words);
    G1TTextureSpec otherFormat = a;
    otherFormat.format = 1;
    G1TTextureSpec notArray = Texture2D(kRgba8, 2, 2, 1, 1, 1, 16);
    G1TTextureSpec otherBias = a;
    otherBias.mipBias = 1.0f;
    G1TTextureSpec tooManyWords = ArrayTexture(1, 1, std::vector<uint32_t>(200, 8));
    // A full second level (2x2 then 1x1): read with the first file's single
    // level, its slices would be cut short.
    G1TTextureSpec otherLevels = a;
    otherLevels.mips = 2;
    otherLevels.pixels = PatternBytes(16 + 4, 2);
    struct Case {
        const char* name;
        std::vector<uint8_t> second;
    } cases[] = {
        {"format", G1TWriter().Texture(otherFormat).Build()},
        {"kind", G1TWriter().Texture(notArray).Build()},
        {"mip bias", G1TWriter().Texture(otherBias).Build()},
        {"level count", G1TWriter().Texture(otherLevels).Build()},
        {"two textures", G1TWriter().Texture(a).Texture(a).Build()},
        {"merged record over 255 words", G1TWriter().Texture(tooManyWords).Build()},
    };
    const std::vector<uint8_t> first = G1TWriter().Texture(a).Build();
    devicetest::DeviceRig rig;
    for (const Case& item : cases) {
        qmgl::CByteArrayInputStream one;
        qmgl::CByteArrayInputStream two;
        one.Open(first.data(), 0, first.size());
        two.Open(item.second.data(), 0, item.second.size());
        qmgl::CByteArrayInputStream* streams[] = {&one, &two};
        EXPECT_EQ(rig.device->CreateTextureArrayFromG1T(streams, 2), nullptr) << item.name;
    }
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0);
}

}  // namespace

namespace {

// The per-kind readers each take only their kind and, parse then upload,
// give the record and pixels the whole-file reader gives.
TEST(G1TReader, PerKindReadersTakeTheirKindAndMatchTheFileReader)
{
    using Parse = bool (qmgl::CGraphicsDevice::*)(const qmgl::S_G1T_TEXTURE_HEADER&,
                                                  const qmgl::S_G1T_TEXTURE_DESC&, uint32_t, uint32_t,
                                                  qmgl::S_TEXTURE*);
    using Upload = bool (qmgl::CGraphicsDevice::*)(qmgl::CByteArrayInputStream*, const qmgl::S_G1T_TEXTURE_HEADER&,
                                                   const qmgl::S_G1T_TEXTURE_DESC&, qmgl::S_TEXTURE*);
    struct Reader {
        const char* name;
        Parse parse;
        Upload upload;
    };
    const Reader readers[] = {
        {"2D", &qmgl::CGraphicsDevice::ParseG1T2D, &qmgl::CGraphicsDevice::UploadG1T2D},
        {"cube", &qmgl::CGraphicsDevice::ParseG1TCube, &qmgl::CGraphicsDevice::UploadG1TCube},
        {"volume", &qmgl::CGraphicsDevice::ParseG1TVolume, &qmgl::CGraphicsDevice::UploadG1TVolume},
        {"array", &qmgl::CGraphicsDevice::ParseG1TArray, &qmgl::CGraphicsDevice::UploadG1TArray},
    };
    G1TTextureSpec cube;
    cube.kind = 1;
    cube.format = kRgba8;
    cube.log2Width = cube.log2Height = 2;
    cube.pixels = PatternBytes(6 * 64, 3);
    G1TTextureSpec cubeArray = cube;
    cubeArray.kind = 4;
    cubeArray.extended = true;
    cubeArray.extendedWord = 2u << 4;
    cubeArray.pixels = PatternBytes(12 * 64, 4);
    G1TTextureSpec volume;
    volume.kind = 2;
    volume.format = kRgba8;
    volume.log2Width = volume.log2Height = volume.log2Depth = 1;
    volume.pixels = PatternBytes(2 * 16, 5);
    G1TTextureSpec array = Texture2D(kRgba8, 2, 2, 1, 1, 1, 3 * 16);
    array.kind = 3;
    array.extendedWord = 3u << 4;
    struct Case {
        const char* name;
        G1TTextureSpec spec;
        size_t reader;  // index into readers
    };
    const Case cases[] = {
        {"2D", Texture2D(kRgba8, 4, 2, 2, 1, 2, 32 + 8), 0},
        {"cube", cube, 1},
        {"cube array", cubeArray, 1},
        {"volume", volume, 2},
        {"2D array", array, 3},
    };
    devicetest::DeviceRig rig;
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = G1TWriter().Texture(c.spec).Build();
        qmgl::CTextureSet* whole = Load(rig, file);
        ASSERT_NE(whole, nullptr) << c.name;
        const qmgl::S_TEXTURE& expected = *whole->GetTexture(0);

        // The stream at the texture's header: read it as the file reader does.
        qmgl::CByteArrayInputStream stream;
        stream.Open(file.data(), 0, file.size());
        qmgl::S_G1T_HEADER fileHeader{};
        ASSERT_TRUE(rig.device->ReadG1THeader(&stream, &fileHeader)) << c.name;
        ASSERT_EQ(stream.Skip(4), 4u);
        uint8_t words[8] = {};
        ASSERT_EQ(stream.Read(words, 0, 8), 8u);
        qmgl::S_G1T_TEXTURE_HEADER header{};
        std::memcpy(&header.word0, words, 4);
        std::memcpy(&header.word1, words + 4, 4);
        qmgl::S_G1T_TEXTURE_DESC desc{12, 0.0f, 0, 1u << c.spec.log2Width, 1u << c.spec.log2Height};
        if (c.spec.extended) {
            uint8_t ext[20] = {};
            ASSERT_EQ(stream.Read(ext, 0, c.spec.extendedSize), c.spec.extendedSize);
            std::memcpy(&desc.size, ext, 4);
            std::memcpy(&desc.word, ext + 8, 4);
            if (c.spec.extendedSize >= 20) {
                std::memcpy(&desc.width, ext + 12, 4);
                std::memcpy(&desc.height, ext + 16, 4);
            }
        }
        for (size_t r = 0; r < std::size(readers); ++r) {
            qmgl::S_TEXTURE record{};
            const bool parsed = (rig.device->*readers[r].parse)(header, desc, 0, qmgl::kNoTextureSizeLimit,
                                                                       &record);
            EXPECT_EQ(parsed, r == c.reader) << c.name << " through the " << readers[r].name << " reader";
            if (r != c.reader)
                continue;
            EXPECT_EQ(record.packed, expected.packed) << c.name;
            EXPECT_EQ(record.width, expected.width) << c.name;
            EXPECT_EQ(record.height, expected.height) << c.name;
            EXPECT_EQ(record.count, expected.count) << c.name;
            ASSERT_TRUE((rig.device->*readers[r].upload)(&stream, header, desc, &record)) << c.name;
            ASSERT_NE(record.resource, nullptr) << c.name;
            EXPECT_EQ(stream.GetPosition(), file.size()) << c.name << ": every image was read";
            const uint32_t last = expected.resource->GetSubresourceCount() - 1;
            EXPECT_EQ(SubresourceBytes(record.resource, last, 8), SubresourceBytes(expected.resource, last, 8))
                << c.name;
            qmgl::ReleaseTextureViews(&record);
        }
        whole->ReleaseReference();
    }
}

}  // namespace
