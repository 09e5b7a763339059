// The texture file reader. All size arithmetic is 64-bit; every count, skip
// and size is checked against the limits and the bytes left before use.
#include "qmgl/device/texture/g1t_reader.h"

#include <cstring>

#include "host/gpu/device.h"
#include "host/gpu/resource/resource.h"
#include "host/gpu/resource/view.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/texture/g1t_texture_parse.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_format.h"
#include "qmgl/device/texture/texture_levels.h"

namespace qmgl {
namespace {

using namespace host::gpu;
using namespace g1t;

// Bytes every listed texture takes at least: its offset entry and its header.
constexpr uint64_t kMinBytesPerTexture = 4 + kG1TTextureHeaderBytes;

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
        // Kinds past the cube array hold nothing this device reads: the
        // record stays as it is and nothing beyond the header is consumed.
        bool loaded = true;
        switch (kind) {
        case kTextureKind2D:
            loaded = LoadG1T2D(stream, textureHeader, ext, dropLevels, largestLog2, mode, record);
            break;
        case kTextureKindCube:
        case kTextureKindCubeArray:
            loaded = LoadG1TCube(stream, textureHeader, ext, dropLevels, largestLog2, mode, record);
            break;
        case kTextureKindVolume:
            loaded = LoadG1TVolume(stream, textureHeader, ext, dropLevels, largestLog2, mode, record);
            break;
        case kTextureKind2DArray:
            loaded = LoadG1TArray(stream, textureHeader, ext, dropLevels, largestLog2, mode, record);
            break;
        default:
            break;
        }
        if (!loaded)
            return false;
        if ((mode & kModeUpload) != 0 && kind <= kTextureKindCubeArray)
            countedSize += static_cast<int64_t>(TextureRecordMemorySize(*record));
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