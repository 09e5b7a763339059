#include "qmgl/device/texture/g1t_texture_parse.h"

#include <cstring>

#include "host/gpu/resource/resource_desc.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/g1t_reader.h"
#include "qmgl/device/texture/texture_levels.h"

namespace qmgl::g1t {
using host::gpu::kMaxTexture2DSize;
using host::gpu::kMaxTextureArraySize;

uint32_t ReadWord(const uint8_t* bytes)
{
    return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

bool ReadExact(CByteArrayInputStream* stream, void* buffer, uint64_t count)
{
    return stream->Read(buffer, 0, count) == count;
}

bool SkipExact(CByteArrayInputStream* stream, uint64_t count) { return stream->Skip(count) == count; }

namespace {

uint32_t ChainLength(uint64_t largest)
{
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

}  // namespace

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
    // The device holds no resource above 2 GiB; 32-bit pitches must not wrap either.
    uint64_t total = 0;
    for (uint32_t level = 0; level < shape->mips; ++level) {
        const uint64_t images =
            shape->kind == kTextureKindVolume ? Level(shape->depth, level) : uint64_t{shape->facesPerLevel};
        total += G1TImageBytes(shape->format, Level(shape->width, level), Level(shape->height, level)) * images;
    }
    return total <= host::gpu::kMaxBufferBytes;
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

}  // namespace qmgl::g1t
