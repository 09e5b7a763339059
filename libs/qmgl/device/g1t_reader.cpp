// The texture file reader. All size arithmetic is 64-bit; every count, skip
// and size is checked against the limits and the bytes left before use.
#include "qmgl/device/g1t_reader.h"

#include <cstring>

#include "host/gpu/device.h"
#include "host/gpu/resource.h"
#include "host/gpu/view.h"
#include "qmgl/core/file/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture.h"
#include "qmgl/device/texture_format.h"
#include "qmgl/device/texture_levels.h"

namespace qmgl {
namespace {

using namespace host::gpu;

constexpr uint32_t kModeParse = 1;
constexpr uint32_t kModeUpload = 2;
// Bytes every listed texture takes at least: its offset entry and its header.
constexpr uint64_t kMinBytesPerTexture = 4 + kG1TTextureHeaderBytes;
constexpr uint32_t kLog2Limit2D = 14;      // 16,384 texels
constexpr uint32_t kLog2LimitVolume = 11;  // 2,048 texels
constexpr uint32_t kFacesPerCube = 6;
constexpr uint32_t kSamplerComparisonIndex = 3;

struct TextureHeader {
    uint32_t word0;  // kind, mips, format, log2 sizes, attribute record count
    uint32_t word1;  // sampler description, extended-header flag
};

struct ExtendedHeader {
    uint32_t size;
    float mipBias;
    uint32_t word;  // minimum level of detail, slice or cube count, sRGB
    uint32_t width;
    uint32_t height;
};

// The file's top level and what remains after level reduction.
struct Shape {
    uint32_t kind;
    int32_t format;
    bool srgb;
    uint32_t dropped;
    uint32_t mips;          // remaining
    uint64_t fileWidth;     // of the file's top level
    uint64_t fileHeight;
    uint64_t fileDepth;     // volumes; 1 otherwise
    uint32_t width;         // of the remaining top level
    uint32_t height;
    uint32_t depth;
    uint32_t count;         // record count field: depth, slices, cubes or 1
    uint32_t facesPerLevel; // images per level (volumes: 1 block of depth images)
};

uint32_t Bits(uint32_t word, uint32_t shift, uint32_t width) { return (word >> shift) & ((1u << width) - 1u); }

uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

bool ReadExact(CByteArrayInputStream* stream, void* buffer, uint64_t count)
{
    return stream->Read(buffer, 0, count) == count;
}

bool SkipExact(CByteArrayInputStream* stream, uint64_t count) { return stream->Skip(count) == count; }

uint32_t ChainLength(uint64_t largest)
{
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

// Reads the texture header and, when present, the extended header.
bool ReadTextureHeader(CByteArrayInputStream* stream, uint32_t version, TextureHeader* header, ExtendedHeader* ext)
{
    uint8_t bytes[kG1TTextureHeaderBytes];
    if (!ReadExact(stream, bytes, sizeof(bytes)))
        return false;
    header->word0 = ReadWord(bytes);
    header->word1 = ReadWord(bytes + 4);
    *ext = ExtendedHeader{kG1TExtendedHeaderMin, 0.0f, 0, 1u << Bits(header->word0, 16, 4),
                          1u << Bits(header->word0, 20, 4)};
    if (version < kG1TVersion0060 || Bits(header->word1, 28, 4) == 0)
        return true;
    uint8_t extBytes[kG1TExtendedHeaderMax] = {};
    if (!ReadExact(stream, extBytes, kG1TExtendedHeaderMin))
        return false;
    ext->size = ReadWord(extBytes);
    std::memcpy(&ext->mipBias, extBytes + 4, sizeof(float));
    ext->word = ReadWord(extBytes + 8);
    // A size below the fixed part would mean a negative skip.
    if (ext->size < kG1TExtendedHeaderMin)
        return false;
    if (ext->size > kG1TExtendedHeaderMin) {
        const uint32_t kept = ext->size < kG1TExtendedHeaderMax ? ext->size : kG1TExtendedHeaderMax;
        // The bytes there overwrite the default sizes from their low end.
        for (uint32_t at = 12; at < 20; ++at)
            extBytes[at] = static_cast<uint8_t>(((at < 16 ? ext->width : ext->height) >> (8 * (at % 4))) & 0xFF);
        if (!ReadExact(stream, extBytes + kG1TExtendedHeaderMin, kept - kG1TExtendedHeaderMin))
            return false;
        ext->width = ReadWord(extBytes + 12);
        ext->height = ReadWord(extBytes + 16);
        if (ext->size > kG1TExtendedHeaderMax && !SkipExact(stream, uint64_t{ext->size} - kG1TExtendedHeaderMax))
            return false;
    }
    return true;
}

uint32_t ConsumedBytes(uint32_t version, const TextureHeader& header, const ExtendedHeader& ext)
{
    if (version >= kG1TVersion0060 && Bits(header.word1, 28, 4) != 0)
        return kG1TTextureHeaderBytes + ext.size;
    return kG1TTextureHeaderBytes;
}

// The shape of a texture of kind 0-4 after dropping levels; false when the
// header describes something the device cannot hold.
bool ComputeShape(const TextureHeader& header, const ExtendedHeader& ext, uint32_t drop, uint32_t largest,
                  Shape* shape)
{
    *shape = Shape{};
    shape->kind = Bits(header.word0, 0, 4);
    shape->format = static_cast<int32_t>(Bits(header.word0, 8, 7));
    shape->srgb = Bits(ext.word, 24, 1) != 0;
    const uint32_t fileMips = Bits(header.word0, 4, 4);
    const uint32_t log2w = Bits(header.word0, 16, 4);
    const uint32_t log2h = Bits(header.word0, 20, 4);
    const uint32_t log2d = Bits(header.word0, 24, 4);
    if (fileMips == 0)
        return false;
    const bool explicitSize = shape->kind == kTextureKind2D || shape->kind == kTextureKind2DArray;
    S_TEXTURE_SIZE size{ext.width, ext.height};
    shape->fileDepth = 1;
    shape->count = 1;
    shape->facesPerLevel = 1;
    switch (shape->kind) {
    case kTextureKind2D:
    case kTextureKind2DArray:
        if (size.width == 0 || size.height == 0 || size.width > kMaxTexture2DSize || size.height > kMaxTexture2DSize)
            return false;
        shape->fileWidth = size.width;
        shape->fileHeight = size.height;
        if (shape->kind == kTextureKind2DArray) {
            shape->count = Bits(ext.word, 4, 12);
            if (shape->count == 0 || shape->count > kMaxTextureArraySize)
                return false;
            shape->facesPerLevel = shape->count;
        }
        break;
    case kTextureKindCube:
    case kTextureKindCubeArray:
        if (log2w > kLog2Limit2D)
            return false;
        shape->fileWidth = shape->fileHeight = uint64_t{1} << log2w;
        // One cube ignores the extended count; arrays need at least one cube.
        shape->count = shape->kind == kTextureKindCube ? 1 : Bits(ext.word, 4, 12);
        if (shape->count == 0 || shape->count * kFacesPerCube > kMaxTextureArraySize)
            return false;
        shape->facesPerLevel = shape->count * kFacesPerCube;
        break;
    case kTextureKindVolume:
        if (log2w > kLog2LimitVolume || log2h > kLog2LimitVolume || log2d > kLog2LimitVolume)
            return false;
        shape->fileWidth = uint64_t{1} << log2w;
        shape->fileHeight = uint64_t{1} << log2h;
        shape->fileDepth = uint64_t{1} << log2d;
        break;
    default: return false;
    }
    uint64_t largestSide = shape->fileWidth > shape->fileHeight ? shape->fileWidth : shape->fileHeight;
    if (shape->fileDepth > largestSide)
        largestSide = shape->fileDepth;
    if (fileMips > ChainLength(largestSide))
        return false;

    uint32_t word = header.word0;
    shape->dropped = ReduceTextureLevels(&word, drop, largest, explicitSize ? &size : nullptr);
    shape->mips = Bits(word, 4, 4);
    if (explicitSize) {
        shape->width = size.width;
        shape->height = size.height;
    } else {
        shape->width = 1u << Bits(word, 16, 4);
        shape->height = shape->kind == kTextureKindVolume ? 1u << Bits(word, 20, 4) : shape->width;
    }
    shape->depth = shape->kind == kTextureKindVolume ? 1u << Bits(word, 24, 4) : 1u;
    if (shape->kind == kTextureKindVolume)
        shape->count = shape->depth;
    return true;
}

S_TEXTURE MakeRecord(const Shape& shape, const TextureHeader& header, const ExtendedHeader& ext)
{
    const uint32_t sampler = header.word1;
    const bool usesW = shape.kind == kTextureKindVolume || shape.kind == kTextureKind2DArray;
    const uint32_t addressW = usesW ? Bits(sampler, 8, 2) : 1u;
    const uint32_t mipFilter = shape.mips >= 2 ? Bits(sampler, 20, 2) : 0u;
    S_TEXTURE record{};
    record.width = static_cast<uint16_t>(shape.width);
    record.height = static_cast<uint16_t>(shape.height);
    record.count = static_cast<uint16_t>(shape.count);
    record.packed = PackTextureDescription(shape.format, shape.kind, shape.mips, shape.srgb);
    record.sampler0 = static_cast<uint16_t>(Bits(sampler, 0, 2) | (Bits(sampler, 4, 2) << 2) | (addressW << 4) |
                                            (Bits(ext.word, 0, 4) << 6) | (Bits(sampler, 12, 2) << 10) |
                                            (Bits(sampler, 16, 2) << 12) | (mipFilter << 14));
    record.sampler1 = static_cast<uint16_t>(Bits(sampler, 24, 3) | (kSamplerComparisonIndex << 4));
    record.mipBias = ext.mipBias;
    record.droppedLevels = static_cast<uint8_t>(shape.dropped);
    record.alternateFormat = kNoAlternateFormat;
    return record;
}

uint64_t Level(uint64_t size, uint32_t level) { return (size >> level) > 0 ? size >> level : 1; }

// Marks the last flags of `count` records from `*cursor` and returns the
// first; false when they run past the attribute block.
bool WalkAttributeRecords(uint8_t* block, uint64_t blockBytes, uint64_t* cursor, uint32_t count, uint8_t** first)
{
    *first = nullptr;
    for (uint32_t index = 0; index < count; ++index) {
        if (blockBytes - *cursor < 4)
            return false;
        uint8_t* record = block + *cursor;
        const uint64_t bytes = 4 + uint64_t{record[2]} * 4;
        if (blockBytes - *cursor < bytes)
            return false;
        record[3] = index + 1 == count ? 1 : 0;
        if (index == 0)
            *first = record;
        *cursor += bytes;
    }
    return true;
}

// Reads the pixel data of one texture (after skipping its dropped levels)
// and creates its immutable resource and shader views into `record`.
bool UploadTexture(CGraphicsDevice* device, CByteArrayInputStream* stream, const Shape& shape, S_TEXTURE* record)
{
    const int32_t format = shape.format;
    if (!IsEngineFormatSupported(format) || device->GetHostDevice() == nullptr)
        return false;
    for (uint32_t level = 0; level < shape.dropped; ++level) {
        const uint64_t images = shape.kind == kTextureKindVolume ? Level(shape.fileDepth, level) : shape.facesPerLevel;
        const uint64_t bytes =
            G1TImageBytes(format, Level(shape.fileWidth, level), Level(shape.fileHeight, level)) * images;
        if (!SkipExact(stream, bytes))
            return false;
    }
    IMemoryAllocator* allocator = device->GetCreationParams().textureDataAllocator != nullptr
                                      ? device->GetCreationParams().textureDataAllocator
                                      : device->GetDeviceAllocator();
    const uint64_t entryCount = uint64_t{shape.mips} * shape.facesPerLevel;
    auto* entries = static_cast<SubresourceData*>(allocator->AllocateCleared(entryCount * sizeof(SubresourceData),
                                                                             &kDeviceTag));
    if (entries == nullptr)
        return false;
    struct EntriesExit {
        IMemoryAllocator* allocator;
        SubresourceData* entries;
        ~EntriesExit() { allocator->Free(entries); }
    } entriesExit{allocator, entries};

    // Images are used in place: the stream's bytes become the initial data.
    for (uint32_t level = 0; level < shape.mips; ++level) {
        const uint64_t width = Level(shape.width, level);
        const uint64_t height = Level(shape.height, level);
        const uint64_t imageBytes = G1TImageBytes(format, width, height);
        const uint64_t depth = shape.kind == kTextureKindVolume ? Level(shape.depth, level) : 1;
        for (uint32_t face = 0; face < shape.facesPerLevel; ++face) {
            const uint8_t* image = stream->ReadBytes(imageBytes * depth);
            if (image == nullptr)
                return false;
            SubresourceData& entry = entries[level + uint64_t{face} * shape.mips];
            entry.data = image;
            entry.rowPitch = static_cast<uint32_t>(G1TRowBytes(format, width));
            entry.slicePitch = static_cast<uint32_t>(imageBytes);
        }
    }

    const bool bothViews = (device->GetCreationParams().viewFlags & 1u) != 0;
    const bool wantLinear = bothViews || !shape.srgb;
    const bool wantSrgb = bothViews || shape.srgb;
    S_TEXTURE_FORMATS formats{};
    device->Hooks().format(&formats, format, device->Hooks().formatUser);
    S_TEXTURE made = *record;
    made.resource = nullptr;
    made.shaderView = nullptr;
    made.srgbView = nullptr;
    made.alternateView = nullptr;
    made.unorderedView = nullptr;
    if (shape.kind == kTextureKindVolume) {
        Texture3DDesc desc;
        desc.width = shape.width;
        desc.height = shape.height;
        desc.depth = shape.depth;
        desc.mipLevels = shape.mips;
        desc.format = GetEngineFormatRow(format).resource;
        desc.usage = Usage::Immutable;
        desc.bindFlags = kBindShaderResource;
        Texture3D* texture = nullptr;
        const Result result = device->GetHostDevice()->CreateTexture3D(desc, entries, &texture);
        if (result < 0) {
            device->ReportError(result);
            return false;
        }
        made.resource = texture;
        if (wantLinear)
            made.shaderView = device->CreateVolumeShaderView(texture, format, false, shape.mips);
        if (wantSrgb)
            made.srgbView = device->CreateVolumeShaderView(texture, format, true, shape.mips);
    } else {
        const bool cube = shape.kind == kTextureKindCube || shape.kind == kTextureKindCubeArray;
        Texture2DDesc desc;
        desc.width = shape.width;
        desc.height = shape.height;
        desc.mipLevels = shape.mips;
        desc.arraySize = shape.facesPerLevel;
        desc.format = formats.resource;
        desc.sampleDesc.quality = device->GetMultisampleQuality(0);
        desc.usage = Usage::Immutable;
        desc.bindFlags = kBindShaderResource;
        desc.miscFlags = cube ? kMiscTextureCube : 0u;
        made.resource = device->CreateTexture2DResource(desc, entries);
        if (made.resource == nullptr)
            return false;
        const bool array = shape.kind == kTextureKind2DArray || shape.kind == kTextureKindCubeArray;
        if (cube) {
            if (wantLinear)
                made.shaderView = device->CreateCubeShaderView(made.resource, format, false, shape.mips, array);
            if (wantSrgb)
                made.srgbView = device->CreateCubeShaderView(made.resource, format, true, shape.mips, array);
        } else {
            if (wantLinear)
                made.shaderView = device->CreateShaderView(made.resource, formats.linearView, 0, shape.mips, array);
            if (wantSrgb)
                made.srgbView = device->CreateShaderView(made.resource, formats.srgbView, 0, shape.mips, array);
        }
    }
    // The linear view is needed when asked for; the sRGB one only for sRGB textures.
    if ((wantLinear && made.shaderView == nullptr) || (shape.srgb && made.srgbView == nullptr)) {
        ReleaseTextureViews(&made);
        return false;
    }
    ReleaseTextureViews(record);
    *record = made;
    return true;
}

}  // namespace

bool IsKnownG1TVersion(uint32_t version)
{
    switch (version) {
    case 0x30303230:
    case 0x30303330:
    case 0x30303430:
    case 0x30303530: return true;
    default: return version >= 0x30303630 && version <= 0x30303634;
    }
}

uint64_t G1TRowBytes(int32_t engineFormat, uint64_t width)
{
    const uint64_t bits = GetEngineFormatBits(engineFormat);
    if (IsBlockCompressedFormat(engineFormat))
        return (width + 3) / 4 * 2 * bits;
    return width * bits / 8;
}

uint64_t G1TImageBytes(int32_t engineFormat, uint64_t width, uint64_t height)
{
    // Block-compressed levels below 4 texels still take one whole block row.
    const uint64_t rows = IsBlockCompressedFormat(engineFormat) ? (height + 3) / 4 : height;
    return G1TRowBytes(engineFormat, width) * rows;
}

bool CGraphicsDevice::ReadG1THeader(CByteArrayInputStream* stream, S_G1T_HEADER* header)
{
    if (stream == nullptr || header == nullptr)
        return false;
    uint8_t bytes[kG1THeaderBytes0050];
    if (!ReadExact(stream, bytes, kG1THeaderBytes))
        return false;
    *header = S_G1T_HEADER{ReadWord(bytes), ReadWord(bytes + 4), ReadWord(bytes + 8), ReadWord(bytes + 12),
                           ReadWord(bytes + 16), 0, 0};
    if (header->magic != kG1TMagic || !IsKnownG1TVersion(header->version))
        return false;
    uint32_t fixed = kG1THeaderBytes;
    if (header->version >= kG1TVersion0050) {
        if (!ReadExact(stream, bytes + kG1THeaderBytes, kG1THeaderBytes0050 - kG1THeaderBytes))
            return false;
        header->code = ReadWord(bytes + 20);
        header->attributeBytes = ReadWord(bytes + 24);
        if (header->code != 0 && header->code != 10)
            return false;
        fixed = kG1THeaderBytes0050;
    }
    // A header size inside the fixed header would skip backwards.
    if (header->headerSize < fixed)
        return false;
    stream->Skip(header->headerSize - fixed);  // a short skip shows in the reads that follow
    return true;
}

CTextureSet* CGraphicsDevice::CreateTextureFromG1T(CByteArrayInputStream* stream)
{
    return CreateTextureFromG1TLimited(stream, 0, kNoTextureSizeLimit);
}

CTextureSet* CGraphicsDevice::CreateTextureFromG1TLimited(CByteArrayInputStream* stream, uint32_t dropLevels,
                                                          uint32_t largestLog2)
{
    S_G1T_HEADER header{};
    if (!ReadG1THeader(stream, &header))
        return nullptr;
    // Nothing is allocated for counts the bytes left cannot hold.
    const uint64_t remaining = stream->GetRemaining();
    if (uint64_t{header.textureCount} * kMinBytesPerTexture > remaining || header.attributeBytes > remaining)
        return nullptr;
    if (!SkipExact(stream, uint64_t{header.textureCount} * 4))
        return nullptr;
    CTextureSet* set = CreateTextureSetWithRecords(header.textureCount, header.textureCount, header.attributeBytes);
    if (set == nullptr)
        return nullptr;
    uint32_t processed = 0;
    if (!LoadG1TTextures(set, nullptr, stream, dropLevels, largestLog2, header, kModeParse | kModeUpload,
                         &processed)) {
        set->ReleaseReference();
        return nullptr;
    }
    return set;
}

void CGraphicsDevice::ReadG1TDescriptions(CTextureSet** out, CByteArrayInputStream* stream)
{
    ReadG1TDescriptionsLimited(out, stream, 0, kNoTextureSizeLimit);
}

void CGraphicsDevice::ReadG1TDescriptionsLimited(CTextureSet** out, CByteArrayInputStream* stream,
                                                 uint32_t dropLevels, uint32_t largestLog2)
{
    if (out == nullptr)
        return;
    *out = nullptr;
    S_G1T_HEADER header{};
    if (!ReadG1THeader(stream, &header))
        return;
    const uint64_t remaining = stream->GetRemaining();
    if (uint64_t{header.textureCount} * kMinBytesPerTexture > remaining || header.attributeBytes > remaining)
        return;
    CTextureSet* set = CreateTextureSetWithRecords(header.textureCount, header.textureCount, header.attributeBytes);
    if (set == nullptr)
        return;
    uint32_t* offsets = nullptr;
    if (header.textureCount != 0) {
        offsets = static_cast<uint32_t*>(
            m_deviceAllocator->Allocate(uint64_t{header.textureCount} * sizeof(uint32_t), &kDeviceTag));
        if (offsets == nullptr) {
            set->ReleaseReference();
            return;
        }
        for (uint32_t index = 0; index < header.textureCount; ++index)
            offsets[index] = stream->ReadU32();
    }
    uint32_t processed = 0;
    const bool loaded = !stream->HasFailed() &&
                        LoadG1TTextures(set, offsets, stream, dropLevels, largestLog2, header, kModeParse, &processed);
    if (offsets != nullptr)
        m_deviceAllocator->Free(offsets);
    if (!loaded) {
        set->ReleaseReference();
        return;
    }
    *out = set;
}

CTextureSet* CGraphicsDevice::UploadG1T(CTextureSet* set, CByteArrayInputStream* stream)
{
    if (set == nullptr)
        return nullptr;
    S_G1T_HEADER header{};
    uint32_t processed = 0;
    if (!ReadG1THeader(stream, &header) || !SkipExact(stream, uint64_t{header.textureCount} * 4) ||
        !LoadG1TTextures(set, nullptr, stream, 0, kNoTextureSizeLimit, header, kModeUpload, &processed)) {
        set->ReleaseReference();
        return nullptr;
    }
    return set;
}

bool CGraphicsDevice::LoadG1TTextures(CTextureSet* set, const uint32_t* offsets, CByteArrayInputStream* stream,
                                      uint32_t dropLevels, uint32_t largestLog2, const S_G1T_HEADER& header,
                                      uint32_t mode, uint32_t* processed)
{
    if (processed != nullptr)
        *processed = 0;
    if (set == nullptr || stream == nullptr || header.textureCount > set->GetCount())
        return false;
    CTextureRecordBlock* block = set->GetRecordBlock();
    // The attribute block is kept only when it is read into a block of its size.
    bool attributesRead = false;
    if (header.attributeBytes != 0) {
        if ((mode & kModeUpload) != 0 && block != nullptr && block->GetAttributeBytes() >= header.attributeBytes) {
            if (!ReadExact(stream, block->GetAttributes(), header.attributeBytes))
                return false;
            attributesRead = true;
        } else if (!SkipExact(stream, header.attributeBytes)) {
            return false;
        }
    }
    uint64_t attributeCursor = 0;
    int64_t countedSize = 0;
    for (uint32_t index = 0; index < header.textureCount; ++index) {
        S_TEXTURE* record = set->GetTexture(index);
        if (record == nullptr)
            return false;
        TextureHeader textureHeader{};
        ExtendedHeader ext{};
        if (!ReadTextureHeader(stream, header.version, &textureHeader, &ext))
            return false;
        if (offsets != nullptr && index + 1 < header.textureCount) {
            // Only the gaps between entries count; a gap shorter than the header is a bad table.
            const int64_t gap = static_cast<int64_t>(offsets[index + 1]) - static_cast<int64_t>(offsets[index]) -
                                static_cast<int64_t>(ConsumedBytes(header.version, textureHeader, ext));
            if (gap < 0 || !SkipExact(stream, static_cast<uint64_t>(gap)))
                return false;
        }
        const uint32_t kind = Bits(textureHeader.word0, 0, 4);
        if (kind <= kTextureKindCubeArray) {
            Shape shape{};
            const uint32_t drop = (mode & kModeParse) != 0 ? dropLevels : record->droppedLevels;
            const uint32_t largest = (mode & kModeParse) != 0 ? largestLog2 : kNoTextureSizeLimit;
            if (!ComputeShape(textureHeader, ext, drop, largest, &shape))
                return false;
            const S_TEXTURE parsed = MakeRecord(shape, textureHeader, ext);
            if ((mode & kModeParse) != 0) {
                ReleaseTextureViews(record);
                *record = parsed;
            } else if (record->packed != parsed.packed || record->width != parsed.width ||
                       record->height != parsed.height || record->count != parsed.count) {
                // The descriptions came from another file.
                return false;
            }
            if ((mode & kModeUpload) != 0) {
                if (!UploadTexture(this, stream, shape, record))
                    return false;
                countedSize += static_cast<int64_t>(TextureRecordMemorySize(*record));
            }
        }
        const uint32_t attributeCount = Bits(textureHeader.word0, 28, 4);
        if (attributesRead && attributeCount != 0) {
            uint8_t* first = nullptr;
            if (!WalkAttributeRecords(block->GetAttributes(), header.attributeBytes, &attributeCursor, attributeCount,
                                      &first))
                return false;
            if (kind <= kTextureKindCubeArray)
                record->attributes = first;
        }
        if (processed != nullptr)
            *processed = index + 1;
    }
    if ((mode & kModeUpload) != 0) {
        if (set->GetCountedSize() != 0)
            AddVideoMemory(kVideoMemoryStaticTextures, -set->GetCountedSize());
        set->SetCountedSize(countedSize);
        AddVideoMemory(kVideoMemoryStaticTextures, countedSize);
    }
    return true;
}

}  // namespace qmgl
