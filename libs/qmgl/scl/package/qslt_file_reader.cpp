#include "qmgl/scl/package/qslt_file_reader.h"

#include <cstring>
#include <new>

#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/texture/texture_format.h"
#include "qmgl/scl/package/qscl_bytes.h"
#include "qmgl/scl/resource/sprite_sheet.h"

namespace qmgl::scl {
namespace {

constexpr S_ALLOCATION_TAG kQsltTag = {48, 0};
// "TLSQ" as the bytes of the file.
constexpr uint8_t kQsltMagic[4] = {'T', 'L', 'S', 'Q'};
// The lock that replaces the whole surface.
constexpr int32_t kQsltLockWriteDiscard = 3;
// Sampler word bits the four sampler values go to, and the bits kept.
constexpr uint16_t kSamplerKeptBits = 0x03F0;
// Float bit patterns of the default parameter groups of versions 11 and 12.
constexpr uint32_t kFloatOne = 0x3F800000u;

uint32_t U32(const uint8_t* p)
{
    return qscl::LoadU32(p);
}

int16_t I16(const uint8_t* p)
{
    return static_cast<int16_t>(qscl::LoadU16(p));
}

// Format index -> engine format code, the first version that has it, and
// how the pixel data is copied.
enum class QsltCopy { Rows, BlockRows, Block };
struct S_QSLT_FORMAT {
    int32_t code;
    uint32_t fromVersion;
    QsltCopy copy;
};
constexpr S_QSLT_FORMAT kFormats[kQsltFormatCount] = {
    {1, kQsltVersion11, QsltCopy::Rows},       {6, kQsltVersion11, QsltCopy::BlockRows},
    {7, kQsltVersion11, QsltCopy::BlockRows},  {8, kQsltVersion11, QsltCopy::BlockRows},
    {16, kQsltVersion11, QsltCopy::Block},     {17, kQsltVersion11, QsltCopy::Block},
    {18, kQsltVersion11, QsltCopy::Block},     {87, kQsltVersion12, QsltCopy::Rows},
    {88, kQsltVersion12, QsltCopy::Rows},
};

// "1100" -> 11: four ASCII digits, the last byte the most significant.
bool ReadVersion(const uint8_t* p, uint32_t* version)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
        value = value * 10 + (p[i] - '0');
    }
    *version = value;
    return value == kQsltVersion11 || value == kQsltVersion12 || value == kQsltVersion13;
}

// Bytes of one row of a level `width` texels wide: of texels, or of 4 x 4
// blocks for block formats (whose bits per texel are half a block's bytes).
// 0 for a format the device does not know; creating the texture refuses it.
uint64_t LevelRowBytes(int32_t code, uint32_t width)
{
    const uint64_t bits = GetEngineFormatBits(code);
    if (IsBlockCompressedFormat(code))
        return (uint64_t{width} + 3) / 4 * bits * 2;
    return (uint64_t{width} * bits + 7) / 8;
}

// Rows of 4 x 4 blocks of a level `height` texels high.
uint64_t LevelBlockRows(int16_t height)
{
    return (static_cast<uint64_t>(height) + 3) / 4;
}

}  // namespace

int32_t QsltTextureFormat(uint32_t formatIndex, uint32_t version)
{
    if (formatIndex >= kQsltFormatCount || version < kFormats[formatIndex].fromVersion)
        return -1;
    return kFormats[formatIndex].code;
}

bool CopyQsltRows(uint8_t* target, uint64_t targetSize, uint32_t pitch, const uint8_t* source, uint64_t sourceSize,
                  uint32_t rowSize, uint32_t rows)
{
    if (rowSize > pitch || uint64_t{rowSize} * rows > sourceSize)
        return false;
    if (rows != 0 && uint64_t{pitch} * (rows - 1) + rowSize > targetSize)
        return false;
    for (uint32_t row = 0; row < rows; ++row)
        std::memcpy(target + uint64_t{pitch} * row, source + uint64_t{rowSize} * row, rowSize);
    return true;
}

CQSLTFileReader::CQSLTFileReader(CGraphicsDevice* device, IMemoryAllocator* allocator)
    : m_allocator(allocator), m_device(device)
{
}

const uint8_t* CQSLTFileReader::Bytes(uint64_t offset, uint64_t count) const
{
    const uint64_t size = m_stream->GetSize();
    if (m_baseOffset > size || offset > size - m_baseOffset || count > size - m_baseOffset - offset)
        return nullptr;
    if (m_stream->Seek(m_baseOffset + offset) != m_baseOffset + offset)
        return nullptr;
    return m_stream->ReadBytes(count);
}

bool CQSLTFileReader::Open(CByteArrayInputStream* stream, uint64_t baseOffset, CGraphicsDevice* device,
                           IMemoryAllocator* allocator, bool keepData)
{
    if (m_open || stream == nullptr)
        return false;
    if (allocator != nullptr)
        m_allocator = allocator;
    if (m_allocator == nullptr && GetEngineContext() != nullptr)
        m_allocator = GetEngineContext()->GetAllocator();
    if (device != nullptr)
        m_device = device;
    if (m_allocator == nullptr || m_device == nullptr)
        return false;
    m_stream = stream;
    m_baseOffset = baseOffset;
    const uint8_t* header = Bytes(0, kQsltHeaderSize);
    if (header == nullptr || std::memcmp(header, kQsltMagic, 4) != 0 || !ReadVersion(header + 4, &m_version)) {
        m_stream = nullptr;
        return false;
    }
    std::memcpy(m_header, header, kQsltHeaderSize);
    m_declaredCount = U32(header + 8);
    m_keepData = keepData;
    m_open = true;
    // A list cut short keeps the entries read whole; the reader stays open.
    ReadEntries();
    return true;
}

bool CQSLTFileReader::ReadEntries()
{
    const uint64_t n = m_declaredCount;
    const bool longRecords = m_version == kQsltVersion13;
    const uint64_t recordBytes = longRecords ? kQsltLongRecordSize + kQsltOffsetRecordSize : kQsltShortRecordSize;
    const uint64_t fileSize = m_stream->GetSize() - m_baseOffset;
    // Only records inside the file can exist: that bounds the allocation.
    const uint64_t available = (fileSize - kQsltHeaderSize) / recordBytes;
    const uint64_t count = n < available ? n : available;
    if (count == 0)
        return n == 0;
    m_properties = static_cast<S_TEXTURE_READ_PROPERTY*>(
        m_allocator->AllocateAligned(count * sizeof(S_TEXTURE_READ_PROPERTY), alignof(S_TEXTURE_READ_PROPERTY),
                                     &kQsltTag));
    if (m_properties == nullptr)
        return false;
    uint32_t read = 0;
    for (uint64_t i = 0; i < count; ++i) {
        S_TEXTURE_READ_PROPERTY property;
        property.index = static_cast<uint32_t>(i);
        if (longRecords) {
            const uint8_t* record = Bytes(kQsltHeaderSize + i * kQsltLongRecordSize, kQsltLongRecordSize);
            const uint8_t* offsets =
                Bytes(kQsltHeaderSize + n * kQsltLongRecordSize + i * kQsltOffsetRecordSize, kQsltOffsetRecordSize);
            if (record == nullptr || offsets == nullptr)
                break;
            property.nameLength = U32(record);
            for (int k = 0; k < 4; ++k) {
                property.groupA[k] = U32(record + 4 + 4 * k);
                property.groupB[k] = U32(record + 20 + 4 * k);
            }
            property.kind = record[36];
            property.dataOffset = U32(offsets);
        } else {
            const uint8_t* record = Bytes(kQsltHeaderSize + i * kQsltShortRecordSize, kQsltShortRecordSize);
            if (record == nullptr)
                break;
            property.nameLength = U32(record);
            property.dataOffset = U32(record + 4);
            property.groupA[2] = kFloatOne;
            property.groupB[1] = property.groupB[2] = property.groupB[3] = kFloatOne;
        }
        ::new (&m_properties[read]) S_TEXTURE_READ_PROPERTY(property);
        ++read;
    }
    m_propertyCount = read;
    // The names block: every name and its terminator must lie inside it
    // and inside the file; the entries from the first that does not are absent.
    const uint64_t namesAt = kQsltHeaderSize + n * recordBytes;
    const uint64_t declaredNames = U32(m_header + 20);
    const uint64_t namesLeft = namesAt < fileSize ? fileSize - namesAt : 0;
    const uint64_t namesSize = declaredNames < namesLeft ? declaredNames : namesLeft;
    const uint8_t* names = namesSize != 0 ? Bytes(namesAt, namesSize) : nullptr;
    if (names != nullptr) {
        m_names = static_cast<char*>(m_allocator->AllocateAligned(namesSize, 16, &kQsltTag));
        if (m_names != nullptr)
            std::memcpy(m_names, names, namesSize);
    }
    uint64_t at = 0;
    uint32_t named = 0;
    for (; named < m_propertyCount; ++named) {
        S_TEXTURE_READ_PROPERTY& property = m_properties[named];
        const uint64_t end = at + property.nameLength;
        if (m_names == nullptr || end >= namesSize || m_names[end] != '\0' ||
            std::memchr(m_names + at, '\0', property.nameLength) != nullptr)
            break;
        property.name = m_names + at;
        at = end + 1;
    }
    m_propertyCount = named;
    return named == n;
}

const S_TEXTURE_READ_PROPERTY* CQSLTFileReader::GetProperty(uint32_t index) const
{
    return index < m_propertyCount ? &m_properties[index] : nullptr;
}

const S_TEXTURE_READ_PROPERTY* CQSLTFileReader::FindProperty(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    for (uint32_t i = 0; i < m_propertyCount; ++i) {
        const S_TEXTURE_READ_PROPERTY& property = m_properties[i];
        if (property.nameLength == length && std::memcmp(property.name, name, length) == 0)
            return &property;
    }
    return nullptr;
}

CTexture* CQSLTFileReader::ReadTexture(const S_TEXTURE_READ_PROPERTY* property)
{
    if (!m_open || property == nullptr)
        return nullptr;
    const uint8_t* header = Bytes(property->dataOffset, kQsltTextureHeaderSize);
    if (header == nullptr)
        return nullptr;
    const uint32_t formatIndex = U32(header);
    const int32_t code = QsltTextureFormat(formatIndex, m_version);
    const int16_t width = I16(header + 4);
    const int16_t height = I16(header + 6);
    const uint32_t dataSize = U32(header + 28);
    const uint32_t rowSize = U32(header + 32);
    if (code < 0 || width <= 0 || height <= 0)
        return nullptr;
    const S_QSLT_FORMAT& format = kFormats[formatIndex];
    const uint32_t rows = format.copy == QsltCopy::Rows ? static_cast<uint32_t>(height)
                                                         : static_cast<uint32_t>(height) / 4;
    // The pixel data must lie inside the file, and the rows inside the data.
    const uint8_t* pixels = Bytes(uint64_t{property->dataOffset} + kQsltTextureHeaderSize, dataSize);
    if (pixels == nullptr)
        return nullptr;
    if (format.copy != QsltCopy::Block && uint64_t{rowSize} * rows > dataSize)
        return nullptr;
    // Data too short for the first level is refused before anything is made, or a few bytes could size 1 GB.
    const uint64_t levelRowBytes = LevelRowBytes(code, static_cast<uint32_t>(width));
    if (format.copy != QsltCopy::Block && rowSize < levelRowBytes)
        return nullptr;
    if (format.copy == QsltCopy::Block && dataSize < levelRowBytes * LevelBlockRows(height))
        return nullptr;
    // The image stays in place, so the bytes are read from it directly;
    // keepData only asks for a copy, which changes nothing here.
    CTexture* texture = m_device->CreateTexture2D(width, height, 1, code, 0);
    if (texture == nullptr)
        return nullptr;
    texture->SelectShaderView(U32(header + 8));
    S_TEXTURE& record = texture->Record();
    const uint16_t sampler = static_cast<uint16_t>((U32(header + 12) & 3u) | (U32(header + 16) & 3u) << 2 |
                                                   (U32(header + 20) & 3u) << 10 | (U32(header + 24) & 3u) << 12);
    record.sampler0 = static_cast<uint16_t>((record.sampler0 & kSamplerKeptBits) | sampler);
    uint8_t* surface = nullptr;
    const uint32_t pitch = texture->LockSurface(&surface, 0, kQsltLockWriteDiscard);
    if (pitch == 0 || surface == nullptr) {
        texture->ReleaseReference();
        return nullptr;
    }
    const bool blockFormat = IsBlockCompressedFormat(code);
    const uint64_t surfaceRows = blockFormat ? LevelBlockRows(height) : static_cast<uint64_t>(height);
    const uint64_t surfaceSize = uint64_t{pitch} * surfaceRows;
    bool copied = false;
    if (format.copy == QsltCopy::Block) {
        copied = dataSize <= surfaceSize;
        if (copied)
            std::memcpy(surface, pixels, dataSize);
    } else {
        copied = CopyQsltRows(surface, surfaceSize, pitch, pixels, dataSize, rowSize, rows);
    }
    texture->UnlockSurface(0);
    if (!copied) {
        texture->ReleaseReference();
        return nullptr;
    }
    return texture;
}

bool CQSLTFileReader::CacheSheet(uint32_t dataOffset, CTexture* texture)
{
    if (m_sheetCount == m_sheetCapacity) {
        const uint32_t capacity = m_sheetCapacity == 0 ? 4 : m_sheetCapacity * 2;
        auto* grown = static_cast<S_SPRITE_SHEET_CACHE*>(m_allocator->AllocateAligned(
            uint64_t{capacity} * sizeof(S_SPRITE_SHEET_CACHE), alignof(S_SPRITE_SHEET_CACHE), &kQsltTag));
        if (grown == nullptr)
            return false;
        if (m_sheets != nullptr) {
            std::memcpy(grown, m_sheets, m_sheetCount * sizeof(S_SPRITE_SHEET_CACHE));
            m_allocator->Free(m_sheets);
        }
        m_sheets = grown;
        m_sheetCapacity = capacity;
    }
    m_sheets[m_sheetCount++] = S_SPRITE_SHEET_CACHE{dataOffset, texture};
    return true;
}

CTexture* CQSLTFileReader::SheetTexture(const S_TEXTURE_READ_PROPERTY* property)
{
    for (uint32_t i = 0; i < m_sheetCount; ++i) {
        if (m_sheets[i].dataOffset == property->dataOffset)
            return m_sheets[i].texture;
    }
    CTexture* texture = ReadTexture(property);
    if (texture == nullptr)
        return nullptr;
    if (!CacheSheet(property->dataOffset, texture)) {
        texture->ReleaseReference();
        return nullptr;
    }
    return texture;
}

CTexturePart* CQSLTFileReader::ReadSpriteSheet(const char* name, IMemoryAllocator* allocator)
{
    const S_TEXTURE_READ_PROPERTY* property = FindProperty(name);
    if (!m_open || property == nullptr || property->kind != kQsltSpriteSheet)
        return nullptr;
    CTexture* texture = SheetTexture(property);
    if (texture == nullptr)
        return nullptr;
    return CreateSpriteSheet(allocator != nullptr ? allocator : m_allocator, name, texture, property->groupA,
                             property->groupB);
}

void CQSLTFileReader::Close()
{
    for (uint32_t i = 0; i < m_sheetCount; ++i)
        m_sheets[i].texture->ReleaseReference();
    if (m_sheets != nullptr)
        m_allocator->Free(m_sheets);
    m_sheets = nullptr;
    m_sheetCount = m_sheetCapacity = 0;
    if (m_properties != nullptr)
        m_allocator->Free(m_properties);
    m_properties = nullptr;
    m_propertyCount = 0;
    if (m_names != nullptr)
        m_allocator->Free(m_names);
    m_names = nullptr;
    std::memset(m_header, 0, sizeof(m_header));
    m_stream = nullptr;
    m_baseOffset = 0;
    m_version = 0;
    m_declaredCount = 0;
    m_keepData = false;
    m_open = false;
}

}  // namespace qmgl::scl
